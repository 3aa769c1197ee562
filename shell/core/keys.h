// The bytes of the shell's keyboard: an ordinary key is its code page 437 code, an extended key
// a byte kKeyExtended followed by its scan code. A loop that reads single bytes sees a scan code
// as an ordinary character (kScanEnd 79 is "O", kScanDown 80 is "P").
#pragma once
#include <cstdint>

namespace shell {

enum KeyByte : uint8_t {
    kKeyExtended = 0,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyCtrlL = 12,
    kKeyEnter = 13,
    kKeyEsc = 27,
    kKeySpace = 32,
};

enum ScanCode : uint8_t {
    kScanAltQ = 16,
    kScanAltE = 18,
    kScanAltR = 19,
    kScanAltT = 20,
    kScanAltU = 22,
    kScanAltI = 23,
    kScanAltO = 24,
    kScanAltP = 25,
    kScanAltA = 30,
    kScanAltS = 31,
    kScanAltX = 45,
    kScanAltC = 46,
    kScanAltM = 50,
    kScanAltCloseBracket = 27,   // Alt+]
    kScanF1 = 59,
    kScanF2 = 60,
    kScanF3 = 61,
    kScanF5 = 63,
    kScanF6 = 64,
    kScanF7 = 65,
    kScanF8 = 66,
    kScanF9 = 67,
    kScanF10 = 68,
    kScanHome = 71,
    kScanUp = 72,
    kScanPgUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPgDn = 81,
    kScanIns = 82,
    kScanDel = 83,
    kScanShiftF6 = 89,
    kScanShiftF9 = 92,
    kScanCtrlF5 = 98,
    kScanCtrlF7 = 100,
    kScanCtrlF9 = 102,
    kScanAltF3 = 106,
    kScanCtrlLeft = 115,
    kScanCtrlRight = 116,
    kScanCtrlPgDn = 118,
    kScanCtrlHome = 119,
    kScanCtrlPgUp = 132,
};

}  // namespace shell
