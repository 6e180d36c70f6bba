// fault_case.h - a run of the filter under a fault as one row of a table: the files laid
// into a fresh directory, how the filter is run, and what it must leave: the status, both
// console streams and every file of the directory, byte for byte, and nothing else.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

inline const std::string kCannotWriteScratch = "Cannot write file: ROV_TEMP.$$$ \r\n";
inline const std::string kCannotWriteExchange = "Cannot write file: ROV_TEMP.TXT \r\n";
inline const std::string kCannotOpenScratch = "Cannot open file: ROV_TEMP.$$$ \r\n";
inline const std::string kCannotOpenExchange = "Cannot open file: ROV_TEMP.TXT \r\n";
inline const std::string kCannotReadExchange = "Cannot read file: ROV_TEMP.TXT \r\n";
// A selection over the limit: the notice record alone in the scratch file, and its line on
// standard error.
inline const std::string kOverLimit = "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=50000\r\n";
inline const std::string kTooLongNotice = "sotowa: ROV_TEMP.TXT has more than 50000 records (a long line counts once "
                                          "for every 254 bytes); nothing was changed\r\n";

// A small selection: crossing circles, one inside, and records that are copied through.
inline const std::string kDrawing = "lc3\r\nlt1\r\nci 0 0 10\r\nci 15 0 10\r\nci 2 1 3\r\nch 1 2 3 0 \"label\r\n"
                                    "ci 1 1 5 0 90 -1 0\r\nh# note\r\n";

// n copies of line, each ended by CR LF.
std::string lines(int n, const std::string& line);

// What a run without faults leaves: ROV_TEMP.TXT after a run at level 0, and after a run
// with args the scratch file and standard output.
std::string completeResult(const std::string& input);
struct Traced {
    std::string scratch, out;
};
Traced tracedRun(const std::string& input, const std::vector<std::string>& args);

// A file the run must leave: exactly these bytes.
struct Left {
    std::string bytes;
};

// The members all have defaults, so that a row can name only what it needs.
struct FaultCase {
    const char* id = "";
    std::function<void(const TempDir&)> lay = {};  // the files before the run
    std::vector<std::string> args = {};
    bool ordinaryUser = false;  // run without root's powers
    ChildSetup setup = {};
    int status = 0;
    std::string err = "";
    std::map<std::string, Left> files = {};  // every file left, and nothing else
    std::string out = "";                    // standard output
};

// Lays the files, runs the filter as the case says and checks what it left.
void runCase(const FaultCase& c);
// Checks the outcome r of a run of c made otherwise (with a lock held meanwhile, say).
void expectOutcome(const FaultCase& c, const Outcome& r, const TempDir& dir);

// Lays bytes into the directory as name.
std::function<void(const TempDir&)> exchangeFile(const std::string& name, const std::string& bytes);

}  // namespace e2e
