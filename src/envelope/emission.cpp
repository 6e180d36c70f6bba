// emission.cpp - SOTOWA_OUT: the envelope section of the result, a pen, a line type and
// one record for every entry with something visible.

#include "envelope/envelope.h"
#include "exchange/exchange.h"
#include "exchange/stream.h"
#include "run/run.h"

// The envelope's pen records carry a blank before the line end; the trailer's do not.
void Lcout(int color)
{
    putf(fpw, "lc%d \n", {color});
}

void Ltout(int type)
{
    putf(fpw, "lt%d \n", {type});
}

void SOTOWA_OUT()
{
    if (sw.isMOTO == 1) {
        Lcout(ex.COLORw);
        Ltout(ex.TYPEw);
    } else {
        Lcout(ex.COLORi);
        Ltout(ex.TYPEi);
    }
    for (int k = 0; k < arcs.iCA; ++k) {
        if (arcs.iCDEL[k] == 1) {
            if (sw.isTest == 1)
                putf(fpw, "#ci %.12f %.12f %.12f %.12f %.12f %.6f %.6f\n",
                     {arcs.CX0[k], arcs.CY0[k], arcs.CR0[k], arcs.SK0[k], arcs.EK0[k], 1.0, 0.0});
            continue;
        }
        // Without the copied circles beside it, the envelope is drawn apart from them.
        const double y = sw.isHD == 1 ? arcs.CY0[k] : arcs.CY0[k] + sw.Amp;
        if (sw.isHD == 0 && sw.isTest == 1)
            putf(fpw, "#  SOTOWA_OUT  i(%d)  iCA(%d)\n", {k, arcs.iCA});
        if (arcs.iCEMPTY[k])
            continue;
        if (arcs.EK0[k] > 719)
            putf(fpw, "ci %.12f %.12f %.12f\n", {arcs.CX0[k], y, arcs.CR0[k]});
        else if (arcs.CR0[k] != 0)
            putf(fpw, "ci %.12f %.12f %.12f %.12f %.12f %.6f %.6f\n",
                 {arcs.CX0[k], y, arcs.CR0[k], arcs.SK0[k], arcs.EK0[k], 1.0, 0.0});
    }
}
