// The on-line frequency scanner: a signal sampled 2(N + 1) times a period of
// a base frequency, optionally behind a sixth-order anti-aliasing low-pass
// whose gain and phase are then taken out of the results, and the harmonics
// 1 to N with the DC value at every sampling instant.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kavro {

// STOR slots of the anti-aliasing filter, counted from its first: the 6 x 6
// transition matrix by columns, the input vector, the six states (the first
// is the output) and the previous input.
inline constexpr int32_t AAF_PHI = 1;
inline constexpr int32_t AAF_GAMMA = 37;
inline constexpr int32_t AAF_STATE = 43;
inline constexpr int32_t AAF_UPREV = 49;
inline constexpr int32_t AAF_SLOTS = 49;

// The sixth-order Butterworth polynomial the scanner's filter is built on,
// c0 to c6 in ascending powers.
inline constexpr std::array<double, 7> BUTTERWORTH6 = {
    1.0, 3.863703305156273, 7.464101615137755, 9.141620172685641,
    7.464101615137755, 3.863703305156273, 1.0};

// The scanner's inverse gain and phase lag of the filter, entry k for the
// frequency k/216 of the cut-off (k/256 of the Nyquist frequency), k = 1 to
// 255: sqrt(1 + w^12) and the phase of the Butterworth polynomial at j w.
extern const std::array<double, 256> FFT_GAIN;
extern const std::array<double, 256> FFT_PHASE;

// The scanner, once per step: mform 0 gives RMS magnitudes, any other peak;
// pform the phase form of FFT_PHASE_FORM; n the harmonics (7, 15, 31, 63,
// 127 or 255); filter 1 puts the anti-aliasing filter in front of the
// sampler; `spare` is not read; f0 the base frequency in hertz; x the signal.
// On a sampling step index is k + 1 for the buffer slot k just written (1 at
// the whole periods), and mag, phase (n entries each, element h - 1 for the
// harmonic h) and dc are those of this instant; between them index is 0 and
// the outputs repeat the last instant's. 4n + 55 STOR slots and one STORF
// slot on every path. A time step longer than the sampling interval, or a
// count not taken by the transform, ends the run at a sampling instant (a
// count outside 0 to 255 at once).
void ON_LINE_FFT(int32_t mform, int32_t pform, int32_t n, int32_t filter, int32_t spare,
                 double f0, double x, int32_t& index, std::span<double> mag,
                 std::span<double> phase, double& dc);

// The anti-aliasing low-pass 1 / (c6 p^6 + ... + c1 p + c0), p = s / (2 pi fc),
// by the trapezoidal rule: designed on the first step of a run from the case
// files or when bit 0 of `changed` is set, otherwise run on its stored
// matrices. Returns the filtered x; 49 STOR slots.
double FFT_AAFILTER(double x, double fc, double c0, double c1, double c2, double c3, double c4,
                    double c5, double c6, int32_t changed);

// Takes the filter's gain and phase out of harmonics 1 to n of the scanner
// (n one of its counts, else the run ends): magnitude times the inverse gain and phase plus the
// lag at that harmonic's entry, a phase above pi reduced by 2 pi once.
void FFT_CORRECT(int32_t n, std::span<double> mag, std::span<double> phase);

}  // namespace kavro
