// svg.cpp - sotowa-svg: draws an exchange file as SVG on standard output, so that a user
// can see what the filter did. Given an input and its result, it draws three things apart:
// the result's envelope in bold on top, the input's full circles that the filter took out
// dashed, and the input's other records thin and grey.
//
// Records are read with the filter's own stream and record readers, and the circles taken
// out are found by running the filter's own record filter over the input, so the preview
// sees the same records, circle forms, numbers and limits as the filter does. The program
// only reads: it opens no file for writing.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif __has_include(<iconv.h>)
#include <iconv.h>
#define SOTOWA_SVG_ICONV 1
#endif

#include "exchange/fields.h"
#include "exchange/filter.h"
#include "exchange/record.h"
#include "io/stream.h"

#ifndef SOTOWA_VERSION
#error "SOTOWA_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDefaultTextHeight = 2.5;  // when the file sets no text size

// The picture: its longer side in pixels, and its shorter side at least a quarter of that,
// so that a long chain is not drawn as a sliver; the view is padded across to fit.
constexpr int kLongerSidePx = 1000;
constexpr int kShorterSideMinPx = kLongerSidePx / 4;
constexpr double kMarginShare = 0.05;  // of the drawing's longer side, on every side
// The legend's rows, in pixels; its band lies above the drawing.
constexpr double kLegendRowPx = 22;
constexpr double kLegendFontPx = 14;

enum class Layer { Drawing, Removed, Envelope };

// A full circle, or an arc counter-clockwise from sk over span degrees.
struct Shape {
    double x = 0, y = 0, r = 0, sk = 0, span = 360;
    bool whole = true;
    Layer layer = Layer::Drawing;
};

struct Text {
    double x = 0, y = 0, height = kDefaultTextHeight;
    std::string xml;
    int columns = 0;  // display width: a full-width character counts two
};

struct Drawing {
    std::vector<Shape> shapes;
    std::vector<Text> texts;
};

// One line of the file: its first record, which tells the kind and holds the fields as
// the filter reads them, and the whole line, for a text that runs past one record.
struct Line {
    std::string first, whole;
    unsigned record = 0;  // the number of the first record, as the filter counts them
};

