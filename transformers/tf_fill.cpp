// Symmetric coupled sets of three and six windings, filled directly.
#include "transformers/classical.h"
#include "transformers/setup.h"
#include "transformers/tfmodel.h"

namespace kavro {

using tfmodel::PUT;

// The second value of each pair is an inductance in mode 2 and an inverse inductance in mode 1.
// Only k <= j is written, because TRANSFORMER mirrors each pair.
void TF_FILL3W(int32_t tr, int32_t mode, double rs, double ls, double rm, double lm) {
  TRF_CHECK("TF_FILL3W", tr, 3);
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t k = 1; k <= j; ++k)
      if (k == j)
        PUT(j, k, rs, ls);
      else
        PUT(j, k, rm, lm);
  TRANSFORMER(tr, mode);
}

void TF_FILL6W(int32_t tr, int32_t mode, double rs, double ls, double rm, double lm, double rs2,
               double ls2, double rm2, double lm2, double rc, double lc) {
  TRF_CHECK("TF_FILL6W", tr, 6);
  for (int32_t j = 1; j <= 6; ++j)
    for (int32_t k = 1; k <= j; ++k) {
      // Since k <= j, the two sets meet only where j > 3 and k <= 3: (5, 2) takes rc and lc, (5,
      // 4) takes rm2 and lm2.
      const bool second = j > 3;
      if (second && k <= 3)
        PUT(j, k, rc, lc);
      else if (k == j)
        PUT(j, k, second ? rs2 : rs, second ? ls2 : ls);
      else
        PUT(j, k, second ? rm2 : rm, second ? lm2 : lm);
    }
  TRANSFORMER(tr, mode);
}

}  // namespace kavro
