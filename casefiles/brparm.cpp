// BRPARM: the type letters and values of one BRANCHES: line.
#include <span>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr int LINE_LENGTH = 255;
constexpr int TYPE_LETTERS = 10;
constexpr int MAX_VALUES = 10;

// Every table entry of the branch back to the state of a new branch.
void reset_branch(int32_t ss, int32_t br) {
  for (FArray<double, 2>* a :
       {&CBR, &CCBR, &CCBRD, &EBR, &EBRD, &SWBRDAT2, &NETRW01, &ISWFORCE, &GEQ, &GEQD, &GSWON,
        &GSWOFF, &RLG, &RCG, &RCL, &RSC, &RSL, &CCL, &CCLD, &CCC, &CCCD, &G2L, &G2C, &V12L,
        &V20L, &STORW01, &BRANCH_R, &BRANCH_L, &BRANCH_C})
    (*a)(br, ss) = 0.0;
  SWBRDAT1(br, ss) = 1.5;
  for (FArray<int32_t, 2>* a : {&SWBRNO, &IEF, &IET, &THISBR, &IORV, &CHATBR1, &CHATBR2})
    (*a)(br, ss) = 0;
  for (FArray<int32_t, 2>* a : {&RESISTOR, &INDUCTOR, &CAPACITR, &SOURCE, &SWITCH, &IDEALBR,
                                &OPENBR, &DEFRDBR, &FLIPIDLBR})
    (*a)(br, ss) = LFALSE;
  NETIW01(br) = LFALSE;
}

// Column where the third word of the line begins (a non-blank character
// after a blank, column 1 counting when it is not blank); 0 when the line
// has fewer than three words.
int third_word(const Text255& line) {
  int starts = 0;
  for (int c = 1; c <= LINE_LENGTH; ++c) {
    const bool begins = line.at(c) != ' ' && (c == 1 || line.at(c - 1) == ' ');
    if (begins && ++starts == 3) return c;
  }
  return 0;
}

// The type word: up to ten characters from the third word, blanked in the
// line.
FixedText<TYPE_LETTERS> take_type_word(Text255& line) {
  FixedText<TYPE_LETTERS> word;
  const int start = third_word(line);
  if (start == 0) return word;
  for (int k = 0; k < TYPE_LETTERS && start + k <= LINE_LENGTH; ++k) {
    char& ch = line.at(start + k);
    if (ch == ' ') break;
    word.at(k + 1) = ch;
    ch = ' ';
  }
  return word;
}

}  // namespace

void BRPARM(Text255& line, int32_t ss, int32_t br, int32_t& p, int32_t& q, double& R,
            double& L, double& C, double& E, double& I0, double& V0) {
  const char* name = "BRPARM";
  reset_branch(ss, br);
  R = L = C = E = I0 = V0 = 0.0;

  const FixedText<TYPE_LETTERS> type = take_type_word(line);
  double values[MAX_VALUES] = {};
  // A line that ends before all its values leaves the missing ones 0.
  if (READ_LIST_TEXT(line.view(), {p, q, std::span<double>(values)}) == IO_ERROR) {
    WRITE_LIST(OUTUNIT, {"Error while reading branch data"});
    ABNORMAL_END(name, 1);
  }

  int next = 0;
  auto value = [&]() { return next < MAX_VALUES ? values[next++] : 0.0; };
  for (int k = 1; k <= TYPE_LETTERS; ++k) {
    const char letter = type.at(k);
    if (letter == ' ') break;
    switch (letter) {
      case 'R':
        RESISTOR(br, ss) = LTRUE;
        R = value();
        BRANCH_R(br, ss) = R;
        break;
      case 'L':
        INDUCTOR(br, ss) = LTRUE;
        L = value();
        BRANCH_L(br, ss) = L;
        break;
      case 'C':
        CAPACITR(br, ss) = LTRUE;
        C = value();
        BRANCH_C(br, ss) = C * 1.0E-6;
        break;
      case 'E':
        SOURCE(br, ss) = LTRUE;
        E = value();
        break;
      case 'i':
        I0 = value();
        break;
      case 'v':
        V0 = value();
        break;
      case 'S':
        SWITCH(br, ss) = LTRUE;
        break;
      case 'D':
        DEFRDBR(br, ss) = LTRUE;
        SWITCH(br, ss) = LTRUE;
        break;
      case 'A':
        IDEALBR(br, ss) = LTRUE;
        IDEALSS(ss) = LTRUE;
        for (FArray<int32_t, 2>* a : {&RESISTOR, &INDUCTOR, &CAPACITR, &SOURCE, &SWITCH})
          (*a)(br, ss) = LFALSE;
        break;
      default:
        WRITE_LIST(OUTUNIT, {"Error: Unknown branch type: ", std::string_view(&letter, 1)});
        ABNORMAL_END(name, 1);
    }
    if (letter == 'A') break;
  }
  // A capacitance of 0 would make the companion impedance infinite: the
  // branch has no capacitor.
  if (LTEST(CAPACITR(br, ss)) && C == 0.0) CAPACITR(br, ss) = LFALSE;
}

}  // namespace kavro
