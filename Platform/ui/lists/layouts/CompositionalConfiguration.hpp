#pragma once
// A compositional layout's configuration: the room between sections and the direction the
// sections follow one another. A screen may set a new one and invalidate the layout. A plain
// value.

namespace platform {

struct CompositionalConfiguration {
    enum class ScrollDirection { Vertical, Horizontal };
    double interSectionSpacing = 0;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
};

}  // namespace platform
