#pragma once
// The helpers of benchmark_platforms.h that only its folder uses, reachable from tests.
#include "benchmarks/benchmark_platforms.h"

namespace kvr::benchmarks {

// The chip part of an MCU text: the last parenthesised part, "" for "-" (a simulator), else the text.
std::string _exact_chip(const std::string& mcu);

}  // namespace kvr::benchmarks
