// envelope.h - the envelope engine: the arc table, and the routines that insert circles
// into it, narrow their visible arcs and write what is left.
#pragma once

#include <array>

#include "sotowa_limits.h"

inline constexpr double PAI = 3.141592653589793;

// One entry per circle taken, plus one for every piece its visible part was split into.
// The arrays run in parallel; entries 0 .. iCA-1 are live and are never moved or removed.
struct ArcTable {
    int iCA = 0;
    std::array<double, kArcSlots> CX0{}, CY0{}, CR0{};
    // The visible arc, counter-clockwise in degrees, in normal form: end in 0..360 and start
    // not above it, negative when the arc runs through 0. EK0 = 720 marks the whole circle.
    std::array<double, kArcSlots> SK0{}, EK0{};
    std::array<int, kArcSlots> iCDEL{};  // 1: lies inside another circle, never emitted
    // 1: nothing of the arc is visible. The circle still covers what it covered, so it
    // keeps its radius and arc for the later circles that are met with it.
    std::array<int, kArcSlots> iCEMPTY{};
};
extern ArcTable arcs;

double K0to360(double a);
// Brings the arc from s to e into normal form.
void normalForm(double& s, double& e);

int SOTOWA1(int line, int en);
int KSORT(double start, double end, int i, int count);
void SOTOWA_OUT();
void Lcout(int color);
void Ltout(int type);
void MojiOutD1(double x, double y, int number);
