// disc_triangulation.h - the regular triangulation the outline builds of its discs, in as
// little memory as CGAL's structure allows: it holds every disc of a large drawing at once
// and is the largest thing a run makes.
//
// A vertex is a disc's weighted centre, its face, its number among the discs (of the narrowest
// type that numbers them all) and whether it is hidden: 40 bytes. A face is its three vertices
// and three neighbours, 48 bytes: CGAL's face of a regular triangulation adds a list of the
// hidden vertices that lie in it (80 bytes in all), which it keeps so that a removal can bring
// them back. The outline only inserts, and a disc hidden once stays hidden, for the power cells
// only shrink as discs come; so its faces keep no such list.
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

// A face of the regular triangulation that keeps none of the hidden vertices in it.
template <typename Traits, typename Base = CGAL::Triangulation_face_base_2<Traits>>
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
