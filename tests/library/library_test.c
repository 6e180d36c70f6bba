/* library_test.c - the C library as a C program uses it: compiled with -std=c99 -pedantic
 * against the installed header and library. Prints one line per failed check and exits 1. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <sotowa.h>

static int failures = 0;

#define CHECK(condition)                                                     \
    do {                                                                     \
        if (!(condition)) {                                                  \
            printf("library_test.c:%d: failed: %s\n", __LINE__, #condition); \
            ++failures;                                                      \
        }                                                                    \
    } while (0)

/* Each refused input: its circles, the index named, and the words of the message. */
static void refusals(void)
{
    struct {
        sotowa_circle circles[3];
        double grow, round, shrink;
        long long circle;
        const char* message;
    } cases[] = {
        {{{0, 0, 1}, {NAN, 0, 1}, {0, 0, 1}}, 0, 0, 0, 1, "circle 1: x is not a finite number"},
        {{{0, 0, 1}, {0, 0, 1}, {0, INFINITY, 1}}, 0, 0, 0, 2, "circle 2: y is not a finite number"},
        {{{0, 0, -INFINITY}, {0, 0, 1}, {0, 0, 1}}, 0, 0, 0, 0, "circle 0: r is not a finite number"},
        {{{0, 0, 1}, {1e16, 0, 1}, {0, 0, 1}}, 0, 0, 0, 1, "circle 1: x is beyond 1e15 in size"},
        {{{0, 0, 1}, {0, 0, 1}, {0, 0, -2e15}}, 0, 0, 0, 2, "circle 2: r is beyond 1e15 in size"},
        {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, -1, 0, 0, -1, "grow must be a distance from 0 to 1e15"},
        {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, NAN, 0, 0, -1, "grow must be a distance from 0 to 1e15"},
        {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, 0, -1, 0, -1, "round must be a distance from 0 to 1e15"},
        {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, 0, 0, 2e15, -1, "shrink must be a distance from 0 to 1e15"},
    };
    size_t k;
    for (k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        sotowa_options options;
        sotowa_result* result = NULL;
        sotowa_options_init(&options);
        options.grow = cases[k].grow;
        options.round = cases[k].round;
        options.shrink = cases[k].shrink;
        CHECK(sotowa_outline(cases[k].circles, 3, &options, &result) == SOTOWA_INVALID_ARGUMENT);
        CHECK(sotowa_result_status(result) == SOTOWA_INVALID_ARGUMENT);
        CHECK(sotowa_result_circle(result) == cases[k].circle);
        CHECK(strcmp(sotowa_result_message(result), cases[k].message) == 0);
        CHECK(sotowa_loop_count(result) == 0);
        sotowa_result_free(result);
    }
    /* The bound itself is taken. */
    {
        const sotowa_circle at_bound[] = {{1e15, -1e15, 1e15}};
        sotowa_result* result = NULL;
        CHECK(sotowa_outline(at_bound, 1, NULL, &result) == SOTOWA_OK);
        CHECK(strcmp(sotowa_result_message(result), "") == 0 && sotowa_result_circle(result) == -1);
        sotowa_result_free(result);
    }
    CHECK(sotowa_outline(NULL, 0, NULL, NULL) == SOTOWA_INVALID_ARGUMENT);
    sotowa_result_free(NULL);
}

/* Two crossing circles, a radius of 0 and a negative one that take no part: one loop of two
 * arcs, each ending where the other begins, the same doubles. */
static void two_circles(void)
{
    const sotowa_circle circles[] = {{5, 5, 0}, {0, 0, 2}, {9, 9, -1}, {3, 0, 2}};
    sotowa_result* result = NULL;
    sotowa_arc a, b;
    CHECK(sotowa_outline(circles, 4, NULL, &result) == SOTOWA_OK);
    CHECK(sotowa_loop_count(result) == 1);
    CHECK(sotowa_loop_arc_count(result, 0) == 2);
    CHECK(sotowa_loop_closed(result, 0) && !sotowa_loop_is_hole(result, 0) && sotowa_loop_parent(result, 0) == -1);
    CHECK(sotowa_loop_arc(result, 0, 0, &a) == SOTOWA_OK && sotowa_loop_arc(result, 0, 1, &b) == SOTOWA_OK);
    CHECK(a.source == 1 && b.source == 3 && a.ccw && b.ccw);
    CHECK(a.circle.x == 0 && a.circle.r == 2 && b.circle.x == 3);
    CHECK(a.start_angle < a.end_angle && b.start_angle < b.end_angle);
    CHECK(fabs(a.end_angle - (360 - acos(0.75) * 180 / 3.141592653589793)) < 1e-9);
    CHECK(memcmp(&a.end, &b.start, sizeof a.end) == 0 && memcmp(&b.end, &a.start, sizeof a.end) == 0);
    CHECK(fabs(a.end.x - 1.5) < 1e-12 && a.end.y < 0);
    /* The lens counted once: two discs of area 4 pi less their overlap. */
    {
        const double t = acos(0.75), lens = 2 * (4 * t - 1.5 * 2 * sin(t));
        CHECK(fabs(sotowa_loop_area(result, 0) - (8 * 3.141592653589793 - lens)) < 1e-9);
    }
    /* Indices out of range read as nothing. */
    CHECK(sotowa_loop_arc(result, 0, 2, &a) == SOTOWA_INVALID_ARGUMENT);
    CHECK(sotowa_loop_arc(result, 1, 0, &a) == SOTOWA_INVALID_ARGUMENT);
    CHECK(sotowa_loop_arc_count(result, 1) == 0 && sotowa_loop_parent(result, 7) == -1);
    sotowa_result_free(result);
}

