// svg_test.cpp - runs sotowa-svg on exchange files and reads the SVG it writes back with
// a small XML reader of its own: the document must be well-formed, the circles, arcs and
// texts in it must be where the records put them, with y pointing up in the drawing and
// the drawing's lower-left corner as the origin, each in its layer, and the view must fit
// the drawing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "harness.h"

#ifndef SOTOWA_EXAMPLES_DIR
#define SOTOWA_EXAMPLES_DIR "examples"
#endif
#ifndef SOTOWA_VERSION
#define SOTOWA_VERSION "?"
#endif

namespace {

// ---- A well-formedness checker for the XML subset an SVG file uses.

struct Element {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::string text;    // character data directly inside, references resolved
    std::string parent;  // the class of the enclosing element, or its name without one
};

class XmlReader {
public:
    explicit XmlReader(const std::string& doc) : s_(doc) {}

    // Empty when the document is well-formed; else what is wrong and where.
    std::string read(std::vector<Element>& out)
    {
        if (const std::string e = checkCharacters(); !e.empty())
            return e;
        if (s_.compare(0, 5, "<?xml") == 0) {
            const std::size_t end = s_.find("?>");
            if (end == std::string::npos)
                return "unterminated XML declaration";
            p_ = end + 2;
        }
        skipMisc();
        if (!at('<'))
            return fail("no root element");
        if (!element("", out))
            return error_;
        skipMisc();
        return p_ == s_.size() ? "" : fail("content after the root element");
    }

private:
    bool at(char c) const { return p_ < s_.size() && s_[p_] == c; }
    std::string fail(const std::string& what) { return error_ = what + " at byte " + std::to_string(p_); }

    // Valid UTF-8 and no character XML forbids.
    std::string checkCharacters() const
    {
        for (std::size_t k = 0; k < s_.size();) {
            const unsigned char c = static_cast<unsigned char>(s_[k]);
            const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            if (n == 0 || k + n > s_.size())
                return "bad UTF-8 at byte " + std::to_string(k);
            for (int j = 1; j < n; ++j)
                if ((static_cast<unsigned char>(s_[k + j]) >> 6) != 2)
                    return "bad UTF-8 at byte " + std::to_string(k);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return "control character at byte " + std::to_string(k);
            k += n;
        }
        return "";
    }

    void skipSpace()
    {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_])))
            ++p_;
    }

    bool skipComment()
    {
        if (s_.compare(p_, 4, "<!--") != 0)
            return false;
        const std::size_t end = s_.find("-->", p_ + 4);
        p_ = end == std::string::npos ? s_.size() : end + 3;
        return true;
    }

    void skipMisc()
    {
        do
            skipSpace();
        while (skipComment());
    }

    std::string name()
    {
        const std::size_t start = p_;
        auto ok = [&](char c, bool first) {
            return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'
                || (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'));
        };
        while (p_ < s_.size() && ok(s_[p_], p_ == start))
            ++p_;
        return s_.substr(start, p_ - start);
    }

    // Character data up to the next '<' (or the quote of an attribute), references resolved.
    bool characters(char stop, std::string& out)
    {
        while (p_ < s_.size() && s_[p_] != stop && s_[p_] != '<') {
            if (s_[p_] != '&') {
                out += s_[p_++];
                continue;
            }
            const std::size_t semi = s_.find(';', p_);
            if (semi == std::string::npos) {
                fail("unterminated reference");
                return false;
            }
            const std::string ref = s_.substr(p_ + 1, semi - p_ - 1);
            static const std::map<std::string, std::string> named
                = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
            if (named.count(ref))
                out += named.at(ref);
            else if (ref.size() > 1 && ref[0] == '#'
                     && ref.find_first_not_of(ref[1] == 'x' ? "0123456789abcdefABCDEF" : "0123456789",
                                              ref[1] == 'x' ? 2 : 1)
                         == std::string::npos)
                out += "?";  // a character reference; its code point is not needed here
            else {
                fail("bad reference &" + ref + ";");
                return false;
            }
            p_ = semi + 1;
        }
        return true;
    }

    bool element(const std::string& parent, std::vector<Element>& out)
    {
        ++p_;  // '<'
        Element e;
        e.parent = parent;
        e.name = name();
        if (e.name.empty()) {
            fail("bad element name");
            return false;
        }
        for (;;) {
            skipSpace();
            if (at('/') || at('>'))
                break;
            const std::string attr = name();
            skipSpace();
            if (attr.empty() || !at('=')) {
                fail("bad attribute in <" + e.name + ">");
                return false;
            }
            ++p_;
            skipSpace();
            if (!at('"') && !at('\'')) {
                fail("unquoted attribute " + attr);
                return false;
            }
            const char quote = s_[p_++];
            std::string value;
            if (!characters(quote, value))
                return false;
            if (!at(quote)) {
                fail("'<' in attribute " + attr);
                return false;
            }
            ++p_;
            if (!e.attrs.emplace(attr, value).second) {
                fail("attribute " + attr + " twice");
                return false;
            }
        }
        const std::size_t index = out.size();
        out.push_back(e);
        if (at('/')) {
            ++p_;
            if (!at('>')) {
                fail("bad empty element");
                return false;
            }
            ++p_;
            return true;
        }
        ++p_;  // '>'
        for (;;) {
            std::string text;
            if (!characters('<', text))
                return false;
            out[index].text += text;
            if (p_ >= s_.size()) {
                fail("<" + e.name + "> not closed");
                return false;
            }
            if (skipComment())
                continue;
            if (s_.compare(p_, 2, "</") == 0) {
                p_ += 2;
                if (name() != e.name || !at('>')) {
                    fail("end tag does not match <" + e.name + ">");
                    return false;
                }
                ++p_;
                return true;
            }
            if (!element(e.attrs.count("class") ? e.attrs.at("class") : e.name, out))
                return false;
        }
    }

    const std::string& s_;
    std::size_t p_ = 0;
    std::string error_;
};

