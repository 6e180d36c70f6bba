// exchange_circles.cpp - reads the circles of an exchange file with the filter's own record
// reader, and the envelope records of a filter result.

#include "exchange_circles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "exchange/record.h"

namespace exact {

namespace {

std::vector<std::string_view> splitLines(std::string_view file)
{
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        const std::size_t len = end == std::string_view::npos ? file.size() : end + 1;
        lines.push_back(file.substr(0, len));
        file.remove_prefix(len);
    }
    return lines;
}

std::string_view withoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool isDecimal(std::string_view s)
{
    if (!s.empty() && s.front() == '-')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isHex(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The envelope's own pen records carry a blank before the line end; the trailer's do not.
bool isEnvelopePen(std::string_view line, std::string_view kind)
{
    return line.size() > kind.size() + 1 && line.substr(0, kind.size()) == kind && line.back() == ' '
        && isDecimal(line.substr(kind.size(), line.size() - kind.size() - 1));
}

bool isTrailerLine(std::string_view line)
{
    if (line.substr(0, 4) == "cn0 ")
        return true;
    if (line.size() < 3)
        return false;
    const std::string_view kind = line.substr(0, 2), value = line.substr(2);
    if (kind == "lg" || kind == "ly")
        return isHex(value);
    return (kind == "cn" || kind == "lt" || kind == "lc") && isDecimal(value);
}

// Reads the numbers of an envelope record written with single blanks; false when the
// text is not such a record.
bool parseEnvelopeRecord(std::string_view line, EnvelopeRecord& rec)
{
    std::vector<double> v;
    std::string_view rest = line.substr(3);
    while (true) {
        const std::size_t blank = rest.find(' ');
        const std::string token(rest.substr(0, blank));
        char* end = nullptr;
        const double x = std::strtod(token.c_str(), &end);
        if (token.empty() || *end != '\0' || !std::isfinite(x))
            return false;
        v.push_back(x);
        if (blank == std::string_view::npos)
            break;
        rest.remove_prefix(blank + 1);
    }
    if (v.size() != 3 && v.size() != 7)
        return false;
    rec.x = v[0];
    rec.y = v[1];
    rec.r = v[2];
    rec.whole = v.size() == 3;
    if (!rec.whole) {
        rec.startDegrees = v[3];
        rec.endDegrees = v[4];
    }
    return true;
}

}  // namespace

std::vector<Circle> readCircles(std::string_view exchangeFile)
{
    std::vector<Circle> circles;
    exchange::CircleFields fields;
    for (std::string_view line : splitLines(exchangeFile)) {
        // The record as the filter's stream reads it: CR LF as LF, then the line's first
        // kRecordUnit bytes; the pieces after the first are the rest of the line, never
        // records of their own, so only the first piece can hold a circle.
        std::string text(line);
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.erase(text.size() - 2, 1);
        exchange::Record rec;
        rec.len = std::min(text.size(), kRecordUnit);
        text.copy(rec.text.data(), rec.len);
        rec.text[rec.len] = '\0';
        rec.endsInput = text.size() == rec.len && !rec.ended()
            && line.data() + line.size() == exchangeFile.data() + exchangeFile.size();
        if (exchange::classify(rec.text.data()) != exchange::RecordKind::Circle)
            continue;
        if (exchange::readCircle(rec, fields) == exchange::CircleRead::FullCircle)
            circles.push_back({fields.x, fields.y, fields.r});
    }
    return circles;
}

FilterResult readResult(std::string_view resultFile)
{
    FilterResult result;
    std::vector<std::string_view> lines;
    for (std::string_view line : splitLines(resultFile)) {
        lines.push_back(withoutLineEnd(line));
        if (lines.back().substr(0, 3) == "h# ")
            result.limited = true;
    }
    std::size_t pen = lines.size();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (isEnvelopePen(lines[i], "lc") && isEnvelopePen(lines[i + 1], "lt"))
            pen = i;
    if (pen == lines.size()) {
        result.problem = "no envelope section (no pair of lines \"lc<n> \", \"lt<n> \")";
        return result;
    }
    std::size_t i = pen + 2;
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!line.empty() && line[0] == '#')
            continue;
        if (line.substr(0, 3) != "ci ")
            break;
        EnvelopeRecord rec;
        rec.line = static_cast<int>(i + 1);
        rec.text = std::string(line);
        if (!parseEnvelopeRecord(line, rec)) {
            result.problem = "line " + std::to_string(i + 1) + ": \"" + rec.text + "\" is no circle or arc record";
            return result;
        }
        result.records.push_back(rec);
    }
    for (; i < lines.size(); ++i) {
        if (!isTrailerLine(lines[i])) {
            result.problem = "line " + std::to_string(i + 1) + ": \"" + std::string(lines[i])
                + "\" stands where the trailer belongs";
            return result;
        }
    }
    return result;
}

bool readWholeFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();  // an empty file leaves s failed, and is read all the same
    bytes = s.str();
    return !in.bad();
}

}  // namespace exact
