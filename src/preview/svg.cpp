// svg.cpp - the SVG elements of the drawing's layers, its texts and its legend.

#include "svg.h"

#include <cmath>
#include <cstring>

#include "layout.h"
#include "text_width.h"

namespace preview {

namespace {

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
    char label[32];
    char colour[8];
    double widthPx;
    double dashPx, gapPx;  // a dash of 0: solid
};

constexpr Style kStyles[] = {
    {Layer::Drawing, "drawing", "other records", "#95a5a6", 1, 0, 0},
    {Layer::LeftOut, "leftout", "circles left out at a limit", "#229954", 1.5, 0, 0},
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

// A legend row: the layer's line, then its label.
constexpr double kSwatchPx = 60;
constexpr double kLabelAtPx = 72;

bool has(const Drawing& d, Layer layer)
{
    for (const Shape& s : d.shapes)
        if (s.layer == layer)
            return true;
    return false;
}

std::string textsOf(const Picture& p, const Drawing& d)
{
    std::string svg = "<g class=\"texts\" fill=\"#2c3e50\" font-family=\"sans-serif\">\n";
    for (const Text& t : d.texts)
        svg += "<text x=\"" + p.x(t.x) + "\" y=\"" + p.y(t.y) + "\" font-size=\"" + p.num(t.height) + "\">" + t.xml
            + "</text>\n";
    return svg + "</g>\n";
}

std::string legendOf(const Picture& p, const Drawing& d, int rows)
{
    std::string svg = "<g class=\"legend\" font-family=\"sans-serif\" font-size=\"" + p.num(kLegendFontPx * p.unit())
        + "\" fill=\"#2c3e50\">\n";
    int row = 0;
    for (const Style& style : kStyles) {
        if (rows == 0 || !has(d, style.layer))
            continue;
        const double x = p.legendX(), y = p.legendY(row++), u = p.unit();
        svg += "<path d=\"M " + p.num(x) + " " + p.num(y) + " H " + p.num(x + kSwatchPx * u) + "\" "
            + strokeOf(p, style) + "/>\n";
        svg += "<text x=\"" + p.num(x + kLabelAtPx * u) + "\" y=\"" + p.num(y + 0.35 * kLegendFontPx * u) + "\">"
            + style.label + "</text>\n";
    }
    return svg + "</g>\n";
}

}  // namespace

std::string svgOf(Drawing& d)
{
    const Box box = keepDrawable(d);
    // A legend only where there are layers to tell apart.
    int rows = 0;
    double widthPx = 0;
    for (const Style& style : kStyles)
        if (has(d, style.layer)) {
            ++rows;
            const double columns = static_cast<double>(std::strlen(style.label));
            widthPx = std::fmax(widthPx, kLabelAtPx + kColumnShare * kLegendFontPx * columns);
        }
    if (rows < 2)
        rows = 0;
    const Picture p(box, rows, widthPx);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + p.header();
    for (const Style& style : kStyles) {
        svg += "<g class=\"" + std::string(style.className) + "\" " + strokeOf(p, style) + ">\n";
        for (const Shape& s : d.shapes)
            if (s.layer == style.layer)
                svg += shapeElement(p, s);
        svg += "</g>\n";
        // Texts lie above the other records and under what changed.
        if (style.layer == Layer::Drawing)
            svg += textsOf(p, d);
    }
    return svg + legendOf(p, d, rows) + "</svg>\n";
}

}  // namespace preview
