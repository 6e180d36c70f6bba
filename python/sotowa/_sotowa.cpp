// _sotowa.cpp - the Python module's core over the C library: circles in as an (N, 3) array
// of doubles, the loops and their arcs out as Python objects, made once per call. Arcs and
// loops are struct sequences (named tuples made in C): made and read at a fraction of the
// cost of a class of pybind11's, which matters at a hundred thousand arcs.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <stdexcept>

#include "capi/sotowa.h"

namespace py = pybind11;

namespace {

// A result freed however the call ends.
struct Held {
    sotowa_result* result = nullptr;
    ~Held() { sotowa_result_free(result); }
};

// A new reference, or the error already set by Python turned into an exception.
py::object owned(PyObject* o)
{
    if (o == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(o);
}

PyObject* pair(double x, double y)
{
    py::object t = owned(PyTuple_New(2));
    PyTuple_SET_ITEM(t.ptr(), 0, owned(PyFloat_FromDouble(x)).release().ptr());
    PyTuple_SET_ITEM(t.ptr(), 1, owned(PyFloat_FromDouble(y)).release().ptr());
    return t.release().ptr();
}

PyObject* indexOrNone(long long index)
{
    return index < 0 ? py::none().release().ptr() : PyLong_FromLongLong(index);
}

py::object arcObject(PyTypeObject* type, const sotowa_arc& a)
{
    py::object arc = owned(PyStructSequence_New(type));
    PyObject* o = arc.ptr();
    PyStructSequence_SetItem(o, 0, pair(a.circle.x, a.circle.y));
    PyStructSequence_SetItem(o, 1, PyFloat_FromDouble(a.circle.r));
    PyStructSequence_SetItem(o, 2, PyFloat_FromDouble(a.start_angle));
    PyStructSequence_SetItem(o, 3, PyFloat_FromDouble(a.end_angle));
    PyStructSequence_SetItem(o, 4, pair(a.start.x, a.start.y));
    PyStructSequence_SetItem(o, 5, pair(a.end.x, a.end.y));
    PyStructSequence_SetItem(o, 6, indexOrNone(a.source));
    PyStructSequence_SetItem(o, 7, PyBool_FromLong(a.ccw));
    for (Py_ssize_t k = 0; k < 8; ++k)
        if (PyStructSequence_GetItem(o, k) == nullptr)
            throw py::error_already_set();
    return arc;
}

py::list outline(PyTypeObject* arcType, PyTypeObject* loopType,
                 py::array_t<double, py::array::c_style | py::array::forcecast> circles, double grow)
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
        const size_t n = sotowa_loop_arc_count(held.result, k);
        py::list arcs(n);
        for (size_t j = 0; j < n; ++j) {
            sotowa_arc a;
            sotowa_loop_arc(held.result, k, j, &a);
            arcs[j] = arcObject(arcType, a);
        }
        py::object loop = owned(PyStructSequence_New(loopType));
        PyObject* o = loop.ptr();
        PyStructSequence_SetItem(o, 0, arcs.release().ptr());
        PyStructSequence_SetItem(o, 1, PyFloat_FromDouble(sotowa_loop_area(held.result, k)));
        PyStructSequence_SetItem(o, 2, PyBool_FromLong(sotowa_loop_is_hole(held.result, k)));
        PyStructSequence_SetItem(o, 3, indexOrNone(sotowa_loop_parent(held.result, k)));
        PyStructSequence_SetItem(o, 4, PyBool_FromLong(sotowa_loop_closed(held.result, k)));
        if (PyStructSequence_GetItem(o, 1) == nullptr || PyStructSequence_GetItem(o, 3) == nullptr)
            throw py::error_already_set();
        loops[k] = std::move(loop);
    }
    return loops;
}

// A struct sequence type of the fields given, each with its documentation.
py::object structType(const char* name, const char* doc, PyStructSequence_Field* fields, int count)
{
    PyStructSequence_Desc desc{name, doc, fields, count};
    return owned(reinterpret_cast<PyObject*>(PyStructSequence_NewType(&desc)));
}

}  // namespace

PYBIND11_MODULE(_sotowa, m)
{
    m.doc() = "The exact outer envelope of a set of circles (the core of the package sotowa).";
    m.attr("version") = sotowa_version();
    PyStructSequence_Field arcFields[] = {
        {"center", "the centre (x, y) of the arc's circle"},
        {"radius", "the radius of the arc's circle"},
        {"start_angle", "degrees counter-clockwise from the x axis, where the arc begins"},
        {"end_angle", "where it ends: above start_angle for a counter-clockwise arc"},
        {"start", "the point (x, y) where it begins: the end of the arc before it, exactly"},
        {"end", "the point where it ends: the start of the arc after it, exactly"},
        {"source", "the index of its circle among those handed in, or None"},
        {"ccw", "True for a counter-clockwise arc"},
        {nullptr, nullptr},
    };
    PyStructSequence_Field loopFields[] = {
        {"arcs", "the arcs in order, each ending where the next begins"},
        {"area", "the signed area enclosed: > 0 for an outline, < 0 for a hole"},
        {"is_hole", "True for a hole (clockwise)"},
        {"parent", "the index in loops of the loop this one lies in directly, or None"},
        {"closed", "True where the last arc ends where the first begins"},
        {nullptr, nullptr},
    };
    py::object arcType = structType("sotowa.Arc", "One arc of a loop.", arcFields, 8);
    py::object loopType = structType("sotowa.Loop", "A closed chain of arcs: an outline or a hole.", loopFields, 5);
    m.attr("Arc") = arcType;
    m.attr("Loop") = loopType;
    auto* arcs = reinterpret_cast<PyTypeObject*>(arcType.ptr());
    auto* loops = reinterpret_cast<PyTypeObject*>(loopType.ptr());
    // The types live as long as the module, which holds them.
    m.def(
        "outline",
        [arcs, loops](py::array_t<double, py::array::c_style | py::array::forcecast> circles, double grow) {
            return outline(arcs, loops, std::move(circles), grow);
        },
        py::arg("circles"), py::arg("grow") = 0.0);
}
