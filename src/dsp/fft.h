#pragma once
// The program's one FFT: a real-input transform of one size and precision, applied frame by frame. The
// calibrator's offline analysis and synthesis and its real-time engine, the spectrogram, the echo-latency
// measurement, the ambisonic renderer and the polar computation all use it, so their spectra agree bit for bit.
// Plans are made once per size, precision and kind and are shared by every RealFft of them; they live until
// the program ends. The bit-exact kind (FFTW_ESTIMATE | FFTW_NO_SIMD: the chosen algorithm and the spectra do
// not depend on the machine's vector unit; no wisdom is read or written) is the default and serves everything
// whose results are kept or compared across machines (the calibrator's files above all). The fast kind
// (FFTW_ESTIMATE with the vector unit) is 2.5 to 3 times faster; its spectra agree to rounding but may differ in
// the last bits from machine to machine, so it serves only measurements and pictures made and used on the spot.
// Thread rules: a RealFft owns its work buffers, so one instance serves one thread at a time; distinct
// instances, of the same size too, may run concurrently.
#include <complex>
#include <mutex>
#include <span>

namespace kvr::dsp {

// The lock every FFTW planner call in the program must hold: the FFTW planner (plan creation and destruction,
// wisdom) is not thread-safe, while executing an existing plan on fresh arrays is. Any other part of the
// program that makes FFTW plans takes this same lock.
std::mutex& fftw_planner_mutex();

// Which plans a RealFft runs (see above).
enum class FftPlan { bit_exact, fast };

template <class T>
class RealFft {
public:
    // A transform of `size` points (size >= 1). Throws InvalidValueError for a size below 1 and
    // std::bad_alloc when FFTW cannot make the plan.
    explicit RealFft(int size, FftPlan kind = FftPlan::bit_exact);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int size() const { return size_; }
    int bins() const { return size_ / 2 + 1; }

    // X[f] = sum_k x[k] e^(-2 pi i f k / size), f = 0 ... size/2, unscaled. `in` holds size() values, `out`
    // bins() values.
    void forward(std::span<const T> in, std::span<std::complex<T>> out);

    // x[k] = sum_f X[f] e^(2 pi i f k / size) over the full Hermitian spectrum, unscaled (multiply by 1/size
    // for the inverse of forward); the imaginary parts of the 0 Hz and (even size) Nyquist bins do not
    // contribute. `in` holds bins() values, `out` size() values.
    void inverse(std::span<const std::complex<T>> in, std::span<T> out);

    // The shared forward and inverse plans of one size (opaque; owned by the plan cache).
    struct Plans;

private:
    int size_;
    const Plans* plans_;
    T* real_buffer_;
    std::complex<T>* complex_buffer_;
};

extern template class RealFft<float>;
extern template class RealFft<double>;

}  // namespace kvr::dsp
