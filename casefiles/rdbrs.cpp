// RDBRS: the BRANCHES: section. Each line is one lumped branch between two
// page nodes; its companion conductance by the trapezoidal rule goes into
// the stored conductance matrix of its subsystem.
#include <algorithm>
#include <cmath>
#include <string>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

const char* const NAME = "RDBRS";
const std::string DASHES(47, '-');

[[noreturn]] void fail(const FmtArgs& line) {
  WRITE_LIST(OUTUNIT, line);
  ABNORMAL_END(NAME, 1);
}

// The next record of the current unit as a 255-character line.
Text255 read_branch_line() {
  std::string record;
  const int status = UNIT_READ(MAPUNIT, record);
  if (status == IO_END) fail({"Unexpected End_Of_File"});
  if (status != IO_OK) fail({"Error while reading branch data"});
  return Text255(record);
}

// An end node must lie within its subsystem's matrix (in the per-subsystem
// storage mode the matrix has SUBSYSDIM(ss) rows, fewer than ND1).
void require_in_matrix(int32_t node, int32_t ss, int32_t rows) {
  if (node <= rows) return;
  fail({"Branch node", node, "is beyond the", rows, "nodes of subsystem", ss,
        "in the BRANCHES: section"});
}

void set_ideal(int32_t br, int32_t ss) {
  IDEALBR(br, ss) = LTRUE;
  IDEALSS(ss) = LTRUE;
}

void register_switch(int32_t br, int32_t ss) {
  NSWBR(ss) += 1;
  SWBRNO(NSWBR(ss), ss) = br;
}

// A resistance at or below the short-circuit limit counts as zero: alone it
// makes the branch ideal, with L or C it is dropped.
void apply_resistance_limit(int32_t br, int32_t ss, double& R) {
  if (!LTEST(RESISTOR(br, ss)) || std::abs(R) > 1.0 / SHORT_CIRCUIT(ss)) return;
  R = 0.0;
  WRITE_LIST(OUTUNIT, {DASHES});
  WRITE_LIST(OUTUNIT, {"Branch ", br, " in SS ", ss});
  if (LTEST(INDUCTOR(br, ss)) || LTEST(CAPACITR(br, ss))) {
    RESISTOR(br, ss) = LFALSE;
    WRITE_LIST(OUTUNIT, {"Resistive portion"});
  } else {
    set_ideal(br, ss);
  }
  WRITE_LIST(OUTUNIT, {"has been converted to an ideal branch because"});
  WRITE_LIST(OUTUNIT, {"R value is less than the user defined limit!"});
  WRITE_LIST(OUTUNIT, {DASHES});
}

// The warning for an impedance of at most 1.0E-10 ohm; at 1.0E-20 ohm or
// less the branch becomes ideal.
void warn_small_impedance(int32_t br, int32_t ss, double Z, double R, double L, double C) {
  WRITE_LIST(OUTUNIT, {DASHES});
  if (LTEST(RESISTOR(br, ss))) {
    WRITE_LIST(OUTUNIT, {"Resistor in Branch ", br, " in SS ", ss});
    WRITE_LIST(OUTUNIT, {"is extremely small: ", R});
  }
  if (LTEST(INDUCTOR(br, ss))) {
    WRITE_LIST(OUTUNIT, {"Inductance in Branch ", br, " in SS ", ss});
    WRITE_LIST(OUTUNIT, {"is extremely small: ", L});
  }
  if (LTEST(CAPACITR(br, ss))) {
    WRITE_LIST(OUTUNIT, {"Capacitor in Branch ", br, " in SS ", ss});
    WRITE_LIST(OUTUNIT, {"is extremely large: ", C});
  }
  WRITE_LIST(OUTUNIT, {"Very small R or L or very large C values"});
  WRITE_LIST(OUTUNIT, {"can result in numerical instability due to"});
  WRITE_LIST(OUTUNIT, {"computer precision."});
  WRITE_LIST(OUTUNIT, {"We suggest converting this to an ideal branch!"});
  WRITE_LIST(OUTUNIT, {DASHES});
  if (std::abs(Z) > 1.0E-20) return;
  set_ideal(br, ss);
  WRITE_LIST(OUTUNIT, {DASHES});
  WRITE_LIST(OUTUNIT, {"Branch ", br, " in SS ", ss});
  WRITE_LIST(OUTUNIT, {"has been converted to an ideal branch"});
  WRITE_LIST(OUTUNIT, {"because RLC values are out of range!"});
  WRITE_LIST(OUTUNIT, {DASHES});
}

// Companion impedances and conductance of the branch, and the state it
// starts from.
struct Companion {
  double ZL = 0.0;
  double ZC = 0.0;
  double R = 0.0;
  double G = 0.0;
};

