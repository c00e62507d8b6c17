#pragma once
// The message of what a call throws, for tests that compare error texts.
#include <exception>
#include <string>

namespace kvr::test {

// What `f` throws (its what()), or `none` when it returns normally.
template <class F>
std::string error_of(F&& f, const std::string& none = "") {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return none;
}

}  // namespace kvr::test
