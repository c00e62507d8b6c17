// Developer tool: runs the offline enhancer over a WAV or FLAC recording with the default tuning record (or
// the offline estimator with --offline) and writes the mono result as a 32-bit float WAV.
// Usage: ubf_process_tool [--offline] <input> <output.wav>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "calibrator/base/sound_file_internal.h"
#include "calibrator/offline/pipeline.h"
#include "take_generator.h"

int main(int argc, char** argv) {
    using namespace kvr::calibrator;
    std::vector<std::string> args(argv + 1, argv + argc);
    UBFConfig cfg;
    if (!args.empty() && args.front() == "--offline") {
        cfg.mode = "offline";
        args.erase(args.begin());
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: ubf_process_tool [--offline] <input> <output.wav>\n");
        return 2;
    }
    try {
        const SoundFileHeader header = read_sound_header(args[0]);
        const NdArray<double> x = read_sound_frames(args[0], header.frames);
        const ProcessResult r = process(x, header.samplerate, cfg);
        std::vector<float> mono(r.y.values().begin(), r.y.values().end());
        test::write_float_wav(args[1], {mono}, header.samplerate);
        std::printf("%s: %lld samples, %d channels at %d Hz -> %s\n", args[0].c_str(),
                    static_cast<long long>(header.frames), header.channels, header.samplerate, args[1].c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ubf_process_tool: %s\n", e.what());
        return 1;
    }
    return 0;
}
