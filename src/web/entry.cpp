// entry.cpp - sotowa-dxf for the browser: the tool's own run, compiled once more, on files of
// the in-memory file system that web/sotowa-api.js fills and reads. The JavaScript module's
// outline() calls the C library (capi) directly.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dxf/tool.h"

// The phase the run begins, told to the function that sotowa-api.js's runDxf() was given.
EM_JS(void, sotowaTellPhase, (const char* what), {
    if (Module.sotowaPhase)
        Module.sotowaPhase(UTF8ToString(what));
});

namespace {

// What the run took and made, as the numbers web/sotowa-api.js reads: the count of numbers
// first, then the circles taken (count, then x, y, r each), the circles kept as they were
// (unusable, in blocks, in paper space, in another plane), and the loops (count, then for
// each: 1 for a hole, the count of its arcs, then x, y, r, start and end angle of each arc).
std::vector<double> numbersOf(const dxf::Summary& s)
{
    std::vector<double> v{0, static_cast<double>(s.circles.size())};
    for (const envelope::Circle& c : s.circles)
        v.insert(v.end(), {c.x, c.y, c.r});
    v.insert(v.end(),
             {static_cast<double>(s.kept.unusable), static_cast<double>(s.kept.inBlocks),
              static_cast<double>(s.kept.paperSpace), static_cast<double>(s.kept.otherPlane)});
    v.push_back(static_cast<double>(s.outline.loops.size()));
    for (const envelope::Loop& loop : s.outline.loops) {
        v.insert(v.end(), {loop.hole() ? 1.0 : 0.0, static_cast<double>(loop.arcs.size())});
        for (const envelope::OutlineArc& a : loop.arcs)
            v.insert(
                v.end(),
                {a.circle.x, a.circle.y, a.circle.r, a.arc.whole() ? 0 : a.arc.start, a.arc.whole() ? 360 : a.arc.end});
    }
    v[0] = static_cast<double>(v.size());
    return v;
}

}  // namespace

extern "C" {

// sotowa-dxf with its command line argv[0..argc-1]: the status it returns, what it writes on
// standard output and error in the file named console, in the order written, and in
// *drawing, for the caller to free, what the run took and made (numbersOf), or NULL where
// it stopped before the envelope.
EMSCRIPTEN_KEEPALIVE int sotowa_web_dxf(int argc, char** argv, const char* console, double** drawing)
{
    *drawing = nullptr;
    std::FILE* text = std::fopen(console, "wb");
    if (text == nullptr)
        return 1;
    int status = 1;
    {
        dxf::Summary summary;
        dxf::Run run;
        run.console.attachConsole(text);
        run.errors.attachConsole(text);
        run.summary = &summary;
        run.progress.tellPhasesTo(sotowaTellPhase);
        status = dxf::runTool(run, argc, argv);
        if (summary.made) {
            const std::vector<double> numbers = numbersOf(summary);
            *drawing = static_cast<double*>(std::malloc(numbers.size() * sizeof(double)));
            if (*drawing != nullptr)
                std::copy(numbers.begin(), numbers.end(), *drawing);
        }
    }
    std::fclose(text);
    return status;
}
}
