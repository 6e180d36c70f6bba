// _sotowa.cpp - the Python module's core over the C library: circles in as an (N, 3) array
// of doubles, read where they lie, the loops and their arcs out as Python objects, made in
// one pass once the engine is done (the GIL released while it works). Arcs and loops are
// named tuples of types made here: subclasses of tuple whose fields are members the
// interpreter reads as fast as a class's slots (a struct sequence's fields cost four times
// as much to read), filled through the CPython API; pybind11 binds the function and holds
// references. At a hundred thousand arcs the cost is the objects made, so an arc's start is
// the tuple of the previous arc's end (the same doubles). The arcs of one circle do not share
// its centre and radius: finding them again misses the cache and costs more than making them.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <structmember.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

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

// A point as a tuple of two floats. Tuples of floats cannot take part in a cycle: untracked
// at once, they cost the garbage collector nothing, during the call or after it.
py::object pointObject(double x, double y)
{
    py::object t = owned(PyTuple_New(2));
    PyTuple_SET_ITEM(t.ptr(), 0, owned(PyFloat_FromDouble(x)).release().ptr());
    PyTuple_SET_ITEM(t.ptr(), 1, owned(PyFloat_FromDouble(y)).release().ptr());
    PyObject_GC_UnTrack(t.ptr());
    return t;
}

py::object indexOrNone(long long index)
{
    return index < 0 ? py::none() : owned(PyLong_FromLongLong(index));
}

bool samePoint(const sotowa_point& a, const sotowa_point& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A new named tuple of type with count fields, each empty until put. Untracked by the
// garbage collector: an arc holds only numbers and tuples of numbers.
py::object namedTuple(PyTypeObject* type, Py_ssize_t count)
{
    PyTupleObject* t = PyObject_GC_NewVar(PyTupleObject, type, count);
    if (t == nullptr)
        throw py::error_already_set();
    for (Py_ssize_t k = 0; k < count; ++k)
        t->ob_item[k] = nullptr;
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(t));
}

// Puts a new reference into a named tuple's field k, or throws on the error that left none
// (the tuple, still incomplete, frees what it holds).
void put(PyObject* tuple, Py_ssize_t k, PyObject* value)
{
    if (value == nullptr)
        throw py::error_already_set();
    PyTuple_SET_ITEM(tuple, k, value);
}

void put(PyObject* tuple, Py_ssize_t k, const py::object& value)
{
    PyTuple_SET_ITEM(tuple, k, value.inc_ref().ptr());
}

// Makes the Python objects of a result's loops and arcs.
class Builder {
public:
    Builder(PyTypeObject* arcType, PyTypeObject* loopType) : arcType_(arcType), loopType_(loopType) {}

    py::list loops(const sotowa_result* result)
    {
        const size_t count = sotowa_loop_count(result);
        auto loops = py::reinterpret_steal<py::list>(owned(PyList_New(static_cast<Py_ssize_t>(count))).release());
        for (size_t k = 0; k < count; ++k)
            PyList_SET_ITEM(loops.ptr(), static_cast<Py_ssize_t>(k), loop(result, k).release().ptr());
        return loops;
    }

private:
    py::object loop(const sotowa_result* result, size_t k)
    {
        const size_t n = sotowa_loop_arc_count(result, k);
        py::object arcs = owned(PyList_New(static_cast<Py_ssize_t>(n)));
        sotowa_arc first{}, previous{};
        py::object firstStart, previousEnd;
        for (size_t j = 0; j < n; ++j) {
            sotowa_arc a;
            sotowa_loop_arc(result, k, j, &a);
            py::object start
                = j > 0 && samePoint(a.start, previous.end) ? previousEnd : pointObject(a.start.x, a.start.y);
            if (j == 0) {
                first = a;
                firstStart = start;
            }
            py::object end = j + 1 == n && samePoint(a.end, first.start) ? firstStart : pointObject(a.end.x, a.end.y);
            PyList_SET_ITEM(arcs.ptr(), static_cast<Py_ssize_t>(j), arcObject(a, start, end).release().ptr());
            previous = a;
            previousEnd = std::move(end);
        }
        py::object loop = namedTuple(loopType_, 5);
        PyObject* o = loop.ptr();
        put(o, 0, arcs);
        put(o, 1, PyFloat_FromDouble(sotowa_loop_area(result, k)));
        put(o, 2, PyBool_FromLong(sotowa_loop_is_hole(result, k)));
        put(o, 3, indexOrNone(sotowa_loop_parent(result, k)));
        put(o, 4, PyBool_FromLong(sotowa_loop_closed(result, k)));
        // A loop holds a list, which a program may change: the collector must see it.
        PyObject_GC_Track(o);
        return loop;
    }