// Reads every line; returns nullptr, or the step that failed ("open" or "read") with
// errno telling why. records is the number of records read, pieces of long lines included.
const char* readLines(const char* path, std::vector<Line>& lines, unsigned& records)
{
    io::Stream in;
    errno = 0;
    if (path == nullptr)
        in.attachInput(stdin);
    else if (!in.openRead(path))
        return "open";
    io::Record rec;
    bool rest = false;
    records = 0;
    while (in.readRecord(rec)) {
        std::string piece(rec.text.data(), rec.len);
        if (rest)
            lines.back().whole += piece;
        else
            lines.push_back({piece, piece, records});
        rest = !rec.ended();
        ++records;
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

// Which lines hold a full circle that the filter takes into the envelope, and so out of
// the drawing. The filter's own record filter, with the limits of the run, reads the lines
// as a run would; what it writes goes nowhere. A selection longer than the filter accepts
// keeps every circle.
std::vector<bool> takenOut(const std::vector<Line>& lines, unsigned records, const exchange::Settings& settings)
{
    std::vector<bool> taken(lines.size(), false);
    if (records > kLineLimit)
        return taken;
    io::Stream nowhere;  // never opened: every write to it is dropped
    exchange::TraceWriter trace(settings, nowhere, nowhere);
    exchange::RecordFilter filter(settings, trace);
    io::Record rec;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& first = lines[k].first;
        std::memcpy(rec.text.data(), first.data(), first.size());
        rec.text[first.size()] = '\0';
        rec.len = first.size();
        const std::size_t before = filter.circlesTaken();
        filter.dispatch(rec, lines[k].record, nowhere);
        taken[k] = filter.circlesTaken() > before;
    }
    return taken;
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

// A byte shown as \xHH takes four columns.
void appendEscapedByte(Text& t, unsigned char c)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    t.xml += hex;
    t.columns += 4;
}

void appendAscii(Text& t, unsigned char c)
{
    switch (c) {
    case '&':
        t.xml += "&amp;";
        break;
    case '<':
        t.xml += "&lt;";
        break;
    case '>':
        t.xml += "&gt;";
        break;
    case '"':
        t.xml += "&quot;";
        break;
    default:
        // Control characters are not allowed in XML, not even as references.
        if (c < 0x20 && c != '\t') {
            appendEscapedByte(t, c);
            return;
        }
        t.xml += static_cast<char>(c);
    }
    ++t.columns;
}

// Code page 932 to UTF-8, one character at a time so that a byte the converter refuses
// costs only itself: it is shown as \xHH. Without a converter every non-ASCII byte is.
// Windows converts with its own code page tables, elsewhere the C library's iconv does.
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

    // The bytes as XML character data, and their display width: a character of two bytes
    // is a full-width one, a character of one byte (ASCII, half-width katakana) half that.
    void toXmlText(const std::string& bytes, Text& t) const
    {
        for (std::size_t k = 0; k < bytes.size();) {
            const unsigned char c = static_cast<unsigned char>(bytes[k]);
            if (c < 0x80) {
                appendAscii(t, c);
                ++k;
                continue;
            }
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            const std::size_t n = lead && k + 1 < bytes.size() ? 2 : 1;
            if (convert(bytes.data() + k, n, t.xml))
                t.columns += static_cast<int>(n);
            else
                for (std::size_t j = 0; j < n; ++j)
                    appendEscapedByte(t, static_cast<unsigned char>(bytes[k + j]));
            k += n;
        }
    }

private:
    bool convert(const char* bytes, std::size_t n, std::string& out) const
    {
        char utf8[8];
        std::size_t length = 0;
#if defined(_WIN32)
        wchar_t wide[2];
        const int w = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(n), wide, 2);
        if (w <= 0)
            return false;
        const int u = WideCharToMultiByte(CP_UTF8, 0, wide, w, utf8, sizeof utf8, nullptr, nullptr);
        if (u <= 0)
            return false;
        length = static_cast<std::size_t>(u);
#elif defined(SOTOWA_SVG_ICONV)
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return false;
        char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
        char* inp = in;
        char* outp = utf8;
        std::size_t inLeft = n, outLeft = sizeof utf8;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return false;
        length = static_cast<std::size_t>(outp - utf8);
#else
        (void)bytes;
        (void)n;
        return false;
#endif
        // A converter may map a byte to a control character, which XML does not allow.
        if (length == 0 || (length == 1 && static_cast<unsigned char>(utf8[0]) < 0x20))
            return false;
        out.append(utf8, length);
        return true;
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
    text = Text{x, y, height, "", 0};
    cp932.toXmlText(bytes, text);
    return true;
}

// Adds the lines from the index from on to the drawing: circles of the envelope section
// (from envelope on) to the envelope, those taken out to the removed ones.
void addLines(const std::vector<Line>& lines, std::size_t from, std::size_t envelope, const std::vector<bool>& taken,
              Drawing& d, const Cp932& cp932)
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
            s.layer = k >= envelope ? Layer::Envelope : k < taken.size() && taken[k] ? Layer::Removed : Layer::Drawing;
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
    void add(const Box& b)
    {
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
    bool empty() const { return !(x0 <= x1); }
    bool finite() const { return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1); }
};

void pointAt(const Shape& s, double degrees, double& x, double& y)
{
    x = s.x + s.r * std::cos(degrees * kPi / 180);
    y = s.y + s.r * std::sin(degrees * kPi / 180);
}

// The box of an arc: its two ends and every axis direction it passes.
Box boxOf(const Shape& s)
{
    Box box;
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
    return box;
}

