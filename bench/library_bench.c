/* library_bench.c - the C library's call timed: library_bench RUNS < circles ("x y r" lines).
 * Each run calls sotowa_outline and reads every field of every loop and arc, as a program that
 * uses the answer does; prints the best run's seconds and the number of arcs. */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <sotowa.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    size_t count = 0, room = 1024, arcs = 0;
    sotowa_circle* circles = (sotowa_circle*)malloc(room * sizeof *circles);
    int runs = argc > 1 ? atoi(argv[1]) : 5, run;
    double best = 1e300, sink = 0;
    while (circles != NULL
           && scanf("%lf %lf %lf", &circles[count].x, &circles[count].y, &circles[count].r) == 3)
        if (++count == room)
            circles = (sotowa_circle*)realloc(circles, (room *= 2) * sizeof *circles);
    if (circles == NULL)
        return 1;
    for (run = 0; run < runs; ++run) {
        sotowa_result* result = NULL;
        size_t loop, k;
        const double t0 = now();
        if (sotowa_outline(circles, count, NULL, &result) != SOTOWA_OK) {
            fprintf(stderr, "library_bench: %s\n", sotowa_result_message(result));
            return 1;
        }
        arcs = 0;
        for (loop = 0; loop < sotowa_loop_count(result); ++loop) {
            sink += sotowa_loop_area(result, loop) + (double)sotowa_loop_parent(result, loop)
                + sotowa_loop_closed(result, loop) + sotowa_loop_is_hole(result, loop);
            for (k = 0; k < sotowa_loop_arc_count(result, loop); ++k) {
                sotowa_arc a;
                sotowa_loop_arc(result, loop, k, &a);
                sink += a.circle.x + a.circle.y + a.circle.r + a.start_angle + a.end_angle + a.start.x
                    + a.start.y + a.end.x + a.end.y + a.ccw + (double)a.source;
                ++arcs;
            }
        }
        sotowa_result_free(result);
        if (now() - t0 < best)
            best = now() - t0;
    }
    printf("%.6f %lu %d\n", best, (unsigned long)arcs, sink != 0);
    return 0;
}
