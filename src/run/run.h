// run.h - run control: the command-line switches, the option reader and the run driver.
#pragma once

// The switches, set only while the options are read and read everywhere after.
struct Switches {
    int isTest = 0;     // trace level 0..3; above 0 the result stays in the scratch file
    int isHD = 1;       // 1: records are copied through; 0: mostly dropped, envelope shifted
    int isMOTO = 0;     // 1: the envelope takes the pen of the first circle
    double Amp = 10.0;  // upward shift of the envelope when copy-through is off
};
extern Switches sw;

// The fixed names of the exchange: the filter takes no file name from anywhere.
inline constexpr const char* kExchangeName = "ROV_TEMP.TXT";
inline constexpr const char* kLowerName = "rov_temp.txt";
inline constexpr const char* kStepName1 = "ROV_x2x2.$$";
inline constexpr const char* kStepName2 = "ROV_x2x2.$$$";
inline constexpr const char* kScratchName = "ROV_TEMP.$$$";

void opt(const char* arg);

// The whole run on the exchange file of the current directory; returns the exit status of
// a completed run. A failure writes its message with fail(), which ends the process.
int runFilter(int argc, char* argv[]);
unsigned Tcopy(const char* source, const char* target);
// Closes whatever is open and ends the process; fail() first writes "format" with the
// file name to standard error.
[[noreturn]] void finish(int status);
[[noreturn]] void fail(const char* format, const char* name, int status);
