// The texts of the numbered messages: each number's own layout in the field
// notation of the fixed-format writer, the values it shows and what follows
// it. Texts are kept exactly as the engine has always written them, spelling
// and blanks included.
#include <algorithm>
#include <iterator>

#include "storage/outmsg_table.h"

namespace kavro {

namespace {

// Sorted by number; a range (first < last) shares one layout.
constexpr MsgLayout LAYOUTS[] = {
    // Data-file errors (headed by the data-file banner).
    {1, 1, "", MSG_LINE | MSG_TERM,
     "(/,' **** MAXIMUM OF 200 SEQUENTIAL COMMENT LINES ARE ALLOWED :( ****')"},
    {2, 3, "", MSG_LINE | MSG_TERM,
     "(/,' **** INVALID DATA LINE ****',/,"
     R"~("     ( DID YOU REMEMBER THE TERMINATING '/' AT THE END OF ALL DATA LINES? )",/,)~"
     R"~("     ( DID YOU PLACE A 'C' OR 'c' AT THE BEGINNING OF COMMENT CARDS? )",/,)~"
     R"~("     ( DID YOU PLACE AN 'O' WHERE A '0' SHOULD HAVE BEEN? )"))~"},
    {4, 4, "", MSG_TERM, "(/,' **** END OF FILE REACHED! **** ')"},
    {5, 5, "", MSG_TERM, "(/,' **** CANNOT READ THE FIRST LINE ( TITLE ) ! **** ')"},
    {6, 6, "1", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE MORE THAN ',I3,' SUBSYSTEMS ! **** ')"},
    {7, 7, "12", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' NODES IN SUBSYSTEM ',I3,'! ****')"},
    {8, 8, "1", MSG_LINE | MSG_TERM,
     "(/,' **** THE INITIAL NODE VOLTS IN SUBSYSTEM ',I4,' ARE NOT ENTERED AS REAL NUMBERS! ****',/,"
     "'      ( OR HAVE THEY BEEN FORGOTTEN? )')"},
    {9, 9, "12", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' +VE BRANCHES IN SUBSYSTEM ',I3,'! ****')"},
    {10, 10, "", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE MORE THAN ONE PARALLEL BRANCH BETWEEN POSITIVE NODES! ****')"},
    {11, 11, "", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE RLC PARAMETERS IN SERIES BETWEEN +VE NODES:( ****')"},
    {12, 12, "", MSG_LINE | MSG_TERM,
     "(/,' **** ALL R, L AND C VALUES ARE 0.0 FOR THIS BRANCH! ****')"},
    {13, 13, "12", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' -VE BRANCHES IN SUBSYSTEM ',I3,'! ****')"},
    {14, 14, "", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE RLC PARAMETERS IN SERIES IN A THEV. SOURCE BRANCH! ****')"},
    {15, 15, "12", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' THEV. SOURCES IN SUBSYSTEM ',I3,'! ****')"},
    {16, 16, "", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE ENTERED INVALID SCREEN PLOT LIMITS! ****')"},
    {17, 17, "", MSG_LINE | MSG_TERM,
     "(/,' **** THE RESISTANCE IN A THEVININ SOURCE IS NOT ENTERED AS A REAL NUMBER! ****',/,"
     "' ( NOTE: THEV. SOURCE DATA SHOULD BE IN FORM:   IFR  R  L  C  ES  CS !')"},
    {18, 18, "", MSG_LINE | MSG_TERM,
     "(/,' **** AN IMPROPER PRINT STEP HAS BEEN ENTERED! ****',/,"
     "'      ( PRINT MUST BE > DELT )',/,'      ( DID YOU REMEMBER TO ENTER A TITLE? )')"},
    {19, 19, "", MSG_LINE | MSG_TERM,
     "(/,' **** AN IMPROPER FINISH TIME HAS BEEN ENTERED! ****',/,"
     "'      ( FINTIM MUST BE > DELT )')"},
    {20, 20, "t", MSG_TERM, "(/,' **** PROBLEM WRITING TO OUTPUT FILE : ',A15,' ! ****')"},
    {21, 21, "", MSG_LINE | MSG_TERM,
     "(/,' **** AN IMPROPER TIME STEP HAS BEEN ENTERED! ****',/,"
     "'      ( DELT MUST BE > 0.0 )')"},
    {22, 22, "123", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE REFERENCED NODE ',I4,' ON THIS DATA CARD.  ****',/,"
     "'      THE FIRST CARD FOR SUBSYSTEM ',I3,' SAYS YOU HAVE ONLY ',I4,' NODES!')"},
    {23, 23, "", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE MORE THAN ONE PARALLEL THEVININ SOURCE AT THE SAME NODE! ****')"},
    {24, 24, "1", MSG_LINE | MSG_TERM,
     "(/,' **** INVALID DATA LINE ****',/,'      CHECK MUTUAL DATA IN SS ',I4,' .',/,"
     R"~("     ( DID YOU REMEMBER THE TERMINATING '/' AT THE END OF ALL DATA LINES? )",/,)~"
     R"~("     ( DID YOU PLACE A 'C' OR 'c' AT THE BEGINNING OF COMMENT CARDS? )",/,)~"
     R"~("     ( DID YOU PLACE AN 'O' WHERE A '0' SHOULD HAVE BEEN? )"))~"},
    {25, 25, "12", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' PHASES IN A TRANSFORMER IN SUBSYSTEM ',I3,'! ****')"},
    {26, 26, "1", MSG_LINE | MSG_TERM,
     "(/,' **** INVALID NUMBER OF TRANSFORMER WINDINGS IN SUBSYSTEM ',I3,'! ****')"},
    {27, 27, "1", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' SETS OF MUTUALLY COUPLED BRANCHES! ****')"},
    {28, 28, "1", MSG_LINE | MSG_TERM,
     "(/,' **** TRANSFORMER WINDING NODE NUMBERS EXCEED THE NUMBER OF NODES IN SUBSYSTEM # ',I3,'! ****')"},
    {29, 29, "1", MSG_LINE | MSG_TERM,
     "(/,' **** WINDING NODE NUMBERS ARE NEGATIVE OR ARE BOTH 0 IN TRANSFORMER IN SUBSYSTEM # ',I3,'! ****')"},
    {30, 30, "1", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE OVER ',I4,' DISTRIBUTED TRANSMISSION LINES:( ****')"},
    {31, 31, "12", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** THERE ARE MORE THAN ',I4,' PHASES ON LINE # ',I4,'! ****')"},
    {32, 32, "1", MSG_LINE | MSG_TERM,
     "(/,' **** INVALID SUBSYSTEM NUMBER ON SENDING END OF LINE # ',I4,'! ****')"},
    {33, 33, "1", MSG_LINE | MSG_TERM,
     "(/,' **** INVALID SUBSYSTEM NUMBER ON RECEIVING END OF LINE # ',I4,'! ****')"},
    {34, 34, "1", MSG_LINE | MSG_TERM,
     "(/,' **** THE FREQUENCY POINTS FOR LINE ',I3,' ARE NOT CORRECT! ****',/,"
     "'Check the Line/Cable Constants Sub-Page for the Line',/,"
     "'Model Options (Bergeron, Fre-Dep Phase, Fre-Dep Mode)!',/,'Ensure Fhigh is > Flow!')"},
    {35, 35, "", MSG_LINE | MSG_TERM, nullptr},
    {36, 36, "123", MSG_DIMS | MSG_LINE | MSG_TERM,
     "(/,' **** ',I5,' TIME STEPS ARE REQUIRED FOR LINE ',I3,'! ****',/,"
     "'       ONLY ',I4,' HAVE BEEN DIMENSIONED!')"},
    {37, 37, "", MSG_LINE | MSG_TERM,
     "(/,' **** INVALID DATA LINE ****',/,"
     "'      CHECK DISTRIBUTED TRANSMISSION LINE DATA. ',/,"
     R"~("     ( DID YOU REMEMBER THE TERMINATING '/' AT THE END OF ALL DATA LINES? )",/,)~"
     R"~("     ( DID YOU PLACE A 'C' OR 'c' AT THE BEGINNING OF COMMENT CARDS? )",/,)~"
     R"~("     ( DID YOU PLACE AN 'O' WHERE A '0' SHOULD HAVE BEEN? )"))~"},
    {38, 38, "123", MSG_LINE | MSG_TERM,
     "(/,' **** YOU HAVE REFERENCED NODE ',I4,' IN YOUR TRANSMISSION LINE DATA! ****',/,"
     "'      THE FIRST CARD FOR SUBSYSTEM ',I3,' SAYS YOU HAVE ONLY ',I4,' NODES!')"},
    {39, 39, "1", MSG_LINE | MSG_TERM, "(/,' **** INVALID NODE NUMBERS FOR LINE # ',I4,'! ****')"},
    {40, 40, "", MSG_CONT, nullptr},
    // Warnings and dialogue replies.
    {101, 101, "", MSG_NONE, "(/,' **** NON-VALID RESPONSE ****')"},
    {102, 102, "", MSG_NONE, "(/,' **** PLEASE TRY AGAIN ****')"},
    {103, 103, "t", MSG_NONE, "(/,' **** INPUT FILE ',A10,' DOES NOT EXIST! ****',/)"},
    {104, 104, "11", MSG_CONT,
     "(/,' **** YOU HAVE ASKED FOR MORE THAN THE DIMENSIONED NUMBER OF OUTPUT CHANNELS (',I4,')! ****',/,"
     "'      ONLY THE MAXIMUM WILL BE PROVIDED!',/,"
     "' **** PLEASE ENSURE THAT NO PGB NUMBER GREATER THAN ',I4,' IS REFERENCED! ****')"},
    {105, 105, "", MSG_CONT,
     "(/,' **** THE LAST LINE IN THE DATA FILE SHOULD BE VARS! ****',/,"
     "'      THEY HAVE BEEN ASSUMED TO BE 0.0!')"},
    {106, 106, "t", MSG_NONE,
     "(/,' **** PROBLEM WITH SNAP-SHOT FILE ',A10,' ! ****',/,"
     "'      ( DOES THIS FILE EXIST? )',/,'      PLEASE RE-ENTER SNAP FILE NAME:')"},
    {107, 107, "t", MSG_NONE,
     "(/,' **** INCOMPATIBLE SNAP-SHOT FILE ',A10,' ! ****',/,"
     "'      THIS SNAPSHOT WAS WRITTEN WITH A DIFFERENT VERSION OF KAVRO!',/,"
     "'      PLEASE TAKE A NEW SNAP-SHOT WITH THIS VERSION')"},
    {108, 108, "", MSG_NONE, "(/,' **** THIS IS YOUR LAST CHANCE! ****',/)"},
    {109, 109, "12", MSG_CONT,
     "(/,' **** CHECK TRAVEL TIME DATA ON LINE ',I3,' MODE ',I3,'! ****',/,"
     "'      THE TRAVEL TIME IS LESS THAN ONE TIME STEP FOR THIS MODE!',/,"
     "'      IT HAS BEEN CHANGED TO ONE TIME STEP!')"},
    {110, 110, "", MSG_CONT, nullptr},
    // Run information.
    {201, 201, "1", MSG_NONE,
     "(/,' **** ',I4,' MULTIPLE RUNS ARE COMPLETED ****',/,"
     "' **** NOW TO GENERATE OUTPUT FOR THE OPTIMUM RUN ****',/)"},
    {202, 202, "1", MSG_NONE, "(/,' **** MULTIPLE RUN # ',I4,' STARTING ****',/)"},
    {203, 203, "12", MSG_NONE, "(/,'Number of Matrix Switchings in SS# ',I3,' is: ',I8)"},
    {204, 204, "12", MSG_NONE, "(/,' **** RUN # ',I4,' COMPLETED OUT OF ',I4,' TOTAL ****',/)"},
    {205, 205, "1x", MSG_NONE, "('      VAR(',I4,') IS = ',G14.8)"},
    {206, 206, "1x", MSG_NONE, "('      PGB(',I4,') WAS = ',G14.8,' FOR THIS RUN ')"},
    {207, 207, "tx1", MSG_NONE,
     "('      THE ',A3,'IMUM PGB # SO FAR = ',G14.8,'.',/,"
     "'      THIS WAS GENERATED DURING RUN # ',I4,/,/)"},
    {208, 214, "t", MSG_NONE, "(/,' **** SNAPSHOT WRITTEN TO FILE: ',A32,/)"},
    {215, 215, "t", MSG_NONE, "(A72)"},
    {216, 216, "", MSG_NONE, "(/,' ****  TIME IS PLOTTED IN MICROSECONDS ****',/)"},
    {217, 217, "t", MSG_NONE, "(11X,A53)"},
    {218, 218, "xt", MSG_NONE, "(F11.6,A53)"},
    {219, 219, "1", MSG_NONE, "(' => This run is ',I3,'% complete.')"},
    {220, 220, "xy", MSG_NONE, "(/,10X,G10.3,39X,G10.3)"},
    {221, 221, "1", MSG_CONT,
     "(/,' **** WARNING!  --- ',I7,' OUTPUT POINTS WILL BE GENERATED! ****',/,"
     "'                MORE THAN 2000 POINTS IS CONSIDERED EXCESSIVE !')"},
    {222, 222, "", MSG_NONE,
     "(/,' **** PROBLEM IN READING OFFENDING DATA LINE FROM INPUT FILE! ****',/)"},
    {223, 223, "123", MSG_NONE,
     "(' **** MATRIX TRIANGULARIZED ',I5,'TH TIME IN SUBSYSTEM: ',I4,' ( AT NODE ',I4,' ! ) ****')"},
    {224, 224, "12", MSG_NONE, "('Voltage chatter in ss# ',I3,' node# ',I5)"},
    {225, 225, "12", MSG_NONE,
     "(' **** CHATTER DETECTED IN CURRENT FROM NODE ',I4,' TO GROUND IN SS ',I3,' ! ****')"},
    {226, 226, "123", MSG_NONE,
     "(' **** CHATTER DETECTED IN CURRENT FROM NODE ',I4,' TO NODE ',I4,' IN SS ',I3,' ! ****')"},
    {227, 227, "12", MSG_NONE, "('Current chatter in ss#',I3,' br# ',I5)"},
    {228, 228, "1", MSG_CONT,
     "(/,' **** WARNING!  --- ',I7,' OUTPUT POINTS WILL BE GENERATED DURING THE LAST MULTIPLE RUN! ****',/,"
     "'                MORE THAN 2000 POINTS IS CONSIDERED EXCESSIVE !')"},
    {229, 229, "1", MSG_CONT,
     "(/,' **** WARNING!  --- ',I7,' SNAP FILES WILL BE WRITTEN TO DIFFERENT FILES DURING THE LAST MULTIPLE RUN! ****',/,"
     "'                MORE THAN 10 IS CONSIDERED EXCESSIVE !')"},
    {230, 230, "1", MSG_CONT,
     "(/,' **** WARNING!  --- ',I7,' SNAP FILES WILL BE WRITTEN TO DIFFERENT FILES! ****',/,"
     "'                MORE THAN 10 IS CONSIDERED EXCESSIVE !')"},
    {231, 231, "x", MSG_NONE,
     "(/,/,/,/,'--------------------------------------------------------',/,"
     "'    KAVRO  Version ',F4.2,/,"
     "'    Fixed time-step simulation of electromagnetic       ',/,"
     "'    transients in AC and DC power networks and          ',/,"
     "'    their power-electronic converters                   ',/,"
     "'--------------------------------------------------------')"},
    {232, 232, "123", MSG_NONE, "(/,' KAVRO AC & DC Simulation run on ',I4,'-',I2.2,'-',I2.2)"},
    {233, 233, "123", MSG_NONE, "(' The Current Time is  ',I2.2,':',I2.2,':',I2.2,/,/)"},
    {234, 234, "t", MSG_NONE, "(/,'         Input file: ',A34)"},
    {235, 235, "t", MSG_NONE, "(/,'           Snapshot: ',A20)"},
    {236, 236, "t", MSG_NONE, "('        Output file: ',A34)"},
    {237, 237, "t", MSG_NONE, "('Multiple run output: ',A34)"},
    {238, 238, "123", MSG_NONE, "(/,'         Start Date: ',I4,'-',I2.2,'-',I2.2)"},
    {239, 239, "123", MSG_NONE, "('         Start Time: ',I2.2,':',I2.2,':',I2.2)"},
    {240, 240, "123", MSG_NONE, "('          Stop Time: ',I2.2,':',I2.2,':',I2.2)"},
    {241, 241, "123", MSG_NONE, "('     Total CPU Time: ',I2.2,':',I2.2,':',I2.2,/,/)"},
    {242, 242, "xy", MSG_NONE,
     "(/,' **** SIN WAVE SIGNAL OF FREQ = ',G11.4,' & AMPLITUDE ',G11.4,' ****')"},
    {243, 243, "xy", MSG_NONE,
     "(/,' **** SQUARE WAVE SIGNAL OF FREQ = ',G11.4,' & AMPLITUDE ',G11.4,' ****')"},
    {244, 244, "1x", MSG_NONE,
     "(/,' ****',I3,' HARMONIC FUNCTION GENERATOR BASED ON F =',G11.4,' ****')"},
    {245, 245, "x", MSG_NONE, "(' AND STARTING AT F =',G11.4,' HERTZ.')"},
    {246, 246, "x", MSG_NONE, "(' **** EACH HARMONIC HAS AN AMPLITUDE OF ',G11.4)"},
    {247, 247, "1xy", MSG_NONE, "(' ',I2,' PERIODS OF ',G11.4,'SECS START AT TIME =',G11.4)"},
    {248, 248, "", MSG_CONT,
     "(' **** YOU HAVE A MISTAKE IN THE SGEN11 ARGUMENTS! ****',/,"
     "'      SGEN11 IS THEREFORE INOPERATIVE FOR THIS CASE')"},
    {249, 249, "n123", MSG_NONE,
     "(/,' **** WARNING ****',/,"
     "' CHECK MAC100 SYNC MACHINE DATA FOR SUBSYSTEM ',I3,' CONNECTED TO BUSSES: ',1X,I3,1X,I3,1X,I3)"},
    // Component notes.
    {251, 251, "", MSG_CONT, "(' PARAMETER XA EXCEEDS RANGE 0.05<XA<0.35')"},
    {252, 252, "", MSG_CONT, "(' PARAMETER XMD EXCEEDS RANGE 0.50<XMD<2.0')"},
    {253, 253, "", MSG_CONT, "(' PARAMETER XKF EXCEEDS RANGE 0.0<XKF<2.0')"},
    {254, 254, "", MSG_CONT, "(' PARAMETER XF EXCEEDS RANGE 0.02<XF<0.4')"},
    {255, 255, "", MSG_CONT, "(' PARAMETER XMQ EXCEEDS RANGE 0.1<XMQ<1.5')"},
    {256, 256, "", MSG_CONT, "(' PARAMETER XKQ EXCEEDS RANGE 0.04<XKQ<0.5')"},
    {257, 257, "", MSG_CONT, "(' PARAMETER RA EXCEEDS RANGE 0.0<RA<0.1')"},
    {258, 258, "", MSG_CONT, "(' PARAMETER RF CANNOT BE ZERO  0.0001<RF<0.1')"},
    {259, 259, "", MSG_CONT, "(' PARAMETER RKD EXCEEDS RANGE 0.001<RKD<0.1')"},
    {260, 260, "", MSG_CONT, "(' PARAMETER RKQ EXCEEDS RANGE 0.001<RKQ<0.1')"},
    {261, 261, "", MSG_CONT,
     "(' DAMPING SHOULD BE IN THE RANGE 0.0<D<0.05',/,' IT HAS BEEN DIVIDED BY W0 ')"},
    {262, 262, "", MSG_CONT, "(' CONSPD ARGUMENT VALUE SHOULD BE ENTERED IN RAD/SEC')"},
    {263, 263, "xy", MSG_NONE, "(' FWAV22 MEASURING ',F6.2,'KV BUS DETECTS',F5.3,' PU UNBALANCE')"},
    {264, 264, "", MSG_CONT, "(' ***WARNING*** SATURATION CURVE NOT MONOTONIC ( MAC100/SQC100 )')"},
    {265, 265, "", MSG_CONT,
     "(/,' ***WARNING*** SUBROUTINE SVG168 REQUIRES THAT SIZE=1.0',/,"
     "' IF THE SYSTEM AND COMPENSATOR SUBSYSTEMS ARE THE SAME.',/,"
     "'   SIZE HAS BEEN RESET TO 1.0 AND WE WILL CONTINUE.',/)"},
    {266, 266, "", MSG_CONT,
     "(/,' ***WARNING*** SUBROUTINE SVG81  REQUIRES THAT SIZE=1.0',/,"
     "' IF THE SYSTEM AND COMPENSATOR SUBSYSTEMS ARE THE SAME.',/,"
     "'   SIZE HAS BEEN RESET TO 1.0 AND WE WILL CONTINUE.',/)"},
    {267, 267, "123", MSG_CONT,
     "(/,' *** CHECK DIODE2 BETWEEN NODES ',I3,' & ',I3,' IN SUBSYSTEM ',I3,/,"
     "' MAY BE NUMERICALLY UNSTABLE SINCE IDK = 1')"},
    {268, 268, "123", MSG_NONE,
     "(' **** SAFETY TURN OFF IN THYR25 BETWEEN NODES ',I3,' AND ',I3,' IN SS ',I3,' !')"},
    {269, 269, "", MSG_CONT,
     "(/,' ***WARNING*** SUBROUTINE TSC123 REQUIRES THAT SIZE=1.0',/,"
     "' IF THE SYSTEM AND COMPENSATOR SUBSYSTEMS ARE THE SAME.',/,"
     "'   SIZE HAS BEEN RESET TO 1.0 AND WE WILL CONTINUE.',/)"},
    {270, 270, "", MSG_NONE,
     "(/,/,' **** SCREEN PRINT PLOTTING, MATRIX TRIANGULARIZATION,',/,"
     "' AND CHATTER DETECTION MESSAGES HAVE BEEN DISABLED! ****',/)"},
    {271, 271, "", MSG_NONE,
     "(/,/,' ****  WARNING!  ****',/,' ****  THIS RUN DOES NOT GENERATE ANY OUTPUT!  ****',/)"},
    {272, 272, "xy", MSG_NONE,
     "(' ****** TRANSITION TO CONSTANT VOLTAGE IN SARC20! *****',/,"
     "'    VIGN = ',F12.6,'   VP IS ',F12.6)"},
    {273, 273, "xy", MSG_NONE,
     "(' ****** TRANSITION TO SLOPED REGION IN SARC20! *****',/,"
     "'    VIGN = ',F12.6,'   VP IS ',F12.6)"},
    {274, 274, "x", MSG_NONE, "(' *** ARC RE-ESTABLISHED AT ',F12.6,' KV. (SARC20) *** ')"},
    {275, 275, "xy", MSG_NONE, "(' *** VIGN = ',F12.6,', VP = ',F12.6,/)"},
    {276, 276, "1", MSG_NONE,
     "(' ****** WARNING! TOO MANY POLE/ZEROES FOR THE',/,"
     "'FREQUENCY DEPENDENT LINE MODEL HAVE BEEN ENTERED!',/,"
     "'ONLY ',I3,' POINTS WILL BE USED!')"},
    // Console prompts.
    {301, 301, "", MSG_NONE,
     "(/,' IS CASE STARTING FROM DATA INPUT OR SNAPSHOT? ',/,"
     "' ENTER 0 FOR DATA,  1 FOR SNAPSHOT:')"},
    {302, 302, "", MSG_NONE,
     "(/,' IS A SNAPSHOT REQUIRED? ',/,' ENTER 0 FOR NO SNAPSHOT,',/,"
     "'       1 FOR A SINGLE SNAP,',/,'      -1 FOR INCREMENTAL SNAPS TO SAME FILE,',/,"
     "'      -2 FOR INCREMENTAL SNAPS TO NEW FILES:')"},
    {303, 303, "", MSG_NONE, "(/,' ENTER INCREMENTAL TIME TO FIRST SNAPSHOT:')"},
    {304, 304, "", MSG_NONE, "(/,' ENTER FILENAME FOR END OF RUN SNAPSHOT:')"},
    {305, 305, "", MSG_NONE, "(/,' ENTER MAP FILE NAME:')"},
    {306, 306, "", MSG_NONE,
     "(/,' DO YOU WANT TO RE-LABEL THE OUTPUT OF TIME TO START AT 0.0,',/,"
     "' OR DO YOU WANT TIME TO START AT THE SNAPSHOT TIME?',/,"
     R"~(" ( THE VARIABLE 'TIME' IS NOT RE-LABELLED, ONLY THE OUTPUT OF TIME )",/,)~"
     "' ENTER 0 TO NOT RE-LABEL TIME,',/,' ENTER 1 TO RE-LABEL TIME TO START FROM 0.0: ')"},
    {307, 307, "", MSG_NONE,
     "(/,' IS OUTPUT FILE REQUIRED?',/,' ENTER 0 FOR NO OUTPUT FILE,',/,"
     "'       1 TO WRITE AN OUTPUT FILE:')"},
    {308, 308, "", MSG_NONE, "(/,' ENTER OUTPUT FILE NAME:')"},
    {309, 309, "", MSG_NONE,
     "(/,' TO WRITE A SCREEN PLOT, ENTER 1,',/,' ENTER 0 TO PREVENT A SCREEN PLOT: ')"},
    {310, 310, "", MSG_NONE, "(/,' ENTER NUMBER OF RUNS REQUIRED:')"},
    {311, 311, "", MSG_NONE,
     R"~((/," ENTER NUMBER OF FIRST VAR TO BE VARIED, AND IT'S MIN AND MAX VALUES: "))~"},
    {312, 312, "", MSG_NONE,
     R"~((/," ENTER NUMBER OF SECOND VAR TO BE VARIED, AND IT'S MIN AND MAX VALUES: "))~"},
    {313, 313, "", MSG_NONE,
     "(/,' ENTER: 0 FOR RANDOM, 1 FOR SEQUENTIAL VARIATION OF VAR NUMBERS: ')"},
    {314, 314, "1", MSG_NONE,
     "(/,' ENTER OUTPUT PGB COLUMN NUMBER ( 1 - ',I4,' ) TO BE MAXIMIZED OR MINIMIZED:')"},
    {315, 315, "", MSG_NONE, "(/,' ENTER: 0 TO MINIMIZE, 1 TO MAXIMIZE +VE OUTPUT:')"},
    {316, 316, "", MSG_NONE,
     "(/,' ONLY THE LAST RUN OF MULTIPLE RUNS CAN PRODUCE A SCREEN PLOT.')"},
    {317, 317, "", MSG_NONE, "(/,' ENTER FILENAME TO PICK UP SNAPSHOT:')"},
    {318, 318, "x", MSG_NONE,
     "(/,' THIS CASE WILL START AT T = ',G13.6,' SECONDS',/,' ENTER NEW FINISH TIME:')"},
    {319, 319, "1", MSG_NONE,
     "(/,' ',I4,' OUTPUT CHANNELS WILL BE PRINTED, ENTER NEW NUMBER OF CHANNELS:')"},
    {320, 320, "1", MSG_NONE, "(/,' YOU ARE LIMITED TO ',I4,' OUTPUT CHANNELS, TRY AGAIN')"},
    {321, 321, "", MSG_NONE,
     "(/,' ENTER NUMBER OF VARIABLES TO VARY DURING MULTIPLE RUNS ( 1 OR 2 ):')"},
    // Data checks; all of them end the run.
    {401, 401, "", MSG_TERM, "(/,' **** SORRY, MAXIMUM OF FOUR ATTEMPTS ALLOWED ****',/)"},
    {403, 403, "tt", MSG_TERM,
     "(/,/,' *************************************************',/,"
     "' ** DISCREPANCY FOUND BETWEEN ARRAY DIMENSIONING',/,"
     "' PARAMETERS IN KAVRO MAINLINE AND SUBROUTINE ',A6,'!',/,"
     "/,' PROBABLE CAUSE : MAINLINE AND ',A6,' WERE COMPILED',/,"
     "' WITH DIFFERENT VERSIONS OF ZOL.E!',/,"
     "' *************************************************')"},
    {404, 404, "12", MSG_DIMS_TAIL | MSG_TERM,
     "(/,' **** YOU HAVE USED ',I5,' LOCATIONS IN YOUR STOR ARRAY, BUT ONLY ',I5,' ARE DIMENSIONED! ****')"},
    {405, 405, "12", MSG_TERM,
     "(/,' **** INTERFACE BRANCH FOR B6P110 VALVE GROUP # ',I3,'IN SUBSYSTEM ',I3,' IS NOT',/,"
     "'      SPECIFIED IN THE DATA FILE! ****')"},
    {406, 406, "1122", MSG_TERM,
     "(/,' ****',I3,'BY',I3,'MATRIX GREATER THAN ',I3,' BY ',I3,/,"
     "'      CHECK DISTRIBUTED LINE INPUT DATA')"},
    {407, 407, "122", MSG_TERM,
     "(' DIAGONAL ELEMENT',I3,'IN',I3,'BY',I3,'MATRIX IS 0',/,"
     "'      CHECK DISTRIBUTED LINE INPUT DATA')"},
    {408, 408, "123n", MSG_TERM,
     "(/,' **** CHECK INPUT DATA FOR ESYS65 ! ***',/,"
     "' IMPEDANCE Z1 IS < .001% OF BASE IMPEDANCE !',/,"
     "' * ERROR IN ESYS65 CONNECTED TO NODES ',I3,' ,',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' *',/)"},
    {409, 409, "123n", MSG_TERM,
     "(/,' **** CHECK INPUT DATA FOR ESYS65 ! ***',/,"
     "' IMPEDANCE Z0 IS < .001% OF BASE IMPEDANCE !',/,"
     "' * ERROR IN ESYS65 CONNECTED TO NODES ',I3,' ,',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' *',/)"},
    {410, 410, "123n", MSG_TERM,
     "(/,' **** CHECK INPUT DATA FOR ESYS65 ! ***',/,"
     "' THE HARMONIC NUMBER RN MUST BE A REAL NUMBER > 2.0 ! ',/,"
     "' * ERROR IN ESYS65 CONNECTED TO NODES ',I3,' ,',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' *',/)"},
    {411, 411, "123", MSG_TERM,
     "(/,' **** G6P110 VALVE BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,/,"
     "' IS NOT CORRECTLY ENTERED. CHECK DATA FILE & G6P110 ARGUMENT LIST')"},
    {412, 412, "n123", MSG_TERM,
     "(/,' **** WARNING ****',/,"
     "' CHECK MAC100 SYNC MACHINE DATA FOR SUBSYSTEM ',I3,' CONNECTED TO BUSSES: ',I3,1X,I3,1X,I3,1X,/,"
     "' PARAMETER X1 MUST BE LESS THEN XD,XD1, AND XD11 !')"},
    {413, 413, "n123", MSG_TERM,
     "(/,' **** WARNING ****',/,"
     "' CHECK MAC100 SYNC MACHINE DATA FOR SUBSYSTEM ',I3,' CONNECTED TO BUSSES: ',I3,1X,I3,1X,I3,1X,/,"
     "' PARAMETERS XD,XD1,AND XD11 MUST OBEY: XD>XD1>XD11 !')"},
    {414, 414, "n123", MSG_TERM,
     "(/,' **** WARNING ****',/,"
     "' CHECK MAC100 SYNC MACHINE DATA FOR SUBSYSTEM ',I3,' CONNECTED TO BUSSES: ',I3,1X,I3,1X,I3,1X,/,"
     "' PARAMETERS XQ,AND XQ11 MUST OBEY: XQ>XQ11 !')"},
    {415, 415, "", MSG_TERM, "(' PARAMETER RF CANNOT BE ZERO  0.0001<RF<0.1')"},
    {416, 416, "x", MSG_TERM, "(' VOLT BASE TOO LOW AT ',G13.8,' KV')"},
    {417, 417, "x", MSG_TERM, "(' CURRENT BASE TOO LOW AT ',G13.8,' KA')"},
    {418, 418, "", MSG_TERM, "(' INERTIA MUST BE GREATER THAN 0.0')"},
    {419, 419, "", MSG_TERM, "(' ROTOR SPEED BASE CANNOT BE ZERO')"},
    {420, 420, "", MSG_TERM,
     "(/,' *************************************************',/,"
     "' ************ ERROR IN FUNCTION Q3PH2! ***********',/,"
     "'   YOU CANNOT MONITOR THE REACTIVE POWER AT GROUND',/,' BECAUSE THE VOLTAGE IS 0.0!',/,"
     "' PLEASE CORRECT DATA AND DSDYN FILES.',/,"
     "' *************************************************')"},
    {421, 421, "", MSG_TERM,
     "(/,' *************************************************',/,"
     "' ************ ERROR IN FUNCTION P3PH2! ***********',/,"
     "'   YOU CANNOT MONITOR THE REAL POWER AT GROUND',/,' BECAUSE THE VOLTAGE IS 0.0!',/,"
     "' PLEASE CORRECT DATA AND DSDYN FILES.',/,"
     "' *************************************************')"},
    {422, 422, "", MSG_TERM,
     "(/,' **** YOU HAVE EITHER TS, WO OR VR EQUAL ZERO ****',/,"
     "'      IN ARGUMENT OF FWAV22 SUBROUTINE')"},
    {423, 423, "", MSG_TERM, "(/,' **** ERROR IN SVG168 ****  -   CHECK FREQ VALUE.')"},
    {424, 424, "", MSG_TERM, "(/,' **** ERROR IN SVG168 ****  -   CHECK  VP  VALUE.')"},
    {425, 425, "", MSG_TERM, "(/,' **** ERROR IN SVG81  ****  -   CHECK FREQ VALUE.')"},
    {426, 426, "", MSG_TERM, "(/,' **** ERROR IN SVG81  ****  -   CHECK  VP  VALUE.')"},
    {427, 427, "123", MSG_TERM,
     "(/,' **** SWINT5 REQUIRES A RESISTANCE TO BE ENTERED IN THE DATA FILE!',/,"
     "' CHECK SWINT5 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {428, 428, "123", MSG_TERM,
     "(/,' **** MINIMUM SWITCH RESISTANCE ALLOWED IS 0.005 OHMS !',/,"
     "' CHECK SWINT5 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {429, 429, "123", MSG_TERM,
     "(/,' **** SWITCH ON RESISTANCE MUST BE < OFF RESISTANCE !',/,"
     "' CHECK SWINT5 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {430, 430, "123", MSG_TERM,
     "(/,' **** ONLY UP TO THREE THYR25,SWINT5 OR VZNINT CALLS ARE ALLOWED BETWEEN ANY TWO NODES!',/,"
     "' CHECK SWINT5 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {431, 431, "123", MSG_TERM,
     "(/,' *** CHECK DIODE2 BETWEEN NODES ',I3,' & ',I3,' IN SUBSYSTEM ',I3,/,"
     "' BRANCH INCORRECTLY SPECIFIED!')"},
    {432, 432, "123", MSG_TERM,
     "(/,' **** THYR25 REQUIRES A RESISTANCE TO BE ENTERED IN THE DATA FILE!',/,"
     "' CHECK THYR25 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {433, 433, "123", MSG_TERM,
     "(/,' **** MINIMUM SWITCH RESISTANCE ALLOWED IS 0.005 OHMS !',/,"
     "' CHECK THYR25 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {434, 434, "123", MSG_TERM,
     "(/,' **** SWITCH ON RESISTANCE MUST BE < OFF RESISTANCE !',/,"
     "' CHECK THYR25 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {435, 435, "123", MSG_TERM,
     "(/,' **** ONLY UP TO THREE THYR25,SWINT5 OR VZNINT CALLS ARE ALLOWED BETWEEN ANY TWO NODES!',/,"
     "' CHECK THYR25 DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {436, 436, "12", MSG_TERM,
     "(/,' **** IF YOU HAVE TRANSFORMER WINDINGS AT NODE:',I3,/,"
     "' IN SUBSYSTEM ',I3,' THEY SEEM ISOLATED FROM GROUND',/,"
     "' SO TRY ADDING NODE TO GROUND BRANCHES')"},
    {437, 437, "1", MSG_TERM,
     "(/,' SUBSYSTEM ',I3,' NEEDS TO BE GROUNDED!',/,' SO TRY ADDING NODE TO GROUND BRANCHES')"},
    {438, 438, "1", MSG_TERM,
     "(/,' **** SUBSYSTEM ',I3,' IS ILL - CONDITIONED!',/,"
     "' THIS MEANS YOU HAVE EXTREMELY SMALL IMPEDANCES WHICH DOMINATE THE CONDUCTANCE MATRIX!',/,"
     "' THE RESULT IS A ZERO DIAGONAL DURING THE GAUSSIAN ELIMINATION!')"},
    {439, 439, "1", MSG_TERM,
     "(/,' *** ERROR IN TSAT21 IN SUBSYSTEM ',I4,' ! ***',/,' PLEASE CHECK NODE NUMBERS .',/)"},
    {440, 440, "", MSG_TERM, "(/,' **** ERROR IN TSC123 ****  -   CHECK FREQ VALUE.')"},
    {441, 441, "", MSG_TERM, "(/,' **** ERROR IN TSC123 ****  -   CHECK  VP  VALUE.')"},
    {442, 442, "", MSG_TERM, "(/,' **** ERROR IN TSC123 ****  -   NTSC MUST BE > 0!')"},
    {443, 443, "12", MSG_TERM,
     "(/,' **** SUBROUTINE TURB95 CAN HANDLE FROM 2 TO',I5,' MASSES',/,"
     "'      YOU ASKED FOR',I5,' MASSES ! ')"},
    {444, 444, "", MSG_TERM, "(/,' **** SUBROUTINE TURB95 NEEDS AT LEAST ONE TURBINE ! ****')"},
    {445, 445, "", MSG_TERM, "(/,' **** SUBROUTINE TURB95 CANNOT READ YOUR DATA ! ****')"},
    {446, 446, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN VZNINT SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3)"},
    {447, 447, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN VZNINT SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3,/,' SERIES COMPENSATING RESITOR TOO LARGE!')"},
    {448, 448, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN VZNINT SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3,/,"
     "' REQUIRE RESISTIVE BRANCH FOR ARRESTER TO BE ENTERED IN THE DATA FILE !')"},
    {449, 449, "123", MSG_TERM,
     "(/,' **** ONLY UP TO THREE THYR25,SWINT5 OR VZNINT CALLS ARE ALLOWED BETWEEN ANY TWO NODES!',/,"
     "' CHECK VZNINT DATA BETWEEN NODES ',I3,' AND ',I3,' IN SUBSYSTEM ',I3,' !')"},
    {451, 451, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN VZNO   SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3)"},
    {452, 452, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN VZNO   SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3,/,' SERIES COMPENSATING RESITOR TOO LARGE!')"},
    {453, 453, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN VZNO   SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3,/,"
     "' REQUIRE RESISTIVE BRANCH FOR ARRESTER TO BE ENTERED IN THE DATA FILE !')"},
    {454, 454, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN  ZNO   SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3)"},
    {455, 455, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN  ZNO   SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3,/,' SERIES COMPENSATING RESITOR TOO LARGE!')"},
    {456, 456, "123", MSG_TERM,
     "(' CHECK FOR AN ERROR IN  ZNO   SURGE ARRESTER IN SUBSYSTEM ',I3,/,"
     "' POSITIONED BETWEEN NODES :',I3,' AND ',I3,/,"
     "' REQUIRE RESISTIVE BRANCH FOR ARRESTER TO BE ENTERED IN THE DATA FILE !')"},
    {457, 457, "t", MSG_TERM,
     "(/,' **** PROBLEM WITH SNAP-SHOT FILE ',A10,' ! ****',/,"
     "'      ( HAS THIS FILE BEEN DELETED OR IS IT BEING USED? )')"},
    {458, 458, "t", MSG_TERM,
     "(/,' **** PROBLEM WITH SNAP-SHOT FILE ',A10,' ! ****',/,"
     "'      THIS SNAPSHOT WAS WRITTEN WITH A DIFFERENT VERSION OF KAVRO!')"},
    {459, 459, "", MSG_TERM,
     "(/,/,' *************************************************',/,"
     "' ************ ERROR IN FUNCTION Q3PH2! ***********',/,"
     "'   YOU CANNOT MONITOR THE REAL POWER THROUGH ',/,"
     "' BRANCHES IDENTIFIED WITH NEGATIVE NODE NUMBERS.',/,"
     "' PLEASE CORRECT DATA AND DSDYN FILES.',/,"
     "' *************************************************')"},
    {460, 460, "", MSG_TERM,
     "(/,/,' *************************************************',/,"
     "' ************ ERROR IN FUNCTION P3PH2! ***********',/,"
     "'   YOU CANNOT MONITOR THE REAL POWER THROUGH ',/,"
     "' BRANCHES IDENTIFIED WITH NEGATIVE NODE NUMBERS.',/,"
     "' PLEASE CORRECT DATA AND DSDYN FILES.',/,"
     "' *************************************************')"},
    {461, 461, "", MSG_TERM,
     "(/,/,' *************************************************',/,"
     "' *********** ERROR IN FUNCTION CRMS10! ***********',/,"
     "'   YOU CANNOT MONITOR THE CURRENT THROUGH BRANCHES',/,"
     "' IDENTIFIED WITH NEGATIVE NODE NUMBERS.',/,' PLEASE CORRECT DATA AND DSDYN FILES+.',/,"
     "' *************************************************')"},
    {462, 462, "123", MSG_TERM,
     "(/,' *** SARC20 REQUIRES A RESISTANCE BETWEEN POSITIVE NODES IN BRANCH DATA!',/,"
     "' *** CHECK FOR AN ERROR IN SARC20 IN SUBSYSTEM ',I3,', BETWEEN NODES :',I3,' AND ',I3,' !',/)"},
    {463, 463, "12", MSG_TERM,
     "(/,' **** YOU HAVE EXCEEDED THE MAXIMUM NUMBER OF SWITCH BRANCHES IN SUBSYSTEM ',I3,'!',/,"
     "' REDIMENSION ND17 ( IT IS CURRENTLY ',I3,' ) IN ZOL.D')"},
    {464, 470, "", MSG_DIMS | MSG_LINE | MSG_TERM, nullptr},
};

// Checks the ordering that FIND_MSGLAYOUT's binary search depends on, in one pass over LAYOUTS.
// Comparing each row with the one just before it is enough. When no range is reversed and each
// range starts above the end of its predecessor, the order carries over to rows further apart, so
// no number can belong to two rows. Gaps in the numbering are allowed: 249 followed by 251 passes,
// as does 110 followed by 201. Being constexpr, it can be evaluated by the static_assert below
// while the program is built.
constexpr bool sorted_and_disjoint() {
  // The bound comes from the array itself, so adding or removing a row needs no separate count to
  // be kept in step. The index is unsigned, which matters for the look back at row k - 1 inside
  // the loop.
  for (std::size_t k = 0; k < std::size(LAYOUTS); ++k) {
    // A single message has first equal to last, as in {207, 207}, so only a strictly reversed
    // range is refused. A row written as {214, 208} could never be found: a match needs first <=
    // number <= last, and no number meets both, so messages 208 to 214 would silently lose their
    // layout.
    if (LAYOUTS[k].first > LAYOUTS[k].last) return false;
    // The k > 0 test has to come first: row 0 has no predecessor, and k - 1 on an unsigned zero
    // would wrap to a huge index. Using >= refuses shared end points as well as rows out of order.
    // After the range 208 to 214, a row starting at 215 gives 214 >= 215, which is false, and
    // passes. A row starting at 214 gives 214 >= 214 and fails, because number 214 would then have
    // two layouts. The same test catches a row entered twice.
    if (k > 0 && LAYOUTS[k - 1].last >= LAYOUTS[k].first) return false;
  }
  // Reached only when no row failed either test. From here on, both the first numbers and the last
  // numbers rise strictly from row to row, and the rise in the last numbers is what the search in
  // FIND_MSGLAYOUT relies on.
  return true;
}
// Stops the build when a table edit breaks the order, so a misplaced row cannot turn into a
// message that goes missing at run time. It also fires for overlapping, duplicate and reversed
// ranges, although its text speaks only of sorting; look for the row whose first number is not
// above the last number of the row before it. A new message must therefore go in at its numeric
// place, whatever component it concerns. Only the numbers are checked here: keeping the letters in
// values in step with the fields in format is up to whoever edits a row.
static_assert(sorted_and_disjoint(), "message layouts must be sorted by number");

}  // namespace

// Finds a row by binary search on the upper ends of the ranges, then checks the lower end of the
// single candidate. Any int32_t may be passed, including zero and negative numbers, which simply
// find nothing. The fallback to the first number of a group, described at OUTMSG, is not applied
// here: 450 yields nullptr and not the row of a neighbour. A caller has two separate cases to tell
// apart, a null result (no row for the number) and a row whose format is null (a row with closing
// blocks but no text of its own).
const MsgLayout* FIND_MSGLAYOUT(int32_t number) {
  // The search yields the first row whose last number is not below the wanted one. Comparing on
  // last, not on first, is what makes ranges work: for 210, the rows up to 207 all satisfy last <
  // 210, while the row 208 to 214 does not, so the search stops there. A search on first would run
  // past that row to 215. The comparison must stay strict, since with <= the number 214 would skip
  // its own range. lower_bound calls the comparator with the row first and the number second, so
  // the parameter order of the lambda is fixed.
  const auto* it = std::lower_bound(std::begin(LAYOUTS), std::end(LAYOUTS), number,
                                    [](const MsgLayout& m, int32_t n) { return m.last < n; });
  // Two kinds of miss end here. For 471 or more, no row has a large enough last number and the
  // search returns the end pointer, which must not be dereferenced, so that test comes first. For
  // a number in a gap, the search lands on the next row above: 450 lands on 451, and 451 > 450
  // gives nullptr. Zero and negative numbers land on the first row and fail in the same way, since
  // it starts at 1. The upper end needs no test, because the search has already ensured last >=
  // number.
  if (it == std::end(LAYOUTS) || it->first > number) return nullptr;
  // The pointer leads into the constant table, which lasts as long as the program, so the caller
  // neither frees it nor needs to copy the row. All numbers of a range get the same pointer: 208
  // and 214 return one identical row, so a caller that needs the exact number must keep its own. A
  // row found here can still have a null format, as 35, 40, 110 and 464 to 470 do. Its closing
  // flags remain meaningful then: 35 asks for the offending line and the terminating block.
  return it;
}

}  // namespace kavro
