// The records of a phase-domain ("FRE-PHASE") and of an MFDTD line as a line
// or cable constants file holds them after its keyword record, from the
// values of the model. Free of the test framework, so that the benchmarks
// use it too.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::test {

using Complex = std::complex<double>;

// A real as a record holds it, with every digit.
std::string REAL_TEXT(double v);

// A phase-domain line of n conductors. Poles are given as the constants
// file gives them, a in r/(s - a) (a stable pole has Re a < 0).
struct PhaseModel {
  int32_t n = 1;
  std::string options;               // option records, each ending in "\n"
  struct Column {
    std::vector<Complex> poles;
    std::vector<std::vector<Complex>> residues;  // [pole][row]
  };
  std::vector<Column> yc;            // n columns (missing ones: no poles)
  std::vector<double> d;             // the constant term, by columns (n x n)
  struct Group {
    double tau = 0.0;                // s
    std::vector<Complex> poles;
    std::vector<Complex> residues;   // column j, row i, pole k: [(j n + i) M + k]
  };
  std::vector<Group> groups;
};
// The keyword record and the model block.
std::string PHASE_MODEL(const PhaseModel& m);

// A fast pole (1E15 rad/s) whose residue makes the term a constant c.
inline Complex FastResidue(double c) { return Complex(1.0E15 * c, 0.0); }
inline Complex FastPole() { return Complex(-1.0E15, 0.0); }

// An MFDTD line of n conductors: per-metre matrices by columns (n x n,
// symmetric; the file holds their upper triangles), poles p of
// sum R_k / (s - p_k) with symmetric residue matrices R_k by columns.
struct MfdtdModel {
  int32_t n = 1;
  std::string count_columns;   // columns 6 to 11 of the keyword record (empty: from n, poles)
  std::string options;
  double v = 3.0E8;            // m/s
  double length = 3000.0;      // m
  std::vector<double> R, L, G, C;
  std::vector<Complex> poles;
  std::vector<std::vector<Complex>> residues;
};
std::string MFDTD_MODEL(const MfdtdModel& m);

// A header block of n conductors from nodes 1..n of subsystem 1 to nodes
// 1..n of subsystem 2, naming the constants file.
std::string LINE_HEADER(int32_t n, const std::string& file);

}  // namespace kavro::test
