// DSLINT: the TLINES: and GLOBAL_TLINES: sections. Each line block, inline
// or behind a header that names its constants file, is counted in its model
// family and in the table of all lines, read by its model reader and stamped
// into the stored conductance matrices at both ends; at the end of the
// section the new lines start de-energised.
#include <string>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "lines/tlread.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/outmsg.h"

namespace kavro {

namespace {

using tlline::Line;
using namespace tlread;

// Records 2 to 6 of a header block and the keyword record of the constants
// file that record 6 names, which becomes the current input. The nodes go,
// converted, into TLIW10 (sending) and TLIW09 (receiving).
Text200 read_header(Line& c, Text200& input_text) {
  c.block.header = true;
  int32_t unused = 0;
  LIST_RECORD(c.block, {c.n, unused});
  // The node lists only when they fit the work lists; a count out of range
  // is reported below, before anything is stored.
  const bool fits = c.n >= 0 && c.n <= ND5;
  const auto count = static_cast<std::size_t>(fits ? c.n : 0);
  LIST_RECORD(c.block, {c.ss1, std::span<int32_t>(TLIW10.data(), count)});
  LIST_RECORD(c.block, {c.ss2, std::span<int32_t>(TLIW09.data(), count)});
  const Text200 r5 = TEXT_RECORD(c.block);
  if (r5.sub(1, 16) == std::string_view("TLINE-INPUT-DATA")) input_text = Text200(r5.sub(19, 200));
  const Text200 file = OUTPUT_DATA(c.block, TEXT_RECORD(c.block));

  DATAFILE = file;
  OPENFILE1(1);
  const std::string_view name = file.sub(1, 182);
  const std::size_t dot = name.find('.');
  c.msgname.assign(1, '\'').append(name.substr(0, dot)).push_back('\'');
  c.block.name_line.assign("Line/Cable Name: ").append(c.msgname);
  const Text200 keyword = TEXT_RECORD(c.block);

  if (!fits) {
    tlline::CABLE_NAME(c);
    OUTMSG(31, ND5, NTLINE, 0, 0.0, 0.0, LASTLINE().view());
  }
  DSLINTSSN(c.subsbase, c.ss1, c.ss2);
  tlline::SUBSYSTEM_RANGE(c, c.ss1, c.ss2, NTLINE, tlline::CABLE_NAME);
  for (int32_t k = 1; k <= c.n; ++k)
    tlline::END_NODES(c, c.ss1, c.ss2, TLIW10(k), TLIW09(k), NTLINE + 1, false);
  return keyword;
}

// Counts the line in its family and in the table of all lines and writes
// its family entries (a header's subsystems and n; an inline line's are
// written by its model reader).
void count_line(Line& c, const Text200& input_text) {
  int32_t* count = &NTLINE;
  int32_t limit = ND6;
  int32_t base = c.q0;
  if (c.type == FREPHASE) {
    count = &NTLPHASE;
    limit = ND41;
    base = c.p0;
  } else if (c.type == MFDTD) {
    count = &NTLMFDTD;
    limit = ND53;
    base = c.m0;
  }
  ++*count;
  ++NTLTERM;
  if (*count > limit) {
    tlline::LINE_NAME(c);
    OUTMSG(30, limit, 0, 0, 0.0, 0.0, LASTLINE().view());
  }
  if (NTLTERM > ND58) {
    tlline::LINE_NAME(c);
    OUTMSG(30, ND58, 0, 0, 0.0, 0.0, LASTLINE().view());
  }
  c.family = *count;
  c.row = NTLTERM;
  const int32_t L = c.family;
  const int32_t ss1 = c.block.header ? c.ss1 : 0;
  const int32_t ss2 = c.block.header ? c.ss2 : 0;
  const int32_t n = c.block.header ? c.n : 0;
  if (c.type == BERGERON || c.type == FREDEP) {
    TLBASIC1(L) = ss1;
    TLBASIC2(L) = ss2;
    TLBASIC3(L) = n;
    TLBASIC4(L) = c.type == FREDEP ? 1 : 0;
    TLBASIC5(L) = LFALSE;
    TLNAME(L) = input_text;
  } else if (c.type == FREPHASE) {
    PHBASIC1(L) = ss1;
    PHBASIC2(L) = ss2;
    PHBASIC3(L) = n;
    TLIW03(L) = LFALSE;
    PHNAME(L) = input_text;
  } else {
    MFBASIC1(L) = ss1;
    MFBASIC2(L) = ss2;
    MFBASIC3(L) = n;
    MFNODE3(L) = LFALSE;
    MFNAME(L) = input_text;
  }
  RUNIW01(c.row, 1) = c.type;
  RUNIW01(c.row, 2) = c.family;
  RUNIW01(c.row, 3) = base;
}

// The header's nodes into the family's node tables.
void copy_header_nodes(const Line& c) {
  FArray<int32_t, 1>* sending = &TLMODE05;
  FArray<int32_t, 1>* receiving = &TLMODE04;
  int32_t base = c.q0;
  int32_t dim = 36;  // NUMMODES
  if (c.type == FREPHASE) {
    sending = &RUNIW02;
    receiving = &RUNIW03;
    base = c.p0;
    dim = 42;  // NUMMODES-PH
  } else if (c.type == MFDTD) {
    sending = &MFNODE2;
    receiving = &MFNODE1;
    base = c.m0;
    dim = 54;  // NUMMODES-MFDTD
  }
  tlline::ROOM(c, dim, base, c.n);
  for (int32_t k = 1; k <= c.n; ++k) {
    (*sending)(base + k) = TLIW10(k);
    (*receiving)(base + k) = TLIW09(k);
  }
}

// One line block; CURLINE holds the section key and its first record is
// pending.
void read_line(int32_t nodebase, int32_t subsbase) {
  Line c;
  c.global = CURLINE == "GLOBAL_TLINES:";
  c.nodebase = c.global ? 0 : nodebase;
  c.subsbase = c.global ? 0 : subsbase;
  c.q0 = TLIV08;
  c.t0 = TLIV04;
  c.p0 = TLIV01;
  c.m0 = TLIV02;

  const Text200 first = TEXT_RECORD(c.block);
  Text200 input_text;
  c.keyword = IS_HEADER(first) ? read_header(c, input_text) : first;
  c.type = MODEL_TYPE(c.keyword);
  count_line(c, input_text);
  if (c.block.header) copy_header_nodes(c);

  switch (c.type) {
    case BERGERON:
      tlline::READ_BERGERON(c);
      break;
    case FREDEP:
      tlline::READ_FREDEP(c);
      break;
    case FREPHASE:
      tlline::READ_FREPHASE(c);
      break;
    default:
      tlline::READ_MFDTD(c);
      break;
  }
  tlline::STAMP(c);
}

// The next line block of the section: true with its first record pending,
// false with the key that ends the section in CURLINE.
bool next_line() { return SECTION_KEY(CURLINE) && NEXT_DATA(); }

}  // namespace

void DSLINT(int32_t nodebase, int32_t subsbase) {
  CMPID1 = 0;
  CMPID2 = 0;
  // The first section of a run counts down the short modes that the sizing
  // scan found, in every run of the case.
  if (NTLINE == 0 && NTLPHASE == 0 && NTLMFDTD == 0 && NTLTERM == 0)
    TL_NSHORT = TLSCAN.NSHORT_FOUND;
  if (!NEXT_DATA()) return;

  const int32_t modes = TLIV08, rings = TLIV03, props = TLIV07, surges = TLIV06;
  do {
    read_line(nodebase, subsbase);
  } while (next_line());

  // The lines of this section start de-energised.
  for (int32_t g = props + 1; g <= TLIV07; ++g) TLRCPF1(g) = TLRCPF2(g) = Cplx{};
  for (int32_t h = surges + 1; h <= TLIV06; ++h) TLZSURG3(h) = TLZSURG4(h) = Cplx{};
  for (int32_t q = modes + 1; q <= TLIV08; ++q) {
    TLMODE07(q) = TLMODE08(q) = TLMODE09(q) = TLMODE10(q) = TLMODE11(q) = TLXW06(q) = 0.0;
    TLXW01(q) = 1;
  }
  for (int32_t r = rings + 1; r <= TLIV03; ++r)
    TLTWBUF1(r) = TLTWBUF2(r) = TLTWBUF3(r) = TLTWBUF4(r) = 0.0;
}

}  // namespace kavro
