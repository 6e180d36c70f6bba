// reading.cpp - the records of an exchange file, read with the filter's own stream and record
// readers, so that the preview sees the same records, circle forms and numbers as the filter.

#include "reading.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "exchange/envelope_section.h"
#include "exchange/fields.h"
#include "exchange/filter.h"
#include "exchange/record.h"
#include "exchange/texts.h"
#include "io/stream.h"
#include "text_width.h"

namespace preview {

namespace {

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A "ci" record as the filter reads it, the fields it does not reach kept from the records
// before: three blanks make a full circle, otherwise the seven numbers of an arc, which a
// negative flatness makes a full circle again. An arc record that stops short of its seven
// numbers is drawn as nothing. The flatness and tilt of an arc are not drawn: every arc is
// drawn circular.
bool readCircle(const exchange::Record& rec, exchange::CircleFields& fields, Shape& s)
{
    const exchange::CircleRead read = exchange::readCircle(rec, fields);
    const double x = fields.x, y = fields.y, r = fields.r, sk = fields.start, ek = fields.end;
    if (read == exchange::CircleRead::Unplaceable || !std::isfinite(r) || !(r > 0))
        return false;
    s = Shape{x, y, r, 0, 360, true, Layer::Drawing};
    if (read == exchange::CircleRead::FullCircle)
        return true;
    if (fields.numbersRead < 7 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(sk) || !std::isfinite(ek))
        return false;
    double span = ek - sk;
    if (span < 360) {
        span = std::fmod(span, 360);
        if (span <= 0)
            span += 360;
    }
    s.sk = sk;
    s.span = span;
    s.whole = span >= 360;
    return true;
}

// The text sizes in force: a free size from "cn0", or the height of a text kind ("cn")
// from the host's "hch" table.
struct TextSizes {
    bool free = false;
    double freeHeight = kDefaultTextHeight;
    int kind = 1;
    double kindHeight[10] = {};

    double current() const
    {
        if (free)
            return freeHeight > 0 ? freeHeight : kDefaultTextHeight;
        return kind >= 1 && kind <= 10 && kindHeight[kind - 1] > 0 ? kindHeight[kind - 1] : kDefaultTextHeight;
    }

    void read(const std::string& first)
    {
        const char* t = first.c_str();
        if (startsWith(first, "cn0")) {
            double w = 0, d = 0;
            int c = 0;
            exchange::scanFields(t + 3, w, freeHeight, d, c);
            free = true;
        } else if (startsWith(first, "cn")) {
            exchange::scanFields(t + 2, kind);
            free = false;
        } else if (startsWith(first, "hch")) {
            double* h = kindHeight;
            exchange::scanFields(t + 3, h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8], h[9]);
        }
    }
};

// A "ch" record: position, two numbers, a blank, a double quote and the text to the line end.
bool readText(const Line& line, const Cp932& cp932, double height, Text& text)
{
    double x = 0, y = 0;
    exchange::scanFields(line.first.c_str() + 2, x, y);
    const std::size_t quote = line.whole.find('"');
    if (quote == std::string::npos || !std::isfinite(x) || !std::isfinite(y))
        return false;
    std::string bytes = line.whole.substr(quote + 1);
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.pop_back();
    text = Text{x, y, height, "", 0};
    appendText(cp932, bytes, text);
    return true;
}

Layer layerOf(std::size_t k, std::size_t envelope, const Fates& fates)
{
    if (k >= envelope)
        return Layer::Envelope;
    const Fate fate = k < fates.ofLine.size() ? fates.ofLine[k] : Fate::Copied;
    return fate == Fate::Taken ? Layer::Removed : fate == Fate::LeftOut ? Layer::LeftOut : Layer::Drawing;
}

}  // namespace

const char* readFile(const char* path, File& file)
{
    io::Stream in;
    errno = 0;
    if (path == nullptr)
        in.attachInput(stdin);
    else if (!in.openRead(path))
        return "open";
    exchange::RecordReader records(in);
    exchange::Record rec;
    bool rest = false;
    file.records = 0;
    while (records.read(rec)) {
        std::string piece(rec.text.data(), rec.len);
        if (rest)
            file.lines.back().whole += piece;
        else
            file.lines.push_back({piece, piece, file.records});
        rest = !rec.ended();
        ++file.records;
    }
    const int readErrno = errno;
    if (in.close())
        return nullptr;
    errno = readErrno != 0 ? readErrno : EIO;
    return "read";
}

std::size_t envelopeStart(const File& file)
{
    const std::vector<Line>& lines = file.lines;
    for (std::size_t k = lines.size(); k >= 2; --k)
        if (exchange::beginsEnvelope(lines[k - 2].whole, lines[k - 1].whole))
            return k;
    return std::string::npos;
}

// The first record of line k as the filter's stream hands it over: a last line that fits one
// record and has no line end ends the input there, which tells it from the first piece of a
// longer line.
void firstRecordOf(const File& file, std::size_t k, exchange::Record& rec)
{
    const Line& line = file.lines[k];
    std::memcpy(rec.text.data(), line.first.data(), line.first.size());
    rec.text[line.first.size()] = '\0';
    rec.len = line.first.size();
    rec.endsInput = k + 1 == file.lines.size() && line.whole.size() == line.first.size()
        && (line.first.empty() || line.first.back() != '\n');
}

Fates fatesOf(const File& input, const exchange::Settings& settings)
{
    Fates fates;
    fates.ofLine.assign(input.lines.size(), Fate::Copied);
    if (input.records > kLineLimit)
        return fates;
    io::Stream nowhere;  // never opened: every write to it is dropped
    exchange::RecordFilter filter(settings);
    exchange::Record rec;
    for (std::size_t k = 0; k < input.lines.size(); ++k) {
        firstRecordOf(input, k, rec);
        filter.dispatch(rec, input.lines[k].record, nowhere);
        using CircleFate = exchange::RecordFilter::CircleFate;
        if (filter.lastCircleFate() == CircleFate::Taken)
            fates.ofLine[k] = Fate::Taken;
        else if (filter.lastCircleFate() == CircleFate::LeftOut)
            fates.ofLine[k] = Fate::LeftOut;
    }
    fates.leftOut = filter.leftOut().circles;
    return fates;
}

int leftOutNotices(const File& file, std::size_t end)
{
    const std::string notice = std::string("h# ") + exchange::kEnvelopeLimit;
    int n = 0;
    for (std::size_t k = 0; k < file.lines.size() && k < end; ++k)
        n += startsWith(file.lines[k].first, notice.c_str());
    return n;
}

void addLines(const File& file, std::size_t from, std::size_t envelope, const Fates& fates, const Cp932& cp932,
              Drawing& d)
{
    TextSizes sizes;
    exchange::CircleFields fields;
    exchange::Record rec;
    for (std::size_t k = 0; k < file.lines.size(); ++k) {
        const Line& line = file.lines[k];
        sizes.read(line.first);
        Shape s;
        Text t;
        const bool circle = exchange::classify(line.first.c_str()) == exchange::RecordKind::Circle;
        if (circle) {
            firstRecordOf(file, k, rec);
        }
        if (circle && readCircle(rec, fields, s) && k >= from) {
            s.layer = layerOf(k, envelope, fates);
            d.shapes.push_back(s);
        } else if (k >= from && startsWith(line.first, "ch") && readText(line, cp932, sizes.current(), t)) {
            d.texts.push_back(t);
        }
    }
}

}  // namespace preview
