// The storage every model of the main road takes, path by path: the same
// counts on the first step and later, whatever branch of its logic runs.
#include <functional>

#include "device_test.h"

namespace kavro::test {
namespace {

class StorageUseTest : public DeviceTest {};

struct Use {
  int32_t stor = 0, stori = 0, storf = 0, rtcf = 0, rtcl = 0;
  bool operator==(const Use&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Use& u) {
  return os << "STOR " << u.stor << " STORI " << u.stori << " STORF " << u.storf << " RTCF "
            << u.rtcf << " RTCL " << u.rtcl;
}

// The pointers' advance over one call (the other pointers must not move).
Use Measure(const std::function<void()>& call) {
  const int32_t e = NEXC, i = NSTORI, f = NSTORF, r = NRTCF, l = NRTCL;
  const int32_t others[] = {NSTORL, NSTORC, NRTCI, NRTCC};
  call();
  EXPECT_EQ(NSTORL, others[0]);
  EXPECT_EQ(NSTORC, others[1]);
  EXPECT_EQ(NRTCI, others[2]);
  EXPECT_EQ(NRTCC, others[3]);
  return {NEXC - e, NSTORI - i, NSTORF - f, NRTCF - r, NRTCL - l};
}

TEST_F(StorageUseTest, EveryModelAndPath) {
  // Nodes 1 to 3: a source behind impedance (branches 1 to 3); branches 4
  // to 9: the fault's breakers A, B, C, AB, BC, CA at the terminals; 10 to
  // 12: loads.
  NET_SETUP({.nodes = 3, .branches = 12, .storage = 200});
  Esys65Data src;
  MODEL_INIT([&] { src = ESYS65_SOURCE(src, 1); });
  for (int32_t k = 0; k < 3; ++k) NET_BRANCH(1, {.from = 1 + k, .to = 0, .sw = true});
  for (int32_t k = 0; k < 3; ++k) NET_BRANCH(1, {.from = 1 + k, .to = 1 + (k + 1) % 3, .sw = true});
  for (int32_t k = 0; k < 3; ++k) NET_BRANCH(1, {.from = 1 + k, .to = 0, .R = 100.0});
  RTCF(21) = 1.0E6;  // FAULT3's off resistance and chopping level
  RTCF(22) = 0.0;
  RTCF(23) = 0.5;  // BREAKER_RTCF's chopping level

  int32_t r = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0, o5 = 0, o6 = 0;
  double p = 0.0, q = 0.0;
  Esys65Run mode0, mode7;
  mode7.mode = 7;
  struct Row {
    const char* what;
    std::function<void()> call;
    Use use;            // on the first step and on a later one
    int32_t rtc = 0;    // NRTCF before the call
    bool later = true;  // false: a later step ends the run
  };
  const Row rows[] = {
      {"RLC_BRANCH", [] { RLC_BRANCH(10, 1, 1, 1, 1, 10.0, 0.1, 100.0); }, {}},
      {"RES_LOAD3", [] { RES_LOAD3(1, 10, 11, 12, 0, 1.0, 13.8); }, {}},
      {"IND_LOAD3 disabled", [] { IND_LOAD3(1, 10, 11, 12, 0, 0.0, 13.8, 60.0); }, {}},
      {"CAP_LOAD3", [] { CAP_LOAD3(1, 10, 11, 12, 1, 1.0, 13.8, 60.0); }, {}},
      {"BREAKER", [] { BREAKER(1, 4, 0.01, 1.0E6, 0.0, 0, 1); }, {}},
      {"BREAKER_SAFE", [] { BREAKER_SAFE(1, 5, 0.01, 1.0E6, 0, 0); }, {}},
      {"BREAKER1", [] { BREAKER1(0.01, 1.0E6, 0.5); }, {.rtcf = 1}, 30},
      {"BREAKER_RTCF", [] { BREAKER_RTCF(1, 6, 0.01, 1.0E6, 0, 1); }, {.rtcf = 1}, 23},
      {"FAULT3_INIT", [] { FAULT3_INIT(1.0E6, 0.0); }, {.rtcf = 2}, 30},
      {"FAULT3", [] { FAULT3(1, 7, 8, 9, 4, 5, 6, 0, 1, 7, 0.01); }, {.rtcf = 2}, 21},
      {"FAULT3_ARGS", [] { FAULT3_ARGS(1, 7, 8, 9, 4, 5, 6, 0, 1, 11, 0.0, 0.01, 1.0E6); }, {}},
      {"FAULT3_SAFE", [] { FAULT3_SAFE(1, 7, 8, 9, 4, 5, 6, 0.01, 1.0E6, 0, 0, 11); }, {}},
      {"TBREAK", [&] { TBREAK(0.1, 0.2, 0, r); }, {.stor = 1}},
      {"TBREAK2 cyclic", [&] { TBREAK2(0.1, 0.2, 1, r); }, {.stor = 1}},
      {"TFAULT", [&] { TFAULT(0.1, 0.2, 0, r); }, {.stor = 1}},
      {"TFAULT equal times", [&] { TFAULT(0.1, 0.1, 0, r); }, {}, 0, false},
      {"ZC_TIMER1", [&] { ZC_TIMER1(1, 0.1, 0.2, 1.0, o1, o2); }, {.stori = 2, .storf = 2}},
      {"ZC_TIMER1T", [&] { ZC_TIMER1T(0, 1, 0.1, 0.2, 0.0, 1.0, o1, o2); },
       {.stori = 2, .storf = 2}},
      {"ZC_TIMER3", [&] { ZC_TIMER3(1, 1, 2, 3, 4, 5, 6, 1.0, 1.0, 1.0, o1, o2, o3, o4, o5, o6); },
       {.stori = 4, .storf = 4}},
      {"ZC_TIMER3T",
       [&] { ZC_TIMER3T(0, 0, 1, 2, 3, 4, 5, 6, 0.0, 1.0, 1.0, 1.0, o1, o2, o3, o4, o5, o6); },
       {.stori = 4, .storf = 4}},
      {"ESYS65_B", [&] { ESYS65_SETUP(src); }, {.rtcf = 15, .rtcl = 1}, 40},
      {"ESYS65_RUN", [&] { ESYS65_STEP(src, mode0); }, {.stor = 65, .rtcf = 15, .rtcl = 1}, 1},
      {"ESYS65_RUN, invalid mode", [&] { ESYS65_STEP(src, mode7); },
       {.stor = 59, .rtcf = 15, .rtcl = 1}, 1},
      {"REAL_POLE", [] { REAL_POLE(1.0, 0.02, 1.0); }, {.stor = 2}},
      {"P3PH3", [] { P3PH3(1, 1, 2, 3, 0.02, 0); }, {.stor = 3}},
      {"Q3PH3", [] { Q3PH3(1, -1, 2, 3, 0.0, 1); }, {.stor = 3}},
      {"PQ_METER, one group",
       [&] {
         int32_t d;
         PQ_METER(1, 10, 11, 12, 0, 0, 0, d, 0.02, p, q);
       },
       {.stor = 12, .stori = 1}},
      {"PQ_METER, two groups",
       [&] {
         int32_t d;
         PQ_METER(1, 10, 11, 12, 1, 2, 3, d, 0.02, p, q);
       },
       {.stor = 12, .stori = 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (bool first : {true, false}) {
      if (!first && !row.later) continue;
      FIRSTSTEP = RUNSTEP1 = LVAL(first);
      TIME = first ? 0.0 : 0.15;
      NEXC = 40;
      NSTORI = NSTORF = 50;
      NRTCF = row.rtc ? row.rtc : 60;
      NRTCL = 1;
      Use u;
      ASSERT_EQ(ExitStatus([&] { u = Measure(row.call); }), -1) << Console();
      EXPECT_EQ(u, row.use) << (first ? "first step" : "later");
    }
  }
}

}  // namespace
}  // namespace kavro::test
