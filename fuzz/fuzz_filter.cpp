// fuzz_filter.cpp - libFuzzer target over the whole filter: the first two bytes of an
// input choose the command line (switches and trace level 0..3), the rest is the exchange
// file. Each input is one complete run in a private directory, from the options to the
// copy back, with all global state as at program start.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "envelope/envelope.h"
#include "exchange/exchange.h"
#include "exchange/stream.h"
#include "run/run.h"

namespace {

// Fewer bytes than the line limit, so no input is refused: a refusal, like every failure,
// ends the process, which the fuzzer would take for a crash.
constexpr std::size_t kMaxExchangeBytes = kLineLimit - 1000;

// Odd options beside the chosen switches; each is an argument as a host might pass it.
const char* const kExtraOptions[] = {nullptr, "-a", "-a-3.5", "-a1e308", "-anan", "/H6", "-x", "-c"};

void makePrivateDirectory()
{
    // tmpfs where there is one: the level-0 run forces its result to the disk.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/sotowa-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("sotowa fuzz: private directory");
        std::abort();
    }
}

void writeExchangeFile(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(kExchangeName, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror("sotowa fuzz: exchange file");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    makePrivateDirectory();
    // The filter's console streams take the stdio pointers at every run; pointing those at
    // /dev/null silences the filter while libFuzzer and the sanitizers keep descriptor 2.
    std::FILE* devNull = std::fopen("/dev/null", "wb");
    if (devNull == nullptr)
        std::abort();
    stdout = devNull;
    stderr = devNull;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size - 2 > kMaxExchangeBytes)
        return -1;
    const unsigned switches = data[0], amp = data[1];

    std::string args[6] = {"sotowa"};
    int argc = 1;
    args[argc++] = "-t" + std::to_string(switches & 3);
    if (switches & 4)
        args[argc++] = "-h0";
    if (switches & 8)
        args[argc++] = "-h2";
    if (switches & 16)
        args[argc++] = "-c1";
    if (const char* extra = kExtraOptions[switches >> 5])
        args[argc++] = extra;
    else if (amp != 0)
        args[argc++] = "-a" + std::to_string(static_cast<int>(static_cast<std::int8_t>(amp)) * 0.25);
    char* argv[7];
    for (int k = 0; k < argc; ++k)
        argv[k] = args[k].data();
    argv[argc] = nullptr;

    writeExchangeFile(data + 2, size - 2);
    sw = Switches{};
    ex = ExchangeState{};
    arcs = ArcTable{};
    ioFaults = IoFaults{};
    fp = Stream{};
    fpw = Stream{};
    runFilter(argc, argv);
    std::remove(kExchangeName);
    std::remove(kScratchName);
    return 0;
}
