/*
 * Writes transformer records as text and has the engine's own reader take them in, so that tests
 * declare transformers the way a data file does. TRF_DECLARE builds a placeholder record and
 * CORE_RECORD a magnetic-core one; TRF_READ reads such text from a file. The source helpers drive
 * a network, and Fundamental extracts a phasor from its samples.
 */
#include "transformer_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <utility>

#include "casefiles/casefiles.h"
#include "dense_solve.h"
#include "network/network.h"
#include "network_fixture.h"
#include "storage/storage.h"
#include "transformers/transformers.h"

namespace kavro::test {

int TRF_READ(const std::string& records, int32_t base, const std::string& name,
             const std::string& end) {
  {
    std::ofstream f(name, std::ios::binary);
    f << "TRANSFORMERS:\n" << records << end;
  }
  DATAFILE = name;
  MAPUNIT = UNIT_STACK_BASE;
  try {
    OPENFILE();
    RDCMNT();
    DSMINT(base);
  } catch (const EngineExit& e) {
    return e.status;
  }
  return -1;
}

namespace {

// A record's text: items after one blank each, reals with 17 digits.
class RecordText {
 public:
  // The classic locale keeps the decimal point a dot, and 17 digits bring a double back unchanged.
  RecordText() {
    os_.imbue(std::locale::classic());
    os_.precision(17);
  }
  template <class T>
  RecordText& operator<<(const T& item) {
    os_ << ' ' << item;
    return *this;
  }
  RecordText& end() {
    os_ << '\n';
    return *this;
  }
  std::string str() const { return os_.str(); }

 private:
  std::ostringstream os_;
};

}  // namespace

int TRF_DECLARE(const std::vector<std::pair<int32_t, int32_t>>& windings) {
  // Uncoupled windings of 1 H each.
  const std::size_t n = windings.size();
  RecordText t;
  (t << n << 0 << '/').end();
  // Row d holds the node pair, d zero pairs for the coupling to earlier windings, then its own
  // pair. The second of two windings to ground reads "2 0 0.0 0.0 0.0 1.0".
  for (std::size_t d = 0; d < n; ++d) {
    const auto [a, b] = windings[d];
    NBUS(1) = std::max({NBUS(1), a, b});
    t << a << b;
    for (std::size_t k = 0; k < d; ++k) t << "0.0" << "0.0";
    (t << "0.0" << "1.0").end();
  }
  return TRF_READ(t.str(), 0, "trf" + std::to_string(NTRF + 1) + ".dta");
}

std::string NUM17(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

int32_t CORE_BRANCHES(int32_t type) {
  static const int32_t nb[6] = {15, 17, 19, 5, 7, 9};
  return type >= 0 && type <= 5 ? nb[type] : 0;
}

std::string CORE_RECORD(const CoreRecord& r) {
  const std::size_t n = r.nodes.size();
  RecordText t;
  (t << n << 1).end();
  // turns and leakage are indexed without a check, so each needs an entry for every node pair.
  for (std::size_t d = 0; d < n; ++d)
    (t << r.nodes[d].first << r.nodes[d].second << r.turns[d] << r.leakage[d]).end();
  for (const double v : {r.aw, r.lw, r.ay, r.ly, r.ao, r.lo, r.pz}) t << v;
  t.end();
  (t << r.p0 << r.saturation).end();
  // A line that begins with "/" would be a comment.
  if (r.bh.empty()) t << 0 << 0;
  for (const auto& [h, b] : r.bh) t << h << b;
  (t << '/').end();
  (t << 0 << (r.branches != 0 ? r.branches : CORE_BRANCHES(r.type)) << r.type).end();
  return t.str();
}

int32_t SINE_SOURCE(int32_t s, int32_t node, double r) {
  return NET_BRANCH(s, {.from = 0, .to = node, .R = r, .source = true});
}

void SINE_SET(int32_t s, int32_t br, double amp, double omega, double phase) {
  EBR(br, s) = amp * std::sin(omega * TIME + phase);
}

void Fundamental::add(double t, double x) {
  t_.push_back(t);
  x_.push_back(x);
}

std::complex<double> Fundamental::phasor() const {
  if (x_.empty()) return {};
  // Normal equations of the basis 1, t - t0, cos, sin (t0 the middle).
  const double t0 = 0.5 * (t_.front() + t_.back());
  double a[4][5] = {};
  for (std::size_t k = 0; k < x_.size(); ++k) {
    const double t = t_[k] - t0;
    // Centring the trend keeps it nearly independent of the constant, while cosine and sine use
    // the unshifted time so that the phase refers to time zero.
    const double f[4] = {1.0, t, std::cos(omega_ * t_[k]), std::sin(omega_ * t_[k])};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) a[i][j] += f[i] * f[j];
      a[i][4] += f[i] * x_[k];
    }
  }
  // The fit has four unknowns, so it needs at least four samples at suitably distinct times.
  NormalReduce(a, 4);
  const double cc = a[2][4] / a[2][2], ss = a[3][4] / a[3][3];
  // Re(P e^(j omega t)) = Re P cos - Im P sin, hence the minus sign: a pure sine of amplitude 1
  // gives P = -j.
  return {cc, -ss};
}

}  // namespace kavro::test
