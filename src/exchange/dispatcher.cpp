// dispatcher.cpp - the one pass over the exchange file: every record is copied, replaced
// or consumed by its first characters, the attribute records are tracked, and every full
// circle goes to the envelope the moment it is read.

#include "envelope/envelope.h"
#include "exchange/exchange.h"
#include "exchange/fields.h"
#include "exchange/stream.h"
#include "run/run.h"

#include <cmath>

ExchangeState ex;

// Keeps the first value of an attribute; 20 means none has been kept yet.
static void keepFirst(int& initial, int value)
{
    if (initial == 20)
        initial = value;
}

int SPCNT(const char* text)
{
    int count = 0;
    for (int n = 0; text[n] != '\0';) {
        if (text[n] == ' ')
            ++count;
        ++n;
        if (n == kBlankScanMax || text[n] == '\r' || text[n] == '\n')
            break;
    }
    return count;
}

int CI_PRO(unsigned index)
{
    if (sw.isTest == 2)
        put(sout, "###--- CI_PRO()\n");
    if (!(ex.HP < 0))
        return 1;
    ex.HP = 1;
    ex.SK = 0;
    ex.EK = 0;
    ex.JK = 0;
    // A circle at infinity or of no number has no place in the envelope; it is copied.
    if (!std::isfinite(ex.CX) || !std::isfinite(ex.CY) || !std::isfinite(ex.CR))
        return 1;
    return SOTOWA1(static_cast<int>(index), 1);
}

// Reads a "ci" record into the current circle; true when the record is to be copied.
// The full circle is told from the arc by its three blanks, which is why the filter
// writes its own circles with single blanks and no blank before the line end.
static bool captureCircle(const char* t, unsigned index)
{
    const char* fields = t + 2;
    if (SPCNT(fields) == 3) {
        scanFields(fields, ex.CX, ex.CY, ex.CR);
        ex.HP = -2;
    } else {
        scanFields(fields, ex.CX, ex.CY, ex.CR, ex.SK, ex.EK, ex.HP, ex.JK);
    }
    ++ex.iCi_cnt;
    return CI_PRO(index) == 1;
}

// Handles the first (or only) piece of a line; true when it is to be copied.
static bool dispatch(const Record& rec, unsigned index)
{
    const char* t = rec.text.data();
    const bool hd = sw.isHD == 1;
    if (t[0] == 'h' && t[1] == 'q') {
        if (hd)
            put(fpw, "hd\n");
        return false;
    }
    if (t[0] == 'h' && (t[1] == 's' || t[1] == 'c'))
        return false;
    if (t[0] == '#' || t[0] == 'z' || (t[0] == 'b' && t[1] == 'z'))
        return true;
    if (t[0] == 'c' && t[1] == 'n' && t[2] == '0') {
        scanFields(t + 3, ex.MOJI_W, ex.MOJI_H, ex.MOJI_D, ex.MOJI_C);
        ex.MOJIS = 0;
        if (ex.MOJISi == 20) {
            ex.MOJISi = 0;
            ex.MOJIWi = ex.MOJI_W;
            ex.MOJIHi = ex.MOJI_H;
            ex.MOJIDi = ex.MOJI_D;
            ex.MOJICi = ex.MOJI_C;
        }
        return hd;
    }
    if (t[0] == 'c' && t[1] == 'n') {
        scanFields(t + 2, ex.MOJIS);
        keepFirst(ex.MOJISi, ex.MOJIS);
        return hd;
    }
    if (t[0] == 'c' && t[1] == 'i')
        return captureCircle(t, index) && hd;
    if (t[0] == 'l' && t[1] == 'g') {
        readHex(t + 2, ex.GROUP);
        keepFirst(ex.GROUPi, ex.GROUP);
    } else if (t[0] == 'l' && t[1] == 'y') {
        readHex(t + 2, ex.LAYER);
        keepFirst(ex.LAYERi, ex.LAYER);
    } else if (t[0] == 'l' && t[1] == 't') {
        scanFields(t + 2, ex.TYPE);
        keepFirst(ex.TYPEi, ex.TYPE);
    } else if (t[0] == 'l' && t[1] == 'c') {
        scanFields(t + 2, ex.COLOR);
        keepFirst(ex.COLORi, ex.COLOR);
    }
    return hd;
}

int PATTERN_HD_Ci(unsigned limit)
{
    static Record rec;
    // A line longer than a record arrives in pieces. The pieces after the first are the
    // rest of that line, not records of their own: they follow its first piece into the
    // result or out of it.
    bool rest = false;
    bool copyLine = false;
    bool openLine = false;  // what was copied last has no line end yet
    for (unsigned i = 0; i != limit; ++i) {
        if (!readRecord(fp, rec))
            break;
        if (!rest)
            copyLine = dispatch(rec, i);
        if (copyLine) {
            put(fpw, rec.text.data(), rec.len);
            openLine = !rec.ended();
        }
        rest = !rec.ended();
    }
    // A last line without a line end still ends before the envelope begins.
    if (openLine)
        put(fpw, "\n");
    return 0;
}
