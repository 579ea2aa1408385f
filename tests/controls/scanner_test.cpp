// The on-line frequency scanner on signals of known harmonics: the readings
// in every form at every sampling instant, the sampling schedule, the time
// step and harmonic count it refuses, and with its anti-aliasing filter the
// bilinear transform of the sixth-order Butterworth low-pass whose analogue
// gain and phase it takes out again.
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/component_end.h"
#include "support/console_text.h"
#include "support/control_bench.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double PI = 3.14159265358979323846;

class ScannerTest : public EngineTest {};

// DC + sum of A_h cos(h 2 pi F0 t + phi_h).
struct Tones {
  double f0 = 50.0;
  double dc = 0.0;
  std::vector<double> a, phi;  // element h - 1 for harmonic h
  double operator()(double t) const {
    double v = dc;
    for (std::size_t h = 0; h < a.size(); ++h)
      v += a[h] * std::cos(static_cast<double>(h + 1) * 2.0 * PI * f0 * t + phi[h]);
    return v;
  }
};

Tones SomeTones(int32_t n, double f0) {
  Tones s;
  s.f0 = f0;
  s.dc = -0.75;
  for (int32_t h = 1; h <= n; ++h) {
    s.a.push_back(1.0 + 0.37 * std::sin(1.7 * h));
    s.phi.push_back(std::remainder(0.9 * h * h + 0.2, 2.0 * PI));
  }
  return s;
}

// One scanner's settings and its outputs of the present step.
struct Scan {
  int32_t mform = 1, pform = 0, n = 7, filter = 0;
  double f0 = 50.0;
  int32_t index = 0;
  std::vector<double> mag = {}, phase = {};
  double dc = 0.0;
  void call(double x) {
    mag.resize(static_cast<std::size_t>(n));
    phase.resize(static_cast<std::size_t>(n));
    ON_LINE_FFT(mform, pform, n, filter, 0, f0, x, index, mag, phase, dc);
  }
};

// The angle between two angles, in (-pi, pi].
double AngleGap(double a, double b) { return std::remainder(a - b, 2.0 * PI); }

TEST_F(ScannerTest, ReadsEveryHarmonicAtEverySamplingInstantInEveryForm) {
  // 2(N + 1) F0 a power of two, and DELT a whole fraction of the sampling
  // interval: every sample falls on the end of a step.
  for (int32_t n : {7, 31}) {
    const double f0 = 64.0;
    const int32_t b = 2 * n + 2;
    const int32_t per_sample = 8;
    BENCH_SETUP({.delt = 1.0 / (b * f0 * per_sample)});
    const Tones sig = SomeTones(n, f0);
    // Peak and RMS, with every phase form.
    std::vector<Scan> scans;
    for (int32_t mform : {1, 0})
      for (int32_t pform : {0, 1, 2, 3}) scans.push_back({.mform = mform, .pform = pform, .n = n, .f0 = f0});
    const int32_t steps = 3 * b * per_sample;
    std::vector<double> last_mag(static_cast<std::size_t>(n));
    for (int32_t step = 0; step < steps; ++step) {
      BENCH_STEP([&] {
        for (Scan& s : scans) s.call(sig(TIME));
      });
      // The sample index: k + 1 on the step that writes slot k of the ring
      // (the m-th sample goes to slot m mod 2(N + 1)), 0 between.
      const bool sampling = step > 0 && step % per_sample == 0;
      const int32_t m = step / per_sample;
      for (const Scan& s : scans) ASSERT_EQ(s.index, sampling ? m % b + 1 : 0) << step;
      if (!sampling) {
        // The outputs hold the last instant's.
        if (step > per_sample) {
          for (std::size_t h = 0; h < last_mag.size(); ++h) EXPECT_EQ(scans[0].mag[h], last_mag[h]);
        }
        continue;
      }
      last_mag = scans[0].mag;
      if (m < b) continue;  // from one period on
      for (const Scan& s : scans) {
        EXPECT_NEAR(s.dc, sig.dc, 1e-9);
        for (std::size_t h = 0; h < static_cast<std::size_t>(n); ++h) {
          const double peak = sig.a[h], phi = sig.phi[h];
          EXPECT_NEAR(s.mag[h], s.mform == 0 ? peak / std::sqrt(2.0) : peak, 1e-9) << h;
          // The cosine's angle at time zero; referred to a sine it is a
          // quarter turn more.
          switch (s.pform) {
            case 1: EXPECT_NEAR(std::remainder(s.phase[h] - phi * 180.0 / PI, 360.0), 0.0, 1e-7); break;
            case 2: EXPECT_NEAR(AngleGap(s.phase[h], phi + PI / 2.0), 0.0, 1e-9); break;
            case 3:
              EXPECT_NEAR(std::remainder(s.phase[h] - phi * 180.0 / PI - 90.0, 360.0), 0.0, 1e-7);
              break;
            default: EXPECT_NEAR(AngleGap(s.phase[h], phi), 0.0, 1e-9); break;
          }
          // Each form stays in its half-open turn.
          const double half = (s.pform == 1 || s.pform == 3) ? 180.0 : PI;
          EXPECT_GT(s.phase[h], -half - 1e-9);
          EXPECT_LE(s.phase[h], half);
        }
      }
    }
  }
}

