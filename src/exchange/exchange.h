// exchange.h - the exchange file's reader: the current circle, the drawing attributes, the
// record dispatcher and the attribute trailer.
#pragma once

struct ExchangeState {
    // The current circle, filled from every "ci" record. HP < 0 marks a full circle.
    double CX = 0, CY = 0, CR = 0, SK = 0, EK = 0, HP = 0, JK = 0;
    int iCi_cnt = 0;  // "ci" records read so far, arcs included

    // Drawing attributes: the current value, and its initial copy, which the first record
    // of its kind sets. 20 in an initial copy means none of the kind has been read yet,
    // so a first record that itself says 20 leaves the copy to the next one. The free
    // text width starts at -20 instead, so that the trailer restores no size unread.
    int COLOR = 1, COLORi = 20;
    int TYPE = 1, TYPEi = 20;
    int LAYER = 0, LAYERi = 20;
    int GROUP = 0, GROUPi = 20;
    int MOJIS = 1, MOJISi = 20;  // text kind; 0 means a free text size
    double MOJI_W = 0, MOJI_H = 0, MOJI_D = 0;
    int MOJI_C = 0;
    double MOJIWi = -20.0, MOJIHi = 20.0, MOJIDi = 20.0;
    int MOJICi = 20;

    // Pen colour and line type current when the first full circle was taken.
    int COLORw = 0, TYPEw = 0;
};
extern ExchangeState ex;

int PATTERN_HD_Ci(unsigned limit);
int SPCNT(const char* text);
int CI_PRO(unsigned index);
void IniZokusei();
