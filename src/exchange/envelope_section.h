// envelope_section.h - the envelope in the result: a pen colour and a line type record, then
// one record for every visible arc, as the engine decides them.
#pragma once

#include <span>
#include <string_view>

#include "envelope/entry.h"
#include "envelope/outline.h"
#include "exchange/attributes.h"
#include "exchange/filter_events.h"
#include "exchange/settings.h"
#include "io/stream.h"

namespace exchange {

// The envelope's pen records carry a blank before the line end, the trailer's do not: a
// reader of the result finds where the envelope begins by it.
void writePen(io::Stream& out, int colour);
void writeLineType(io::Stream& out, int type);
// Whether two lines of a result, one behind the other and each ending in LF, are the pen
// colour and line type records that writePen and writeLineType begin the envelope with.
bool beginsEnvelope(std::string_view pen, std::string_view lineType);

void writeEnvelope(io::Stream& out, std::span<const envelope::Entry> entries, const Attributes& attributes,
                   const Settings& settings, FilterEvents* events = nullptr);
// The lifted envelope: the outline's arcs, loop by loop.
void writeOutline(io::Stream& out, const envelope::Outline& outline, const Attributes& attributes,
                  const Settings& settings, FilterEvents* events = nullptr);

}  // namespace exchange