    py::object arcObject(const sotowa_arc& a, const py::object& start, const py::object& end)
    {
        py::object arc = namedTuple(arcType_, 8);
        PyObject* o = arc.ptr();
        put(o, 0, pointObject(a.circle.x, a.circle.y));
        put(o, 1, PyFloat_FromDouble(a.circle.r));
        put(o, 2, PyFloat_FromDouble(a.start_angle));
        put(o, 3, PyFloat_FromDouble(a.end_angle));
        put(o, 4, start);
        put(o, 5, end);
        put(o, 6, indexOrNone(a.source));
        put(o, 7, PyBool_FromLong(a.ccw));
        return arc;
    }

    PyTypeObject* arcType_;
    PyTypeObject* loopType_;
};

py::list outline(PyTypeObject* arcType, PyTypeObject* loopType,
                 py::array_t<double, py::array::c_style | py::array::forcecast> circles, double grow, double round,
                 double shrink)
{
    if (circles.ndim() != 2 || circles.shape(1) != 3)
        throw py::value_error("circles must be (x, y, r) triples");
    sotowa_options options;
    sotowa_options_init(&options);
    options.grow = grow;
    options.round = round;
    options.shrink = shrink;
    Held held;
    int status;
    const auto count = static_cast<size_t>(circles.shape(0));
    {
        py::gil_scoped_release unlocked;
        status = sotowa_outline(reinterpret_cast<const sotowa_circle*>(circles.data()), count, &options, &held.result);
    }
    if (status == SOTOWA_OUT_OF_MEMORY)
        throw std::bad_alloc();
    if (status == SOTOWA_INVALID_ARGUMENT)
        throw py::value_error(sotowa_result_message(held.result));
    if (status != SOTOWA_OK)
        throw std::runtime_error(sotowa_result_message(held.result));
    return Builder(arcType, loopType).loops(held.result);
}
// A field of a named tuple.
struct Field {
    const char* name;
    const char* doc;
};

// The fields of a named tuple type, as its type keeps them: read from __match_args__.
py::tuple fieldsOf(PyObject* self)
{
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(self))).attr("__match_args__");
}

void namedTupleDealloc(PyObject* self)
{
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    for (Py_ssize_t k = 0; k < Py_SIZE(self); ++k)
        Py_XDECREF(PyTuple_GET_ITEM(self, k));
    type->tp_free(self);
    Py_DECREF(type);
}

// "sotowa.Arc(center=(0.0, 0.0), radius=2.0, ...)", as a struct sequence shows itself.
PyObject* namedTupleRepr(PyObject* self)
{
    try {
        py::tuple names = fieldsOf(self);
        std::string text = std::string(Py_TYPE(self)->tp_name) + "(";
        for (Py_ssize_t k = 0; k < Py_SIZE(self); ++k) {
            text += (k > 0 ? ", " : "") + names[k].cast<std::string>() + "=";
            text += py::repr(py::handle(PyTuple_GET_ITEM(self, k))).cast<std::string>();
        }
        return PyUnicode_FromString((text + ")").c_str());
    } catch (py::error_already_set& e) {
        e.restore();
        return nullptr;
    }
}