// An estimate: SVG has no text metrics to ask. A half-width column is about 0.6 of the
// text height in a sans-serif face.
Box boxOf(const Text& t)
{
    Box box;
    box.add(t.x, t.y);
    box.add(t.x + 0.6 * t.height * t.columns, t.y + t.height);
    return box;
}

// Drops what lies so far out (a radius of 1e308) that the sizes of the view would be no
// numbers, and returns the box of the rest.
Box keepDrawable(Drawing& d)
{
    constexpr double kFarthest = 1e150;  // the view's sums and quotients of such stay finite
    const auto drawable = [](const Box& b) {
        return b.finite() && std::fmax(std::fmax(-b.x0, b.x1), std::fmax(-b.y0, b.y1)) < kFarthest;
    };
    Box box;
    std::erase_if(d.shapes, [&](const Shape& s) {
        const Box b = boxOf(s);
        if (drawable(b))
            box.add(b);
        return !drawable(b);
    });
    std::erase_if(d.texts, [&](const Text& t) {
        const Box b = boxOf(t);
        if (drawable(b))
            box.add(b);
        return !drawable(b);
    });
    return box;
}

// The picture: the drawing's lower-left corner is the origin of every number in the file,
// so that a drawing at site coordinates (1e7) is written in small numbers, which a browser
// draws without losing precision. y is written negated: SVG's axis points down.
class Picture {
public:
    Picture(const Box& drawing, int legendRows)
    {
        Box box = drawing;
        if (box.empty())
            box = Box{0, 0, 1, 1};
        x0_ = box.x0;
        y0_ = box.y0;
        double w = box.x1 - box.x0, h = box.y1 - box.y0;
        const double size = std::fmax(w, h) > 0 ? std::fmax(w, h) : 1;
        const double margin = kMarginShare * size;
        w += 2 * margin;
        h += 2 * margin;
        const double band = legendRows > 0 ? kLegendRowPx * (legendRows + 1) : 0;
        // Drawing units per pixel: the longer side fills the picture, the legend's band
        // included on top.
        unit_ = std::fmax(w / kLongerSidePx, h / (kLongerSidePx - band));
        widthPx_ = std::max(kShorterSideMinPx, static_cast<int>(std::ceil(w / unit_ - 1e-9)));
        heightPx_ = std::max(kShorterSideMinPx, static_cast<int>(std::ceil(h / unit_ + band - 1e-9)));
        viewWidth_ = widthPx_ * unit_;
        viewHeight_ = heightPx_ * unit_;
        // The drawing in the middle across, the legend's band above it.
        viewLeft_ = -margin - (viewWidth_ - w) / 2;
        const double padY = (viewHeight_ - h - band * unit_) / 2;
        viewTop_ = -(box.y1 - box.y0) - margin - band * unit_ - padY;
        legendTop_ = viewTop_ + padY;
        // Enough decimals to place a point within a millionth of the view.
        decimals_ = std::clamp(6 - static_cast<int>(std::ceil(std::log10(std::fmax(viewWidth_, viewHeight_)))), 0, 12);
    }

    double unit() const { return unit_; }

    std::string num(double v) const
    {
        char s[64];
        std::snprintf(s, sizeof s, "%.*f", decimals_, v);
        // A value that rounds to zero from below.
        if (s[0] == '-' && std::strspn(s + 1, "0.") == std::strlen(s + 1))
            return s + 1;
        return s;
    }
    std::string x(double drawingX) const { return num(drawingX - x0_); }
    std::string y(double drawingY) const { return num(y0_ - drawingY); }

    std::string header() const
    {
        const std::string box = num(viewLeft_) + " " + num(viewTop_) + " " + num(viewWidth_) + " " + num(viewHeight_);
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + box + "\" width=\"" + std::to_string(widthPx_)
            + "\" height=\"" + std::to_string(heightPx_) + "\">\n<rect x=\"" + num(viewLeft_) + "\" y=\""
            + num(viewTop_) + "\" width=\"" + num(viewWidth_) + "\" height=\"" + num(viewHeight_)
            + "\" fill=\"white\"/>\n";
    }

