// CLEARARRAYS: the starting state of the case arrays for a new run.
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void CLEARARRAYS() {
  NMPGBS = 0;
  PRINT_DIMENSIONS = LFALSE;
  PRINT_PARAMETERS = LFALSE;
  ECHO_DATA = LFALSE;
  TLARR.NTLINE = 0;
  TLARR.NTLTERM = 0;
  TLARR.NTLPHASE = 0;
  TLARR.NTLMFDTD = 0;
  TLARR.NTLPHYRES = 0;
  TLARR.NTLPHHRES = 0;
  TLARR.NTLPHHDIR = 0;
  for (int32_t& v : TLARR.TLIV) v = 0;

  // Every array over its whole allocated extent; the clearing rule of each
  // array is given with its declaration.
  FOR_EACH_ENGINE_ARRAY([](auto& array, AllocGroup, ClearRule rule) {
    using T = typename std::remove_reference_t<decltype(array)>::value_type;
    if (rule == ClearRule::ZERO || (rule == ClearRule::ZERO_RUN1 && NRUN == 1)) array.fill(T{});
  });

  // Per-subsystem solution settings for the subsystems that PARAMETERS:
  // does not set.
  CHATTER_LEVEL.fill(0.001);
  SHORT_CIRCUIT.fill(1.0E8);
  INTERPOLATE.fill(LTRUE);
  EXTRAPOLATE.fill(LTRUE);
  DETECT_CHATTER.fill(LTRUE);
  REMOVE_CHATTER.fill(LTRUE);
  // Every output channel is "PGB" until the PGBList: section names it.
  PGBNAME.fill(Text200("PGB"));
}

}  // namespace kavro
