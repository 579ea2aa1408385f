// The blocks of a snapshot between PARAMETERS: and the map update: the
// subsystem sizes, the storage of the models and the signals, and the map
// block with the output channels.
#include <algorithm>
#include <string>
#include <type_traits>

#include "casefiles/linereader.h"
#include "casefiles/snapblocks.h"
#include "casefiles/snapshot.h"
#include "storage/ssmat.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/storptrs.h"

namespace kavro {

namespace snapio {

namespace {

// One storage array under its tag, with its count: its raw DIMENSIONS:
// value. An array whose count is 0 has neither tag nor values.
template <class Io, class T>
void row(Io& io, std::string_view tag, int32_t n, FArray<T, 1>& a, bool logical = false) {
  if (n <= 0) return;
  io.check(n, 0, a.extent(1), std::string("The count of ") + std::string(tag));
  io.heading(tag, n);
  if constexpr (std::is_same_v<T, double>) {
    io.reals({firsts(a, 1, n)});
  } else if constexpr (std::is_same_v<T, Cplx>) {
    io.complexes(firsts(a, 1, n));
  } else if (logical) {
    io.logicals(firsts(a, 1, n));
  } else {
    io.ints({firsts(a, 1, n)});
  }
}

constexpr bool LOGICAL = true;

}  // namespace

template <class Io>
void STORAGE_BLOCK(Io& io) {
  row(io, "!STOL:", DIMSTOL, STOL, LOGICAL);
  row(io, "!STOI:", DIMSTOI, STOI);
  row(io, "!STOF:", DIMSTOF, STOF);
  row(io, "!STOC:", DIMSTOC, STOC);
  row(io, "!STOR:", DIMSTOR, STOR);
  row(io, "!STORL:", DIMSTORL, STORL, LOGICAL);
  row(io, "!STORI:", DIMSTORI, STORI);
  row(io, "!STORF:", DIMSTORF, STORF);
  row(io, "!STORC:", DIMSTORC, STORC);
  row(io, "!RTCL:", DIMRTCL, RTCL, LOGICAL);
  row(io, "!RTCI:", DIMRTCI, RTCI);
  row(io, "!RTCF:", DIMRTCF, RTCF);
  row(io, "!RTCC:", DIMRTCC, RTCC);
  row(io, "!STXFRL:", DIMSTXFRL, STXFRL, LOGICAL);
  row(io, "!STXFRI:", DIMSTXFRI, STXFRI);
  row(io, "!STXFRF:", DIMSTXFRF, STXFRF);
  row(io, "!STXFRC:", DIMSTXFRC, STXFRC);
  row(io, "!PGB:", DIMPGBS, PGB);
}

template <class Io>
void MAP_BLOCK(Io& io) {
  io.heading("! MAP ");
  // Six arrays without tags between them, each on lines of its own; an empty
  // one is an empty line, which the next read passes over.
  io.check(DIMNNODES, 0, NODE.extent(1), "NNODES");
  io.ints({firsts(NODE, 1, DIMNNODES)});
  io.check_all(firsts(NODE, 1, DIMNNODES), 0, std::max(ND1, NSS), "An entry of the node map NODE");
  io.check(DIMSUBSYSPG, 0, SUBS.extent(1), "SUBSYSPAGE");
  io.ints({firsts(SUBS, 1, DIMSUBSYSPG)});
  io.check_all(firsts(SUBS, 1, DIMSUBSYSPG), 0, NSS, "A page subsystem of SUBS");
  io.check(DIMTX, 0, TX.extent(1), "TX");
  io.reals({firsts(TX, 1, DIMTX)});
  io.check(DIMTXRX, 0, TXRX.extent(1), "TXRX");
  io.ints({firsts(TXRX, 1, DIMTXRX)});
  io.check_all(firsts(TXRX, 1, DIMTXRX), 0, TX.extent(1), "A radio link of TXRX");
  io.check(DIMCX, 0, CX.extent(1), "CX");
  io.reals({firsts(CX, 1, DIMCX)});
  io.check(DIMCXMAP, 0, CXMAP.extent(1), "CXMAP");
  io.ints({firsts(CXMAP, 1, DIMCXMAP)});

  io.heading_any("! MPGBS: ", NMPGBS);
  io.counted(NMPGBS, MPGBS, "NMPGBS, the number of multiple-run channels,");
  io.check_all(firsts(MPGBS, 1, NMPGBS), 1, NPGB, "A multiple-run channel of MPGBS");

  // The names as whole lines: a name may begin with "C" or "!", hold a
  // colon or be empty.
  io.check(NPGB, 0, PGBNAME.extent(1), "PGBS");
  io.heading("! PGBNAME: ", NPGB);
  io.texts(firsts(PGBNAME, 1, NPGB));
}

template void STORAGE_BLOCK(SnapOut&);
template void STORAGE_BLOCK(SnapIn&);
template void MAP_BLOCK(SnapOut&);
template void MAP_BLOCK(SnapIn&);

}  // namespace snapio

using snapio::SnapIn;
using snapio::SnapOut;

void WRITESSYSDIM(int32_t unit) {
  SnapOut out(unit, "WRITESSYSDIM", "Error occurred while writing subsystem parameters to file", true);
  out.heading("");
  out.heading("SUBSYSDIM:");
  out.ints({snapio::one(ND2), snapio::firsts(SUBSYSDIM, 1, ND2)});
  out.heading("");
}

void WRITESTORS() {
  SnapOut out(MAPUNIT, "WRITESTORS", "Error occurred while writing STORs to file", true);
  out.heading("");
  snapio::STORAGE_BLOCK(out);
  out.heading("");
}

void WRITEMAP() {
  SnapOut out(MAPUNIT, "WRITEMAP", "Error occurred while writing Node Map to file", true);
  snapio::MAP_BLOCK(out);
  out.heading("");
}

void READSTORS() {
  // The pointers of the signal storage and of STOR count the entries in
  // use; the others name the next free entry.
  NSTOL = DIMSTOL;
  NSTOI = DIMSTOI;
  NSTOF = DIMSTOF;
  NSTOC = DIMSTOC;
  NEXC = DIMSTOR;
  NSTORL = DIMSTORL + 1;
  NSTORI = DIMSTORI + 1;
  NSTORF = DIMSTORF + 1;
  NSTORC = DIMSTORC + 1;
  NRTCL = DIMRTCL + 1;
  NRTCI = DIMRTCI + 1;
  NRTCF = DIMRTCF + 1;
  NRTCC = DIMRTCC + 1;
  NSTXFRL = DIMSTXFRL + 1;
  NSTXFRI = DIMSTXFRI + 1;
  NSTXFRF = DIMSTXFRF + 1;
  NSTXFRC = DIMSTXFRC + 1;
  NTXFR = DIMNPAGES;
  SnapIn in(MAPUNIT, {"READSTORS", "Unexpected End_Of_File", "Error while reading data from line:", false});
  snapio::STORAGE_BLOCK(in);
}

void READMAP() {
  NNODE = DIMNNODES;
  NSUBS = DIMSUBSYSPG;
  SnapIn in(MAPUNIT, {"READMAP", "Unexpected End_Of_File", "Error while reading map info from line:", false});
  snapio::MAP_BLOCK(in);
}

}  // namespace kavro
