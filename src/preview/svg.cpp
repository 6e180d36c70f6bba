// svg.cpp - sotowa-svg: draws an exchange file as SVG on standard output, so that a user
// can see what the filter did. Given an input and its result, it draws the input and
// puts the result's envelope over it in bold.
//
// Records are read with the filter's own stream and record readers, so the preview sees
// the same records, the same circle forms and the same numbers as the filter does. The
// program only reads: it opens no file for writing.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define SOTOWA_SVG_ICONV 1
#endif

#include "exchange/fields.h"
#include "exchange/record.h"
#include "io/stream.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDefaultTextHeight = 2.5;  // when the file sets no text size
constexpr int kPictureWidth = 800;          // pixels; the height follows the drawing

// A full circle, or an arc counter-clockwise from sk over span degrees.
struct Shape {
    double x = 0, y = 0, r = 0, sk = 0, span = 360;
    bool whole = true;
    bool bold = false;
};

struct Text {
    double x = 0, y = 0, height = kDefaultTextHeight;
    std::string utf8;
};

struct Drawing {
    std::vector<Shape> shapes;
    std::vector<Text> texts;
};

// One line of the file: its first record, which tells the kind and holds the fields as
// the filter reads them, and the whole line, for a text that runs past one record.
struct Line {
    std::string first, whole;
};

// Reads every line; returns nullptr, or the step that failed ("open" or "read") with
// errno telling why.
const char* readLines(const char* path, std::vector<Line>& lines)
{
    io::Stream in;
    errno = 0;
    if (path == nullptr)
        in.attachInput(stdin);
    else if (!in.openRead(path))
        return "open";
    io::Record rec;
    bool rest = false;
    while (in.readRecord(rec)) {
        std::string piece(rec.text.data(), rec.len);
        if (rest)
            lines.back().whole += piece;
        else
            lines.push_back({piece, piece});
        rest = !rec.ended();
    }
    const int readErrno = errno;
    const bool ok = in.close();
    if (ok)
        return nullptr;
    errno = readErrno != 0 ? readErrno : EIO;
    return "read";
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The envelope's pen records: kind, a whole number, one blank, the line end. The
// attribute trailer writes the same kinds without the blank, and a host writes none.
bool isEnvelopePen(const std::string& line, char kind)
{
    if (line.size() < 5 || line[0] != 'l' || line[1] != kind)
        return false;
    std::size_t k = 2;
    if (line[k] == '-')
        ++k;
    const std::size_t digits = k;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9')
        ++k;
    return k > digits && line.compare(k, std::string::npos, " \n") == 0;
}

// The index of the first line of the envelope section: behind the last "lc%d " line that
// is directly followed by an "lt%d " line. The filter writes this pair once, behind every
// copied record, and the trailer behind the envelope holds no circle. npos without a pair.
std::size_t envelopeStart(const std::vector<Line>& lines)
{
    for (std::size_t k = lines.size(); k >= 2; --k)
        if (isEnvelopePen(lines[k - 2].whole, 'c') && isEnvelopePen(lines[k - 1].whole, 't'))
            return k;
    return std::string::npos;
}

// A "ci" record as the filter reads it, the fields it does not reach kept from the records
// before: three blanks make a full circle, otherwise the seven numbers of an arc, which a
// negative flatness makes a full circle again. An arc record that stops short of its seven
// numbers is drawn as nothing. The flatness and tilt of an arc are not drawn: every arc is
// drawn circular.
bool readCircle(const std::string& first, exchange::CircleFields& fields, Shape& s)
{
    const exchange::CircleRead read = exchange::readCircle(first.c_str() + 2, fields);
    const double x = fields.x, y = fields.y, r = fields.r, sk = fields.start, ek = fields.end;
    if (read == exchange::CircleRead::Unplaceable || !std::isfinite(r) || !(r > 0))
        return false;
    s = Shape{x, y, r, 0, 360, true, false};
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

void appendEscapedByte(std::string& out, unsigned char c)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
}

void appendAscii(std::string& out, unsigned char c)
{
    switch (c) {
    case '&':
        out += "&amp;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    case '"':
        out += "&quot;";
        break;
    default:
        // Control characters are not allowed in XML, not even as references.
        if (c < 0x20 && c != '\t')
            appendEscapedByte(out, c);
        else
            out += static_cast<char>(c);
    }
}

// Code page 932 to UTF-8, one character at a time so that a byte the converter refuses
// costs only itself: it is shown as \xHH. Without a converter every non-ASCII byte is.
class Cp932 {
public:
    Cp932()
    {
#ifdef SOTOWA_SVG_ICONV
        cd_ = iconv_open("UTF-8", "CP932");
#endif
    }
    ~Cp932()
    {
#ifdef SOTOWA_SVG_ICONV
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
#endif
    }
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    std::string toXmlText(const std::string& bytes) const
    {
        std::string out;
        for (std::size_t k = 0; k < bytes.size();) {
            const unsigned char c = static_cast<unsigned char>(bytes[k]);
            if (c < 0x80) {
                appendAscii(out, c);
                ++k;
                continue;
            }
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            const std::size_t n = lead && k + 1 < bytes.size() ? 2 : 1;
            if (!convert(bytes.data() + k, n, out))
                for (std::size_t j = 0; j < n; ++j)
                    appendEscapedByte(out, static_cast<unsigned char>(bytes[k + j]));
            k += n;
        }
        return out;
    }

private:
    bool convert(const char* bytes, std::size_t n, std::string& out) const
    {
#ifdef SOTOWA_SVG_ICONV
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return false;
        char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
        char utf8[8];
        char* inp = in;
        char* outp = utf8;
        std::size_t inLeft = n, outLeft = sizeof utf8;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return false;
        // A converter may map a byte to a control character, which XML does not allow.
        if (outp - utf8 == 1 && static_cast<unsigned char>(utf8[0]) < 0x20)
            return false;
        out.append(utf8, static_cast<std::size_t>(outp - utf8));
        return true;
#else
        (void)bytes;
        (void)n;
        (void)out;
        return false;
#endif
    }

#ifdef SOTOWA_SVG_ICONV
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
#endif
};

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
    text = Text{x, y, height, cp932.toXmlText(bytes)};
    return true;
}

