// The checked accessors of the model storage: every slot is tested against
// its array's extent when it is taken, so that an overflow ends the run
// before anything is written outside the array.
#include <complex>
#include <string>

#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// Ends the run when slots first..last of the array do not exist. `used` is
// the count the report gives as required.
template <class T>
void check_slots(const FArray<T, 1>& a, int64_t last, int64_t used) {
  if (last <= a.extent(1)) return;
  STOR_EXCEEDED(a.name(), used);
  STOR_OVERFLOW_END();
}

template <class T>
void check_count(const FArray<T, 1>& a, int32_t n) {
  if (n >= 0) return;
  WRITE_LIST(OUTUNIT, {"KAVRO: Negative number of ", a.name(), " slots requested:", n});
  STOR_OVERFLOW_END();
}

// Hands out n slots beginning at slot `first` and advances the pointer by n.
template <class T>
std::span<T> take(FArray<T, 1>& a, int32_t& pointer, int64_t first, int32_t n) {
  check_count(a, n);
  const int64_t last = first + n - 1;
  check_slots(a, last, last);
  if (n == 0) return {};
  T* slot = &a(first);
  pointer += n;
  return {slot, static_cast<std::size_t>(n)};
}

// STOR: NEXC counts the slots used, so the first new slot is NEXC + 1.
template <class T>
std::span<T> take_counted(FArray<T, 1>& a, int32_t& used, int32_t n) {
  return take(a, used, int64_t{used} + 1, n);
}

// The other storages: the pointer names the next free slot.
template <class T>
std::span<T> take_next(FArray<T, 1>& a, int32_t& next, int32_t n) {
  return take(a, next, next, n);
}

}  // namespace

double& TAKE_STOR() { return take_counted(STOR, NEXC, 1)[0]; }
int32_t& TAKE_STORL() { return take_next(STORL, NSTORL, 1)[0]; }
int32_t& TAKE_STORI() { return take_next(STORI, NSTORI, 1)[0]; }
double& TAKE_STORF() { return take_next(STORF, NSTORF, 1)[0]; }
std::complex<double>& TAKE_STORC() { return take_next(STORC, NSTORC, 1)[0]; }
int32_t& TAKE_RTCL() { return take_next(RTCL, NRTCL, 1)[0]; }
int32_t& TAKE_RTCI() { return take_next(RTCI, NRTCI, 1)[0]; }
double& TAKE_RTCF() { return take_next(RTCF, NRTCF, 1)[0]; }
std::complex<double>& TAKE_RTCC() { return take_next(RTCC, NRTCC, 1)[0]; }
int32_t& TAKE_STXFRL() { return take_next(STXFRL, NSTXFRL, 1)[0]; }
int32_t& TAKE_STXFRI() { return take_next(STXFRI, NSTXFRI, 1)[0]; }
double& TAKE_STXFRF() { return take_next(STXFRF, NSTXFRF, 1)[0]; }
std::complex<double>& TAKE_STXFRC() { return take_next(STXFRC, NSTXFRC, 1)[0]; }

std::span<double> TAKE_STOR(int32_t n) { return take_counted(STOR, NEXC, n); }
std::span<int32_t> TAKE_STORL(int32_t n) { return take_next(STORL, NSTORL, n); }
std::span<int32_t> TAKE_STORI(int32_t n) { return take_next(STORI, NSTORI, n); }
std::span<double> TAKE_STORF(int32_t n) { return take_next(STORF, NSTORF, n); }
std::span<std::complex<double>> TAKE_STORC(int32_t n) { return take_next(STORC, NSTORC, n); }
std::span<int32_t> TAKE_RTCL(int32_t n) { return take_next(RTCL, NRTCL, n); }
std::span<int32_t> TAKE_RTCI(int32_t n) { return take_next(RTCI, NRTCI, n); }
std::span<double> TAKE_RTCF(int32_t n) { return take_next(RTCF, NRTCF, n); }
std::span<std::complex<double>> TAKE_RTCC(int32_t n) { return take_next(RTCC, NRTCC, n); }
std::span<int32_t> TAKE_STXFRL(int32_t n) { return take_next(STXFRL, NSTXFRL, n); }
std::span<int32_t> TAKE_STXFRI(int32_t n) { return take_next(STXFRI, NSTXFRI, n); }
std::span<double> TAKE_STXFRF(int32_t n) { return take_next(STXFRF, NSTXFRF, n); }
std::span<std::complex<double>> TAKE_STXFRC(int32_t n) { return take_next(STXFRC, NSTXFRC, n); }

}  // namespace kavro
