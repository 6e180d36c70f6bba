// tagger.cpp - group pairs from the lines of a DXF.

#include "dxf/tagger.h"

namespace dxf {

Tagger::Read Tagger::next(Tag& tag)
{
    Line code;
    if (!lines_.next(code))
        return Read::End;
    tag.line = lastLine_ = code.number;
    tag.begin = code.begin;
    // A byte order mark before the first line, as some programs write one.
    if (code.number == 1 && code.text.substr(0, 3) == "\xEF\xBB\xBF")
        code.text.remove_prefix(3);
    if (code.cut || !readGroupCode(code.text, tag.code)) {
        fault_ = code.number == 1
            ? Fault{1, "not a DXF file: it does not begin with a group code"}
            : Fault{code.number,
                    "the group code \"" + std::string(trimmed(code.text.substr(0, 40))) + "\" is no integer"};
        return Read::Fault;
    }
    if (!lines_.next(tag.value)) {
        fault_
            = Fault{code.number, "the file ends after group code " + std::to_string(tag.code) + ", before its value"};
        return Read::Fault;
    }
    return Read::Pair;
}

std::uint64_t Tagger::skipToEnd()
{
    Line rest;
    while (lines_.next(rest)) {}
    return lines_.offset();
}

}  // namespace dxf
