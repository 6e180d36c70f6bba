/* outline.c - the envelope of circles read from standard input, one arc a line.
 *
 * Reads lines "x y r" (numbers as strtod reads them) and writes, loop by loop, one line per arc: "LOOP X Y R START END",
 * LOOP the loop's index, X Y R the arc's circle, START and END its angles in degrees,
 * counter-clockwise from START to END (a whole circle is 0 360). The numbers are written
 * in the fewest digits that read back as the same double.
 *
 *     cc -std=c99 outline.c $(pkg-config --cflags --libs sotowa) -o outline
 *     printf '0 0 2\n3 0 2\n' | ./outline
 */
#if defined(_WIN32) && !defined(__USE_MINGW_ANSI_STDIO)
/* MinGW's own printf, not msvcrt's: msvcrt writes exponents of three digits. */
#define __USE_MINGW_ANSI_STDIO 1
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sotowa.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

/* v in the fewest significant digits that read back as v: positional from 1e-4 up to below
 * 1e16, with an exponent beyond ("1e+16", "2.5e-07"). */
static void put_number(double v)
{
    char text[40], digits[20];
    int precision, exponent, length, k;
    const char* mantissa;
    if (v == 0) {
        fputs("0", stdout);
        return;
    }
    for (precision = 1; precision < 17; ++precision) {
        snprintf(text, sizeof text, "%.*e", precision - 1, v);
        if (strtod(text, NULL) == v)
            break;
    }
    snprintf(text, sizeof text, "%.*e", precision - 1, v);
    exponent = atoi(strchr(text, 'e') + 1);
    if (exponent < -4 || exponent >= 16) {
        fputs(text, stdout);
        return;
    }
    /* The significant digits alone: "-1.25e+02" gives "125". */
    mantissa = text[0] == '-' ? text + 1 : text;
    length = 0;
    for (; *mantissa != 'e'; ++mantissa)
        if (*mantissa != '.')
            digits[length++] = *mantissa;
    if (v < 0)
        putchar('-');
    if (exponent < 0) {
        fputs("0.", stdout);
        for (k = -1; k > exponent; --k)
            putchar('0');
        fwrite(digits, 1, (size_t)length, stdout);
        return;
    }
    for (k = 0; k <= exponent; ++k)
        putchar(k < length ? digits[k] : '0');
    if (length > exponent + 1) {
        putchar('.');
        fwrite(digits + exponent + 1, 1, (size_t)(length - exponent - 1), stdout);
    }
}

/* Reads a number at *at and moves past it; 0 where there is none. */
static int read_number(char** at, double* v)
{
    char* end;
    *v = strtod(*at, &end);
    if (end == *at)
        return 0;
    *at = end;
    return 1;
}

static int at_end(const char* at)
{
    while (*at == ' ' || *at == '\t' || *at == '\r')
        ++at;
    return *at == '\n' || *at == '\0';
}

int main(void)
{
    size_t count = 0, room = 0;
    sotowa_circle* circles = NULL;
    sotowa_circle c;
    char line[256];
    unsigned long lines = 0;
    sotowa_result* result = NULL;
    size_t loop, k;
    int status;

#ifdef _WIN32
    /* Lines end in LF on Windows too: the same bytes as on Linux. */
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    while (fgets(line, sizeof line, stdin) != NULL) {
        char* at = line;
        ++lines;
        if (!read_number(&at, &c.x) || !read_number(&at, &c.y) || !read_number(&at, &c.r) || !at_end(at)) {
            fprintf(stderr, "outline: line %lu is no \"x y r\"\n", lines);
            free(circles);
            return 1;
        }
        if (count == room) {
            sotowa_circle* more;
            room = room ? 2 * room : 256;
            more = (sotowa_circle*)realloc(circles, room * sizeof *circles);
            if (more == NULL) {
                fputs("outline: out of memory\n", stderr);
                free(circles);
                return 1;
            }
            circles = more;
        }
        circles[count++] = c;
    }
    if (ferror(stdin)) {
        fputs("outline: cannot read standard input\n", stderr);
        free(circles);
        return 1;
    }

    status = sotowa_outline(circles, count, NULL, &result);
    free(circles);
    if (status != SOTOWA_OK) {
        fprintf(stderr, "outline: %s\n", sotowa_result_message(result));
        sotowa_result_free(result);
        return 1;
    }
    for (loop = 0; loop < sotowa_loop_count(result); ++loop) {
        for (k = 0; k < sotowa_loop_arc_count(result, loop); ++k) {
            sotowa_arc arc;
            sotowa_loop_arc(result, loop, k, &arc);
            printf("%lu ", (unsigned long)loop);
            put_number(arc.circle.x);
            putchar(' ');
            put_number(arc.circle.y);
            putchar(' ');
            put_number(arc.circle.r);
            putchar(' ');
            /* A clockwise arc runs from its start down to its end: written counter-clockwise. */
            put_number(arc.ccw ? arc.start_angle : arc.end_angle);
            putchar(' ');
            put_number(arc.ccw ? arc.end_angle : arc.start_angle);
            putchar('\n');
        }
    }
    sotowa_result_free(result);
    return fflush(stdout) == 0 ? 0 : 1;
}
