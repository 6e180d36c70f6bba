// notices.cpp - the texts of the console notices.

#include "run/notices.h"

#include "io/format.h"
#include "run/context.h"

namespace run {

void writeLeftOutNotice(io::Stream& errors, const exchange::RecordFilter::LeftOut& leftOut,
                        const exchange::Settings& settings)
{
    if (leftOut.circles == 0)
        return;
    // Any limit other than Pieces is reported as circle records, so both choices below must follow
    // this one flag.
    const bool pieces = leftOut.limit == exchange::RecordFilter::Limit::Pieces;
    // One circle gives "1 circle left out", two give "2 circles left out".
    io::putf(errors, "sotowa: %d circle%s left out of the envelope at the limit of %d %s; -n0 takes them all\n",
             leftOut.circles, leftOut.circles == 1 ? "" : "s",
             pieces ? settings.limits.maxEntries : settings.maxCircleRecords,
             pieces ? "stored circle pieces" : "circle records");
}

void writeTooLongNotice(io::Stream& errors)
{
    // The closing words hold because refuseOverLimit calls this only after the scratch file has
    // closed, and returns without reaching copyBack.
    io::putf(errors,
             "sotowa: %s has more than %u records (a long line counts once for every %u bytes); nothing was changed\n",
             kExchangeName, kLineLimit, static_cast<unsigned>(kRecordUnit));
}

}  // namespace run
