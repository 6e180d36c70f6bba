// records.cpp - the record unit and the CR LF of the host's lines, over the stream's buffer.

#include "exchange/records.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace exchange {

bool RecordReader::read(Record& r)
{
    std::size_t n = 0;
    while (n < kRecordUnit) {
        const std::string_view buffered = in_.buffered();
        if (buffered.empty())
            break;
        const char* p = buffered.data();
        const std::size_t left = buffered.size();
        const std::size_t room = std::min(left, kRecordUnit - n);
        // A CR LF pair is one line feed and a CR on its own an ordinary byte, so only the
        // line feed is looked for, one byte past the record's room: a CR in its last place
        // and the LF behind it still end the line there.
        if (const void* lf = std::memchr(p, '\n', std::min(left, room + 1))) {
            const auto k = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            const bool pair = k > 0 && p[k - 1] == '\r';
            if (pair || k < room) {
                const std::size_t bytes = pair ? k - 1 : k;
                std::memcpy(r.text.data() + n, p, bytes);
                n += bytes;
                r.text[n++] = '\n';
                in_.take(k + 1);
                break;
            }
        }
        // No line end within reach. A CR at the end of the buffer is judged once the next
        // byte is known: the pair may straddle a refill.
        const bool crAtEnd = room == left && p[room - 1] == '\r';
        const std::size_t bytes = crAtEnd ? room - 1 : room;
        std::memcpy(r.text.data() + n, p, bytes);
        n += bytes;
        in_.take(room);
        if (crAtEnd) {
            const std::string_view next = in_.buffered();
            if (!next.empty() && next[0] == '\n') {
                in_.take(1);
                r.text[n++] = '\n';
                break;
            }
            r.text[n++] = '\r';
        }
    }
    r.text[n] = '\0';
    r.len = n;
    if (n == 0)
        return false;
    // Whether a full record without a line end is followed by more of its line is known
    // only from the next byte, which the next record reads from the buffer anyway.
    r.endsInput = r.text[n - 1] != '\n' && in_.buffered().empty();
    ++records_;
    return true;
}

}  // namespace exchange