// ---- Running the preview.

std::vector<std::string> svgCommand(const std::vector<std::string>& args)
{
    return e2e::previewCommand(args);
}

// Runs the preview on files laid into a fresh directory and reads the SVG back.
struct Preview {
    e2e::Outcome run;
    std::string xmlError;
    std::vector<Element> elements;

    std::vector<Element> in(const std::string& parent) const
    {
        std::vector<Element> found;
        for (const Element& e : elements)
            if (e.parent == parent)
                found.push_back(e);
        return found;
    }
};

Preview preview(const std::map<std::string, std::string>& files, const std::vector<std::string>& args)
{
    e2e::TempDir dir;
    for (const auto& [name, bytes] : files)
        e2e::writeFile(dir.file(name), bytes);
    Preview p;
    p.run = e2e::runCommand(dir.path(), svgCommand(args));
    p.xmlError = XmlReader(p.run.out).read(p.elements);
    return p;
}

std::vector<double> numbers(const std::string& text)
{
    std::vector<double> v;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        if (w.find_first_of("0123456789") != std::string::npos)
            v.push_back(std::stod(w));
    return v;
}

// ---- The drawing of single records.

struct ShapeCase {
    const char* id;
    const char* record;
    const char* element;       // "circle" or "path"
    std::vector<double> want;  // in the drawing: circle: cx cy r; path: x0 y0 r r 0 large sweep x1 y1
    double left, bottom;       // the drawing's lower-left corner
};

// Numbers of the drawing as the picture writes them: from the lower-left corner, y negated.
std::vector<double> inPicture(std::vector<double> v, double left, double bottom)
{
    const std::vector<std::size_t> xs = v.size() == 3 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, 7};
    for (const std::size_t k : xs) {
        v[k] -= left;
        v[k + 1] = bottom - v[k + 1];
    }
    return v;
}

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.id;
}

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, StandWhereTheRecordPutsThemWithYUp)
{
    const ShapeCase& c = GetParam();
    const Preview p = preview({{"in.TXT", std::string(c.record) + "\r\n"}}, {"in.TXT"});
    ASSERT_EQ(p.run.status, 0) << c.id << ": " << p.run.err;
    ASSERT_EQ(p.xmlError, "") << c.id;
    const std::vector<Element> drawn = p.in("drawing");
    ASSERT_EQ(drawn.size(), 1u) << c.id;
    EXPECT_EQ(drawn[0].name, c.element) << c.id;
    const std::vector<double> got = drawn[0].name == "circle"
        ? std::vector<double>{std::stod(drawn[0].attrs.at("cx")), std::stod(drawn[0].attrs.at("cy")),
                              std::stod(drawn[0].attrs.at("r"))}
        : numbers(drawn[0].attrs.at("d"));
    const std::vector<double> want = inPicture(c.want, c.left, c.bottom);
    ASSERT_EQ(got.size(), want.size()) << c.id;
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-3) << c.id << ", value " << k;
}

