// envelope_section.h - the envelope in the result: a pen colour and a line type record, then
// one record for every visible arc, as the engine decides them.
#pragma once

#include <span>

#include "envelope/entry.h"
#include "envelope/outline.h"
#include "exchange/attributes.h"
#include "exchange/settings.h"
#include "exchange/trace.h"
#include "io/stream.h"

namespace exchange {

// The envelope's pen records carry a blank before the line end, the trailer's do not: a
// reader of the result finds where the envelope begins by it.
void writePen(io::Stream& out, int colour);
void writeLineType(io::Stream& out, int type);

void writeEnvelope(io::Stream& out, std::span<const envelope::Entry> entries, const Attributes& attributes,
                   const Settings& settings, TraceWriter& trace);
// The lifted envelope: the outline's arcs, loop by loop.
void writeOutline(io::Stream& out, const envelope::Outline& outline, const Attributes& attributes,
                  const Settings& settings, TraceWriter& trace);

}  // namespace exchange
