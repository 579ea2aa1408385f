// Dimensions: the raw dimension table of the current run (the DIMENSIONS:
// values) and the working dimensions ND1 to ND70, the extents of every
// engine array, fixed on the first run.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

constexpr int NDIMS = 70;

struct DimState {
  int32_t RAW[NDIMS + 1] = {};  // raw table, entries 1..70
  int32_t ND[NDIMS + 1] = {};   // working dimensions, entries 1..70
  int32_t NSS = 0;              // number of subsystems of the run
  int32_t NPGB = 0;             // output channels in use
};

extern DimState DIMS;
inline int32_t& NSS = DIMS.NSS;
inline int32_t& NPGB = DIMS.NPGB;

// Raw values by name.
inline int32_t& DIMNODES = DIMS.RAW[1];
inline int32_t& DIMSUBSYS = DIMS.RAW[2];
inline int32_t& DIMWINDINGS = DIMS.RAW[3];
inline int32_t& DIMTRAFOS = DIMS.RAW[4];
inline int32_t& DIMMAXMODES = DIMS.RAW[5];
inline int32_t& DIMTLINES = DIMS.RAW[6];
inline int32_t& DIMSUBSYSPG = DIMS.RAW[7];
inline int32_t& DIMMAXPOLES = DIMS.RAW[8];
inline int32_t& DIMUMEC = DIMS.RAW[9];
inline int32_t& DIMSTOR = DIMS.RAW[10];
inline int32_t& DIMVARS = DIMS.RAW[11];
inline int32_t& DIMCONS = DIMS.RAW[12];
inline int32_t& DIMPGBS = DIMS.RAW[13];
inline int32_t& DIMBRANCHES = DIMS.RAW[15];
inline int32_t& DIMCX = DIMS.RAW[16];
inline int32_t& DIMCXMAP = DIMS.RAW[17];
inline int32_t& DIMSPARSITY = DIMS.RAW[19];
inline int32_t& DIMNNODES = DIMS.RAW[21];
inline int32_t& DIMNPAGES = DIMS.RAW[22];
inline int32_t& DIMSTOL = DIMS.RAW[23];
inline int32_t& DIMSTOI = DIMS.RAW[24];
inline int32_t& DIMSTOF = DIMS.RAW[25];
inline int32_t& DIMSTOC = DIMS.RAW[26];
inline int32_t& DIMSTORL = DIMS.RAW[27];
inline int32_t& DIMSTORI = DIMS.RAW[28];
inline int32_t& DIMSTORF = DIMS.RAW[29];
inline int32_t& DIMSTORC = DIMS.RAW[30];
inline int32_t& DIMTRAVWAVES = DIMS.RAW[31];
inline int32_t& DIMTRANSFORM = DIMS.RAW[32];
inline int32_t& DIMTRANSPOLE = DIMS.RAW[33];
inline int32_t& DIMATTPOLES = DIMS.RAW[34];
inline int32_t& DIMSURGEPOLE = DIMS.RAW[35];
inline int32_t& DIMNUMMODES = DIMS.RAW[36];
inline int32_t& DIMTX = DIMS.RAW[37];
inline int32_t& DIMTXRX = DIMS.RAW[38];
inline int32_t& DIMTLINESPH = DIMS.RAW[41];
inline int32_t& DIMNUMMODEPH = DIMS.RAW[42];
inline int32_t& DIMMAXMODEPH = DIMS.RAW[43];
inline int32_t& DIMTRAVWAVPH = DIMS.RAW[44];
inline int32_t& DIMPROPPH = DIMS.RAW[45];
inline int32_t& DIMHSERCPH = DIMS.RAW[46];
inline int32_t& DIMYCSERCPH = DIMS.RAW[47];
inline int32_t& DIMXHKPH = DIMS.RAW[48];
inline int32_t& DIMMAXPOLEPH = DIMS.RAW[49];
inline int32_t& DIMSTXFRL = DIMS.RAW[51];
inline int32_t& DIMSTXFRI = DIMS.RAW[52];
inline int32_t& DIMTLINESMF = DIMS.RAW[53];
inline int32_t& DIMNUMMODEMF = DIMS.RAW[54];
inline int32_t& DIMMAXMODEMF = DIMS.RAW[55];
inline int32_t& DIMMAXPOLEMF = DIMS.RAW[56];
inline int32_t& DIMMAXINCMF = DIMS.RAW[57];
inline int32_t& DIMTLINESTOT = DIMS.RAW[58];
inline int32_t& DIMSTXFRF = DIMS.RAW[59];
inline int32_t& DIMSTXFRC = DIMS.RAW[60];
inline int32_t& DIMRTCL = DIMS.RAW[61];
inline int32_t& DIMRTCI = DIMS.RAW[62];
inline int32_t& DIMRTCF = DIMS.RAW[63];
inline int32_t& DIMRTCC = DIMS.RAW[64];