TEST_F(ScannerTest, ASineReadsAQuarterTurnBehindACosine) {
  const double f0 = 64.0;
  BENCH_SETUP({.delt = 1.0 / (16 * f0 * 4)});
  std::vector<Scan> scans;
  for (int32_t pform : {1, 2, 3, 0}) scans.push_back({.mform = 0, .pform = pform, .f0 = f0});
  for (int32_t step = 0; step < 2 * 16 * 4 + 1; ++step)
    BENCH_STEP([&] {
      for (Scan& s : scans) s.call(2.0 * std::sin(3.0 * 2.0 * PI * f0 * TIME));
    });
  ASSERT_EQ(scans[0].index, 1);
  const double want[] = {-90.0, 0.0, 0.0, -PI / 2.0};
  for (std::size_t i = 0; i < scans.size(); ++i) {
    EXPECT_NEAR(scans[i].phase[2], want[i], 1e-9) << scans[i].pform;
    EXPECT_NEAR(scans[i].mag[2], std::sqrt(2.0), 1e-9);
    for (std::size_t h : {0u, 1u, 3u, 4u, 5u, 6u}) EXPECT_NEAR(scans[i].mag[h], 0.0, 1e-9);
  }
}

TEST_F(ScannerTest, SlotsOfEveryPath) {
  for (int32_t filter : {0, 1}) {
    BENCH_SETUP({.delt = 50.0E-6});
    Scan s{.n = 15, .filter = filter};
    for (int32_t step = 0; step < 60; ++step)
      BENCH_STEP([&] {
        const int32_t nexc = NEXC, nstorf = NSTORF;
        s.call(1.0);
        EXPECT_EQ(NEXC - nexc, 4 * 15 + 55) << filter << " " << step;
        EXPECT_EQ(NSTORF - nstorf, 1);
      });
  }
}

TEST_F(ScannerTest, ATimeStepLongerThanTheSamplingIntervalEndsTheRun) {
  // N = 7 at 50 Hz: 16 samples a period, 1.25 ms apart.
  BENCH_SETUP({.delt = 1.25E-3});
  Scan s;
  for (int32_t step = 0; step < 40; ++step) BENCH_STEP([&] { s.call(std::cos(2.0 * PI * 50.0 * TIME)); });
  EXPECT_NEAR(s.mag[0], 1.0, 1e-9);
  BENCH_SETUP({.delt = 1.3E-3});
  ClearConsole();
  EXPECT_EQ(ExitStatus([&] {
              BENCH_STEP([&] { s.call(1.0); });  // time 0: no sampling instant
              ClearConsole();
              BENCH_STEP([&] { s.call(1.0); });
            }),
            0);
  std::vector<std::string> want = {" ERROR: ON LINE FFT",
                                    " Sampling rate is too high for calculation time step.",
                                    " Reduce time step in Project Settings or Reduce",
                                    " Number of Harmonics in On-Line Frequency Scanner."};
  for (const std::string& line : AbortTail("ON_LINE_FFT")) want.push_back(line);
  EXPECT_EQ(ConsoleLines(), want);
}

