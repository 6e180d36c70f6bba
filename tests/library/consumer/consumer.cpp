// consumer.cpp - sotowa.h from C++: two crossing circles make one loop of two arcs.
#include <cstdio>

#include <sotowa.h>

int main()
{
    const sotowa_circle circles[] = {{0, 0, 2}, {3, 0, 2}};
    sotowa_result* result = nullptr;
    const int status = sotowa_outline(circles, 2, nullptr, &result);
    const bool right = status == SOTOWA_OK && sotowa_loop_count(result) == 1 && sotowa_loop_arc_count(result, 0) == 2;
    std::printf("%s %s\n", sotowa_version(), right ? "one loop of two arcs" : sotowa_result_message(result));
    sotowa_result_free(result);
    return right ? 0 : 1;
}