// Adds the lines from..to of a file to the drawing; circles of the envelope section bold.
void addLines(const std::vector<Line>& lines, std::size_t from, std::size_t bold, Drawing& d, const Cp932& cp932)
{
    TextSizes sizes;
    exchange::CircleFields fields;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        sizes.read(line.first);
        Shape s;
        Text t;
        const bool circle = exchange::classify(line.first.c_str()) == exchange::RecordKind::Circle;
        if (circle && readCircle(line.first, fields, s) && k >= from) {
            s.bold = k >= bold;
            d.shapes.push_back(s);
        } else if (k >= from && startsWith(line.first, "ch") && readText(line, cp932, sizes.current(), t)) {
            d.texts.push_back(t);
        }
    }
}

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(double x, double y)
    {
        x0 = std::fmin(x0, x);
        y0 = std::fmin(y0, y);
        x1 = std::fmax(x1, x);
        y1 = std::fmax(y1, y);
    }
    bool empty() const { return !(x0 <= x1); }
};

void pointAt(const Shape& s, double degrees, double& x, double& y)
{
    x = s.x + s.r * std::cos(degrees * kPi / 180);
    y = s.y + s.r * std::sin(degrees * kPi / 180);
}

// The box of an arc: its two ends and every axis direction it passes.
void addShape(Box& box, const Shape& s)
{
    double x, y;
    pointAt(s, s.sk, x, y);
    box.add(x, y);
    pointAt(s, s.sk + s.span, x, y);
    box.add(x, y);
    const double firstAxis = std::ceil(s.sk / 90) * 90;
    for (int q = 0; q < 4 && firstAxis + 90 * q <= s.sk + s.span; ++q) {
        pointAt(s, firstAxis + 90 * q, x, y);
        box.add(x, y);
    }
}

Box boxOf(const Drawing& d)
{
    Box box;
    for (const Shape& s : d.shapes)
        addShape(box, s);
    for (const Text& t : d.texts) {
        box.add(t.x, t.y);
        // An estimate: SVG has no text metrics to ask.
        box.add(t.x + 0.6 * t.height * static_cast<double>(t.utf8.size()), t.y + t.height);
    }
    return box;
}

std::string num(double v)
{
    char s[64];
    std::snprintf(s, sizeof s, "%.4f", v);
    return std::strcmp(s, "-0.0000") == 0 ? "0.0000" : s;
}

