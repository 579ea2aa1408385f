// The top module Station: it has no components and no signals of its own; it
// takes its share of the pointers, keeps its data file open while the
// circuit module Main runs on the first step, and enters Main.
#include "studycase/station.h"

#include "runctl/studycase.h"
#include "studycase/frame.h"

namespace kavro::station {

namespace {
constexpr std::string_view DATA_FILE = "Station.dta";
}  // namespace

void STATIONDYN() {
  TAKE_DYN_SHARE(STATION_SIZE);
  OPEN_MODULE_DATA(DATA_FILE, DYN_SECTION);
  MAINDYN();
  CLOSE_MODULE_DATA();
}

void STATIONOUT() {
  TAKE_OUT_SHARE(STATION_SIZE);
  OPEN_MODULE_DATA(DATA_FILE, OUT_SECTION);
  MAINOUT();
  CLOSE_MODULE_DATA();
}

void STATIONDYNI() {
  TAKE_DYNI_SHARE(STATION_SIZE);
  MAINDYNI();
}

void STATIONOUTI() {
  TAKE_OUTI_SHARE(STATION_SIZE);
  MAINOUTI();
}

}  // namespace kavro::station

const kavro::StudyCaseEntries& KAVRO_CASE_ENTRIES() {
  using namespace kavro::station;
  static const kavro::StudyCaseEntries entries{STATIONDYNI, STATIONOUTI, STATIONDYN, STATIONOUT,
                                               "Station"};
  return entries;
}
