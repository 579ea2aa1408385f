// ALLOC_MAPSTO: the node map, the page tables, the case's signal storage and
// the host's control values; ALLOC_STORX: the model state and transfer
// storage and the harmonic-solution list.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_MAPSTO() {
  AllocSeq a;
  a(NBRCH, ND2)(NODE, ND21)(SUBS, ND7)(STOIW01, ND21)(TXFR, ND22, 4);
  a(STOL, ND23)(STOI, ND24)(STOF, ND25)(STOC, ND26)(CX, ND16)(CXMAP, ND17);
  return a.status();
}

int32_t ALLOC_STORX() {
  AllocSeq a;
  a(STORL, ND27)(STORI, ND28)(STORF, ND29)(STORC, ND30);
  a(STXFRL, ND51)(STXFRI, ND52)(STXFRF, ND59)(STXFRC, ND60);
  a(HARMTYPE, HARMMAX)(HARMINT2, HARMMAX)(HARMINT3, HARMMAX)(HARMINT4, HARMMAX);
  a(HARMINT5, HARMMAX)(HARMINT6, HARMMAX)(HARMINT7, HARMMAX)(HARMINT8, HARMMAX);
  a(HARMVAL1, HARMMAX)(HARMVAL2, HARMMAX)(HARMVAL3, HARMMAX)(HARMVAL4, HARMMAX);
  a(HARMVAL5, HARMMAX);
  return a.status();
}

}  // namespace kavro
