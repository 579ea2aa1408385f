/*
 * Builds the text of line model files for tests, one record after another in a fixed order, from
 * models held in memory. Gaps in some of the arrays are filled with zeros or empty columns, but
 * residues that belong to a pole are indexed without such a fallback and must be complete.
 */
#include "line_models.h"

#include <cstdio>
#include <sstream>

namespace kavro::test {

// With 17 significant digits the text reads back as the same double; 0.1 becomes
// 0.10000000000000001.
std::string REAL_TEXT(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.17g", v);
  return t;
}

namespace {

std::string Real(double v) { return REAL_TEXT(v); }

// A real and an imaginary part, a record each.
void Pair(std::ostringstream& o, const Complex& c) {
  o << ' ' << Real(c.real()) << '\n' << ' ' << Real(c.imag()) << '\n';
}

}  // namespace

std::string PHASE_MODEL(const PhaseModel& m) {
  const int32_t n = m.n;
  std::ostringstream o;
  o << "FRE-PHASE\n" << m.options;
  o << "Yc\nfitted admittance\n " << n << "\npoles/residues\n";
  for (int32_t j = 0; j < n; ++j) {
    const PhaseModel::Column none;
    // A column that yc lacks is written with a pole count of 0 and no further records.
    const PhaseModel::Column& c = static_cast<std::size_t>(j) < m.yc.size() ? m.yc[j] : none;
    o << ' ' << c.poles.size() << '\n';
    for (std::size_t k = 0; k < c.poles.size(); ++k) {
      Pair(o, c.poles[k]);
      for (int32_t i = 0; i < n; ++i) Pair(o, c.residues[k][static_cast<std::size_t>(i)]);
    }
  }
  for (std::size_t k = 0; k < static_cast<std::size_t>(n) * n; ++k)
    o << ' ' << Real(k < m.d.size() ? m.d[k] : 0.0) << '\n';
  o << "H\nfitted propagation\n " << m.groups.size() << "\ndelays\n";
  for (const PhaseModel::Group& g : m.groups) o << ' ' << Real(g.tau) << '\n';
  o << "poles\n";
  for (const PhaseModel::Group& g : m.groups) {
    o << ' ' << g.poles.size() << '\n';
    for (const Complex& p : g.poles) Pair(o, p);
  }
  o << "residues\n";
  for (const PhaseModel::Group& g : m.groups)
    for (const Complex& r : g.residues) Pair(o, r);
  return o.str();
}

std::string MFDTD_MODEL(const MfdtdModel& m) {
  const int32_t n = m.n;
  std::ostringstream o;
  char count[40];
  // n = 3 with two poles gives "MFDTD  3  2"; a non-empty count_columns replaces these columns as
  // it stands.
  std::snprintf(count, sizeof count, " %2d %2d", n, static_cast<int>(m.poles.size()));
  o << "MFDTD" << (m.count_columns.empty() ? std::string(count) : m.count_columns) << '\n'
    << m.options;
  o << ' ' << Real(m.v) << '\n' << ' ' << Real(m.length) << '\n';
  for (const std::vector<double>* x : {&m.R, &m.L, &m.G, &m.C})
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i; j < n; ++j) {
        // Column-major index, upper triangle only: for n = 2 the elements 0, 2 and 3 are written,
        // and element 1 is not read.
        const std::size_t at = static_cast<std::size_t>(i + j * n);
        o << ' ' << Real(at < x->size() ? (*x)[at] : 0.0) << '\n';
      }
  o << ' ' << m.poles.size() << '\n';
  for (std::size_t k = 0; k < m.poles.size(); ++k) {
    o << " (" << Real(m.poles[k].real()) << ',' << Real(m.poles[k].imag()) << ")\n";
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i; j < n; ++j) {
        const Complex r = m.residues[k][static_cast<std::size_t>(i + j * n)];
        o << " (" << Real(r.real()) << ',' << Real(r.imag()) << ")\n";
      }
  }
  return o.str();
}

// For n = 2 the records after the title are "2 0", "1 1 2" and "2 1 2", each behind a blank, then
// the same file name as input and output.
std::string LINE_HEADER(int32_t n, const std::string& file) {
  std::ostringstream o;
  o << "MERIX Line Constants\n " << n << " 0\n 1";
  for (int32_t k = 1; k <= n; ++k) o << ' ' << k;
  o << "\n 2";
  for (int32_t k = 1; k <= n; ++k) o << ' ' << k;
  o << "\nTLINE-INPUT-DATA  " << file << "\nTLINE-OUTPUT-DATA " << file << '\n';
  return o.str();
}

}  // namespace kavro::test
