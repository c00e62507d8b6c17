#pragma once
// Test access to AmbisonicsPlayer's callback state. Control thread only; the render hook is set only while no
// stream of the player is open.
#include <cstddef>
#include <span>

#include "ambisonics/ambisonics_player.h"

namespace kvr::ambisonics::internal {

// Called under the player's lock with each block (rows x 4) and the orientation it renders with; may throw.
using RenderHook = void (*)(void* context, const HeadMatrix& head, std::span<const float> block);

struct PlayerAccess {
    static void set_render_hook(AmbisonicsPlayer& player, RenderHook hook, void* context);
    // Renderer resets the player made (load, seek, a rewinding play, start_live).
    static int resets(AmbisonicsPlayer& player);
    // The live queue's rows, blocks and priming.
    static std::size_t ring_n(AmbisonicsPlayer& player);
    static std::size_t ring_blocks(AmbisonicsPlayer& player);
    static bool primed(AmbisonicsPlayer& player);
    // Runs the callbacks directly (no stream), as the bench times them; never while a stream of the player runs.
    static void output_callback(AmbisonicsPlayer& player, float* out, unsigned long frames);
    static void input_callback(AmbisonicsPlayer& player, const float* in, unsigned long frames);
};

}  // namespace kvr::ambisonics::internal