    // The left end of the legend's row, in the view's numbers.
    double legendX() const { return viewLeft_ + 12 * unit_; }
    double legendY(int row) const { return legendTop_ + kLegendRowPx * (row + 0.8) * unit_; }

private:
    double x0_ = 0, y0_ = 0;
    double unit_ = 1;
    int widthPx_ = 0, heightPx_ = 0;
    double viewLeft_ = 0, viewTop_ = 0, viewWidth_ = 0, viewHeight_ = 0;
    double legendTop_ = 0;
    int decimals_ = 4;
};

std::string shapeElement(const Picture& p, const Shape& s)
{
    if (s.whole)
        return "<circle cx=\"" + p.x(s.x) + "\" cy=\"" + p.y(s.y) + "\" r=\"" + p.num(s.r) + "\"/>\n";
    double x0, y0, x1, y1;
    pointAt(s, s.sk, x0, y0);
    pointAt(s, s.sk + s.span, x1, y1);
    // Counter-clockwise in the drawing is the negative sweep once y is flipped.
    const char* large = s.span > 180 ? "1" : "0";
    return "<path d=\"M " + p.x(x0) + " " + p.y(y0) + " A " + p.num(s.r) + " " + p.num(s.r) + " 0 " + large + " 0 "
        + p.x(x1) + " " + p.y(y1) + "\"/>\n";
}

// How each layer is drawn, widths and dashes in pixels; the order is the order of drawing.
// The texts are held in the table itself, so that it is constant data with nothing to
// relocate.
struct Style {
    Layer layer;
    char className[12];
    char label[24];
    char colour[8];
    double widthPx;
    double dashPx, gapPx;  // a dash of 0: solid
};

constexpr Style kStyles[] = {
    {Layer::Drawing, "drawing", "other records", "#95a5a6", 1, 0, 0},
    {Layer::Removed, "removed", "circles taken out", "#2471a3", 1.5, 7, 4},
    {Layer::Envelope, "envelope", "envelope", "#c0392b", 3, 0, 0},
};

std::string strokeOf(const Picture& p, const Style& style)
{
    std::string s = "fill=\"none\" stroke=\"" + std::string(style.colour) + "\" stroke-width=\""
        + p.num(style.widthPx * p.unit()) + "\"";
    if (style.dashPx > 0)
        s += " stroke-dasharray=\"" + p.num(style.dashPx * p.unit()) + " " + p.num(style.gapPx * p.unit()) + "\"";
    if (style.layer == Layer::Envelope)
        s += " stroke-linecap=\"round\"";
    return s;
}

bool has(const Drawing& d, Layer layer)
{
    for (const Shape& s : d.shapes)
        if (s.layer == layer)
            return true;
    return false;
}

