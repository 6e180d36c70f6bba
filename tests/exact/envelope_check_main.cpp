// envelope_check_main.cpp - envelope-check INPUT RESULT [RELATIVE]: holds the envelope in a
// filter result to the exact union of the full circles of the exchange file it was made from,
// within RELATIVE (default 1e-6) of the largest number of the input.
// Status 0 when the envelope passes, 1 when it fails, 2 for wrong arguments or a file
// that cannot be read, 3 when the result has no exact answer (the filter refused
// circles at its limits).

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "envelope_check.h"

int main(int argc, char** argv)
{
    double relative = 1e-6;
    if (argc == 4) {
        char* end = nullptr;
        relative = std::strtod(argv[3], &end);
        if (*end != '\0' || !(relative > 0))
            argc = 0;
    }
    if (argc != 3 && argc != 4) {
        std::fputs("usage: envelope-check INPUT RESULT [RELATIVE]\n", stderr);
        return 2;
    }
    std::string input, result;
    for (int k = 1; k <= 2; ++k) {
        if (!exact::readWholeFile(argv[k], k == 1 ? input : result)) {
            std::fprintf(stderr, "envelope-check: cannot read %s\n", argv[k]);
            return 2;
        }
    }
    try {
        const exact::Verdict v = exact::checkEnvelope(exact::readCircles(input), exact::readResult(result), relative);
        const std::string text = exact::report(v);
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            std::fputs("envelope-check: cannot write the report\n", stderr);
            return 2;
        }
        switch (v.outcome) {
        case exact::Verdict::Outcome::pass:
            return 0;
        case exact::Verdict::Outcome::fail:
            return 1;
        case exact::Verdict::Outcome::notCheckable:
            return 3;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "envelope-check: %s\n", e.what());
    }
    return 2;
}