TEST_F(ScannerTest, AHarmonicCountTheTransformCannotTakeEndsTheRun) {
  auto text = [](int32_t n) {
    return "Number of harmonics must be 7, 15, 31, 63, 127 or 255; it is " + std::to_string(n);
  };
  // 11 harmonics at 50 Hz: 24 samples a period; the first sampling instant
  // lies in step 9 at 0.1 ms steps, and the run goes on until then.
  BENCH_SETUP({.delt = 1.0E-4});
  SETCOMPID(12, 3);
  Scan s{.n = 11};
  for (int32_t step = 0; step < 9; ++step) BENCH_STEP([&] { s.call(1.0); });
  EXPECT_EQ(Console(), "");
  const std::string t11 = text(11);
  const ComponentEnd late{"11", [&] { BENCH_STEP([&] { s.call(1.0); }); }, t11.c_str(), "ON_LINE_FFT"};
  const int status = ExitStatus(late.call);
  ExpectComponentEnd(late, status, Console(), 12, 3);
  // A count that cannot size the scanner at all ends its first call.
  for (int32_t n : {-1, 256, 1000000000}) {
    BENCH_SETUP({.delt = 1.0E-4});
    SETCOMPID(12, 3);
    ClearConsole();
    const std::string t = text(n);
    Scan bad{.n = n};
    const ComponentEnd at_once{"at once", [&] { ON_LINE_FFT(1, 0, n, 0, 0, 50.0, 1.0, bad.index, {}, {}, bad.dc); },
                               t.c_str(), "ON_LINE_FFT"};
    const int st = ExitStatus(at_once.call);
    ExpectComponentEnd(at_once, st, Console(), 12, 3);
  }
  // The correction alone takes the scanner's counts only.
  ClearConsole();
  const std::string t = text(-1);
  const ComponentEnd correct{"correction", [] { FFT_CORRECT(-1, {}, {}); }, t.c_str(), "FFT_CORRECT"};
  const int st = ExitStatus(correct.call);
  ExpectComponentEnd(correct, st, Console(), 12, 3);
}

// ---- the anti-aliasing filter ----

// The sixth-order Butterworth polynomial at p.
Cplx Butterworth6(Cplx p) {
  Cplx v = 0.0;
  for (std::size_t k = BUTTERWORTH6.size(); k-- > 0;) v = v * p + BUTTERWORTH6[k];
  return v;
}

// The response of the filter stepped by the trapezoidal rule at the
// frequency w (rad/s): the analogue one at the prewarped frequency.
Cplx Bilinear(double w, double wc, double h) {
  return 1.0 / Butterworth6(Cplx(0.0, (2.0 / h) * std::tan(w * h / 2.0) / wc));
}

TEST_F(ScannerTest, FilterIsTheBilinearTransformOfTheButterworthLowPass) {
  const double h = 50.0E-6, fc = 337.5, wc = 2.0 * PI * fc;
  // Frequencies whose periods are whole numbers of steps, so that the
  // projections over whole periods are exact.
  for (double f : {0.0, 200.0, 250.0, 400.0, 500.0, 1000.0, 2500.0}) {
    BENCH_SETUP({.delt = h});
    const double w = 2.0 * PI * f;
    std::vector<double> y;
    const int32_t steps = 2000;
    for (int32_t k = 0; k < steps; ++k)
      BENCH_STEP([&] {
        const double c = BUTTERWORTH6[0];
        y.push_back(FFT_AAFILTER(f == 0.0 ? 1.0 : std::cos(w * TIME), fc, c, BUTTERWORTH6[1],
                                 BUTTERWORTH6[2], BUTTERWORTH6[3], BUTTERWORTH6[4], BUTTERWORTH6[5],
                                 BUTTERWORTH6[6], 0));
      });
    // The last 400 steps, whole periods of each frequency: the settled wave.
    Cplx got = 0.0;
    const int32_t m = 400;
    for (int32_t k = steps - m; k < steps; ++k) {
      const double t = k * h;
      got += y[static_cast<std::size_t>(k)] *
             (f == 0.0 ? Cplx(1.0) : 2.0 * Cplx(std::cos(w * t), -std::sin(w * t)));
    }
    got /= m;
    const Cplx want = f == 0.0 ? Cplx(1.0) : Bilinear(w, wc, h);
    EXPECT_NEAR(std::abs(got - want), 0.0, 1e-10) << f << " Hz: " << got << " " << want;
  }
}

