// outline.cpp - the C library: checks the circles handed in, calls the engine, and keeps its
// answer in the opaque result for the readers of sotowa.h. No exception leaves a function.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "capi/sotowa.h"
#include "envelope/offset.h"
#include "sotowa_limits.h"

// Carries a set of circles across a C boundary to the envelope engine and holds the answer until
// the caller frees it. sotowa_outline allocates the result and hands it to work(), which settles
// the options, has takeCircles check and grow the circles, and stores the engine's outline; a
// refusal leaves a status and message there instead. The readers then copy single values out of
// that stored outline, going through loopAt to reach a loop. A refused or failed call still leaves
// a result to free, unless the result itself could not be made.
struct sotowa_result {
    int status = SOTOWA_OK;
    std::string message;
    // The index of the refused circle, or -1 when the status has no single circle behind it.
    long long circle = -1;
    envelope::Outline outline;
};

namespace {

// Why a number cannot take part, or nothing where it can.
std::string refusalOf(double v)
{
    // Must come before the size test: a NaN compares false with everything and would pass that
    // one.
    if (!std::isfinite(v))
        return "is not a finite number";
    if (std::fabs(v) > kLargestCircleNumber)
        return "is beyond " + boundText(kLargestCircleNumber) + " in size";
    return "";
}

void refuse(sotowa_result& result, int status, std::string message, long long circle = -1)
{
    result.status = status;
    result.message = std::move(message);
    result.circle = circle;
}

// The circles as the engine takes them, grown; false (and the result told why) where one is
// refused.
bool takeCircles(const sotowa_circle* circles, std::size_t count, double grow, std::vector<envelope::Circle>& taken,
                 sotowa_result& result)
{
    // A count beyond what a vector can hold throws std::length_error here, before any circle is
    // read, and sotowa_outline reports it as an internal error.
    taken.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const sotowa_circle& c = circles[k];
        for (const auto& [name, value] : {std::pair{"x", c.x}, std::pair{"y", c.y}, std::pair{"r", c.r}}) {
            if (const std::string why = refusalOf(value); !why.empty()) {
                // The first bad number ends the check, in the order x, y, r. A NaN radius in the
                // third circle gives "circle 2: r is not a finite number" and the index 2.
                refuse(result, SOTOWA_INVALID_ARGUMENT, "circle " + std::to_string(k) + ": " + name + " " + why,
                       static_cast<long long>(k));
                return false;
            }
        }
        // Only a positive radius grows: with a grow of 0.5, a radius of 2 becomes 2.5, while 0 and
        // -2 go to the engine as they are.
        taken.push_back({c.x, c.y, c.r > 0 ? c.r + grow : c.r});
    }
    return true;
}

void work(const sotowa_circle* circles, std::size_t count, const sotowa_options* options, sotowa_result& result)
{
    sotowa_options o;
    sotowa_options_init(&o);
    // Of a caller's options only the fields its size covers are read.
    if (options != nullptr) {
        if (options->size >= offsetof(sotowa_options, grow) + sizeof o.grow)
            o.grow = options->grow;
        if (options->size >= offsetof(sotowa_options, round) + sizeof o.round)
            o.round = options->round;
        if (options->size >= offsetof(sotowa_options, shrink) + sizeof o.shrink)
            o.shrink = options->shrink;
    }
    // A null pointer with a count of 0 is an empty set, not an error.
    if (circles == nullptr && count > 0)
        return refuse(result, SOTOWA_INVALID_ARGUMENT, "no circles given for a count of " + std::to_string(count));
    for (const auto& [name, value] :
         {std::pair{"grow", o.grow}, std::pair{"round", o.round}, std::pair{"shrink", o.shrink}})
        if (!std::isfinite(value) || value < 0 || value > kLargestCircleNumber)
            return refuse(result, SOTOWA_INVALID_ARGUMENT,
                          std::string(name) + " must be a distance from 0 to " + boundText(kLargestCircleNumber));
    std::vector<envelope::Circle> taken;
    // grow is already in the radii, so the engine gets only round and shrink. After a refusal the
    // outline stays empty and the loop count is 0.
    if (takeCircles(circles, count, o.grow, taken, result))
        result.outline = envelope::offsetOutlineOf(taken, {o.round, o.shrink});
}

const envelope::Loop* loopAt(const sotowa_result* result, std::size_t loop)
{
    if (result == nullptr || loop >= result->outline.loops.size())
        return nullptr;
    return &result->outline.loops[loop];
}

}  // namespace

