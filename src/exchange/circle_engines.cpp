// circle_engines.cpp - each engine's envelope section.

#include "exchange/circle_engines.h"

#include "envelope/outline.h"
#include "exchange/envelope_section.h"

namespace exchange {

void StoredEnvelope::writeEnvelope(io::Stream& out, const Attributes& attributes, const Settings& settings,
                                   FilterEvents* events)
{
    // The qualification is needed: inside this member the plain name would find the member itself,
    // which hides the namespace's function of the same name.
    exchange::writeEnvelope(out, envelope_.entries(), attributes, settings, events);
}

void LiftedOutline::writeEnvelope(io::Stream& out, const Attributes& attributes, const Settings& settings,
                                  FilterEvents* events)
{
    // The outline is worked out afresh from the circles at each call, so the settings passed here
    // shape it.
    writeOutline(out, envelope::outlineOf(circles_, settings.outline), attributes, settings, events);
}

}  // namespace exchange
