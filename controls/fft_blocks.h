// The transform of the frequency scanner and the phasor blocks that work on
// its results: sequence components of three scanned phases and a frequency
// estimate from the step of the fundamental's phase.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kavro {

// True for the harmonic counts the transform takes: 7, 15, 31, 63, 127 and
// 255 (2(n + 1) = 16 to 512 samples, a power of two).
bool FFT_COUNT_OK(int64_t n);
// The end of the run under `name` for a harmonic count it cannot take: a
// component message naming the counts allowed and the one given.
[[noreturn]] void FFT_COUNT_END(std::string_view name, int64_t n);

// An angle phi in radians in the requested form: 1 degrees; 2 radians
// referred to a sine (pi/2 added, wrapped once into (-pi, pi]); 3 degrees
// referred to a sine (90 added, wrapped once into (-180, 180]); any other
// value radians as they are.
double FFT_PHASE_FORM(int32_t form, double phi);

// The harmonics 1 to n of the 2(n + 1) samples of one period (in slot order,
// slot 0 first): mag(h) the peak amplitude, phase(h) the angle in (-pi, pi]
// of the cosine at the time of slot 0 (0 when the bin is below 1e-20), and
// the DC value (0 when bin 0 is below 1e-20 or not a number; otherwise the
// mean with its sign, the Nyquist bin counted in). A count that is not one of
// FFT_COUNT_OK ends the run before anything is computed. mag and phase hold
// at least n entries (element h - 1 for harmonic h). No storage.
void FFT_RADIX2(std::span<const double> samples, int32_t n, std::span<double> mag,
                std::span<double> phase, double& dc);

// Harmonic by harmonic, the symmetrical components of three phasor sets
// (phases in radians), in place: ma, pa the positive sequence, mb, pb the
// negative and mc, pc the zero sequence, each a third of its sum; the angles
// in the given phase form (0 when a sum is below 1e-20). No storage.
void FFT_SEQUENCE(int32_t n, int32_t form, std::span<double> ma, std::span<double> mb,
                  std::span<double> mc, std::span<double> pa, std::span<double> pb,
                  std::span<double> pc);

// A frequency estimate in hertz, starting at `initial` on the first step of
// a run from the case files and corrected at each whole-period instant of
// the scanner (index 1) from two periods of the estimate on by the step of
// the fundamental's phase since the last such instant, wrapped once into
// half a turn: f := f (1 + step / turn). Phase form 0 or 2 gives radians,
// any other degrees. 2 STOR slots.
void FFT_FREQ(int32_t index, int32_t form, double phase, double initial, double& freq);

}  // namespace kavro
