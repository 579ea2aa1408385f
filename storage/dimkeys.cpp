// The table of the DIMENSIONS: keys.
#include "storage/dimkeys.h"

#include <algorithm>
#include <array>

#include "storage/fixedtext.h"

namespace kavro {

namespace {

// Short name for the rule that every row but UMEC (9) and PGBS (13) follows.
constexpr DimRule R1 = DimRule::AT_LEAST_1;

// The rows are positional, in the field order of DimKey. The numbers have gaps (14, 18, 20, 39, 40
// and 50 have no row), so a row's place in the table is not its number. A headroom other than 0 is
// given to the STOR, STORx, STXFRx and RTCx storage: a STOR value of 500 read from the case files
// becomes a raw value of 10500. UMEC, SPARSITY and TLINES-TOTAL carry no check message, which
// leaves them out of the sufficiency check, and TXRX alone needs the second message line.
constexpr DimKey KEYS[] = {
    {1, "NODES", 0, R1, "ERROR: Insufficient # of nodes (ND1):", "", "nodes (largest subsystem)"},
    {2, "SUBSYS", 0, R1, "ERROR: Insufficient # of subsystems (ND2):", "", "subsystems"},
    {3, "WINDINGS", 0, R1, "ERROR: Insufficient # of transformer windings (ND3):", "",
     "transformer windings (per transformer)"},
    {4, "TRAFOS", 0, R1, "ERROR: Insufficient # of transformers (ND4):", "", "transformers"},
    {5, "MAXMODES", 0, R1, "ERROR: Insufficient # of tline modes (ND5):", "", "tline modes"},
    {6, "TLINES", 0, R1, "ERROR: Insufficient # of tlines (ND6):", "", "tlines"},
    {7, "SUBSYSPAGE", 0, R1, "ERROR: Insufficient # of Page Subsystems (ND7):", "",
     "page subsystems (size of SUBS)"},
    {8, "MAXPOLES", 0, R1, "ERROR: Insufficient # of tline poles (ND8):", "", "tline poles"},
    {9, "UMEC", 0, DimRule::AT_LEAST_10, "", "", "(no array uses it)"},
    {10, "STOR", 10000, R1, "ERROR: Insufficient STOR array size (ND10):", "", "STOR array size"},
    {11, "VARS", 0, R1, "ERROR: Insufficient VAR array size (ND11):", "", "VAR array size"},
    {12, "CONS", 0, R1, "ERROR: Insufficient CON array size (ND12):", "", "CON array size"},
    {13, "PGBS", 0, DimRule::NEXT_TEN, "ERROR: Insufficient PGB array size (ND13):", "",
     "PGB array size"},
    {15, "BRANCHES", 0, R1, "ERROR: Insufficient # of branches (ND15):", "",
     "branches (largest subsystem)"},
    {16, "CX", 0, R1, "ERROR: Insufficient CX array size (ND16):", "", "CX array size"},
    {17, "CXMAP", 0, R1, "ERROR: Insufficient CXMAP array size (ND17):", "", "CXMAP array size"},
    {19, "SPARSITY", 0, R1, "", "", "sparsity list (per subsystem)"},
    {21, "NNODES", 0, R1, "ERROR: Insufficient # of NNODES (ND21):", "", "NNODES (size of NODE)"},
    {22, "NPAGES", 0, R1, "ERROR: Insufficient # of NPAGES (ND22):", "", "NPAGES (rows of TXFR)"},
    {23, "STOL", 0, R1, "ERROR: Insufficient STOL array size (ND23):", "", "STOL array size"},
    {24, "STOI", 0, R1, "ERROR: Insufficient STOI array size (ND24):", "", "STOI array size"},
    {25, "STOF", 0, R1, "ERROR: Insufficient STOF array size (ND25):", "", "STOF array size"},
    {26, "STOC", 0, R1, "ERROR: Insufficient STOC array size (ND26):", "", "STOC array size"},
    {27, "STORL", 1000, R1, "ERROR: Insufficient STORL array size (ND27):", "", "STORL array size"},
    {28, "STORI", 1000, R1, "ERROR: Insufficient STORI array size (ND28):", "", "STORI array size"},
    {29, "STORF", 1000, R1, "ERROR: Insufficient STORF array size (ND29):", "", "STORF array size"},
    {30, "STORC", 1000, R1, "ERROR: Insufficient STORC array size (ND30):", "", "STORC array size"},
    {31, "TRAVWAVES", 0, R1, "ERROR: Insufficient travelling wave buffers(ND31):", "",
     "travelling wave buffers"},
    {32, "TRANSFORMS", 0, R1, "ERROR: Insufficient tline transform terms (ND32):", "",
     "tline transform terms"},
    {33, "TRANSPOLES", 0, R1, "ERROR: Insufficient tline transform poles (ND33):", "",
     "tline transform poles"},
    {34, "ATTPOLES", 0, R1, "ERROR: Insufficient tline attenuation poles(ND34):", "",
     "tline attenuation poles"},
    {35, "SURGEPOLES", 0, R1, "ERROR: Insufficient tline surge imp. poles(ND35):", "",
     "tline surge impedance poles"},
    {36, "NUMMODES", 0, R1, "ERROR: Insufficient tline modal mode space(ND36):", "",
     "tline modal mode space"},
    {37, "TX", 0, R1, "ERROR: Insufficient wireless transmitters(ND37):", "",
     "wireless transmitters"},
    {38, "TXRX", 0, R1, "ERROR: Insufficient wireless",
     "       transmitters and receivers (ND38):", "wireless transmitters and receivers"},
    {41, "TLINES-PH", 0, R1, "ERROR: Insufficient # of phase tlines (ND41):", "", "phase tlines"},
    {42, "NUMMODES-PH", 0, R1, "ERROR: Insufficient tline phase mode space(ND42):", "",
     "tline phase mode space"},
    {43, "MAXMODES-PH", 0, R1, "ERROR: Insufficient tline phase mode space(ND43):", "",
     "tline phase mode space (largest line)"},
    {44, "TRAVWAVES-PH", 0, R1, "ERROR: Insufficient travelling wave buffers(ND44):", "",
     "travelling wave buffers (phase lines)"},
    {45, "PROP-PH", 0, R1, "ERROR: Insufficient propagation terms (ND45):", "",
     "propagation terms"},
    {46, "HSERC-PH", 0, R1, "ERROR: Insufficient HSERC terms (ND46):", "", "HSERC terms"},
    {47, "YCSERC-PH", 0, R1, "ERROR: Insufficient YCSERC terms (ND47):", "", "YCSERC terms"},
    {48, "XHK-PH", 0, R1, "ERROR: Insufficient XHK terms (ND48):", "", "XHK terms"},
    {49, "MAXPOLES-PH", 0, R1, "ERROR: Insufficient # OF POLE/ZEROES (ND49):", "",
     "pole/zeroes (phase lines)"},
    {51, "STXFRL", 100, R1, "ERROR: Insufficient STXFRL array size (ND51):", "",
     "STXFRL array size"},
    {52, "STXFRI", 100, R1, "ERROR: Insufficient STXFRI array size (ND52):", "",
     "STXFRI array size"},
    {53, "TLINES-MFDTD", 0, R1, "ERROR: Insufficient # of MFDTD tlines (ND53):", "",
     "MFDTD tlines"},
    {54, "NUMMODES-MFDTD", 0, R1, "ERROR: Insufficient tline MFDTD mode space(ND54):", "",
     "tline MFDTD mode space"},
    {55, "MAXMODES-MFDTD", 0, R1, "ERROR: Insufficient tline MFDTD mode space(ND55):", "",
     "tline MFDTD mode space (largest line)"},
    {56, "MAXPOLES-MFDTD", 0, R1, "ERROR: Insufficient # OF POLE/ZEROES (ND56):", "",
     "pole/zeroes (MFDTD lines)"},
    {57, "MAXINC-MFDTD", 0, R1, "ERROR: Insufficient MFDTD increment space (ND57):", "",
     "MFDTD increment space"},
    {58, "TLINES-TOTAL", 0, R1, "", "", "all lines of the three kinds"},
    {59, "STXFRF", 100, R1, "ERROR: Insufficient STXFRF array size (ND59):", "",
     "STXFRF array size"},
    {60, "STXFRC", 100, R1, "ERROR: Insufficient STXFRC array size (ND60):", "",
     "STXFRC array size"},
    {61, "RTCL", 1000, R1, "ERROR: Insufficient RTCL array size (ND61):", "", "RTCL array size"},
    {62, "RTCI", 1000, R1, "ERROR: Insufficient RTCI array size (ND62):", "", "RTCI array size"},
    {63, "RTCF", 1000, R1, "ERROR: Insufficient RTCF array size (ND63):", "", "RTCF array size"},
    {64, "RTCC", 1000, R1, "ERROR: Insufficient RTCC array size (ND64):", "", "RTCC array size"},
};

// Stops the build when a row is dropped or added by accident. A deliberate change of the table has
// to change this count, and the one stated in the header, with it.
static_assert(std::size(KEYS) == 58, "58 dimension keys");

// Compares each row with the one before it. Equal numbers fail as well as falling ones, so passing
// also proves that no dimension has two rows.
constexpr bool numbers_ascending() {
  // Starting at the second row leaves the first without a test of its own: it is under 70 because
  // it is smaller than its successor, and the lower bound of 1 rests on the table opening with
  // number 1.
  for (std::size_t i = 1; i < std::size(KEYS); ++i)
    if (KEYS[i].number <= KEYS[i - 1].number || KEYS[i].number > 70) return false;
  return true;
}
// Evaluated while compiling, so it costs nothing in a run. The numbers serve as indexes, for
// instance into DIMS.ND in CHKMEMORY, where a misnumbered row would read and overwrite another
// dimension.
static_assert(numbers_ascending(), "dimension numbers ascend and stay within 1..70");

}  // namespace

// The span views the constant table itself, so it and pointers to its rows stay valid for the
// whole program. CHKMEMORY relies on this when it keeps row addresses in its list of weights.
std::span<const DimKey> DIMKEYS() { return KEYS; }

// Scans the table from the top and returns the address of the row, not a copy. "NODES" followed by
// blanks finds row 1, while "NODE" matches nothing and gives null, so the caller has to test the
// result.
const DimKey* DIMKEY_BY_NAME(std::string_view key) {
  for (const DimKey& k : KEYS)
    if (text_equal(k.key, key)) return &k;
  return nullptr;
}

// Searches instead of indexing because of the gaps in the numbering: number 15 sits at index 13,
// and 14 gives null.
const DimKey* DIMKEY_BY_NUMBER(int32_t number) {
  for (const DimKey& k : KEYS)
    if (k.number == number) return &k;
  return nullptr;
}

// A raw value of 0 gives the least working value of each rule: 1 for AT_LEAST_1 and 10 for the
// other two. CHKMEMORY uses this to find how many bytes a dimension adds above its minimum.
int32_t WORKING_VALUE(DimRule rule, int32_t raw) {
  switch (rule) {
    case DimRule::AT_LEAST_10:
      return std::max(raw, int32_t{10});
    // The result lies above raw even when raw is already a multiple of ten: 25 gives 30, but 30
    // gives 40. Zero and negative values are first raised to 1 and so give 10.
    case DimRule::NEXT_TEN: {
      // In 64 bits: the next multiple of ten above a raw value near the
      // 32-bit limit does not fit; it is held at the largest multiple of
      // ten that does (the allocation then fails and says so).
      const int64_t v = 10 * (int64_t{std::max(raw, int32_t{1})} / 10) + 10;
      // The limit acts from a raw value of 2147483640 up: 2147483647 gives 10 x 214748364 + 10 =
      // 2147483650, which is held at 2147483640. The minimum is taken before the cast, so the
      // narrowing cannot change the value.
      return static_cast<int32_t>(std::min<int64_t>(v, 2147483640));
    }
    // Leaves the switch for the shared return below, which also gives a result for a rule value
    // outside the three named ones.
    case DimRule::AT_LEAST_1:
      break;
  }
  return std::max(raw, int32_t{1});
}

}  // namespace kavro