std::string svgOf(Drawing& d)
{
    const Box box = keepDrawable(d);
    // A legend only where there are layers to tell apart.
    int rows = 0;
    for (const Style& style : kStyles)
        rows += has(d, style.layer);
    if (rows < 2)
        rows = 0;
    const Picture p(box, rows);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + p.header();
    for (const Style& style : kStyles) {
        svg += "<g class=\"" + std::string(style.className) + "\" " + strokeOf(p, style) + ">\n";
        for (const Shape& s : d.shapes)
            if (s.layer == style.layer)
                svg += shapeElement(p, s);
        svg += "</g>\n";
        // Texts lie above the other records and under what changed.
        if (style.layer == Layer::Drawing) {
            svg += "<g class=\"texts\" fill=\"#2c3e50\" font-family=\"sans-serif\">\n";
            for (const Text& t : d.texts)
                svg += "<text x=\"" + p.x(t.x) + "\" y=\"" + p.y(t.y) + "\" font-size=\"" + p.num(t.height) + "\">"
                    + t.xml + "</text>\n";
            svg += "</g>\n";
        }
    }
    svg += "<g class=\"legend\" font-family=\"sans-serif\" font-size=\"" + p.num(kLegendFontPx * p.unit())
        + "\" fill=\"#2c3e50\">\n";
    int row = 0;
    for (const Style& style : kStyles) {
        if (rows == 0 || !has(d, style.layer))
            continue;
        const double x = p.legendX(), y = p.legendY(row++), u = p.unit();
        svg += "<path d=\"M " + p.num(x) + " " + p.num(y) + " H " + p.num(x + 36 * u) + "\" " + strokeOf(p, style)
            + "/>\n";
        svg += "<text x=\"" + p.num(x + 46 * u) + "\" y=\"" + p.num(y + 0.35 * kLegendFontPx * u) + "\">" + style.label
            + "</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

int failWith(const char* step, const char* name)
{
    std::fprintf(stderr, "sotowa-svg: cannot %s %s: %s\n", step, name, std::strerror(errno));
    return 1;
}

constexpr char kUsage[] = "usage: sotowa-svg [-nN] [FILE | INPUT RESULT] > drawing.svg\n"
                          "  Draws an exchange file as SVG (standard input without FILE or with -). Given the\n"
                          "  filter's input and its result, draws the result's envelope in bold, the input's\n"
                          "  full circles that the filter took out dashed, and the input's other records grey.\n"
                          "  -nN: the filter ran with -nN, so its limits are those of -nN\n"
                          "  --help: this text; --version: the version\n";

// The filter's -nN (either case) with its value, as the filter reads it. Not "/nN": a path
// may begin so.
bool readLimitsOption(const char* arg, exchange::Settings& settings)
{
    if (arg[0] != '-' || (arg[1] != 'n' && arg[1] != 'N') || arg[2] == '\0')
        return false;
    int n = 0;
    exchange::readInt(arg + 2, n);
    exchange::liftLimits(settings, n);
    return true;
}

// Writes all of text on standard output; false, with errno set, when that fails.
bool writeOut(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int answer(const std::string& text)
{
    if (writeOut(text))
        return 0;
    std::fprintf(stderr, "sotowa-svg: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
#ifdef _WIN32
    // The bytes of the file as they are, and the SVG's line ends as written.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return answer(kUsage);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return answer("sotowa-svg " SOTOWA_VERSION "\n");
    exchange::Settings settings;
    if (argc > 1 && readLimitsOption(argv[1], settings)) {
        --argc;
        ++argv;
    }
    if (argc > 3 || (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* input = argc > 1 && std::strcmp(argv[1], "-") != 0 ? argv[1] : nullptr;
    const char* result = argc > 2 ? argv[2] : nullptr;
    const Cp932 cp932;
    Drawing drawing;
    std::vector<Line> lines;
    unsigned records = 0;
    if (const char* step = readLines(input, lines, records))
        return failWith(step, input != nullptr ? input : "standard input");
    if (result == nullptr) {
        addLines(lines, 0, envelopeStart(lines), {}, drawing, cp932);
    } else {
        // Of the result only its envelope: the rest is the input's.
        std::vector<Line> resultLines;
        unsigned resultRecords = 0;
        if (const char* step = readLines(result, resultLines, resultRecords))
            return failWith(step, result);
        const std::size_t start = envelopeStart(resultLines);
        if (start == std::string::npos) {
            std::fprintf(stderr, "sotowa-svg: %s holds no envelope (no \"lc%%d \" line followed by \"lt%%d \")\n",
                         result);
            return 1;
        }
        addLines(lines, 0, std::string::npos, takenOut(lines, records, settings), drawing, cp932);
        addLines(resultLines, start, start, {}, drawing, cp932);
    }
    if (!writeOut(svgOf(drawing))) {
        std::fprintf(stderr, "sotowa-svg: cannot write the drawing to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
