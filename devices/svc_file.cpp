// SVC_FILE: the compensator whose winding inductances and element values the
// module's data file holds. It reads its eleven records on the first step,
// keeps every constant in its own storage block and is coupled to the
// network at three nodes: a Norton conductance (the compensation and shunt
// conductances and a series R-C damping branch of 7 base ohms per phase)
// with the injected current that carries the compensator's own.
#include <cmath>
#include <span>
#include <string_view>

#include "casefiles/linereader.h"
#include "casefiles/records.h"
#include "controls/slots.h"
#include "controls/threephase.h"
#include "devices/svc.h"
#include "devices/svc_core.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/harmonics.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro {

namespace {

constexpr std::string_view NAME = "SVC_FILE";

void box(std::initializer_list<std::string_view> lines) {
  for (const std::string_view l : lines) WRITE_LIST(OUTUNIT, {l});
}

// One record: the next data line, read free-format.
void record(std::initializer_list<ReadItem> items) {
  RDCMNT();
  CHECK_READ(READ_LIST(MAPUNIT, items), NAME);
}

void finite(std::string_view what, double v) {
  if (!std::isfinite(v)) svc::REFUSE(NAME, what, v);
}

// The first step: the records, the checks, the constants into the block.
void set_up(Slots<double> b, int32_t ss, const int32_t* node, double S, double V1, double f,
            double Xair, double H, double T, double K, svc::Data& d) {
  using namespace svcslot::file;
  // The damping branches: R = 7 Zb with a capacitor of trapezoidal
  // resistance 0.05 R.
  svc::POSITIVE(NAME, "Unrealistic rated power: S", S);
  svc::POSITIVE(NAME, "Unrealistic primary voltage: V1", V1);
  svc::POSITIVE(NAME, "Unrealistic frequency: f", f);
  svc::POSITIVE(NAME, "Unrealistic flux decay time constant: T", T);
  svc::POSITIVE(NAME, "Unrealistic saturation slope reactance: Xair", Xair);
  const double Zb = V1 * V1 / S;
  const double Gd = 20.0 / ((20.0 + 1.0) * 7.0 * Zb);
  b(DAMPING) = Gd;
  b(DAMPING + 1) = Gd * 2.0 / 21.0;
  b(DAMPING + 2) = (20.0 - 1.0) / (20.0 + 1.0);

  double l9[81];  // by columns
  for (int32_t r = 0; r < 9; ++r) {
    double row[9];
    record({std::span<double>(row, 9)});
    for (int32_t c = 0; c < 9; ++c) l9[r + 9 * c] = row[c];
  }
  double L = 0.0, R1 = 0.0, Cs = 0.0, Ron = 0.0, Roff = 0.0;
  record({L, R1, Cs, Ron, Roff});
  double Cstage = 0.0, Rdis = 0.0, Cmin = 0.0;
  int32_t ncap = 0, nc0 = 0;
  record({Cstage, Rdis, ncap, nc0, Cmin});
  // Symmetric from the lower triangle.
  for (int32_t r = 0; r < 9; ++r)
    for (int32_t c = r + 1; c < 9; ++c) l9[r + 9 * c] = l9[c + 9 * r];
  for (int32_t k = 0; k < 81; ++k)
    if (!std::isfinite(l9[k])) svc::REFUSE(NAME, "Unrealistic winding inductance", l9[k]);

  if (ncap > 10) {
    ncap = 10;
    box({"***************************************************",
         "* WARNING   WARNING   WARNING   WARNING   WARNING *",
         "* ------------------------------------------------*",
         "* The maximum number of capacitor stages entered  *",
         "* in the eleventh line of SVC data in DATAFILE    *",
         "* cannot be greater then 10. Thus, NCAP=10 is set.*",
         "***************************************************"});
  }
  if (nc0 > ncap) {
    nc0 = ncap;
    box({"***************************************************",
         "* WARNING   WARNING   WARNING   WARNING   WARNING *",
         "* ------------------------------------------------*",
         "* The initial number of capacitor stages entered  *",
         "* in the eleventh line of SVC data in DATAFILE    *",
         "* can not be greater then the number of capacitor *",
         "* stages NCAP, thus NC0=NCAP is set.              *",
         "***************************************************"});
  }
  // Values that would divide by zero or make no circuit.
  if (ncap < 0) svc::REFUSE(NAME, "Unrealistic number of capacitor stages: NCAP", ncap);
  if (nc0 < 0) svc::REFUSE(NAME, "Unrealistic initial number of capacitor stages: NC0", nc0);
  svc::POSITIVE(NAME, "Unrealistic reactor inductance: L", L);
  finite("Unrealistic snubber resistance: R1", R1);
  if (R1 < 0.0) svc::REFUSE(NAME, "Unrealistic snubber resistance: R1", R1);
  svc::POSITIVE(NAME, "Unrealistic snubber capacitance: Cs", Cs);
  svc::POSITIVE(NAME, "Unrealistic valve ON resistance: Ron", Ron);
  svc::POSITIVE(NAME, "Unrealistic valve OFF resistance: Roff", Roff);
  finite("Unrealistic stage capacitance: Cstage", Cstage);
  if (ncap > 0) svc::POSITIVE(NAME, "Unrealistic stage capacitance: Cstage", Cstage);
  svc::POSITIVE(NAME, "Unrealistic discharge resistance: Rdis", Rdis);
  if (Cmin > 0.0) Cmin = std::fmax(0.05 * Cstage, Cmin);
  svc::POSITIVE(NAME, "Unrealistic capacitance of a group without stages: Cmin", Cmin);

  d.L = L;
  d.R1 = R1;
  d.Cs = Cs * 1.0E-6;
  d.Ron = Ron;
  d.Roff = Roff;
  d.Cstage = Cstage * 1.0E-6;
  d.Cmin = Cmin * 1.0E-6;
  d.Rdis = Rdis;
  d.ncap = ncap;
  d.nc0 = nc0;
  const double el[8] = {d.L, d.R1, d.Cs, d.Ron, d.Roff, d.Cstage, d.Cmin, d.Rdis};
  for (int32_t k = 0; k < 8; ++k) b(ELEMENTS + k) = el[k];
  b(DECAY) = d.Cstage * d.Rdis;
  b(NCAP) = ncap;
  b(ISCALE) = 1.732 * S / V1;

  for (int32_t k = 0; k < 3; ++k) NETIW08(node[k], ss) = LTRUE;
  const double leak = 2.0 * l9[0] * (1.0 - l9[3] / std::sqrt(l9[0] * l9[30])) / K;
  if (H >= 1.0E-10)
    HARM_APPEND(6, {node[0], node[1], node[2], 0, 0, 0, ss}, {leak, 1.0 / (H * K)});
  else
    HARM_APPEND(6, {node[0], node[1], node[2], 0, 0, 0, ss}, {leak});

  const double tcr[6] = {1.0 / L, 0.0, 0.0, 1.0 / L, -1.0 / L, -1.0 / L};
  for (int32_t k = 0; k < 6; ++k) b(TCRM + k) = tcr[k];
  double gam[64], gamb[32], v[8];
  svc::WINDING_MATRICES(l9, gam, gamb, v, NAME);
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) b(GAM + 8 * r + c) = gam[r + 8 * c];
    for (int32_t j = 0; j < 4; ++j) b(GAMB + 4 * r + j) = gamb[r + 8 * j];
    b(VROW + r) = v[r];
  }
  // The compensation conductance: the trapezoidal conductance of 0.1 per
  // unit of inductance, pi taken as 3.14.
  const double Lg = 0.1 * (0.5 * V1 * V1 / (3.14 * f * S));
  b(svcslot::file::G) = 0.5 * DELT / Lg;
}

}  // namespace

