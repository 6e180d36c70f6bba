/* sotowa.h - the exact outer envelope of a set of circles, from C or C++.
 *
 * Circles go in as an array of (x, y, r); what comes back is an opaque result that holds
 * the envelope as loops of circular arcs: outlines counter-clockwise, holes clockwise, each
 * loop knowing the loop it lies in. Every function returns a status or a value; nothing is
 * thrown, and nothing is kept between calls but the results you hold.
 *
 *     sotowa_circle circles[] = {{0, 0, 2}, {3, 0, 2}};
 *     sotowa_result* result = NULL;
 *     if (sotowa_outline(circles, 2, NULL, &result) != SOTOWA_OK)
 *         fprintf(stderr, "%s\n", sotowa_result_message(result));
 *     sotowa_result_free(result);
 *
 * The reference is docs/library.md. C99 and C++. */
#ifndef SOTOWA_H
#define SOTOWA_H

#include <stddef.h>

/* SOTOWA_VERSION "MAJOR.MINOR", SOTOWA_VERSION_MAJOR, _MINOR, _PATCH and SOTOWA_VERSION_NUMBER
 * (MAJOR * 10000 + MINOR * 100 + PATCH, growing with every release). */
#include "sotowa_version.h"

#if defined(_WIN32) && defined(SOTOWA_SHARED_BUILD)
#define SOTOWA_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(SOTOWA_STATIC)
#define SOTOWA_API __declspec(dllimport)
#elif defined(__GNUC__)
#define SOTOWA_API __attribute__((visibility("default")))
#else
#define SOTOWA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a call returns. */
enum sotowa_status {
    SOTOWA_OK = 0,
    SOTOWA_INVALID_ARGUMENT = 1, /* a circle or an option that the envelope cannot take */
    SOTOWA_OUT_OF_MEMORY = 2,
    SOTOWA_INTERNAL_ERROR = 3
};

typedef struct sotowa_circle {
    double x, y, r;
} sotowa_circle;

typedef struct sotowa_point {
    double x, y;
} sotowa_point;

/* The options of a call. Set them up with sotowa_options_init, which fills in size and
 * every default, then change what you need: a later version adds fields at the end, and
 * size tells it how many of them your program knows. */
typedef struct sotowa_options {
    size_t size; /* sizeof(sotowa_options) as the caller was compiled */
    double grow; /* every circle of radius > 0 grown by this distance first, >= 0; 0 by default */
    /* Since 1.2. The region the grown discs cover, grown by round and shrunk by round + shrink:
     * round >= 0 turns every inner corner into an arc of that radius (and fills what a disc
     * of that radius cannot reach into), shrink >= 0 moves the outline inward by it. Their
     * arcs about corners run clockwise. 0 by default. */
    double round;
    double shrink;
} sotowa_options;

/* The envelope, or the reason there is none. Opaque: read it with the functions below. */
typedef struct sotowa_result sotowa_result;

/* The library's version, "MAJOR.MINOR", as built (SOTOWA_VERSION is the header's). */
SOTOWA_API const char* sotowa_version(void);

/* Fills in size and the defaults of the first size bytes of *options. */
SOTOWA_API void sotowa_options_init_size(sotowa_options* options, size_t size);
/* The same for the fields of 1.0 and 1.1 alone (size and grow): the call that programs built
 * against those headers make, with their smaller struct. Built against this header, the name
 * is the macro below, which hands over the struct's size as this header has it. */
SOTOWA_API void sotowa_options_init(sotowa_options* options);
#define sotowa_options_init(options) sotowa_options_init_size((options), sizeof *(options))

/* The outer envelope of count circles. options may be NULL (the defaults). A circle of
 * radius 0 or below takes no part; identical circles count once, the first standing for
 * them. Any x, y or r that is not finite or is beyond 1e15 in size is refused with
 * SOTOWA_INVALID_ARGUMENT, as is a grow, round or shrink below 0 or beyond 1e15.
 *
 * *result is set in every case but SOTOWA_OUT_OF_MEMORY, where it may be NULL: on success
 * to the envelope, on failure to a result that tells why (sotowa_result_message). Free it
 * with sotowa_result_free either way. */
SOTOWA_API int sotowa_outline(const sotowa_circle* circles, size_t count, const sotowa_options* options,
                              sotowa_result** result);

/* Frees a result; NULL is allowed. */
SOTOWA_API void sotowa_result_free(sotowa_result* result);

/* The status of the call that made the result (SOTOWA_OUT_OF_MEMORY for NULL). */
SOTOWA_API int sotowa_result_status(const sotowa_result* result);
/* Why the call failed, naming the circle by its index ("circle 7: r is not a finite
 * number"); "" on success. Valid as long as the result is. Never NULL. */
SOTOWA_API const char* sotowa_result_message(const sotowa_result* result);
/* The index of the circle the call refused, or -1. */
SOTOWA_API long long sotowa_result_circle(const sotowa_result* result);

/* The loops, ordered by the first circle (lowest index) of each. An index out of range reads
 * as 0, or -1 for the indices, never as undefined behaviour. */
SOTOWA_API size_t sotowa_loop_count(const sotowa_result* result);
SOTOWA_API size_t sotowa_loop_arc_count(const sotowa_result* result, size_t loop);
/* The signed area enclosed: > 0 for an outline (counter-clockwise), < 0 for a hole. */
SOTOWA_API double sotowa_loop_area(const sotowa_result* result, size_t loop);
SOTOWA_API int sotowa_loop_is_hole(const sotowa_result* result, size_t loop);
/* 1 where the last arc ends where the first begins: always, but where rounding broke a chain. */
SOTOWA_API int sotowa_loop_closed(const sotowa_result* result, size_t loop);
/* The index of the loop it lies in directly (a hole's outline, an outline's hole), or -1. */
SOTOWA_API long long sotowa_loop_parent(const sotowa_result* result, size_t loop);

/* One arc of a loop, in the loop's order: each ends where the next begins. */
typedef struct sotowa_arc {
    sotowa_circle circle;
    /* Degrees, counter-clockwise from the positive x axis, from start to end in the arc's
     * direction: start < end for a counter-clockwise arc; a whole circle is 0 to 360. */
    double start_angle, end_angle;
    /* Its end points in its direction of travel: an arc's end is the next one's start, the
     * same doubles; a whole circle starts and ends at its point of angle 0. */
    sotowa_point start, end;
    int ccw;          /* 1 counter-clockwise, 0 clockwise */
    long long source; /* the circle's index in the array handed in, or -1 */
} sotowa_arc;

/* Fills *arc; returns SOTOWA_OK, or SOTOWA_INVALID_ARGUMENT where there is no such arc. */
SOTOWA_API int sotowa_loop_arc(const sotowa_result* result, size_t loop, size_t index, sotowa_arc* arc);

#ifdef __cplusplus
}
#endif

#endif /* SOTOWA_H */
