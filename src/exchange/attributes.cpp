// attributes.cpp - attribute records in, the attribute trailer out.

#include "exchange/attributes.h"

#include "exchange/fields.h"
#include "io/format.h"

namespace exchange {

namespace {

// Reads the value behind the kind into the attribute and keeps it as the first one if none
// was kept yet; a value that does not parse leaves the value in force to be kept.
template <typename Reader> void readValue(Attribute& attribute, const char* text, Reader read)
{
    read(text, attribute.current);
    attribute.keepFirst();
}

}  // namespace

void readAttribute(RecordKind kind, const char* t, Attributes& a)
{
    switch (kind) {
    case RecordKind::FreeTextSize: {
        FreeTextSize& f = a.freeText;
        scanFields(t + 3, f.width, f.height, f.spacing, f.colour);
        a.textKind.current = 0;
        if (a.textKind.first == kNoneYet) {
            a.textKind.first = 0;
            a.firstFreeText = f;
        }
        break;
    }
    case RecordKind::TextKind:
        readValue(a.textKind, t + 2, readInt);
        break;
    case RecordKind::LayerGroup:
        readValue(a.layerGroup, t + 2, readHex);
        break;
    case RecordKind::Layer:
        readValue(a.layer, t + 2, readHex);
        break;
    case RecordKind::LineType:
        readValue(a.lineType, t + 2, readInt);
        break;
    case RecordKind::PenColour:
        readValue(a.penColour, t + 2, readInt);
        break;
    default:
        break;
    }
}

void writeAttributeTrailer(io::Stream& out, const Attributes& a)
{
    const FreeTextSize& f = a.firstFreeText;
    if (f.width > 0)
        io::putf(out, "cn0 %.2f %.2f %.2f %d\n", f.width, f.height, f.spacing, f.colour);
    if (a.textKind.first != 0 && !(a.textKind.first > 10))
        io::putf(out, "cn%d\n", a.textKind.first);
    io::putf(out, "lg%x\nly%x\nlt%d\nlc%d\n", a.layerGroup.first, a.layer.first, a.lineType.first, a.penColour.first);
}

}  // namespace exchange
