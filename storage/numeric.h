// Small numeric, text, random and clock helpers shared by the models, the run
// control and user-written code. Logicals are 32-bit integers, true = -1 and
// false = 0, tested on bit 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string_view>

#include "storage/fixedtext.h"

namespace kavro {

// ---- nearest integer ----
// x taken to the nearest integer of type I, halves away from zero. A value
// beyond the range of I saturates at its end; a NaN gives 0.
template <typename I>
I NINT_AS(double x) {
  // 2^(bits - 1), the first double above the range.
  constexpr double top = -static_cast<double>(std::numeric_limits<I>::min());
  const double r = std::round(x);
  if (r != r) return 0;
  if (r >= top) return std::numeric_limits<I>::max();
  if (r <= -top) return std::numeric_limits<I>::min();
  return static_cast<I>(r);
}

inline int32_t NINT(double x) { return NINT_AS<int32_t>(x); }
inline int64_t NINT64(double x) { return NINT_AS<int64_t>(x); }

// ---- conversions ----
// 1.0 when bit 0 of the logical is set, else 0.0.
float LOG2REAL(int32_t flag);
// True when x to the nearest integer (halves away from zero) is not 0.
int32_t REAL2LOG(double x);
// 1 when bit 0 of the logical is set, else 0.
int32_t LOG2INT(int32_t flag);
// True when v is not 0.
int32_t INT2LOG(int32_t v);
// v widened to 32 bits; with the flag set a negative v has bit 15 cleared
// (v + 32768), so a 16-bit word reads as unsigned 15 bits.
int32_t INT2_CONV(int16_t v, int32_t flag);

// Polar and rectangular forms of a complex value, angles in degrees.
double POL2RE(double mag, double angle);
double POL2IM(double mag, double angle);
double RECT2MAG(double a, double b);
// 0.0 when both parts are at most 1e-20 in magnitude.
double RECT2ANG(double a, double b);

// ---- text tests ----
// Length of the text without its trailing blanks.
int32_t TRIMLEN(std::string_view text);
template <int N>
int32_t TRIMLEN(const FixedText<N>& text) {
  return TRIMLEN(text.view());
}
// True when any of the first 72 characters is not a blank (characters past
// the end of a shorter text count as blanks).
int32_t NOTBLANK(std::string_view line);
template <int N>
int32_t NOTBLANK(const FixedText<N>& line) {
  return NOTBLANK(line.view());
}

// ---- rounding ----
// x rounded to 7 or 8 significant digits (the last kept digit halves away
// from zero); below 1e-30 in magnitude x comes back unchanged.
double ROUND_SIG(double x);

// ---- random numbers ----
// Minimal standard generator (multiplier 16807, modulus 2^31 - 1), each step
// by Schrage's decomposition so that nothing leaves 32 bits.
constexpr int32_t RAND_M = 2147483647;
constexpr int32_t RAND_A = 16807;
constexpr int32_t RAND_Q = 127773;
constexpr int32_t RAND_R = 2836;

struct RandomState {
  int32_t LOHISEED = 0;         // RAND_LOHI's own seed
  int32_t LOHIMADE = LFALSE;    // true once RAND_LOHI has made its seed
  double GAUSSNEXT = 0.0;       // second normal deviate of the last pair
  int32_t GAUSSVALID = LFALSE;  // true while GAUSSNEXT is unused
};

extern RandomState RANDSTATE;
inline int32_t& LOHISEED = RANDSTATE.LOHISEED;
inline int32_t& LOHIMADE = RANDSTATE.LOHIMADE;
inline double& GAUSSNEXT = RANDSTATE.GAUSSNEXT;
inline int32_t& GAUSSVALID = RANDSTATE.GAUSSVALID;

// One step of the seed.
void RAND_STEP(int32_t& seed);
// One step of the seed (written back); result seed / m, in (0, 1].
double RANDUNIF(int32_t& seed);
// Seed made from the local date and time; always odd. Stored in seed and
// returned.
int32_t CLOCKSEED(int32_t& seed);
// A normal deviate clipped at limit (forced into [1, 10]) and divided by it:
// a value in [-1, 1]. Shares its second deviates with RAND_LOHI.
double RAND_GAUSS(int32_t& seed, double limit);
// Mode 0: uniform in [lo, hi]; mode 1: the clipped normal deviate mapped
// onto [lo, hi]; other modes leave out unchanged. Seeds itself from the
// clock on its first call.
void RAND_LOHI(int32_t mode, double lo, double hi, double limit, double& out);

// ---- build stamp and clock ----
// A reading of the local clock.
struct LocalClock {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
};
LocalClock READ_CLOCK();
// The seed that CLOCKSEED forms from a clock reading.
int32_t CLOCK_SEED_OF(const LocalClock& c);

// The build moment as a calendar time, from the compiler's date ("Jun 30
// 2014") and time ("17:55:54") texts taken as local time. An unknown month
// name is warned about on the error stream and taken as January.
std::time_t BUILDTIME();
std::time_t BUILDTIME_FROM(std::string_view date, std::string_view time);
// "Build# yyyymmdd" in the first n characters of text, padded with blanks.
void BUILDDATE(char* text, int32_t n);
void BUILDDATE_FROM(std::string_view date, std::string_view time, char* text, int32_t n);
// The present local date and time, month 1 to 12.
void GETDATETIME(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                 int32_t& second);
// Processor time used; always reported as zero.
void CPUTIME(int32_t& hours, int32_t& minutes, int32_t& seconds, int32_t& milliseconds);

}  // namespace kavro
