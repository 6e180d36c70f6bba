// fuzz_dxf.cpp - libFuzzer target over the whole of sotowa-dxf: the first byte of an input
// chooses the options (a bit each: --polylines, --keep, --layer, --grow, --to-layer, --round,
// --shrink), the rest is the DXF. Each input is one complete run in a private
// directory. It holds the promise, not only the absence of crashes: a run that fails leaves
// no output and no temporary file, and a run that succeeds leaves the output alone.

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dxf/tool.h"
#include "private_directory.h"

namespace {

// Whether the private directory holds in.dxf and, if output, out.dxf, and nothing else:
// no temporary file of any name.
bool holdsOnly(bool output)
{
    DIR* dir = opendir(".");
    if (dir == nullptr)
        std::abort();
    int others = 0;
    bool found = false;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        found |= name == "out.dxf";
        others += name != "." && name != ".." && name != "in.dxf" && name != "out.dxf";
    }
    closedir(dir);
    return others == 0 && found == output;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    enterPrivateDirectoryKeepingPaths(argc, argv, "sotowa-dxf-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    std::FILE* f = std::fopen("in.dxf", "wb");
    if (f == nullptr || std::fwrite(data + 1, 1, size - 1, f) != size - 1 || std::fclose(f) != 0)
        std::abort();
    (void)std::remove("out.dxf");

    // Each bit of the choice adds one option of the tool.
    const std::vector<std::vector<std::string>> options
        = {{"--polylines"}, {"--keep"},          {"--layer", "0"},    {"--grow", "0.5"}, {"--to-layer", "Envelope"},
           {"--fill"},      {"--round", "0.75"}, {"--shrink", "0.25"}};
    std::vector<std::string> args = {"sotowa-dxf"};
    for (std::size_t bit = 0; bit < options.size(); ++bit)
        if (choice & (1u << bit))
            args.insert(args.end(), options[bit].begin(), options[bit].end());
    args.insert(args.end(), {"in.dxf", "out.dxf"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());

    dxf::Run run;
    run.errors.attachConsole(stderr);
    run.console.attachConsole(stdout);
    const int status = dxf::runTool(run, static_cast<int>(argv.size()), argv.data());
    // Status 2 only for a fill the drawing cannot hold.
    if (status != 0 && status != 1 && !(status == 2 && (choice & 32)))
        std::abort();
    if (!holdsOnly(status == 0))
        std::abort();
    return 0;
}
