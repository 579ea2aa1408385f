// The release of all storage at the end of the program, and stand-alone at an
// abnormal end: the engine arrays, the host's monitor tables, then the
// subsystem matrices.
#include "storage/ssmat.h"
#include "storage/state.h"
#include "storage/storage.h"

namespace kavro {

FreeStorageState FREESTORAGE;

namespace {

void reset_free_storage() { FREESTORAGE = FreeStorageState{}; }

void traced(std::string_view step) {
  if (FREESTORAGE.TRACE != nullptr) FREESTORAGE.TRACE(step);
}

}  // namespace

KAVRO_RESET_HOOK(reset_free_storage);

void FREE_STORAGE() {
  FREE_ALL();
  traced("FREE_ALL");
  FREE_MONTAB();
  traced("FREE_MONTAB");
  int32_t status = 0;
  FREE_SSMAT(status);  // its status is not looked at
  traced("FREE_SSMAT");
}

}  // namespace kavro
