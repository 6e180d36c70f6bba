// fuzz_filter.cpp - libFuzzer target over the whole filter: the first three bytes of an
// input choose the command line (switches and trace level 0..3, the offset, the lifted
// limits) and a fault to inject into the run's files, the rest is the exchange file. Each
// input is one complete run in a private directory, from the options to the copy back,
// refusals and failures included: a run returns its status, so none of them ends the process.
// Beyond crashes, each run is held to the filter's promise (checkPromise): a failed or traced
// run leaves the exchange file byte for byte as it was, and a completed one leaves every
// record it had no reason to take out, in order, ahead of the envelope and the trailer.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/texts.h"
#include "failing_files.h"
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

[[noreturn]] void promiseBroken(const char* what, const std::string& line = "")
{
    std::fprintf(stderr, "sotowa fuzz: promise broken: %s: \"%s\"\n", what, line.c_str());
    std::abort();
}

std::string readWhole(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a file as the filter reads them: a CR LF is one line end, a CR on its own a
// byte of its line. Each line is given with its line end, or without one at the end.
std::vector<std::string> linesOf(std::string_view bytes, bool& lastEnded)
{
    std::vector<std::string> lines;
    lastEnded = true;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string line(bytes.substr(0, lf == std::string_view::npos ? bytes.size() : lf));
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        lastEnded = lf != std::string_view::npos;
        lines.push_back(line + (lastEnded ? "\n" : ""));
        bytes.remove_prefix(lastEnded ? lf + 1 : bytes.size());
    }
    return lines;
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Whether the filter may have taken the "ci" line into the envelope: only a line that
// arrives whole in one record, with no CR or zero byte, whose own numbers make a circle
// within the bounds. Read here with strtod, apart from the filter's own readers.
bool mayBeTaken(const std::string& line)
{
    // One record holds 254 bytes, the line end counted as one.
    const std::size_t bytes = line.size();
    if (bytes > 254 || line.find('\r') != std::string::npos || line.find('\0') != std::string::npos)
        return false;
    int blanks = 0;
    for (std::size_t k = 2; k < bytes && line[k] != '\n'; ++k)
        blanks += line[k] == ' ';
    double v[7];
    int read = 0;
    const char* p = line.c_str() + 2;
    for (; read < 7; ++read) {
        char* end = nullptr;
        v[read] = std::strtod(p, &end);
        if (end == p)
            break;
        p = end;
    }
    if (blanks == 3 ? read < 3 : read < 6 || !(v[5] < 0))
        return false;
    const auto within = [](double x) { return std::fabs(x) <= 1e15; };
    return within(v[0]) && within(v[1]) && within(v[2]) && !(v[2] > 0 && v[2] <= 5e-13);
}

// The limit's notice ahead of a refused circle, and the remarks on touching circles, to the
// byte: a record of the input that only begins like one is the input's, and must be there.
bool isInsertedNotice(const std::string& line)
{
    for (const char* remark : {exchange::kTangent, exchange::kTangentMaybe, exchange::kTangentPerhaps})
        if (line == std::string("# ") + remark + "\r\n")
            return true;
    const std::string notice = std::string("h# ") + exchange::kEnvelopeLimit + "(";
    if (!startsWith(line, notice.c_str()))
        return false;
    std::size_t k = notice.size();
    const std::size_t digits = k;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9')
        ++k;
    return k > digits && line.substr(k) == ")\r\n";
}

// An attribute record as the filter writes it: the kind, a number (hexadecimal for the layer
// and layer group), and the line end, with a blank before it in the envelope's pen pair.
bool isAttributeRecord(const std::string& line, const char* kind, bool blank)
{
    if (!startsWith(line, kind))
        return false;
    const bool hex = kind[1] == 'g' || kind[1] == 'y';
    std::size_t k = 2;
    if (!hex && k < line.size() && line[k] == '-')
        ++k;
    const std::size_t digits = k;
    const auto isDigit = [hex](char c) { return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f'); };
    while (k < line.size() && isDigit(line[k]))
        ++k;
    return k > digits && line.substr(k) == (blank ? " \r\n" : "\r\n");
}

// A completed run at level 0: the records copied, in order, with only the envelope's notices
// and remarks among them; then the envelope, its pen pair and its circle records; then the
// attribute trailer.
void checkCompletedResult(const std::string& input, const std::string& result, bool copyThrough)
{
    bool inputEnded = true;
    const std::vector<std::string> in = linesOf(input, inputEnded);
    std::vector<std::string> out;
    std::string_view rest = result;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos)
            promiseBroken("result ends without a line end");
        out.emplace_back(rest.substr(0, lf + 1));
        rest.remove_prefix(lf + 1);
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        const std::string& line = in[k];
        // What the record should leave: the line with CR LF, the line end of a last line
        // without one added.
        std::string expected = line;
        if (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        expected += "\r\n";
        bool optional = false;
        if (startsWith(line, "hq"))
            expected = "hd\r\n";
        if (startsWith(line, "hs") || startsWith(line, "hc"))
            continue;
        if (!copyThrough && !startsWith(line, "#") && !startsWith(line, "z") && !startsWith(line, "bz"))
            continue;
        if (startsWith(line, "ci"))
            optional = mayBeTaken(line);
        // The notices and remarks ahead of it are passed over only to reach it: the input's
        // own records may look like them.
        std::size_t j = at;
        while (j < out.size() && out[j] != expected && isInsertedNotice(out[j]))
            ++j;
        if (j < out.size() && out[j] == expected)
            at = j + 1;
        else if (!optional)
            promiseBroken("record missing from the result", line);
    }
    while (at < out.size() && isInsertedNotice(out[at]))
        ++at;
    if (at + 2 > out.size() || !isAttributeRecord(out[at], "lc", true) || !isAttributeRecord(out[at + 1], "lt", true))
        promiseBroken("no envelope pen pair behind the copied records", at < out.size() ? out[at] : "");
    at += 2;
    while (at < out.size() && startsWith(out[at], "ci "))
        ++at;
    if (at < out.size() && startsWith(out[at], "cn0 "))
        ++at;
    if (at < out.size() && startsWith(out[at], "cn") && !startsWith(out[at], "cn0"))
        ++at;
    const char* trailer[] = {"lg", "ly", "lt", "lc"};
    if (at + 4 != out.size())
        promiseBroken("the result does not end with the attribute trailer", at < out.size() ? out[at] : "");
    for (const char* kind : trailer)
        if (!isAttributeRecord(out[at++], kind, false))
            promiseBroken("a trailer record is amiss", out[at - 1]);
}

void checkPromise(const std::string& input, int status, int traceLevel, bool copyThrough)
{
    const std::string left = readWhole(run::kExchangeName);
    if (status != 0 || traceLevel != 0) {
        if (left != input)
            promiseBroken("a failed or traced run changed the exchange file");
        return;
    }
    checkCompletedResult(input, left, copyThrough);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    enterPrivateDirectoryKeepingPaths(argc, argv, "sotowa-fuzz");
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
        FailingFiles files;
        run::Context run;
        run.files = &files;
        run.console.attachConsole(devNull);
        run.errors.attachConsole(devNull);
        // Faults at a byte count the input chooses: writes (low bit 1) or reads (low bit 0)
        // fail from there on, in the count, the filter pass or the copy back.
        if (fault != 0) {
            const long long at = static_cast<long long>(fault >> 1) * 97;
            if (fault & 1)
                files.writeLimit = at;
            else
                files.readLimit = at;
        }
        const int status = run::runFilter(run, argc, argv);
        checkPromise(std::string(reinterpret_cast<const char*>(data + 3), size - 3), status, run.settings.traceLevel,
                     run.settings.copyThrough);
    }
    std::remove(run::kExchangeName);
    std::remove(run::kScratchName);
    return 0;
}
