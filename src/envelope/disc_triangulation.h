// disc_triangulation.h - the regular triangulation the outline builds of its discs, in as
// little memory as CGAL's structure allows: it holds every disc of a large drawing at once
// and is the largest thing a run makes.
//
// A vertex is a disc's weighted centre, its face, its number among the discs (of the narrowest
// type that numbers them all) and whether it is hidden: 40 bytes. A face is its three vertices
// and three neighbours, 48 bytes: CGAL's face of a regular triangulation adds a list of the
// hidden vertices that lie in it (80 bytes in all), which it keeps so that a removal can bring
// them back, and its structure's face a mark that only other triangulations' insertions set.
// The outline only inserts, and a disc hidden once stays hidden, for the power cells only
// shrink as discs come; so its faces keep no such list, and no mark.
#pragma once

#include <CGAL/Regular_triangulation_2.h>
#include <CGAL/Regular_triangulation_vertex_base_2.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_face_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include "envelope/power_predicates.h"

namespace envelope {

// The hidden vertices of a face as the triangulation hands them over: dropped. It has the
// calls of the list the triangulation keeps there, and is always empty; nothing it is given is
// ever asked for again, as no vertex is removed.
template <typename VertexHandle> struct NoHiddenVertices {
    using value_type = VertexHandle;
    using iterator = VertexHandle*;
    using const_iterator = const VertexHandle*;

    iterator begin() { return nullptr; }
    iterator end() { return nullptr; }
    bool empty() const { return true; }
    std::size_t size() const { return 0; }
    void clear() {}
    void push_back(const VertexHandle&) {}
    void pop_back() {}
    void pop_front() {}
    void remove(const VertexHandle&) {}
    void splice(iterator, NoHiddenVertices&) {}
    VertexHandle front() const { return VertexHandle(); }
    VertexHandle back() const { return VertexHandle(); }
};

// A face of the triangulation's structure: its three vertices and three neighbours, and no
// more (the calls of CGAL's, without the mark).
template <typename Structure = void> class PlainFace;

template <typename Structure> class PlainFace {
public:
    using Triangulation_data_structure = Structure;
    using Vertex_handle = typename Structure::Vertex_handle;
    using Face_handle = typename Structure::Face_handle;

    template <typename Rebound> struct Rebind_TDS {
        using Other = PlainFace<Rebound>;
    };

    PlainFace() = default;
    PlainFace(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2) : v_{v0, v1, v2} {}
    PlainFace(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2, Face_handle n0, Face_handle n1, Face_handle n2)
        : v_{v0, v1, v2},
          n_{n0, n1, n2}
    {
    }

    Vertex_handle vertex(int i) const { return v_[i]; }
    bool has_vertex(Vertex_handle v) const { return v_[0] == v || v_[1] == v || v_[2] == v; }
    bool has_vertex(Vertex_handle v, int& i) const { return find(v_, v, i); }
    int index(Vertex_handle v) const { return v == v_[0] ? 0 : v == v_[1] ? 1 : 2; }

    Face_handle neighbor(int i) const { return n_[i]; }
    bool has_neighbor(Face_handle n) const { return n_[0] == n || n_[1] == n || n_[2] == n; }
    bool has_neighbor(Face_handle n, int& i) const { return find(n_, n, i); }
    int index(Face_handle n) const { return n == n_[0] ? 0 : n == n_[1] ? 1 : 2; }

    void set_vertex(int i, Vertex_handle v) { v_[i] = v; }
    void set_vertices() { v_[0] = v_[1] = v_[2] = Vertex_handle(); }
    void set_vertices(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2) { assign(v_, v0, v1, v2); }
    void set_neighbor(int i, Face_handle n) { n_[i] = n; }
    void set_neighbors() { n_[0] = n_[1] = n_[2] = Face_handle(); }
    void set_neighbors(Face_handle n0, Face_handle n1, Face_handle n2) { assign(n_, n0, n1, n2); }
    void reorient() { permute(1, 0, 2); }
    void ccw_permute() { permute(2, 0, 1); }
    void cw_permute() { permute(1, 2, 0); }

    int dimension() const { return v_[2] != Vertex_handle() ? 2 : v_[1] != Vertex_handle() ? 1 : 0; }
    bool is_valid(bool = false, int = 0) const { return true; }

    // The free list of CGAL's container runs through the first neighbour of a free face.
    void* for_compact_container() const { return n_[0].for_compact_container(); }
    void for_compact_container(void* p) { n_[0].for_compact_container(p); }

    static int ccw(int i) { return CGAL::Triangulation_cw_ccw_2::ccw(i); }
    static int cw(int i) { return CGAL::Triangulation_cw_ccw_2::cw(i); }

private:
    // The face with its corners i, j, k as its 0, 1, 2.
    void permute(int i, int j, int k)
    {
        set_vertices(v_[i], v_[j], v_[k]);
        set_neighbors(n_[i], n_[j], n_[k]);
    }

    template <typename Handle> static void assign(Handle (&to)[3], Handle a, Handle b, Handle c)
    {
        to[0] = a;
        to[1] = b;
        to[2] = c;
    }

    template <typename Handle> static bool find(const Handle (&in)[3], Handle h, int& i)
    {
        for (int k = 0; k < 3; ++k)
            if (in[k] == h) {
                i = k;
                return true;
            }
        return false;
    }

    Vertex_handle v_[3] = {};
    Face_handle n_[3] = {};
};

// Before the structure is known: only the rebinding to it.
template <> class PlainFace<void> {
public:
    using Triangulation_data_structure = CGAL::Dummy_tds_2;
    using Vertex_handle = CGAL::Dummy_tds_2::Vertex_handle;
    using Face_handle = CGAL::Dummy_tds_2::Face_handle;

    template <typename Rebound> struct Rebind_TDS {
        using Other = PlainFace<Rebound>;
    };
};

// A face of the regular triangulation that keeps none of the hidden vertices in it.
template <typename Traits, typename Base = CGAL::Triangulation_face_base_2<Traits, PlainFace<>>>
class FaceWithoutHidden : public Base {
public:
    using Vertex_handle = typename Base::Vertex_handle;
    using Vertex_list = NoHiddenVertices<Vertex_handle>;

    template <typename Structure> struct Rebind_TDS {
        using Other = FaceWithoutHidden<Traits, typename Base::template Rebind_TDS<Structure>::Other>;
    };

    using Base::Base;

    Vertex_list& vertex_list() { return hidden_; }

private:
    [[no_unique_address]] Vertex_list hidden_;
};

template <typename Index>
using DiscTriangulation
    = CGAL::Regular_triangulation_2<PowerTraits,
                                    CGAL::Triangulation_data_structure_2<
                                        CGAL::Triangulation_vertex_base_with_info_2<
                                            Index, PowerTraits, CGAL::Regular_triangulation_vertex_base_2<PowerTraits>>,
                                        FaceWithoutHidden<PowerTraits>>>;

}  // namespace envelope