void SVC_FILE(int32_t ss, int32_t na, int32_t nb, int32_t nc, double alpha, int32_t& request,
              int32_t enable, int32_t& direction, int32_t& nstages, int32_t noPLL, double Kp,
              double Ki, int32_t NSUB, int32_t NREP, double S, double V1, double f, double Xair,
              double knee, double H, double T, double K) {
  using namespace svcslot::file;
  SvcWork& w = SVCWORK;
  const int32_t node[3] = {na, nb, nc};
  const bool first = FIRST_STEP();
  if (first)
    for (const int32_t n : node) CHK_NODE(NAME, n, ss);
  ROTATE3PH(VNODE(na, ss), VNODE(nb, ss), VNODE(nc, ss), w.VROT[0], w.VROT[1], w.VROT[2], 60.0);
  const int32_t base = NEXC;
  const Slots<double> b = STOR_SLOTS(BLOCK);

  svc::Data d;
  if (first) set_up(b, ss, node, S, V1, f, Xair, H, T, K, d);
  // The constants, once a call.
  svc::LOAD_MATRICES(&b(GAM), &b(TCRM), &b(GAMB), &b(VROW));
  svc::TAKE_ELEMENTS(&b(ELEMENTS), d);
  d.decay = b(DECAY);
  d.Kp = Kp;
  d.Ki = Ki;
  d.ncap = NINT(b(NCAP));
  d.nsub = NSUB;
  d.nrep = NREP;
  w.NCAPW = d.ncap;

  svc::Controls c{alpha, request, enable, direction, nstages, noPLL};
  svc::State x{};
  svc::LOAD(b, svc::FILE_LAYOUT, d, first, c, x, NAME);
  svc::ADVANCE(b, svc::FILE_LAYOUT, d, first, c, x);

  // The nodes: saturation, primary currents after the step (those stored
  // when the circuit is not advanced), compensation and damping.
  NEXC = base + ISCALE;
  const double Gd = b(DAMPING), G21 = b(DAMPING + 1), decay = b(DAMPING + 2);
  const double g = b(svcslot::file::G);
  for (int32_t k = 0; k < 3; ++k) {
    double flux = 0.0;
    const double isat = SVC_SATUR(w.VROT[k], Xair, knee, V1, b(ISCALE), f, T, flux);
    double& h = b(HISTORY + k);
    h = h * decay - w.VROT[k] * G21;
    CURINJ(node[k], ss) += (g + H) * K + Gd;
    GINJ(node[k], ss) += enable >= 1
                             ? K * (isat - x[static_cast<std::size_t>(svc::XI + k)] +
                                    g * w.VROT[k]) - h
                             : K * g * w.VROT[k];
  }
  NEXC += 6;
}

}  // namespace kavro