extern "C" {

const char* sotowa_version(void)
{
    return SOTOWA_VERSION;
}

void sotowa_options_init_size(sotowa_options* options, size_t size)
{
    if (options == nullptr)
        return;
    // A field is set only where the caller's struct holds all of it.
    const auto holds = [size](std::size_t offset, std::size_t bytes) { return size >= offset + bytes; };
    // The recorded size never exceeds this library's own struct, even if the caller's is larger. A
    // size too small for this field leaves it unwritten.
    if (holds(offsetof(sotowa_options, size), sizeof options->size))
        options->size = std::min(size, sizeof *options);
    if (holds(offsetof(sotowa_options, grow), sizeof options->grow))
        options->grow = 0;
    if (holds(offsetof(sotowa_options, round), sizeof options->round))
        options->round = 0;
    if (holds(offsetof(sotowa_options, shrink), sizeof options->shrink))
        options->shrink = 0;
}

// The function of the headers before 1.2, whose struct ended with grow.
void(sotowa_options_init)(sotowa_options* options)
{
    // The size recorded here ends at grow, so work() never reads round or shrink from such a
    // struct.
    sotowa_options_init_size(options, offsetof(sotowa_options, grow) + sizeof options->grow);
}

int sotowa_outline(const sotowa_circle* circles, size_t count, const sotowa_options* options, sotowa_result** result)
{
    if (result == nullptr)
        return SOTOWA_INVALID_ARGUMENT;
    *result = new (std::nothrow) sotowa_result;
    // The caller's pointer is null now, which the readers accept: the status reads as out of
    // memory and the loop count as 0.
    if (*result == nullptr)
        return SOTOWA_OUT_OF_MEMORY;
    sotowa_result& r = **result;
    try {
        work(circles, count, options, r);
    } catch (const std::bad_alloc&) {
        // Drops whatever was stored. The message is not set, since sotowa_result_message has fixed
        // texts for both of these statuses and a new string might fail to allocate.
        r.outline = {};
        r.status = SOTOWA_OUT_OF_MEMORY;
        r.circle = -1;
    } catch (...) {
        r.outline = {};
        r.status = SOTOWA_INTERNAL_ERROR;
        r.circle = -1;
    }
    return r.status;
}

void sotowa_result_free(sotowa_result* result)
{
    delete result;
}

int sotowa_result_status(const sotowa_result* result)
{
    return result == nullptr ? SOTOWA_OUT_OF_MEMORY : result->status;
}

const char* sotowa_result_message(const sotowa_result* result)
{
    // The messages of the two failures that may leave no room for a text of their own.
    const int status = sotowa_result_status(result);
    if (status == SOTOWA_OUT_OF_MEMORY)
        return "out of memory";
    if (status == SOTOWA_INTERNAL_ERROR)
        return "internal error";
    // A null result has returned above as out of memory. The text belongs to the result and goes
    // with it; after a success it is empty.
    return result->message.c_str();
}

long long sotowa_result_circle(const sotowa_result* result)
{
    return result == nullptr ? -1 : result->circle;
}

size_t sotowa_loop_count(const sotowa_result* result)
{
    return result == nullptr ? 0 : result->outline.loops.size();
}

size_t sotowa_loop_arc_count(const sotowa_result* result, size_t loop)
{
    const envelope::Loop* l = loopAt(result, loop);
    return l == nullptr ? 0 : l->arcs.size();
}

double sotowa_loop_area(const sotowa_result* result, size_t loop)
{
    const envelope::Loop* l = loopAt(result, loop);
    return l == nullptr ? 0 : l->area;
}

int sotowa_loop_is_hole(const sotowa_result* result, size_t loop)
{
    const envelope::Loop* l = loopAt(result, loop);
    return l != nullptr && l->hole();
}

int sotowa_loop_closed(const sotowa_result* result, size_t loop)
{
    const envelope::Loop* l = loopAt(result, loop);
    return l != nullptr && l->closed;
}

long long sotowa_loop_parent(const sotowa_result* result, size_t loop)
{
    const envelope::Loop* l = loopAt(result, loop);
    // Tests whether there is a parent, not its value: loop 0 is a valid parent.
    return l == nullptr || !l->parent ? -1 : static_cast<long long>(*l->parent);
}

int sotowa_loop_arc(const sotowa_result* result, size_t loop, size_t index, sotowa_arc* arc)
{
    const envelope::Loop* l = loopAt(result, loop);
    if (l == nullptr || index >= l->arcs.size() || arc == nullptr)
        return SOTOWA_INVALID_ARGUMENT;
    const envelope::OutlineArc& a = l->arcs[index];
    arc->circle = {a.circle.x, a.circle.y, a.circle.r};
    // A whole circle is given as 0 to 360, whatever its stored angles.
    const double from = a.arc.whole() ? 0 : a.arc.start, to = a.arc.whole() ? 360 : a.arc.end;
    // A clockwise arc has its angles swapped: stored 30 to 90, it reads as 90 to 30. The end
    // points below are copied without a swap.
    arc->start_angle = a.ccw ? from : to;
    arc->end_angle = a.ccw ? to : from;
    arc->start = {a.start.x, a.start.y};
    arc->end = {a.end.x, a.end.y};
    arc->ccw = a.ccw;
    arc->source = a.source ? static_cast<long long>(*a.source) : -1;
    return SOTOWA_OK;
}

}  // extern "C"