TEST_F(ScannerTest, TablesAreTheInverseGainAndLagOfTheButterworthLowPass) {
  for (int32_t k = 1; k <= 255; ++k) {
    const double w = k / 216.0;
    const Cplx b = Butterworth6(Cplx(0.0, w));
    EXPECT_NEAR(FFT_GAIN[static_cast<std::size_t>(k)], std::abs(b), 1e-14 * std::abs(b)) << k;
    // The lag grows continuously from 0: the angle of the polynomial taken
    // on from the last entry.
    const double prev = FFT_PHASE[static_cast<std::size_t>(k - 1)];
    EXPECT_NEAR(FFT_PHASE[static_cast<std::size_t>(k)], prev + AngleGap(std::arg(b), prev),
                1e-14 * FFT_PHASE[static_cast<std::size_t>(k)])
        << k;
    EXPECT_GT(FFT_PHASE[static_cast<std::size_t>(k)], prev);
  }
  EXPECT_NEAR(FFT_GAIN[216], std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(FFT_PHASE[216], 1.5 * PI, 1e-14);
  const struct {
    std::size_t k;
    double gain, phase;
  } rows[] = {{1, 1.0, 0.01788756207910318},
              {32, 1.00000000005589, 0.573948292495568},
              {128, 1.00093721916198, 2.40877459613561},
              {216, 1.4142135623731, 4.71238898038469},
              {255, 2.88597855977193, 5.68725543614822}};
  for (const auto& r : rows) {
    EXPECT_EQ(FFT_GAIN[r.k], r.gain) << r.k;
    EXPECT_EQ(FFT_PHASE[r.k], r.phase) << r.k;
  }
  // The correction of a count takes every 256/(N + 1)-th entry; a phase
  // above pi comes back by a turn.
  std::vector<double> mag(7, 1.0), phase(7, 0.0);
  FFT_CORRECT(7, mag, phase);
  for (std::size_t h = 1; h <= 7; ++h) {
    EXPECT_EQ(mag[h - 1], FFT_GAIN[32 * h]);
    EXPECT_NEAR(phase[h - 1], std::remainder(FFT_PHASE[32 * h], 2.0 * PI), 1e-15);
  }
}

// Readings of the scanner with its filter on the tones at time step h,
// from the instant `settled` on: the largest relative magnitude error and
// phase error against the tones, and against the closed form of the
// filtered and corrected tones.
struct FilterErrors {
  double mag = 0.0, phase = 0.0;             // against the tones
  double mag_form = 0.0, phase_form = 0.0;   // against the closed form
  double dc = 0.0;
};

FilterErrors FilteredReadings(double h, int32_t n, double f0) {
  BENCH_SETUP({.delt = h});
  Tones sig = SomeTones(n, f0);
  sig.dc = 0.4;
  Scan s{.n = n, .filter = 1, .f0 = f0};
  const double wc = 2.0 * PI * (n + 1) * 0.84375 * f0;
  FilterErrors e;
  const int32_t steps = static_cast<int32_t>(std::lround(0.1 / h));
  for (int32_t k = 0; k < steps; ++k) {
    BENCH_STEP([&] { s.call(sig(TIME)); });
    if (s.index == 0 || TIME < 0.07) continue;
    e.dc = std::max(e.dc, std::fabs(s.dc - sig.dc));
    for (std::size_t i = 0; i < s.mag.size(); ++i) {
      const double w = (i + 1) * 2.0 * PI * f0;
      // The tone through the stepped filter, then the analogue filter's
      // gain and lag taken out.
      const Cplx through = Bilinear(w, wc, h) * Butterworth6(Cplx(0.0, w / wc));
      e.mag = std::max(e.mag, std::fabs(s.mag[i] / sig.a[i] - 1.0));
      e.phase = std::max(e.phase, std::fabs(AngleGap(s.phase[i], sig.phi[i])));
      e.mag_form = std::max(e.mag_form, std::fabs(s.mag[i] - sig.a[i] * std::abs(through)));
      e.phase_form =
          std::max(e.phase_form, std::fabs(AngleGap(s.phase[i], sig.phi[i] + std::arg(through))));
    }
  }
  return e;
}

TEST_F(ScannerTest, CorrectedReadingsOfTheFilteredTones) {
  // N = 7 at 50 Hz: the cut-off at 337.5 Hz, the seventh harmonic above it.
  const FilterErrors e50 = FilteredReadings(50.0E-6, 7, 50.0);
  const FilterErrors e25 = FilteredReadings(25.0E-6, 7, 50.0);
  // The readings are the tones through the stepped filter with the
  // analogue gain and lag taken out ...
  EXPECT_LT(e50.mag_form, 1e-9);
  EXPECT_LT(e50.phase_form, 1e-9);
  EXPECT_LT(e25.mag_form, 1e-9);
  EXPECT_LT(e25.phase_form, 1e-9);
  // ... which leaves the tones within 0.5 % and 0.01 rad at 50 us, the
  // error falling as the square of the step; the DC passes unchanged.
  EXPECT_LT(e50.mag, 0.005);
  EXPECT_LT(e50.phase, 0.01);
  EXPECT_NEAR(e50.mag / e25.mag, 4.0, 0.1);
  EXPECT_NEAR(e50.phase / e25.phase, 4.0, 0.1);
  EXPECT_LT(e50.dc, 1e-9);
  // 63 harmonics, five steps a sample.
  const FilterErrors e63 = FilteredReadings(31.25E-6, 63, 50.0);
  EXPECT_LT(e63.mag_form, 1e-9);
  EXPECT_LT(e63.phase_form, 1e-9);
}

TEST_F(ScannerTest, FilterIsDesignedAgainWhenTheCutOffHasMovedHalfAHertz) {
  // F0 drifts by 0.01 Hz a step: the cut-off 8 x 0.84375 F0 by 0.0675 Hz.
  // The filter is designed again each time it has moved more than 0.5 Hz
  // from the last design, not only when one step moves it that far.
  BENCH_SETUP({.delt = 50.0E-6});
  Scan s{.filter = 1};
  std::vector<double> designed;  // the cut-off of each design
  std::vector<double> phi_first;
  double last_phi = 0.0;
  for (int32_t k = 0; k < 40; ++k) {
    s.f0 = 50.0 + 0.01 * k;
    BENCH_STEP([&] { s.call(std::cos(2.0 * PI * 50.0 * TIME)); });
    const double fc = 8 * 0.84375 * s.f0;
    if (k == 0 || std::fabs(fc - designed.back()) > 0.5) designed.push_back(fc);
    EXPECT_EQ(STORF(1), designed.back()) << k;
    // Phi(1, 1) moves only with a design.
    const bool new_design = designed.size() > phi_first.size();
    if (new_design) {
      phi_first.push_back(STOR(1));
      if (k > 0) {
        EXPECT_NE(STOR(1), last_phi) << k;
      }
    } else {
      EXPECT_EQ(STOR(1), last_phi) << k;
    }
    last_phi = STOR(1);
  }
  EXPECT_EQ(designed.size(), 5u);  // at steps 0, 8, 16, 24 and 32
  // The design is the one a run at the last design's frequency starts with.
  const double f_last = designed.back() / (8 * 0.84375);
  BENCH_SETUP({.delt = 50.0E-6});
  Scan fresh{.filter = 1, .f0 = f_last};
  BENCH_STEP([&] { fresh.call(0.0); });
  EXPECT_DOUBLE_EQ(STOR(1), last_phi);
}

TEST_F(ScannerTest, ASnapshotStartGoesOnWithTheSchedule) {
  const double h = 50.0E-6;
  const Tones sig = SomeTones(7, 50.0);
  auto run = [&](int32_t restart_at) {
    BENCH_SETUP({.delt = h});
    Scan s{.mform = 0, .pform = 3, .filter = 1};
    std::vector<double> out;
    for (int32_t k = 0; k < 1200; ++k) {
      if (k == restart_at) BENCH_RESTART();
      BENCH_STEP([&] { s.call(sig(TIME)); });
      out.push_back(s.index);
      out.insert(out.end(), s.mag.begin(), s.mag.end());
      out.insert(out.end(), s.phase.begin(), s.phase.end());
    }
    return out;
  };
  EXPECT_EQ(run(-1), run(613));
}

}  // namespace
}  // namespace kavro::test
