#include "graphics/gaussian_blur.h"

#include "graphics/parallel_bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

namespace orvella {

namespace {

// Deriche's fit of the Gaussian by two damped cosines: for x >= 0 (in units
// of sigma) g(x) ~ (a0 cos(w0 x) + a1 sin(w0 x)) e^(-b0 x)
//                + (c0 cos(w1 x) + c1 sin(w1 x)) e^(-b1 x).
constexpr double kA0 = 1.6803, kA1 = 3.735, kB0 = 1.783, kW0 = 0.6318;
constexpr double kC0 = -0.6803, kC1 = -0.2598, kB1 = 1.723, kW1 = 1.997;

// Beyond this the filter's poles come so close to 1 that even double
// precision loses the response; such a blur already spans any label bitmap.
constexpr double kLargestRadius = 1000;

// Up to this radius single precision holds the result within one level.
constexpr double kSinglePrecisionRadius = 50;

// Bytes filtered side by side: a strip of this many bytes of every row in
// the column pass, a transposed band of rows in the row pass. A fixed count
// lets the compiler vectorise the lane loops, and a strip's forward results
// (steps x kLanes values) stay in the second-level cache.
constexpr int kLanes = 64;
// Inputs and backward results kept of the steps just passed: a power of two
// above the four steps the recursions reach back.
constexpr int kHistory = 8;
// Forward results held before the first step: the edge's steady state.
constexpr int kPad = 4;

struct Recursive {
    std::array<double, 4> causal{};      // weights of x[n], x[n-1], x[n-2], x[n-3]
    std::array<double, 4> anticausal{};  // weights of x[n+1] .. x[n+4]
    std::array<double, 4> feedback{};    // d1 .. d4
    double causalSteady = 0;             // output per unit of a constant input
    double anticausalSteady = 0;
};

using Poly = std::array<std::complex<double>, 5>;

// p * (1 - z q), for polynomials in q.
Poly TimesFactor(const Poly& p, std::complex<double> z)
{
    Poly r{};
    for (int i = 0; i < 5; ++i) {
        r[std::size_t(i)] += p[std::size_t(i)];
        if (i + 1 < 5)
            r[std::size_t(i + 1)] -= z * p[std::size_t(i)];
    }
    return r;
}

// The causal and anti-causal recursions whose impulse responses are the fit
// above sampled at steps of 1/sigma, found from its four complex poles.
Recursive MakeRecursive(double radius)
{
    const double sigma = (std::min(radius, kLargestRadius) + 1) / std::sqrt(2 * std::log(255.0));
    const std::complex<double> i(0, 1);
    // a cos(wn) + b sin(wn) = Re((a - ib) e^(iwn)): a residue per pole pair.
    const std::array<std::complex<double>, 4> poles = {
        std::exp((-kB0 + i * kW0) / sigma), std::exp((-kB0 - i * kW0) / sigma),
        std::exp((-kB1 + i * kW1) / sigma), std::exp((-kB1 - i * kW1) / sigma)};
    const std::array<std::complex<double>, 4> residues = {(kA0 - i * kA1) / 2.0, (kA0 + i * kA1) / 2.0,
                                                          (kC0 - i * kC1) / 2.0, (kC0 + i * kC1) / 2.0};
    Poly denominator{1};
    for (const auto& z : poles)
        denominator = TimesFactor(denominator, z);
    Poly causal{}, anticausal{};
    for (std::size_t k = 0; k < 4; ++k) {
        Poly others{1};
        for (std::size_t j = 0; j < 4; ++j)
            if (j != k)
                others = TimesFactor(others, poles[j]);
        for (std::size_t n = 0; n < 4; ++n) {
            causal[n] += residues[k] * others[n];
            anticausal[n + 1] += residues[k] * poles[k] * others[n];
        }
    }
    Recursive r;
    double causalSum = 0, anticausalSum = 0, feedbackSum = 0;
    for (std::size_t n = 0; n < 4; ++n) {
        r.causal[n] = causal[n].real();
        r.anticausal[n] = anticausal[n + 1].real();
        r.feedback[n] = denominator[n + 1].real();
        causalSum += r.causal[n];
        anticausalSum += r.anticausal[n];
        feedbackSum += r.feedback[n];
    }
    // Scaled to a gain of exactly one, the 1 / (sigma sqrt(2 pi)) of the
    // continuous Gaussian corrected for sampling, so flat areas keep their level.
    const double gain = (causalSum + anticausalSum) / (1 + feedbackSum);
    for (std::size_t n = 0; n < 4; ++n) {
        r.causal[n] /= gain;
        r.anticausal[n] /= gain;
    }
    r.causalSteady = causalSum / gain / (1 + feedbackSum);
    r.anticausalSteady = anticausalSum / gain / (1 + feedbackSum);
    return r;
}

// The filter's steps are written once and compiled into each processor
// variant of FilterStrip below, which only works when they are inlined there.
#if defined(__GNUC__)
#define ORVELLA_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ORVELLA_ALWAYS_INLINE inline
#endif

// The recursions' weights in the precision they run in.
template <class T>
struct BlurWeights {
    explicit BlurWeights(const Recursive& r)
    {
        for (std::size_t i = 0; i < 4; ++i) {
            n[i] = T(r.causal[i]);
            m[i] = T(r.anticausal[i]);
            d[i] = T(r.feedback[i]);
        }
        causalSteady = T(r.causalSteady);
        anticausalSteady = T(r.anticausalSteady);
    }
    T n[4], m[4], d[4];
    T causalSteady, anticausalSteady;
};

template <class T>
inline uint8_t ToByte(T value)
{
    // Limited after rounding, in integers: the same bytes as limiting first
    // (the values stay far inside int32_t), and no branch keeps the loop
    // from being vectorised.
    const int32_t rounded = int32_t(value + T(0.5));
    const int32_t low = rounded < 0 ? 0 : rounded;
    return uint8_t(low > 255 ? 255 : low);
}

// One step of the forward recursion across all lanes: takes in the step's
// bytes, keeps them as x0 for the next steps and writes the causal result.
// The pointers name different rows, which lets the compiler vectorise.
template <class T>
ORVELLA_ALWAYS_INLINE void CausalStep(const BlurWeights<T>& w, const uint8_t* __restrict in, T* __restrict x0,
                       const T* __restrict x1, const T* __restrict x2, const T* __restrict x3, T* __restrict y,
                       const T* __restrict y1, const T* __restrict y2, const T* __restrict y3,
                       const T* __restrict y4)
{
    const T n0 = w.n[0], n1 = w.n[1], n2 = w.n[2], n3 = w.n[3];
    const T d0 = w.d[0], d1 = w.d[1], d2 = w.d[2], d3 = w.d[3];
    for (int l = 0; l < kLanes; ++l) {
        const T x = T(in[l]);
        x0[l] = x;
        y[l] = n0 * x + n1 * x1[l] + n2 * x2[l] + n3 * x3[l] - d0 * y1[l] - d1 * y2[l] - d2 * y3[l] - d3 * y4[l];
    }
}

// One step of the backward recursion: adds its result to the forward one
// and writes the step's bytes, after keeping their old values as x0.
template <class T>
ORVELLA_ALWAYS_INLINE void AnticausalStep(const BlurWeights<T>& w, uint8_t* __restrict io, const T* __restrict forward,
                           T* __restrict x0, const T* __restrict x1, const T* __restrict x2,
                           const T* __restrict x3, const T* __restrict x4, T* __restrict a,
                           const T* __restrict a1, const T* __restrict a2, const T* __restrict a3,
                           const T* __restrict a4)
{
    const T m0 = w.m[0], m1 = w.m[1], m2 = w.m[2], m3 = w.m[3];
    const T d0 = w.d[0], d1 = w.d[1], d2 = w.d[2], d3 = w.d[3];
    for (int l = 0; l < kLanes; ++l) {
        const T value = m0 * x1[l] + m1 * x2[l] + m2 * x3[l] + m3 * x4[l] - d0 * a1[l] - d1 * a2[l] - d2 * a3[l] -
                        d3 * a4[l];
        a[l] = value;
        x0[l] = T(io[l]);
        io[l] = ToByte(forward[l] + value);
    }
}

// Filters kLanes bytes at each of `steps` addresses in place. Beyond the
// first and the last step the edge values repeat, as if the picture went on
// with its edge pixels. Only the forward results are kept for every step;
// inputs and backward results need just the last few.
template <class T>
ORVELLA_ALWAYS_INLINE void FilterStripOf(const BlurWeights<T>& w, uint8_t* const* at, int32_t steps, T* forward,
                          T (*inputs)[kLanes], T (*backward)[kLanes])
{
    auto y = [forward](int32_t s) { return forward + std::size_t(s + kPad) * kLanes; };
    auto x = [inputs](int32_t s) { return inputs[s & (kHistory - 1)]; };
    auto a = [backward](int32_t s) { return backward[s & (kHistory - 1)]; };

    const uint8_t* first = at[0];
    for (int32_t s = -kPad; s < 0; ++s)
        for (int l = 0; l < kLanes; ++l) {
            x(s)[l] = T(first[l]);
            y(s)[l] = T(first[l]) * w.causalSteady;
        }
    // Steps of a column strip lie a row apart, too far for the processor to
    // see the pattern and fetch them early; it is told a few steps ahead.
    constexpr int32_t kAhead = 32;
    for (int32_t s = 0; s < steps; ++s) {
        if (s + kAhead < steps)
            __builtin_prefetch(at[s + kAhead]);
        CausalStep(w, at[s], x(s), x(s - 1), x(s - 2), x(s - 3), y(s), y(s - 1), y(s - 2), y(s - 3), y(s - 4));
    }

    const uint8_t* last = at[steps - 1];
    for (int32_t s = steps; s < steps + kPad; ++s)
        for (int l = 0; l < kLanes; ++l) {
            x(s)[l] = T(last[l]);
            a(s)[l] = T(last[l]) * w.anticausalSteady;
        }
    for (int32_t s = steps - 1; s >= 0; --s)
        AnticausalStep(w, at[s], y(s), x(s), x(s + 1), x(s + 2), x(s + 3), x(s + 4), a(s), a(s + 1), a(s + 2),
                       a(s + 3), a(s + 4));
}

// Where the processor has them, wider vectors with fused multiply-add are
// picked at load time: AVX-512 (x86-64-v4), else AVX2 and FMA (x86-64-v3).
// A clone is chosen by the features the processor has; one named after a
// processor ("arch=haswell") would be chosen only on that processor.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ORVELLA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ORVELLA_VECTOR_CLONES
#endif

ORVELLA_VECTOR_CLONES void FilterStrip(const BlurWeights<float>& w, uint8_t* const* at, int32_t steps, float* forward,
                                       float (*inputs)[kLanes], float (*backward)[kLanes])
{
    FilterStripOf(w, at, steps, forward, inputs, backward);
}

ORVELLA_VECTOR_CLONES void FilterStrip(const BlurWeights<double>& w, uint8_t* const* at, int32_t steps,
                                       double* forward, double (*inputs)[kLanes], double (*backward)[kLanes])
{
    FilterStripOf(w, at, steps, forward, inputs, backward);
}

// The work space of one thread: forward results for every step of a strip,
// the last inputs and backward results.
template <class T>
struct StripBuffers {
    explicit StripBuffers(int32_t steps) : forward(std::size_t(steps + kPad) * kLanes) {}
    void Filter(const BlurWeights<T>& w, uint8_t* const* at, int32_t steps)
    {
        FilterStrip(w, at, steps, forward.data(), inputs, backward);
    }
    std::vector<T> forward;
    alignas(64) T inputs[kHistory][kLanes]{};
    alignas(64) T backward[kHistory][kLanes]{};
};

// The region's rows, their addresses taken once on the calling thread (a
// surface over a shared image may copy it when first asked for a row).
struct Region {
    std::vector<uint8_t*> rows;  // each at the region's left edge
    int32_t width, height;
    int channels;
};

// Along columns: a strip of kLanes bytes of every row, rows as the steps.
// The strip at the right edge may be narrower; it is filtered in a copy.
template <class T>
void BlurColumns(const Region& r, const BlurWeights<T>& w)
{
    const int32_t rowBytes = r.width * r.channels;
    const int32_t strips = (rowBytes + kLanes - 1) / kLanes;
    ForEachBand(strips, int64_t(kLanes) * r.height * 8, [&](int32_t firstStrip, int32_t lastStrip) {
        auto buffers = std::make_unique<StripBuffers<T>>(r.height);
        std::vector<uint8_t*> at(static_cast<std::size_t>(r.height));
        std::vector<uint8_t> narrow;
        for (int32_t strip = firstStrip; strip < lastStrip; ++strip) {
            const int32_t offset = strip * kLanes;
            const int32_t count = std::min(kLanes, rowBytes - offset);
            if (count == kLanes) {
                for (int32_t y = 0; y < r.height; ++y)
                    at[std::size_t(y)] = r.rows[std::size_t(y)] + offset;
                buffers->Filter(w, at.data(), r.height);
                continue;
            }
            narrow.assign(std::size_t(r.height) * kLanes, 0);
            for (int32_t y = 0; y < r.height; ++y) {
                at[std::size_t(y)] = narrow.data() + std::size_t(y) * kLanes;
                std::copy_n(r.rows[std::size_t(y)] + offset, count, at[std::size_t(y)]);
            }
            buffers->Filter(w, at.data(), r.height);
            for (int32_t y = 0; y < r.height; ++y)
                std::copy_n(at[std::size_t(y)], count, r.rows[std::size_t(y)] + offset);
        }
    });
}

// Moves the pixels of a row of `width` pixels between the row (a pixel every
// C bytes) and one lane group of the transposed band (a pixel every kLanes
// bytes), in either direction. A 3-byte pixel moves as 4 bytes, one more
// than it has: in the band the spare byte lands in the next row's lanes,
// filled after it (the band's last row spills into the unused 64th lane),
// and in the row in the next pixel, written after it. The last pixel moves
// byte by byte, as the byte after it need not exist.
template <int C, std::size_t ToStep, std::size_t FromStep>
void MovePixels(uint8_t* to, const uint8_t* from, int32_t width)
{
    constexpr int kMove = C == 3 ? 4 : C;
    const int32_t whole = C == 3 ? width - 1 : width;
    for (int32_t x = 0; x < whole; ++x)
        std::memcpy(to + std::size_t(x) * ToStep, from + std::size_t(x) * FromStep, kMove);
    for (int32_t x = whole; x < width; ++x)
        std::memcpy(to + std::size_t(x) * ToStep, from + std::size_t(x) * FromStep, C);
}

// Along rows: a band of rows is transposed so that each column becomes one
// step of kLanes bytes (the band's pixels of that column side by side), the
// band is filtered like a strip of columns and transposed back.
template <class T, int C>
void BlurRowsOf(const Region& r, const BlurWeights<T>& w)
{
    constexpr int32_t rowsPerBand = kLanes / C;
    const int32_t bands = (r.height + rowsPerBand - 1) / rowsPerBand;
    ForEachBand(bands, int64_t(rowsPerBand) * r.width * C * 8, [&](int32_t firstBand, int32_t lastBand) {
        auto buffers = std::make_unique<StripBuffers<T>>(r.width);
        std::vector<uint8_t> columns(std::size_t(r.width) * kLanes);
        std::vector<uint8_t*> at(static_cast<std::size_t>(r.width));
        for (int32_t x = 0; x < r.width; ++x)
            at[std::size_t(x)] = columns.data() + std::size_t(x) * kLanes;
        for (int32_t band = firstBand; band < lastBand; ++band) {
            const int32_t top = band * rowsPerBand;
            const int32_t count = std::min(rowsPerBand, r.height - top);
            for (int32_t k = 0; k < count; ++k)
                MovePixels<C, kLanes, C>(columns.data() + k * C, r.rows[std::size_t(top + k)], r.width);
            buffers->Filter(w, at.data(), r.width);
            for (int32_t k = 0; k < count; ++k)
                MovePixels<C, C, kLanes>(r.rows[std::size_t(top + k)], columns.data() + k * C, r.width);
        }
    });
}

template <class T>
void BlurRows(const Region& r, const BlurWeights<T>& w)
{
    switch (r.channels) {
    case 1: BlurRowsOf<T, 1>(r, w); break;
    case 3: BlurRowsOf<T, 3>(r, w); break;
    default: BlurRowsOf<T, 4>(r, w); break;
    }
}

}  // namespace

void GaussianBlur(TPixelSurface& bitmap, const TRect& rect, double horizontalRadius, double verticalRadius)
{
    const bool alongRows = horizontalRadius >= 1;
    const bool alongColumns = verticalRadius >= 1;
    if (!alongRows && !alongColumns)
        return;
    int channels = 0;
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf8bit: channels = 1; break;
    case TPixelFormat::pf24bit: channels = 3; break;
    case TPixelFormat::pf32bit: channels = 4; break;
    }
    const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const int32_t right = std::min(rect.Right, bitmap.Width()), bottom = std::min(rect.Bottom, bitmap.Height());
    if (channels == 0 || right <= left || bottom <= top)
        return;
    Region region{{}, right - left, bottom - top, channels};
    for (int32_t y = top; y < bottom; ++y)
        region.rows.push_back(bitmap.Row(y) + std::size_t(left) * std::size_t(channels));
    // Single precision is exact enough while the filter's poles stay well
    // inside the unit circle; larger radii bring them close to 1 and need double.
    const bool precise = std::max(alongRows ? horizontalRadius : 0, alongColumns ? verticalRadius : 0) > kSinglePrecisionRadius;
    if (alongRows) {
        const Recursive filter = MakeRecursive(horizontalRadius);
        precise ? BlurRows(region, BlurWeights<double>(filter)) : BlurRows(region, BlurWeights<float>(filter));
    }
    if (alongColumns) {
        const Recursive filter = MakeRecursive(verticalRadius);
        precise ? BlurColumns(region, BlurWeights<double>(filter)) : BlurColumns(region, BlurWeights<float>(filter));
    }
}

}  // namespace orvella
