// fixture.h - a private directory for each unit test, and the parts of a run that the
// record filter, the envelope section and the trace writer work with: fresh settings,
// and the result and the console on files of that directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>
#ifdef _WIN32
#include <process.h>

#include <filesystem>
#endif

#include "exchange/settings.h"
#include "exchange/trace.h"
#include "io/stream.h"

class FileTest : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // No mkdtemp there; ctest runs every test in a process of its own, so the
        // process id keeps the name apart, and a directory left under it is stale.
        dir_ = (std::filesystem::temp_directory_path() / ("sotowa-unit-" + std::to_string(_getpid()))).string();
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(std::filesystem::create_directory(dir_));
#else
        char pattern[] = "/tmp/sotowa-unit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
#endif
    }

    void TearDown() override
    {
        for (const char* name : {"input", "result", "stdout", "stderr"})
            std::remove(path(name).c_str());
        rmdir(dir_.c_str());
    }

    std::string path(const char* name) const
    {
        return dir_ + "/" + name;
    }

    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Opens the stream on a file that holds the bytes, as the exchange file would.
    void openInput(io::Stream& in, const std::string& bytes)
    {
        std::ofstream(path("input"), std::ios::binary) << bytes;
        ASSERT_TRUE(in.openRead(path("input").c_str()));
    }

private:
    std::string dir_;
};

class FilterTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        ASSERT_TRUE(result.openWrite(path("result").c_str()));
        ASSERT_TRUE(console.openWrite(path("stdout").c_str()));
    }

    void TearDown() override
    {
        input.close();
        result.close();
        console.close();
        FileTest::TearDown();
    }

    // What has been written into the result so far (the stream is closed for it).
    std::string resultText()
    {
        result.close();
        return slurp(path("result"));
    }

    std::string consoleText()
    {
        console.close();
        return slurp(path("stdout"));
    }

    exchange::Settings settings;
    io::Stream input, result, console;
    exchange::TraceWriter trace{settings, result, console};
};
