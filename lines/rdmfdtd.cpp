// The MFDTD line reader: the maximum propagation velocity and the length of
// the line, its per-metre R', L', G' and C' (n x n, each given as its upper
// triangle), and the poles p_k and residue matrices R_k of the
// frequency-dependent part sum R_k / (s - p_k) of the series impedance.
// The line is cut into N segments no shorter than one step's travel at the
// maximum velocity, and the matrices of the leapfrog are formed:
//   segment current: Zp I = Zm I' + (Zeta1 + Xhi1) dx I'' - psi dx - dV,
//     Zp = ((R' - D)/2 + L'/dt - Zeta1) dx, Zm = ((D - R')/2 + L'/dt - 2 Zeta1 - Xhi1) dx;
//   internal node: Yp V = Ym V' - dI, Yp = (C'/dt + G'/2) dx, Ym = (C'/dt - G'/2) dx;
//   line end, half a cell by the trapezoidal rule: i = Yp v + 2 I - i' + Yh v',
//     Yh = (G'/2 - C'/dt) dx, so that Yp is the end's conductance.
#include <cmath>
#include <cstdint>
#include <string>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro::tlline {

namespace {

void say(const std::string& text) { WRITE_LIST(OUTUNIT, {text}); }

// "ERROR: MFDTD line: " (or without "ERROR: ") and the first 20 characters
// of the line's text, then the lines of the report.
void report(int32_t F, bool error, std::initializer_list<std::string> lines) {
  say(std::string(error ? "ERROR: " : "") + "MFDTD line: " + std::string(MFNAME(F).sub(1, 20)));
  for (const std::string& l : lines) say(l);
}

[[noreturn]] void refuse(int32_t F, std::initializer_list<std::string> lines) {
  report(F, true, lines);
  ABNORMAL_END("DSLINT", 0);
}

// An n x n matrix given as its upper triangle, row by row, one value a
// record; (j, i) takes the value of (i, j).
void triangle(const tlread::Block& b, FArray<double, 2>& m, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i; j <= n; ++j) m(i, j) = m(j, i) = tlread::REAL_VALUE(b);
}

// The number of segments and their length.
void segments(const Line& c, int32_t F, double v, double length) {
  const double step = v * DELT;
  TLRW08(F) = step;
  if (!(step > 0.0))
    refuse(F, {"Value entered for maximum velocity is less than",
               "or equal to 0.0.  Please choose a positive",
               "value (typically around 2.99E+08 m/s)."});
  if (!(length > 0.0)) refuse(F, {"Line length must be greater than 0.0!"});
  const double N = std::trunc(length / step);
  if (N < 1.0)
    refuse(F, {"Number of spacial segments is less than 1.",
               "Selected KAVRO time step is not sufficiently",
               "small for specified line length.  Please", "reduce KAVRO time step."});
  // The spatial nodes, N + 1 of them, index the tables of the line.
  ROOM(c, 57, 0, N < 1.0E15 ? static_cast<int64_t>(N) + 1 : INT64_MAX);
  const auto segments = static_cast<int32_t>(N);
  const double dx = length / N;
  TLIW02(F) = segments;
  TLRW08(F) = dx;
  if (segments == 1) {
    report(F, false, {"Number of spacial segments is 1.  This line may",
                      "be replaced with a Coupled PI-Section", "equivalent."});
    NONSTD_MSG(0, 0, 1, "Check Non-standard Messages for Tline/Cable Warnings");
  } else {
    report(F, false, {"Number of spacial segments = " + FMT_I(segments, 6),
                      "Spacial segment length (dx) = " + FMT_G(dx, 18, 6)});
  }
}

}  // namespace

void READ_MFDTD(Line& c) {
  const int32_t F = c.family;
  const tlread::Block& b = c.block;
  int32_t count = 0;
  const int status = READ_LIST_TEXT(c.keyword.sub(7, 8), {count});
  if (status != IO_OK) tlread::READ_FAILED(b, status);
  if (count != c.n) CONDUCTOR_COUNT(c);
  const int32_t n = c.n;
  tlread::OPTIONS(c.interp, c.inflength);
  if (!tlread::SECTION_KEY(CURLINE)) tlread::KEY_IN_BLOCK(b);
  MFNODE3(F) = LVAL(c.inflength);
  ROOM(c, 55, 0, n);

  const double v = tlread::REAL_VALUE(b);
  const double length = tlread::REAL_VALUE(b);
  triangle(b, TLRW26, n);  // R'
  triangle(b, TLRW25, n);  // L'
  triangle(b, TLRW24, n);  // G'
  triangle(b, TLRW23, n);  // C'
  const int32_t np = std::max(tlread::INT_VALUE(b), int32_t{0});
  ROOM(c, 56, 0, np);
  TLIW01(F) = np;
  for (int32_t k = 1; k <= np; ++k) {
    TLCW02(k, F) = tlread::COMPLEX_VALUE(b);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = i; j <= n; ++j) TLCW01(i, j, k, F) = TLCW01(j, i, k, F) = tlread::COMPLEX_VALUE(b);
  }

  segments(c, F, v, length);
  // Every coefficient of a pole divides by it.
  for (int32_t k = 1; k <= np; ++k)
    if (TLCW02(k, F) == Cplx{})
      BAD_LINE(c, "pole " + std::to_string(k) + " of MFDTD line # " + std::to_string(F) +
                      " lies at s = 0");

  const double dt = DELT;
  MFDTD_RSUM0(np, n, F);
  MFDTD_RSUM1(np, n, dt, F);
  MFDTD_RSUM2(np, n, dt, F);
  MFDTD_PCF1(np, dt, F);
  MFDTD_PCF2(np, dt, F);
  const double dx = TLRW08(F);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      const double R = TLRW26(i, j), L = TLRW25(i, j), G = TLRW24(i, j), C = TLRW23(i, j);
      const double D = TLRW22(i, j), zeta1 = TLRW16(i, j, F), xhi1 = TLRW15(i, j, F);
      TLRW11(i, j, F) = (C / dt + G * 0.5) * dx;
      TLRW10(i, j, F) = (C / dt - G * 0.5) * dx;
      TLRW14(i, j, F) = ((R - D) * 0.5 + L / dt - zeta1) * dx;
      TLRW13(i, j, F) = ((D - R) * 0.5 + L / dt - 2.0 * zeta1 - xhi1) * dx;
      TLRW09(i, j, F) = (G * 0.5 - C / dt) * dx;
      TLRW12(i, j, F) = TLRW11(i, j, F);
      TLRW05(i, j) = TLRW11(i, j, F);
    }
  MMAT_INV(TLRW14, n, F);
  MMAT_INV(TLRW11, n, F);
  MFDTD_FACTORS(F);
  if (c.block.header) CLOSEFILE();
}

}  // namespace kavro::tlline