// SVG's y axis points down: every y of the drawing is written negated.
std::string shapeElement(const Shape& s)
{
    if (s.whole)
        return "<circle cx=\"" + num(s.x) + "\" cy=\"" + num(-s.y) + "\" r=\"" + num(s.r) + "\"/>\n";
    double x0, y0, x1, y1;
    pointAt(s, s.sk, x0, y0);
    pointAt(s, s.sk + s.span, x1, y1);
    // Counter-clockwise in the drawing is the negative sweep once y is flipped.
    const char* large = s.span > 180 ? "1" : "0";
    return "<path d=\"M " + num(x0) + " " + num(-y0) + " A " + num(s.r) + " " + num(s.r) + " 0 " + large + " 0 "
        + num(x1) + " " + num(-y1) + "\"/>\n";
}

std::string svgOf(const Drawing& d)
{
    Box box = boxOf(d);
    if (box.empty())
        box = Box{-1, -1, 1, 1};
    const double margin = std::fmax(0.05 * std::fmax(box.x1 - box.x0, box.y1 - box.y0), 1.0);
    const double x = box.x0 - margin, y = -box.y1 - margin;
    const double w = box.x1 - box.x0 + 2 * margin, h = box.y1 - box.y0 + 2 * margin;
    const double stroke = std::fmax(w, h) / 600;
    const int height = static_cast<int>(std::lround(kPictureWidth * h / w));

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + num(x) + " " + num(y) + " " + num(w) + " " + num(h)
        + "\" width=\"" + std::to_string(kPictureWidth) + "\" height=\"" + std::to_string(height) + "\">\n";
    svg += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h)
        + "\" fill=\"white\"/>\n";
    for (const bool bold : {false, true}) {
        svg += bold ? "<g class=\"envelope\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"" + num(3 * stroke)
                + "\" stroke-linecap=\"round\">\n"
                    : "<g class=\"drawing\" fill=\"none\" stroke=\"#7f8c8d\" stroke-width=\"" + num(stroke) + "\">\n";
        for (const Shape& s : d.shapes)
            if (s.bold == bold)
                svg += shapeElement(s);
        svg += "</g>\n";
    }
    svg += "<g class=\"texts\" fill=\"#2c3e50\" font-family=\"sans-serif\">\n";
    for (const Text& t : d.texts)
        svg += "<text x=\"" + num(t.x) + "\" y=\"" + num(-t.y) + "\" font-size=\"" + num(t.height) + "\">" + t.utf8
            + "</text>\n";
    svg += "</g>\n</svg>\n";
    return svg;
}

int failWith(const char* step, const char* name)
{
    std::fprintf(stderr, "sotowa-svg: cannot %s %s: %s\n", step, name, std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 3 || (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fputs("usage: sotowa-svg [FILE | INPUT RESULT] > drawing.svg\n"
                   "  draws an exchange file (standard input without FILE or with -); given an\n"
                   "  input and the filter's result, draws the input with the result's envelope in bold\n",
                   stderr);
        return 2;
    }
    const char* input = argc > 1 && std::strcmp(argv[1], "-") != 0 ? argv[1] : nullptr;
    const char* result = argc > 2 ? argv[2] : nullptr;
    const Cp932 cp932;
    Drawing drawing;
    std::vector<Line> lines;
    if (const char* step = readLines(input, lines))
        return failWith(step, input != nullptr ? input : "standard input");
    addLines(lines, 0, envelopeStart(lines), drawing, cp932);
    if (result != nullptr) {
        // Of the result only its envelope: the rest is the input's, drawn already.
        std::vector<Line> resultLines;
        if (const char* step = readLines(result, resultLines))
            return failWith(step, result);
        const std::size_t start = envelopeStart(resultLines);
        if (start == std::string::npos) {
            std::fprintf(stderr, "sotowa-svg: %s holds no envelope (no \"lc%%d \" line followed by \"lt%%d \")\n",
                         result);
            return 1;
        }
        addLines(resultLines, start, start, drawing, cp932);
    }
    const std::string svg = svgOf(drawing);
    if (std::fwrite(svg.data(), 1, svg.size(), stdout) != svg.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "sotowa-svg: cannot write the drawing to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
