// fixture.h - a clean run for every unit test: all state as at program start, the result
// stream and standard output captured in files of a private directory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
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

#include "envelope/envelope.h"
#include "exchange/exchange.h"
#include "exchange/stream.h"
#include "run/run.h"

class FilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        sw = Switches{};
        ex = ExchangeState{};
        arcs = ArcTable{};
        ioFaults = IoFaults{};
        attachConsole();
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
        ASSERT_TRUE(openWrite(fpw, path("result").c_str()));
        ASSERT_TRUE(openWrite(sout, path("stdout").c_str()));
    }

    void TearDown() override
    {
        closeStream(fp);
        closeStream(fpw);
        closeStream(sout);
        std::remove(path("input").c_str());
        std::remove(path("result").c_str());
        std::remove(path("stdout").c_str());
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

    // What has been written into the result so far (the stream is closed for it).
    std::string result()
    {
        closeStream(fpw);
        return slurp(path("result"));
    }

    std::string console()
    {
        closeStream(sout);
        return slurp(path("stdout"));
    }

    // Makes fp read the given bytes, as the exchange file would hold them.
    void input(const std::string& bytes)
    {
        std::ofstream(path("input"), std::ios::binary) << bytes;
        ASSERT_TRUE(openRead(fp, path("input").c_str()));
    }

    // Hands a full circle to the envelope as the dispatcher does.
    int circle(double x, double y, double r)
    {
        ex.CX = x;
        ex.CY = y;
        ex.CR = r;
        ex.HP = -2;
        ++ex.iCi_cnt;
        return CI_PRO(static_cast<unsigned>(ex.iCi_cnt - 1));
    }

private:
    std::string dir_;
};