// The branch's other entries keep the values of a new branch that BRPARM
// set: no history terms, switch state 1.5.
void set_branch_state(int32_t br, int32_t ss, const Companion& z, double E, double I0) {
  const bool ideal = LTEST(IDEALBR(br, ss));
  // An ideal branch has no conductance and no history terms; the solution
  // handles it separately.
  const Companion c = ideal ? Companion{} : z;
  GEQ(br, ss) = GEQD(br, ss) = GSWON(br, ss) = GSWOFF(br, ss) = c.G;
  RLG(br, ss) = c.ZL * c.G;
  RCG(br, ss) = c.ZC * c.G;
  RCL(br, ss) = c.ZL * c.ZC * c.G;
  RSC(br, ss) = c.ZL * (c.R + c.ZC) * c.G;
  RSL(br, ss) = c.ZC * (c.R + c.ZL) * c.G;
  CBR(br, ss) = I0;
  if (ideal) {
    V12L(br, ss) = V20L(br, ss) = 0.0;
  } else {
    const double V = BRVOLT(ss, br);
    V12L(br, ss) = V * RLG(br, ss) - RSC(br, ss) * CCL(br, ss) + RCL(br, ss) * CCC(br, ss);
    V20L(br, ss) = V * RCG(br, ss) + RCL(br, ss) * CCL(br, ss) - RSL(br, ss) * CCC(br, ss);
  }
  EBR(br, ss) = EBRD(br, ss) = SWBRDAT2(br, ss) = NETRW01(br, ss) = E;
}

// One branch line: nodes, subsystem, branch number, kinds, companion values
// and the stamp.
void read_branch(int32_t pos) {
  Text255 line = read_branch_line();
  int32_t p = 0;
  int32_t q = 0;
  // A line that ends early leaves its missing numbers 0.
  if (READ_LIST_TEXT(line.view(), {p, q}) == IO_ERROR) fail({"Error while reading branch data"});
  int32_t f = 0;
  int32_t t = 0;
  KAVRO_NODE(pos, p, f);
  KAVRO_NODE(pos, q, t);
  if (f == t) fail({"Branch is shorted."});

  const int32_t sf = p == 0 ? 0 : SSNUM(pos, p);
  const int32_t st = q == 0 ? 0 : SSNUM(pos, q);
  if (sf != 0 && st != 0 && sf != st) fail({"Branch Nodes are in different SS:", sf, ":", st});
  const int32_t ss = std::max(sf, st);

  const View2<double> gm = GET_GM(ss);
  const View2<int8_t> spars = GET_SPARS(ss);
  require_in_matrix(f, ss, gm.rows());
  require_in_matrix(t, ss, gm.rows());

  NBRANCH(ss) += 1;
  const int32_t br = NBRANCH(ss);
  if (br > ND15) fail({"Too many branches:", br, ">", ND15});

  Companion z;
  double L = 0.0, C = 0.0, E = 0.0, I0 = 0.0, V0 = 0.0;
  BRPARM(line, ss, br, p, q, z.R, L, C, E, I0, V0);
  IEF(br, ss) = f;
  IET(br, ss) = t;
  const bool grounded = f == 0 || t == 0;
  if (!grounded) {
    spars(t, f) = LBYTE(true);
    spars(f, t) = LBYTE(true);
  }

  if (LTEST(INDUCTOR(br, ss))) z.ZL = 2.0 * L / DELT;
  if (std::abs(z.ZL) > 1.0E-20) G2L(br, ss) = 1.0 / z.ZL;
  // C in microfarads: DELT / (2C) with C in farads.
  if (LTEST(CAPACITR(br, ss))) z.ZC = 5.0E5 * DELT / C;
  if (std::abs(z.ZC) > 1.0E-20) G2C(br, ss) = 1.0 / z.ZC;
  apply_resistance_limit(br, ss, z.R);
  const double Z = z.ZL + z.R + z.ZC;
  z.G = std::abs(Z) > 1.0E-20 ? 1.0 / Z : 0.0;
  const bool ideal_source = LTEST(SOURCE(br, ss)) && Z == 0.0;

  const bool is_switch = LTEST(SWITCH(br, ss));
  if (is_switch) {
    register_switch(br, ss);
  } else if (std::abs(Z) <= 1.0E-10) {
    if (ideal_source && !LTEST(IDEALBR(br, ss)))
      set_ideal(br, ss);
    else if (!LTEST(IDEALBR(br, ss)))
      warn_small_impedance(br, ss, Z, z.R, L, C);
  }

  set_branch_state(br, ss, z, E, I0);

  // Switch conductances are added by the solution at each step.
  if (LTEST(IDEALBR(br, ss)) || is_switch) return;
  if (grounded) {
    const int32_t k = f + t;
    gm(k, k) += z.G;
  } else {
    gm(t, f) += z.G;
    gm(f, t) = gm(t, f);
  }
}

}  // namespace

void RDBRS(int32_t pos) {
  RDCMNT();
  if (!(CURLINE == "BRANCHES:")) return;
  do {
    read_branch(pos);
    RDCMNT();
  } while (CURLINE == "BRANCHES:");
}

}  // namespace kavro