const double h = 8.660254;  // 10 sin 60

INSTANTIATE_TEST_SUITE_P(
    Records, Shapes,
    testing::Values(ShapeCase{"full circle", "ci 1 2 3", "circle", {1, 2, 3}, -2, -1},
                    ShapeCase{"negative flatness", "ci 1 2 3 0 90 -1 0", "circle", {1, 2, 3}, -2, -1},
                    ShapeCase{"arc of a whole turn", "ci 1 2 3 0 360 1 0", "circle", {1, 2, 3}, -2, -1},
                    // Counter-clockwise in the drawing is the negative sweep once y is flipped.
                    ShapeCase{"large arc", "ci 0 0 10 60 300 1 0", "path", {5, h, 10, 10, 0, 1, 0, 5, -h}, -10, -10},
                    ShapeCase{"arc through 0", "ci 0 0 10 -30 30 1 0", "path", {h, -5, 10, 10, 0, 0, 0, h, 5}, h, -5},
                    ShapeCase{
                        "end below start", "ci 0 0 10 300 60 1 0", "path", {5, -h, 10, 10, 0, 0, 0, 5, h}, 5, -h}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return e2e::testName(info.param.id); });

// Records that the filter reads as arcs without their seven numbers: the trailing blank
// takes "ci 0 0 5 " out of the three-number form. Neither is a circle of the drawing.
TEST(Shapes, RecordsThatAreNoWholeArcAreNotDrawn)
{
    for (const char* record : {"ci 0 0 5 ", "ci 0 0 5 30 60", "ci 0 0  5"}) {
        const Preview p = preview({{"in.TXT", std::string(record) + "\r\n"}}, {"in.TXT"});
        ASSERT_EQ(p.run.status, 0) << record << ": " << p.run.err;
        ASSERT_EQ(p.xmlError, "") << record;
        EXPECT_TRUE(p.in("drawing").empty()) << "\"" << record << "\" is drawn";
    }
}

