#pragma once
// The track player's block size rule, reachable from tests.
namespace kvr::audio::player_internal {

// max(256, BLOCK_SECONDS x stream rate rounded to the nearest integer).
int block_size(int stream_rate);

}  // namespace kvr::audio::player_internal
