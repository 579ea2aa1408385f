// TLINE_VOLTS: after the network solution of a step, the line-end currents
// of every line (from the node into the line) are completed with the
// terminal conductance matrix times the new end voltages: i = G v - I_hist.
// Raw, 0-based walks over tables that tlstep::VALIDATE has checked.
#include "lines/lines.h"
#include "lines/tlstep.h"
#include "storage/arrays.h"
#include "storage/runstate.h"

namespace kavro {

void TLINE_VOLTS() {
  const int32_t rows = NTLTERM;
  if (rows < 1) return;
  if (LTEST(RUNSTEP1)) tlstep::VALIDATE();
  const int32_t* type = RUNIW01.data();
  const int32_t rows_ld = RUNIW01.extent(1);
  const double* vnode = VNODE.data();
  const int32_t nodes_ld = VNODE.extent(1);
  const double* gall = TLRW01.data();
  const int32_t g_ld = TLRW01.extent(1);
  double* ends = RUNRW02.data();
  const int32_t ends_ld = RUNRW02.extent(1);
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t line = type[r + rows_ld] - 1;
    const int32_t base = type[r + 2 * rows_ld];
    const int32_t *s1, *s2, *n, *a, *b;
    switch (type[r]) {
      case 0:
      case 1:
        s1 = TLBASIC1.data(), s2 = TLBASIC2.data(), n = TLBASIC3.data();
        a = TLMODE05.data(), b = TLMODE04.data();
        break;
      case 2:
        s1 = PHBASIC1.data(), s2 = PHBASIC2.data(), n = PHBASIC3.data();
        a = RUNIW02.data(), b = RUNIW03.data();
        break;
      default:
        s1 = MFBASIC1.data(), s2 = MFBASIC2.data(), n = MFBASIC3.data();
        a = MFNODE2.data(), b = MFNODE1.data();
        break;
    }
    const int32_t m = n[line];
    if (m < 1) continue;
    const double* v1 = vnode + static_cast<std::ptrdiff_t>(s1[line] - 1) * nodes_ld;
    const double* v2 = vnode + static_cast<std::ptrdiff_t>(s2[line] - 1) * nodes_ld;
    const double* G = gall + static_cast<std::ptrdiff_t>(r) * g_ld * g_ld;
    double* end1 = ends + static_cast<std::ptrdiff_t>(r) * 2 * ends_ld;
    double* end2 = end1 + ends_ld;
    for (int32_t j = 0; j < m; ++j) {
      double i1 = 0.0, i2 = 0.0;
      for (int32_t k = 0; k < m; ++k) {
        i1 += G[j + k * g_ld] * v1[a[base + k] - 1];
        i2 += G[j + k * g_ld] * v2[b[base + k] - 1];
      }
      end1[j] += i1;
      end2[j] += i2;
    }
  }
}

}  // namespace kavro
