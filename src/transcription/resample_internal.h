#pragma once
// The streaming rational-ratio resampler (polyphase FIR, Kaiser-windowed sinc, about 80 dB stopband, passband
// to 0.42 of the lower rate) reduced to the one use the transcription core has: one mono buffer in one call,
// then one flush. Same filter design, phase bookkeeping and output counts as the pipeline's streaming
// resampler, whose group delay (about 2 ms) is likewise not compensated. One instance per thread.
#include <span>
#include <vector>

namespace kvr::transcription::detail {

class MonoResampler {
public:
    // Rates in Hz; either one zero or negative throws kvr::InvalidValueError "bad rates: <in> -> <out>".
    MonoResampler(long long in_rate, long long out_rate);

    // Resamples the next stretch of the stream. After T input frames in total the stream has emitted exactly
    // ceil(T * L / M) frames (L/M the reduced ratio out/in).
    std::vector<float> process(std::span<const float> x);
    // Pushes K - 1 zero frames (K taps per branch) and returns what they produce; empty when nothing was
    // processed yet or the rates are equal.
    std::vector<float> flush();

    long long taps_per_branch() const { return K_; }
    long long up() const { return L_; }
    long long down() const { return M_; }

private:
    bool identity_ = false;
    long long L_ = 1;
    long long M_ = 1;
    long long K_ = 1;
    std::vector<float> hrev_;   // L rows x K columns: hrev[p][k] = h[p + L * (K - 1 - k)]
    std::vector<float> hist_;   // the last K - 1 input frames (zeros before the stream start)
    bool started_ = false;
    long long n_in_ = 0;        // input frames consumed
    long long j_next_ = 0;      // next output frame index
};

// The prototype low-pass of the resampler (double precision), n_taps a multiple of L.
std::vector<double> design_lowpass(long long in_rate, long long out_rate, long long L);

}  // namespace kvr::transcription::detail