// Working dimensions.
inline int32_t& ND1 = DIMS.ND[1];
inline int32_t& ND2 = DIMS.ND[2];
inline int32_t& ND3 = DIMS.ND[3];
inline int32_t& ND4 = DIMS.ND[4];
inline int32_t& ND5 = DIMS.ND[5];
inline int32_t& ND6 = DIMS.ND[6];
inline int32_t& ND7 = DIMS.ND[7];
inline int32_t& ND8 = DIMS.ND[8];
inline int32_t& ND9 = DIMS.ND[9];
inline int32_t& ND10 = DIMS.ND[10];
inline int32_t& ND11 = DIMS.ND[11];
inline int32_t& ND12 = DIMS.ND[12];
inline int32_t& ND13 = DIMS.ND[13];
inline int32_t& ND14 = DIMS.ND[14];
inline int32_t& ND15 = DIMS.ND[15];
inline int32_t& ND16 = DIMS.ND[16];
inline int32_t& ND17 = DIMS.ND[17];
inline int32_t& ND18 = DIMS.ND[18];
inline int32_t& ND19 = DIMS.ND[19];
inline int32_t& ND20 = DIMS.ND[20];
inline int32_t& ND21 = DIMS.ND[21];
inline int32_t& ND22 = DIMS.ND[22];
inline int32_t& ND23 = DIMS.ND[23];
inline int32_t& ND24 = DIMS.ND[24];
inline int32_t& ND25 = DIMS.ND[25];
inline int32_t& ND26 = DIMS.ND[26];
inline int32_t& ND27 = DIMS.ND[27];
inline int32_t& ND28 = DIMS.ND[28];
inline int32_t& ND29 = DIMS.ND[29];
inline int32_t& ND30 = DIMS.ND[30];
inline int32_t& ND31 = DIMS.ND[31];
inline int32_t& ND32 = DIMS.ND[32];
inline int32_t& ND33 = DIMS.ND[33];
inline int32_t& ND34 = DIMS.ND[34];
inline int32_t& ND35 = DIMS.ND[35];
inline int32_t& ND36 = DIMS.ND[36];
inline int32_t& ND37 = DIMS.ND[37];
inline int32_t& ND38 = DIMS.ND[38];
inline int32_t& ND39 = DIMS.ND[39];
inline int32_t& ND40 = DIMS.ND[40];
inline int32_t& ND41 = DIMS.ND[41];
inline int32_t& ND42 = DIMS.ND[42];
inline int32_t& ND43 = DIMS.ND[43];
inline int32_t& ND44 = DIMS.ND[44];
inline int32_t& ND45 = DIMS.ND[45];
inline int32_t& ND46 = DIMS.ND[46];
inline int32_t& ND47 = DIMS.ND[47];
inline int32_t& ND48 = DIMS.ND[48];
inline int32_t& ND49 = DIMS.ND[49];
inline int32_t& ND50 = DIMS.ND[50];
inline int32_t& ND51 = DIMS.ND[51];
inline int32_t& ND52 = DIMS.ND[52];
inline int32_t& ND53 = DIMS.ND[53];
inline int32_t& ND54 = DIMS.ND[54];
inline int32_t& ND55 = DIMS.ND[55];
inline int32_t& ND56 = DIMS.ND[56];
inline int32_t& ND57 = DIMS.ND[57];
inline int32_t& ND58 = DIMS.ND[58];
inline int32_t& ND59 = DIMS.ND[59];
inline int32_t& ND60 = DIMS.ND[60];
inline int32_t& ND61 = DIMS.ND[61];
inline int32_t& ND62 = DIMS.ND[62];
inline int32_t& ND63 = DIMS.ND[63];
inline int32_t& ND64 = DIMS.ND[64];
inline int32_t& ND65 = DIMS.ND[65];
inline int32_t& ND66 = DIMS.ND[66];
inline int32_t& ND67 = DIMS.ND[67];
inline int32_t& ND68 = DIMS.ND[68];
inline int32_t& ND69 = DIMS.ND[69];
inline int32_t& ND70 = DIMS.ND[70];

// The monitor-table sizes of the host link are working dimensions 65 to 68.
inline int32_t& RUNIV13 = DIMS.ND[65];
inline int32_t& RUNIV14 = DIMS.ND[66];
inline int32_t& RUNIV15 = DIMS.ND[67];
inline int32_t& RUNIV16 = DIMS.ND[68];

// The text after the first "=" of a line, blank-padded to 72; blank when
// the line holds no "=" or nothing follows it.
Text72 GET_VALUE(const Text72& line);
// Computes ND1..ND70 from the raw table (by ALLOC_ALL, and by RDDIM for the
// memory check before it).
void SET_WORKDIMS();
// Checks the raw values of the run against the working dimensions.
void NDCHECK();
// Writes the DIMENSIONS: section (used and available) to the unit.
void WRITEDIM(int unit);

// Allocation of every engine array from the working dimensions (first run
// only); fail is set non-zero when an allocation failed.
void ALLOC_ALL(int32_t& fail);

}  // namespace kavro
