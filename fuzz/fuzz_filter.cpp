// fuzz_filter.cpp - libFuzzer target over the whole filter: the first three bytes of an
// input choose the command line (switches and trace level 0..3, the offset, the lifted
// limits) and a fault to inject into the run's files, the rest is the exchange file. Each
// input is one complete run in a private directory, from the options to the copy back,
// refusals and failures included: a run returns its status, so none of them ends the process.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "private_directory.h"
#include "run/context.h"

namespace {

// Odd options beside the chosen switches; each is an argument as a host might pass it.
constexpr char kExtraOptions[][8] = {"", "-a", "-a-3.5", "-a1e308", "-anan", "/H6", "-x", "-c"};

void writeExchangeFile(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(run::kExchangeName, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror("sotowa fuzz: exchange file");
        std::abort();
    }
}

// The filter's console goes here, so that libFuzzer and the sanitizers keep theirs.
std::FILE* silence()
{
    std::FILE* devNull = std::fopen("/dev/null", "wb");
    if (devNull == nullptr)
        std::abort();
    return devNull;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enterPrivateDirectory("sotowa-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return -1;
    const unsigned switches = data[0], amp = data[1], fault = data[2];

    std::string args[7] = {"sotowa"};
    int argc = 1;
    args[argc++] = "-t" + std::to_string(switches & 3);
    if (switches & 4)
        args[argc++] = "-h0";
    if (switches & 8)
        args[argc++] = "-h2";
    if (switches & 16)
        args[argc++] = "-c1";
    if (const char* extra = kExtraOptions[switches >> 5]; *extra != '\0')
        args[argc++] = extra;
    else if (amp != 0)
        args[argc++] = "-a" + std::to_string(static_cast<int>(static_cast<std::int8_t>(amp)) * 0.25);
    // The top bits of the offset's byte lift the limits: every circle, or 0 to 63 records.
    if (amp & 0x80)
        args[argc++] = "-n0";
    else if (amp & 0x40)
        args[argc++] = "-n" + std::to_string(amp & 0x3F);
    char* argv[8];
    for (int k = 0; k < argc; ++k)
        argv[k] = args[k].data();
    argv[argc] = nullptr;

    writeExchangeFile(data + 3, size - 3);
    static std::FILE* const devNull = silence();
    {
        run::Context run;
        run.console.attachConsole(devNull);
        run.errors.attachConsole(devNull);
        // Faults at a byte count the input chooses: writes (low bit 1) or reads (low bit 0)
        // fail from there on, in the count, the filter pass or the copy back.
        if (fault != 0) {
            const long long at = static_cast<long long>(fault >> 1) * 97;
            if (fault & 1)
                run.faults.writeLimit = at;
            else
                run.faults.readLimit = at;
        }
        run::runFilter(run, argc, argv);
    }
    std::remove(run::kExchangeName);
    std::remove(run::kScratchName);
    return 0;
}
