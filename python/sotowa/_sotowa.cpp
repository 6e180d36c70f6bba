// _sotowa.cpp - the Python module's core over the C library: circles in as an (N, 3) array
// of doubles, the loops and their arcs out as Python objects, made once per call.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

#include "capi/sotowa.h"

namespace py = pybind11;

namespace {

struct Arc {
    sotowa_arc a;
};

struct Loop {
    py::list arcs;
    double area = 0;
    bool closed = true, hole = false;
    py::object parent;
};

// A result freed however the call ends.
struct Held {
    sotowa_result* result = nullptr;
    ~Held() { sotowa_result_free(result); }
};

py::list outline(py::array_t<double, py::array::c_style | py::array::forcecast> circles, double grow)
{
    if (circles.ndim() != 2 || circles.shape(1) != 3)
        throw py::value_error("circles must be (x, y, r) triples");
    sotowa_options options;
    sotowa_options_init(&options);
    options.grow = grow;
    Held held;
    int status;
    {
        py::gil_scoped_release unlocked;
        status = sotowa_outline(reinterpret_cast<const sotowa_circle*>(circles.data()),
                                static_cast<size_t>(circles.shape(0)), &options, &held.result);
    }
    if (status == SOTOWA_OUT_OF_MEMORY)
        throw std::bad_alloc();
    if (status == SOTOWA_INVALID_ARGUMENT)
        throw py::value_error(sotowa_result_message(held.result));
    if (status != SOTOWA_OK)
        throw std::runtime_error(sotowa_result_message(held.result));
    const size_t count = sotowa_loop_count(held.result);
    py::list loops(count);
    for (size_t k = 0; k < count; ++k) {
        Loop loop;
        const size_t arcs = sotowa_loop_arc_count(held.result, k);
        loop.arcs = py::list(arcs);
        for (size_t j = 0; j < arcs; ++j) {
            Arc arc;
            sotowa_loop_arc(held.result, k, j, &arc.a);
            loop.arcs[j] = py::cast(arc);
        }
        loop.area = sotowa_loop_area(held.result, k);
        loop.closed = sotowa_loop_closed(held.result, k) != 0;
        loop.hole = sotowa_loop_is_hole(held.result, k) != 0;
        const long long parent = sotowa_loop_parent(held.result, k);
        loop.parent = parent < 0 ? py::none() : py::object(py::int_(parent));
        loops[k] = py::cast(std::move(loop));
    }
    return loops;
}

py::tuple pair(double x, double y)
{
    return py::make_tuple(x, y);
}

}  // namespace

PYBIND11_MODULE(_sotowa, m)
{
    m.doc() = "The exact outer envelope of a set of circles (the core of the package sotowa).";
    m.attr("version") = sotowa_version();
    py::class_<Arc>(m, "Arc", "One arc of a loop: each ends where the next begins.")
        .def_property_readonly("center", [](const Arc& a) { return pair(a.a.circle.x, a.a.circle.y); })
        .def_property_readonly("radius", [](const Arc& a) { return a.a.circle.r; })
        .def_property_readonly("start_angle", [](const Arc& a) { return a.a.start_angle; })
        .def_property_readonly("end_angle", [](const Arc& a) { return a.a.end_angle; })
        .def_property_readonly("start", [](const Arc& a) { return pair(a.a.start.x, a.a.start.y); })
        .def_property_readonly("end", [](const Arc& a) { return pair(a.a.end.x, a.a.end.y); })
        .def_property_readonly("ccw", [](const Arc& a) { return a.a.ccw != 0; })
        .def_property_readonly(
            "source", [](const Arc& a) { return a.a.source < 0 ? py::none() : py::object(py::int_(a.a.source)); })
        .def("__repr__", [](const Arc& a) {
            return "Arc(center=(" + std::to_string(a.a.circle.x) + ", " + std::to_string(a.a.circle.y)
                + "), radius=" + std::to_string(a.a.circle.r) + ", " + std::to_string(a.a.start_angle) + " to "
                + std::to_string(a.a.end_angle) + ")";
        });
    py::class_<Loop>(m, "Loop", "A closed chain of arcs: an outline (counter-clockwise) or a hole (clockwise).")
        .def_readonly("arcs", &Loop::arcs)
        .def_readonly("area", &Loop::area)
        .def_readonly("closed", &Loop::closed)
        .def_readonly("is_hole", &Loop::hole)
        .def_readonly("parent", &Loop::parent)
        .def("__repr__", [](const Loop& l) {
            return std::string(l.hole ? "Loop(hole, " : "Loop(outline, ") + std::to_string(py::len(l.arcs))
                + " arcs, area=" + std::to_string(l.area) + ")";
        });
    m.def("outline", &outline, py::arg("circles"), py::arg("grow") = 0.0);
}
