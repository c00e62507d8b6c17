#pragma once
// The steps of the product measurements, reachable from tests: the lobe rounding of the front signature and the
// bookkeeping of the talker-level run (how much is fed and in which blocks, the output blocks ranked, the trace
// records read). Pure functions; any thread may call them.
#include <utility>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator::product_detail {

// The double nearest to the multiple of 0.001 nearest to `value`, judged on the double's exact value; an exact
// tie goes to the even last digit.
double round3_half_even(double value);

// The samples of a take of `rows` rows that reach the engine when the span ends at sample b: min(rows, b + 2*nfft).
Index talker_feed_length(Index rows, Index b, Index nfft);

// The block sizes in which `fed` samples are fed: 4800 each, the last one holding the remainder.
std::vector<Index> talker_feed_blocks(Index fed);

// The mean squares of the output's hop blocks over the segment y[a, b) (clamped to y): blocks start at 0, hop,
// ... strictly below (segment length - hop). Throws InvalidValueError when the segment holds no more than one hop.
std::vector<double> hop_block_powers(const std::vector<double>& y, Index a, Index b, Index hop);

// The trace records [first, last) whose newest hop lies in the span [a, b) rounded down to whole hops, among the
// `records` that exist.
std::pair<Index, Index> trace_record_range(Index a, Index b, Index hop, Index records);

// The mean of the values strictly above their median. Throws InvalidValueError "the clean prefix holds no speech
// activity; the talker level cannot be measured" when no value is (all equal, or a single one).
double mean_above_median(const std::vector<double>& values);

}  // namespace kvr::calibrator::product_detail
