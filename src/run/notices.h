// notices.h - the console lines that tell the user what the result alone would not show
// them: circles that stayed out of the envelope, and a selection refused for its length.
// The host shows neither record of the result, so each is said once more on standard error.
#pragma once

#include "exchange/filter.h"
#include "exchange/settings.h"
#include "io/stream.h"

namespace run {

// Nothing when every circle took part.
void writeLeftOutNotice(io::Stream& errors, const exchange::RecordFilter::LeftOut& leftOut,
                        const exchange::Settings& settings);
void writeTooLongNotice(io::Stream& errors);

}  // namespace run