// A circle line that the filter copies as it was, because a zero byte in it hides the rest
// of its line from the numbers, is no circle of the drawing either.
TEST(Shapes, ACircleLineWithAZeroByteIsNotDrawn)
{
    const Preview p = preview({{"in.TXT", std::string("ci 0 0 5") + '\0' + " 7\r\n"}}, {"in.TXT"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    ASSERT_EQ(p.xmlError, "");
    EXPECT_TRUE(p.in("drawing").empty());
}

// ---- An input and its result.

const char* const kTwoCircles = "ci 0 0 10\r\nci 10 0 10\r\n";
const char* const kTwoCirclesResult
    = "lc20 \r\nlt20 \r\n"
      "ci 0.000000000000 0.000000000000 10.000000000000 60.000000000000 300.000000000000 1.000000 0.000000\r\n"
      "ci 10.000000000000 0.000000000000 10.000000000000 -120.000000000000 120.000000000000 1.000000 0.000000\r\n"
      "lg14\r\nly14\r\nlt20\r\nlc20\r\n";

std::vector<std::string> legendOf(const Preview& p)
{
    std::vector<std::string> labels;
    for (const Element& e : p.in("legend"))
        if (e.name == "text")
            labels.push_back(e.text);
    return labels;
}

TEST(Envelope, IsDrawnBoldOverTheCirclesTakenOutAndEndsAtTheCrossings)
{
    const Preview p = preview({{"in.TXT", kTwoCircles}, {"out.TXT", kTwoCirclesResult}}, {"in.TXT", "out.TXT"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    ASSERT_EQ(p.xmlError, "");
    EXPECT_EQ(p.in("removed").size(), 2u) << "the input's circles, both taken out";
    EXPECT_TRUE(p.in("drawing").empty());
    const std::vector<Element> env = p.in("envelope");
    ASSERT_EQ(env.size(), 2u);
    // Both arcs run between the crossings (5, +-8.66), the first one down the left side; the
    // drawing's lower-left corner is (-10, -10).
    const std::vector<std::vector<double>> want = {{5, h, 10, 10, 0, 1, 0, 5, -h}, {5, -h, 10, 10, 0, 1, 0, 5, h}};
    for (std::size_t a = 0; a < 2; ++a) {
        const std::vector<double> got = numbers(env[a].attrs.at("d")), wanted = inPicture(want[a], -10, -10);
        ASSERT_EQ(got.size(), wanted.size()) << "arc " << a;
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], wanted[k], 1e-3) << "arc " << a << ", value " << k;
    }
    // The view holds the drawing (x 0..30, y 0..20 from the corner) with room around it.
    const std::vector<double> box = numbers(p.elements.at(0).attrs.at("viewBox"));
    ASSERT_EQ(box.size(), 4u);
    EXPECT_LT(box[0], 0);
    EXPECT_LT(box[1], -20);
    EXPECT_GT(box[0] + box[2], 30);
    EXPECT_GT(box[1] + box[3], 0);
    // The envelope is drawn last, on top of what it replaced.
    EXPECT_EQ(p.elements.back().parent, "legend");
    std::size_t removed = 0, envelope = 0;
    for (std::size_t k = 0; k < p.elements.size(); ++k) {
        removed = p.elements[k].parent == "removed" ? k : removed;
        envelope = p.elements[k].parent == "envelope" ? k : envelope;
    }
    EXPECT_LT(removed, envelope);
    EXPECT_EQ(legendOf(p), (std::vector<std::string>{"circles taken out", "envelope"}));
}

// The filter refuses a selection longer than its limit, so it takes no circle out of it.
TEST(Envelope, ASelectionTooLongKeepsItsCircles)
{
    std::string tooLong = kTwoCircles;
    for (int k = 0; k < 50000; ++k)
        tooLong += "h\r\n";
    const Preview p = preview({{"in.TXT", tooLong}, {"out.TXT", kTwoCirclesResult}}, {"in.TXT", "out.TXT"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_EQ(p.in("drawing").size(), 2u);
    EXPECT_TRUE(p.in("removed").empty());
}

// Beyond the default limit of 15 "ci" records the filter copies circles through behind a
// notice; given the -nN of the run the preview takes out what that run took and shows the
// circles it left out as such. A result of other limits is drawn all the same, and told.
struct LimitsCase {
    const char* id;
    std::vector<std::string> runArgs, previewArgs;
    std::size_t envelope, removed, leftOut;
    const char* warning;  // a part of what standard error says, or "" for nothing
};

void PrintTo(const LimitsCase& c, std::ostream* os)
{
    *os << c.id;
}

class Limits : public testing::TestWithParam<LimitsCase> {};

TEST_P(Limits, TheCirclesTakenOutFollowTheLimitsOfTheRun)
{
    const LimitsCase& c = GetParam();
    std::string circles;
    for (int k = 0; k < 17; ++k)
        circles += "ci " + std::to_string(30 * k) + " 0 10\r\n";
    std::vector<std::string> args = c.previewArgs;
    args.insert(args.end(), {"in.TXT", "out.TXT"});
    const Preview p = preview({{"in.TXT", circles}, {"out.TXT", e2e::resultOf(circles, c.runArgs)}}, args);
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    ASSERT_EQ(p.xmlError, "");
    EXPECT_EQ(p.in("removed").size(), c.removed);
    EXPECT_EQ(p.in("leftout").size(), c.leftOut);
    EXPECT_TRUE(p.in("drawing").empty());
    EXPECT_EQ(p.in("envelope").size(), c.envelope) << "the disjoint circles that the run took";
    if (*c.warning == '\0')
        EXPECT_EQ(p.run.err, "");
    else
        EXPECT_NE(p.run.err.find(c.warning), std::string::npos) << p.run.err;
    std::vector<std::string> legend;
    if (c.leftOut > 0)
        legend.push_back("circles left out at a limit");
    legend.insert(legend.end(), {"circles taken out", "envelope"});
    EXPECT_EQ(legendOf(p), legend);
}

constexpr char kHoldsMore[] = "sotowa-svg: the result holds circles that these limits leave out: draw it with -n0";
constexpr char kHoldsFewer[] = "sotowa-svg: the result leaves out circles that these limits take";

INSTANTIATE_TEST_SUITE_P(
    Runs, Limits,
    testing::Values(LimitsCase{"default limits", {}, {}, 15, 15, 2, ""},
                    LimitsCase{"every circle", {"-n0"}, {"-n0"}, 17, 17, 0, ""},
                    LimitsCase{"16 in either case", {"-n16"}, {"-N16"}, 16, 16, 1, ""},
                    LimitsCase{"every circle drawn with the default limits", {"-n0"}, {}, 17, 15, 2, kHoldsMore},
                    LimitsCase{"the default drawn with every circle", {}, {"-n0"}, 15, 17, 0, kHoldsFewer}),
    [](const testing::TestParamInfo<LimitsCase>& info) { return e2e::testName(info.param.id); });

// The legend is read where the picture is shown at half its size: its letters stand at
// least 24 pixels high in the picture.
TEST(Envelope, TheLegendIsLargeEnoughToReadAtHalfSize)
{
    const Preview p = preview({{"in.TXT", kTwoCircles}, {"out.TXT", kTwoCirclesResult}}, {"in.TXT", "out.TXT"});
    ASSERT_EQ(p.xmlError, "");
    const Element& svg = p.elements.at(0);
    const double unit = numbers(svg.attrs.at("viewBox")).at(2) / std::stod(svg.attrs.at("width"));
    const auto legend = std::find_if(p.elements.begin(), p.elements.end(), [](const Element& e) {
        return e.name == "g" && e.attrs.count("class") && e.attrs.at("class") == "legend";
    });
    ASSERT_NE(legend, p.elements.end());
    EXPECT_GE(std::stod(legend->attrs.at("font-size")) / unit, 24);
}

struct SectionCase {
    const char* id;
    const char* file;
    std::size_t bold;
};

void PrintTo(const SectionCase& c, std::ostream* os)
{
    *os << c.id;
}

class Section : public testing::TestWithParam<SectionCase> {};

TEST_P(Section, IsWhatFollowsTheLastPenPairWithBlanks)
{
    const SectionCase& c = GetParam();
    const Preview p = preview({{"in.TXT", c.file}}, {"in.TXT"});
    ASSERT_EQ(p.run.status, 0) << c.id << ": " << p.run.err;
    ASSERT_EQ(p.xmlError, "") << c.id;
    EXPECT_EQ(p.in("envelope").size(), c.bold) << c.id;
    EXPECT_TRUE(p.in("removed").empty()) << c.id << ": a single file has nothing taken out of it";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Section,
    testing::Values(SectionCase{"input", kTwoCircles, 0}, SectionCase{"result", kTwoCirclesResult, 2},
                    SectionCase{"pens without blanks", "lc2\r\nlt1\r\nci 0 0 1\r\n", 0},
                    SectionCase{"colour with blank alone", "lc2 \r\nci 0 0 1\r\nlt1 \r\nci 0 0 2\r\n", 0},
                    SectionCase{"the last pair",
                                "lc2 \r\nlt1 \r\nci 0 0 1\r\nlc3 \r\nlt1 \r\nci 0 0 2\r\nci 0 0 3\r\nlc3\r\n", 2}),
    [](const testing::TestParamInfo<SectionCase>& info) { return e2e::testName(info.param.id); });

// ---- The view.

struct ViewCase {
    const char* id;
    std::string file;
    double extent;  // the drawing's longer side
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.id;
}

std::string circlesAt(double x, double y, double dx, double dy, double r, int n)
{
    std::string s;
    char line[128];
    for (int k = 0; k < n; ++k) {
        std::snprintf(line, sizeof line, "ci %.4f %.4f %g\r\n", x + k * dx, y + k * dy, r);
        s += line;
    }
    return s;
}

class View : public testing::TestWithParam<ViewCase> {};

// The picture is at most 2000 pixels on its longer side with the view in the same aspect,
// the drawing fills the view along its longer side, and no number comes near the drawing's
// own coordinates when they are large.
TEST_P(View, FitsTheDrawingInPixelsWithSmallNumbers)
{
    const ViewCase& c = GetParam();
    const Preview p = preview({{"in.TXT", c.file}}, {"in.TXT"});
    ASSERT_EQ(p.run.status, 0) << c.id << ": " << p.run.err;
    ASSERT_EQ(p.xmlError, "") << c.id;
    const Element& svg = p.elements.at(0);
    const double width = std::stod(svg.attrs.at("width")), height = std::stod(svg.attrs.at("height"));
    EXPECT_LE(std::fmax(width, height), 2000) << c.id;
    EXPECT_GE(std::fmin(width, height), 100) << c.id << ": a sliver";
    const std::vector<double> box = numbers(svg.attrs.at("viewBox"));
    ASSERT_EQ(box.size(), 4u) << c.id;
    EXPECT_NEAR(box[2] / box[3], width / height, 1e-3 * width / height) << c.id << ": the aspect";
    const double longer = std::fmax(box[2], box[3]);
    EXPECT_GT(longer, c.extent) << c.id;
    EXPECT_LT(longer, 1.25 * c.extent) << c.id << ": the drawing does not fill the view";
    const std::string& doc = p.run.out;
    for (std::size_t k = doc.find_first_of("0123456789"); k != std::string::npos;) {
        const std::size_t end = doc.find_first_not_of("0123456789.", k);
        EXPECT_LT(std::stod(doc.substr(k, end - k)), 1e6) << c.id << ": " << doc.substr(k, end - k);
        k = doc.find_first_of("0123456789", end);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, View,
    testing::Values(ViewCase{"tall chain", circlesAt(0, 0, 0, 10, 6, 40), 402},
                    ViewCase{"wide chain", circlesAt(0, 0, 10, 0, 6, 40), 402},
                    ViewCase{"tiny", circlesAt(0, 0, 0.0015, 0, 0.001, 2), 0.0035},
                    ViewCase{"site coordinates", circlesAt(1e7, 2e7, 21, 12, 8, 3) + "ch 10000000 20000000 3 0 \"A\r\n",
                             58},
                    ViewCase{"a text alone", "ch -5 -5 3 0 \"ABCD\r\n", 6},
                    // Too far out for a view that holds them: left out, the rest drawn.
                    ViewCase{"circles at 1e308", "ci -1e308 0 1\r\nci 1e308 0 1\r\nci 0 0 5\r\n", 10}),
    [](const testing::TestParamInfo<ViewCase>& info) { return e2e::testName(info.param.id); });

// ---- Texts.

struct TextCase {
    const char* id;
    std::string file;
    std::string text;  // as the SVG's reader sees it, UTF-8
    double size;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.id;
}

class Texts : public testing::TestWithParam<TextCase> {};

TEST_P(Texts, AreWrittenAsWellFormedUtf8)
{
    const TextCase& c = GetParam();
    // The circle puts the drawing's lower-left corner at (-1, -1).
    const Preview p = preview({{"in.TXT", "ci 0 0 1\r\n" + c.file}}, {"in.TXT"});
    ASSERT_EQ(p.run.status, 0) << c.id << ": " << p.run.err;
    ASSERT_EQ(p.xmlError, "") << c.id << ": " << e2e::visible(p.run.out);
    const std::vector<Element> texts = p.in("texts");
    ASSERT_EQ(texts.size(), 1u) << c.id;
    EXPECT_EQ(texts[0].text, c.text) << c.id;
    EXPECT_NEAR(std::stod(texts[0].attrs.at("x")), 1.5 + 1, 1e-9) << c.id;
    EXPECT_NEAR(std::stod(texts[0].attrs.at("y")), -1 - 2.5, 1e-9) << c.id;
    EXPECT_NEAR(std::stod(texts[0].attrs.at("font-size")), c.size, 1e-9) << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Records, Texts,
    testing::Values(TextCase{"ascii and markup", "ch 1.5 2.5 3 0 \"A<&>\"B\r\n", "A<&>\"B", 2.5},
                    // \x90\xDA\x89\x7E is "接円", \xB6 a half-width katakana, \x81\x60 the wave dash.
                    TextCase{"code page 932", "cn0 4 5 1 1\r\nch 1.5 2.5 3 0 \"\x90\xDA\x89\x7E \xB6\x81\x60\r\n",
                             "\xE6\x8E\xA5\xE5\x86\x86 \xEF\xBD\xB6\xEF\xBD\x9E", 5},
                    TextCase{"bytes XML cannot hold", "ch 1.5 2.5 3 0 \"a\x01\x7F\x81\r\n", "a\\x01\x7F\\x81", 2.5},
                    TextCase{"longer than a record",
                             "hch 1 2 3 4 5 6 7 8 9 10\r\ncn3\r\nch 1.5 2.5 3 0 \"" + std::string(300, 'x') + "\r\n",
                             std::string(300, 'x'), 3}),
    [](const testing::TestParamInfo<TextCase>& info) { return e2e::testName(info.param.id); });

double viewWidth(const std::string& file)
{
    const Preview p = preview({{"in.TXT", file}}, {"in.TXT"});
    EXPECT_EQ(p.xmlError, "");
    const std::vector<double> box = numbers(p.elements.at(0).attrs.at("viewBox"));
    return box.size() == 4 ? box[2] : 0;
}

// A text as wide as its characters are on the screen: a full-width character counts two
// columns, a half-width katakana one, however many bytes either takes in UTF-8.
TEST(Texts, AreAsWideAsTheirDisplayWidth)
{
    const double ascii = viewWidth("ch 0 0 3 0 \"ABCDEFGHABCDEFGH\r\n");
    EXPECT_NEAR(viewWidth("ch 0 0 3 0 \"\x90\xDA\x89\x7E\x90\xDA\x89\x7E\x90\xDA\x89\x7E\x90\xDA\x89\x7E\r\n"), ascii,
                1e-6 * ascii);
    EXPECT_NEAR(viewWidth("ch 0 0 3 0 \"" + std::string(16, '\xB6') + "\r\n"), ascii, 1e-6 * ascii);
}

// ---- Input from standard input, failures, and the files left alone.

TEST(Input, FromStandardInputIsDrawnAsFromAPath)
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.TXT"), kTwoCircles);
    const e2e::Outcome byPath = e2e::runCommand(dir.path(), svgCommand({"in.TXT"}));
    std::vector<std::string> viaStdin = {"/bin/sh", "-c", "exec \"$@\" < in.TXT", "sh"};
    for (const std::string& w : svgCommand({}))
        viaStdin.push_back(w);
    const e2e::Outcome piped = e2e::runCommand(dir.path(), viaStdin);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, byPath.out);
    EXPECT_NE(piped.out.find("<circle"), std::string::npos);
}

struct FailureCase {
    const char* id;
    std::vector<std::string> args;
    int status;
    const char* message;  // a part of what standard error must say
    // Where Windows says otherwise: it refuses to open a directory that Linux opens and
    // then fails to read.
    const char* windowsMessage = nullptr;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.id;
}

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, AreToldAndWriteNothing)
{
    const FailureCase& c = GetParam();
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.TXT"), kTwoCircles);
    e2e::writeFile(dir.file("out.TXT"), kTwoCirclesResult);
    mkdir(dir.file("folder").c_str(), 0700);
    const auto before = e2e::snapshot(dir.path());
    const e2e::Outcome r = e2e::runCommand(dir.path(), svgCommand(c.args));
    EXPECT_EQ(r.status, c.status) << c.id;
    const char* message = e2e::underEmulator() && c.windowsMessage != nullptr ? c.windowsMessage : c.message;
    EXPECT_NE(r.err.find(message), std::string::npos) << c.id << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.id;
    EXPECT_EQ(e2e::snapshot(dir.path()), before) << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Failures,
    testing::Values(FailureCase{"missing input", {"nothing.TXT"}, 1, "cannot open nothing.TXT"},
                    FailureCase{"missing result", {"in.TXT", "nothing.TXT"}, 1, "cannot open nothing.TXT"},
                    FailureCase{"unreadable input", {"folder"}, 1, "cannot read folder", "cannot open folder"},
                    FailureCase{"result without envelope", {"in.TXT", "in.TXT"}, 1, "in.TXT holds no envelope"},
                    FailureCase{"three files", {"in.TXT", "out.TXT", "in.TXT"}, 2, "more than two files\nusage"},
                    FailureCase{"an option", {"-x"}, 2, "usage"},
                    FailureCase{"an unknown option", {"-x", "in.TXT"}, 2, "sotowa-svg: unknown option -x\nusage"},
                    // Taken for a file's name, the option would be a file that cannot be opened.
                    FailureCase{"an option behind the input", {"in.TXT", "-n0"}, 2, "-n0 stands behind a file"},
                    FailureCase{"an option behind both files",
                                {"in.TXT", "out.TXT", "-n0"},
                                2,
                                "-n0 stands behind a file: options come first\nusage"},
                    // Standard input is the null device: an empty picture would say nothing.
                    FailureCase{"nothing to draw", {}, 2, "sotowa-svg: standard input holds nothing to draw"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return e2e::testName(info.param.id); });

TEST(Input, HelpAndVersionAreAnsweredOnStandardOutput)
{
    e2e::TempDir dir;
    const e2e::Outcome help = e2e::runCommand(dir.path(), svgCommand({"--help"}));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: sotowa-svg", 0), 0u) << help.out;
    const e2e::Outcome version = e2e::runCommand(dir.path(), svgCommand({"--version"}));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "sotowa-svg " SOTOWA_VERSION "\n");
    EXPECT_TRUE(e2e::snapshot(dir.path()).empty());
}

// The answer and the drawing alike: what cannot be written is told, with status 1.
TEST(Input, OutputThatCannotBeWrittenIsTold)
{
    if (e2e::underEmulator())
        GTEST_SKIP() << "standard output is put on /dev/full through the native POSIX file system";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"in.TXT"}, {"in.TXT", "out.TXT"}}) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.TXT"), kTwoCircles);
        e2e::writeFile(dir.file("out.TXT"), kTwoCirclesResult);
        const e2e::Outcome r = e2e::runCommand(dir.path(), svgCommand(args), e2e::outputOnAFullDevice());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err.rfind("sotowa-svg: cannot write to standard output: ", 0), 0u) << args[0] << ": " << r.err;
    }
}

