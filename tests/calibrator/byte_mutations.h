#pragma once
// Random edits of a byte string for the file readers' mutation tests: 1 to max_edits edits, each a random byte,
// a byte from `alphabet` (characters that matter to a parser), a deletion of up to 8 bytes or an insertion of up
// to 4 copies of a random byte. Pure function of its arguments and the generator's state.
#include <random>
#include <string>
#include <string_view>

namespace kvr::calibrator::test {

inline std::string mutate_bytes(std::string bytes, std::mt19937& rng, std::string_view alphabet, int max_edits) {
    const int edits = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_edits));
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = rng() % bytes.size();
        switch (rng() % 4) {
            case 0: bytes[at] = static_cast<char>(rng()); break;
            case 1: bytes[at] = alphabet[rng() % alphabet.size()]; break;
            case 2: bytes.erase(at, 1 + rng() % 8); break;
            default: bytes.insert(at, 1 + rng() % 4, static_cast<char>(rng())); break;
        }
    }
    return bytes;
}

}  // namespace kvr::calibrator::test
