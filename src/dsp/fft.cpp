#include "dsp/fft.h"

#include <fftw3.h>

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "common/errors.h"

namespace kvr::dsp {

std::mutex& fftw_planner_mutex() {
    static std::mutex planner;
    return planner;
}

namespace {

// FFTW's double and single precision interfaces behind one name.
template <class T>
struct Fftw;

template <>
struct Fftw<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static void* malloc(std::size_t bytes) { return fftw_malloc(bytes); }
    static void free(void* p) { fftw_free(p); }
    static Plan plan_r2c(int n, double* in, Complex* out, unsigned flags) {
        return fftw_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan plan_c2r(int n, Complex* in, double* out, unsigned flags) {
        return fftw_plan_dft_c2r_1d(n, in, out, flags);
    }
    static void execute_r2c(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
    static void execute_c2r(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
};

template <>
struct Fftw<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static void* malloc(std::size_t bytes) { return fftwf_malloc(bytes); }
    static void free(void* p) { fftwf_free(p); }
    static Plan plan_r2c(int n, float* in, Complex* out, unsigned flags) {
        return fftwf_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan plan_c2r(int n, Complex* in, float* out, unsigned flags) {
        return fftwf_plan_dft_c2r_1d(n, in, out, flags);
    }
    static void execute_r2c(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
    static void execute_c2r(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
};

// FFTW_ESTIMATE picks the algorithm by a fixed heuristic instead of timing candidates, and FFTW_NO_SIMD keeps
// it to scalar code, so the same size gives the same operations, hence the same bits, on every machine. The
// fast kind lets FFTW use the vector unit it finds.
unsigned plan_flags(FftPlan kind) { return kind == FftPlan::bit_exact ? FFTW_ESTIMATE | FFTW_NO_SIMD : FFTW_ESTIMATE; }

// The real type of a real or complex element.
template <class T>
struct RealOf {
    using type = T;
};
template <class T>
struct RealOf<std::complex<T>> {
    using type = T;
};

// An array from FFTW's allocator (aligned as FFTW plans expect), freed on scope exit unless released.
template <class T>
struct Buffer {
    using Real = typename RealOf<T>::type;
    explicit Buffer(std::size_t count) : data(static_cast<T*>(Fftw<Real>::malloc(sizeof(T) * count))) {
        if (data == nullptr) throw std::bad_alloc();
    }
    ~Buffer() { Fftw<Real>::free(data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* release() { return std::exchange(data, nullptr); }
    T* data;
};

}  // namespace

template <class T>
struct RealFft<T>::Plans {
    typename Fftw<T>::Plan forward;
    typename Fftw<T>::Plan inverse;
};

namespace {

// The plans of every size and kind made so far, one forward and one inverse each, kept for the program's life.
// Guarded by fftw_planner_mutex().
template <class T>
class PlanCache {
public:
    using Plans = typename RealFft<T>::Plans;

    static const Plans& get(int size, FftPlan kind) {
        std::lock_guard lock(fftw_planner_mutex());
        auto& plans = instance().plans_;
        auto found = plans.find({size, kind});
        if (found != plans.end()) return *found->second;
        // Plans are made on scratch arrays; they run later on the instances' own buffers through FFTW's
        // new-array interface, which keeps the plan's algorithm whatever the arrays.
        Buffer<T> real(static_cast<std::size_t>(size));
        Buffer<std::complex<T>> spectrum(static_cast<std::size_t>(size / 2 + 1));
        auto* complex_data = reinterpret_cast<typename Fftw<T>::Complex*>(spectrum.data);
        auto made = std::make_unique<Plans>();
        made->forward = Fftw<T>::plan_r2c(size, real.data, complex_data, plan_flags(kind));
        made->inverse = Fftw<T>::plan_c2r(size, complex_data, real.data, plan_flags(kind));
        if (made->forward == nullptr || made->inverse == nullptr) {
            if (made->forward != nullptr) Fftw<T>::destroy(made->forward);
            if (made->inverse != nullptr) Fftw<T>::destroy(made->inverse);
            throw std::bad_alloc();
        }
        return *plans.emplace(std::pair(size, kind), std::move(made)).first->second;
    }

private:
    ~PlanCache() {
        std::lock_guard lock(fftw_planner_mutex());
        for (auto& [size, made] : plans_) {
            Fftw<T>::destroy(made->forward);
            Fftw<T>::destroy(made->inverse);
        }
    }
    static PlanCache& instance() {
        static PlanCache cache;
        return cache;
    }
    std::map<std::pair<int, FftPlan>, std::unique_ptr<Plans>> plans_;
};

}  // namespace

template <class T>
RealFft<T>::RealFft(int size, FftPlan kind)
    : size_(size), plans_(nullptr), real_buffer_(nullptr), complex_buffer_(nullptr) {
    if (size < 1) throw InvalidValueError("FFT size must be at least 1");
    // The instance's own buffers, allocated like the planning arrays so the plans apply to them unchanged.
    Buffer<T> real(static_cast<std::size_t>(size));
    Buffer<std::complex<T>> spectrum(static_cast<std::size_t>(size / 2 + 1));
    plans_ = &PlanCache<T>::get(size, kind);
    real_buffer_ = real.release();
    complex_buffer_ = spectrum.release();
}

template <class T>
RealFft<T>::~RealFft() {
    Fftw<T>::free(real_buffer_);
    Fftw<T>::free(complex_buffer_);
}

template <class T>
void RealFft<T>::forward(std::span<const T> in, std::span<std::complex<T>> out) {
    if (static_cast<int>(in.size()) != size_ || static_cast<int>(out.size()) != bins()) {
        throw InvalidValueError("FFT buffers do not match the transform size");
    }
    std::memcpy(real_buffer_, in.data(), sizeof(T) * in.size());
    Fftw<T>::execute_r2c(plans_->forward, real_buffer_, reinterpret_cast<typename Fftw<T>::Complex*>(complex_buffer_));
    std::memcpy(static_cast<void*>(out.data()), complex_buffer_, sizeof(std::complex<T>) * out.size());
}

template <class T>
void RealFft<T>::inverse(std::span<const std::complex<T>> in, std::span<T> out) {
    if (static_cast<int>(in.size()) != bins() || static_cast<int>(out.size()) != size_) {
        throw InvalidValueError("FFT buffers do not match the transform size");
    }
    // The inverse overwrites its input, hence the copy into the instance's buffer.
    std::memcpy(static_cast<void*>(complex_buffer_), in.data(), sizeof(std::complex<T>) * in.size());
    Fftw<T>::execute_c2r(plans_->inverse, reinterpret_cast<typename Fftw<T>::Complex*>(complex_buffer_), real_buffer_);
    std::memcpy(out.data(), real_buffer_, sizeof(T) * out.size());
}

template class RealFft<float>;
template class RealFft<double>;

}  // namespace kvr::dsp
