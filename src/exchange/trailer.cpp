// trailer.cpp - the attribute trailer: the attributes in force at the start of the input,
// written again at the end of the result, so that the host's are as they were.

#include "exchange/exchange.h"
#include "exchange/stream.h"

void IniZokusei()
{
    if (ex.MOJIWi > 0)
        putf(fpw, "cn0 %.2f %.2f %.2f %d\n", {ex.MOJIWi, ex.MOJIHi, ex.MOJIDi, ex.MOJICi});
    if (ex.MOJISi != 0 && !(ex.MOJISi > 10))
        putf(fpw, "cn%d\n", {ex.MOJISi});
    putf(fpw, "lg%x\nly%x\nlt%d\nlc%d\n", {ex.GROUPi, ex.LAYERi, ex.TYPEi, ex.COLORi});
}