TEST(Input, FilesAreLeftAsTheyWere)
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.TXT"), kTwoCircles);
    e2e::writeFile(dir.file("out.TXT"), kTwoCirclesResult);
    const auto before = e2e::snapshot(dir.path());
    const e2e::Outcome r = e2e::runCommand(dir.path(), svgCommand({"in.TXT", "out.TXT"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e2e::snapshot(dir.path()), before);
}

// ---- The bundled examples: every envelope record bold, every circle that the result
// does not copy taken out, every text drawn.

std::size_t countLines(const std::string& bytes, const std::string& prefix, std::size_t from = 0)
{
    std::size_t n = 0;
    std::istringstream in(bytes.substr(from));
    for (std::string line; std::getline(in, line);)
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

TEST(Examples, AreDrawnWithTheirEnvelopes)
{
    const std::vector<std::string> names = e2e::exchangeExamples(SOTOWA_EXAMPLES_DIR);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const std::string dir = std::string(SOTOWA_EXAMPLES_DIR) + "/" + name;
        const std::string input = e2e::readFile(dir + "/ROV_TEMP.TXT"), result = e2e::readFile(dir + "/result.TXT");
        const Preview p = preview({{"in.TXT", input}, {"out.TXT", result}}, {"in.TXT", "out.TXT"});
        ASSERT_EQ(p.run.status, 0) << "example " << name << ": " << p.run.err;
        ASSERT_EQ(p.xmlError, "") << "example " << name;
        // The envelope: the "ci" records behind the result's pen pair.
        const std::size_t pens = result.rfind(" \r\nlt");
        ASSERT_NE(pens, std::string::npos) << "example " << name;
        EXPECT_EQ(p.in("envelope").size(), countLines(result, "ci", pens)) << "example " << name;
        const std::size_t circles = countLines(input, "ci"), copied = countLines(result.substr(0, pens), "ci");
        const std::size_t leftOut = countLines(result.substr(0, pens), "h# ");
        EXPECT_EQ(p.in("removed").size(), circles - copied) << "example " << name;
        EXPECT_EQ(p.in("leftout").size(), leftOut) << "example " << name;
        EXPECT_EQ(p.in("drawing").size(), copied - leftOut) << "example " << name;
        EXPECT_EQ(p.run.err, "") << "example " << name;
        EXPECT_EQ(p.in("texts").size(), countLines(input, "ch")) << "example " << name;
    }
}

}  // namespace