/* Six circles on a ring leave a hole inside their outline; grown, they close it. */
static void ring(void)
{
    sotowa_circle circles[6];
    sotowa_result* result = NULL;
    sotowa_options options;
    sotowa_arc whole;
    int k;
    for (k = 0; k < 6; ++k) {
        circles[k].x = 10 * cos(k * 3.141592653589793 / 3);
        circles[k].y = 10 * sin(k * 3.141592653589793 / 3);
        circles[k].r = 6;
    }
    CHECK(sotowa_outline(circles, 6, NULL, &result) == SOTOWA_OK);
    CHECK(sotowa_loop_count(result) == 2);
    {
        const size_t hole = sotowa_loop_is_hole(result, 0) ? 0 : 1;
        CHECK(sotowa_loop_is_hole(result, hole) && !sotowa_loop_is_hole(result, 1 - hole));
        CHECK(sotowa_loop_area(result, hole) < 0 && sotowa_loop_area(result, 1 - hole) > 0);
        CHECK(sotowa_loop_parent(result, hole) == (long long)(1 - hole) && sotowa_loop_parent(result, 1 - hole) == -1);
    }
    sotowa_result_free(result);

    sotowa_options_init(&options);
    options.grow = 5;
    CHECK(sotowa_outline(circles, 6, &options, &result) == SOTOWA_OK);
    CHECK(sotowa_loop_count(result) == 1);
    sotowa_result_free(result);
    /* A caller compiled before grow existed: its options are the defaults. */
    options.size = sizeof options.size;
    CHECK(sotowa_outline(circles, 6, &options, &result) == SOTOWA_OK);
    CHECK(sotowa_loop_count(result) == 2);
    sotowa_result_free(result);

    /* A lone circle: whole, 0 to 360, starting and ending at its point of angle 0. */
    CHECK(sotowa_outline(circles, 1, NULL, &result) == SOTOWA_OK);
    CHECK(sotowa_loop_arc(result, 0, 0, &whole) == SOTOWA_OK);
    CHECK(whole.start_angle == 0 && whole.end_angle == 360 && whole.start.x == 16 && whole.end.x == 16);
    sotowa_result_free(result);
}

/* The 1.1 options: a size and grow, nothing after them. */
typedef struct {
    size_t size;
    double grow;
} options_before_offsets;

/* Two circles 1.5 apart rounded by 0.5: the two corners of their lens become clockwise arcs
 * of radius 0.5 without a source, between the circles' own arcs. A program built before the
 * offsets, whose struct ends at grow, gets the plain envelope, and the init it calls writes
 * nothing beyond its struct. */
static void offsets(void)
{
    const sotowa_circle circles[] = {{0, 0, 1}, {1.5, 0, 1}};
    sotowa_options options;
    sotowa_result* result = NULL;
    sotowa_arc arc;
    size_t k, corners = 0;
    sotowa_options_init(&options);
    CHECK(options.size == sizeof options && options.round == 0 && options.shrink == 0);
    options.round = 0.5;
    CHECK(sotowa_outline(circles, 2, &options, &result) == SOTOWA_OK);
    CHECK(sotowa_loop_count(result) == 1 && sotowa_loop_arc_count(result, 0) == 4);
    for (k = 0; k < sotowa_loop_arc_count(result, 0); ++k) {
        CHECK(sotowa_loop_arc(result, 0, k, &arc) == SOTOWA_OK);
        if (arc.source == -1) {
            ++corners;
            CHECK(!arc.ccw && arc.circle.r == 0.5 && arc.start_angle > arc.end_angle);
        } else {
            CHECK(arc.ccw && arc.circle.r == 1 && arc.start_angle < arc.end_angle);
        }
    }
    CHECK(corners == 2);
    sotowa_result_free(result);
    {
        struct {
            options_before_offsets options;
            double after[2];
        } old;
        old.after[0] = old.after[1] = 7;
        (sotowa_options_init)((sotowa_options*)&old.options);
        CHECK(old.options.size == sizeof old.options && old.options.grow == 0);
        CHECK(old.after[0] == 7 && old.after[1] == 7);
        /* What lies behind the struct is no option of its caller's. */
        CHECK(sotowa_outline(circles, 2, (const sotowa_options*)&old.options, &result) == SOTOWA_OK);
        CHECK(sotowa_loop_arc_count(result, 0) == 2);
        sotowa_result_free(result);
    }
}

int main(void)
{
    CHECK(strcmp(sotowa_version(), SOTOWA_VERSION) == 0);
    CHECK(SOTOWA_VERSION_NUMBER == SOTOWA_VERSION_MAJOR * 10000 + SOTOWA_VERSION_MINOR * 100 + SOTOWA_VERSION_PATCH);
    refusals();
    two_circles();
    ring();
    offsets();
    if (failures == 0)
        printf("library_test: every check passed\n");
    return failures == 0 ? 0 : 1;
}