// Type(sequence), for copy and pickle: a named tuple of exactly its fields.
PyObject* namedTupleNew(PyTypeObject* type, PyObject* args, PyObject* kwargs)
{
    PyObject* sequence = nullptr;
    static const char* const keywords[] = {"sequence", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O", const_cast<char**>(keywords), &sequence))
        return nullptr;
    PyObject* items = PySequence_Tuple(sequence);
    if (items == nullptr)
        return nullptr;
    const Py_ssize_t count = PyObject_Length(PyDict_GetItemString(type->tp_dict, "__match_args__"));
    if (PyTuple_GET_SIZE(items) != count) {
        PyErr_Format(PyExc_TypeError, "%s() takes a sequence of %zd items", type->tp_name, count);
        Py_DECREF(items);
        return nullptr;
    }
    PyObject* self = PyType_GenericAlloc(type, count);
    for (Py_ssize_t k = 0; self != nullptr && k < count; ++k) {
        Py_INCREF(PyTuple_GET_ITEM(items, k));
        PyTuple_SET_ITEM(self, k, PyTuple_GET_ITEM(items, k));
    }
    Py_DECREF(items);
    return self;
}

// A named tuple type: a subclass of tuple whose fields are read-only members of the object,
// read by the interpreter as fast as a slot of a class (a struct sequence's are not).
py::object namedTupleType(const char* name, const char* doc, const std::vector<Field>& fields)
{
    std::vector<PyMemberDef> members;
    py::tuple names(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) {
        const auto offset = static_cast<Py_ssize_t>(offsetof(PyTupleObject, ob_item) + k * sizeof(PyObject*));
        members.push_back({fields[k].name, T_OBJECT_EX, offset, READONLY, fields[k].doc});
        names[k] = py::str(fields[k].name);
    }
    members.push_back({});
    PyType_Slot slots[] = {
        {Py_tp_doc, const_cast<char*>(doc)},
        {Py_tp_members, members.data()},
        {Py_tp_dealloc, reinterpret_cast<void*>(namedTupleDealloc)},
        {Py_tp_repr, reinterpret_cast<void*>(namedTupleRepr)},
        {Py_tp_new, reinterpret_cast<void*>(namedTupleNew)},
        {0, nullptr},
    };
    // The members are copied into the type.
    PyType_Spec spec{name, 0, 0, Py_TPFLAGS_DEFAULT, slots};
    py::object bases = py::make_tuple(py::handle(reinterpret_cast<PyObject*>(&PyTuple_Type)));
    py::object type = owned(PyType_FromSpecWithBases(&spec, bases.ptr()));
    type.attr("__match_args__") = names;
    return type;
}

}  // namespace

PYBIND11_MODULE(_sotowa, m)
{
    m.doc() = "The exact outer envelope of a set of circles (the core of the package sotowa).";
    m.attr("version") = sotowa_version();
    const std::vector<Field> arcFields = {
        {"center", "the centre (x, y) of the arc's circle"},
        {"radius", "the radius of the arc's circle"},
        {"start_angle", "degrees counter-clockwise from the x axis, where the arc begins"},
        {"end_angle", "where it ends: above start_angle for a counter-clockwise arc"},
        {"start", "the point (x, y) where it begins: the end of the arc before it, exactly"},
        {"end", "the point where it ends: the start of the arc after it, exactly"},
        {"source", "the index of its circle among those handed in, or None"},
        {"ccw", "True for a counter-clockwise arc"},
    };
    const std::vector<Field> loopFields = {
        {"arcs", "the arcs in order, each ending where the next begins"},
        {"area", "the signed area enclosed: > 0 for an outline, < 0 for a hole"},
        {"is_hole", "True for a hole (clockwise)"},
        {"parent", "the index in loops of the loop this one lies in directly, or None"},
        {"closed", "True where the last arc ends where the first begins"},
    };
    py::object arcType = namedTupleType("sotowa.Arc", "One arc of a loop.", arcFields);
    py::object loopType = namedTupleType("sotowa.Loop", "A closed chain of arcs: an outline or a hole.", loopFields);
    m.attr("Arc") = arcType;
    m.attr("Loop") = loopType;
    auto* arcs = reinterpret_cast<PyTypeObject*>(arcType.ptr());
    auto* loops = reinterpret_cast<PyTypeObject*>(loopType.ptr());
    // The types live as long as the module, which holds them.
    m.def(
        "outline",
        [arcs, loops](py::array_t<double, py::array::c_style | py::array::forcecast> circles, double grow, double round,
                      double shrink) { return outline(arcs, loops, std::move(circles), grow, round, shrink); },
        py::arg("circles"), py::arg("grow") = 0.0, py::arg("round") = 0.0, py::arg("shrink") = 0.0);
}
