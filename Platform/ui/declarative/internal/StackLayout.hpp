#pragma once
// Our stack layout along one axis (also used by the rows of lists and forms): the children's sizes
// for a proposal. With a bounded length the least flexible child (the difference between its
// length offered everything and offered nothing) is offered first, an equal share of what is left
// after the spacing; spacers take their share, at least their minimum. Unbounded or unspecified,
// each child takes its ideal (a spacer its minimum, or everything when unbounded). Internal.

#include <vector>

#include "Platform/ui/declarative/internal/Element.hpp"

namespace platform::declarative::detail {

std::vector<Size> distribute(Axis axis, const std::vector<Element*>& items, const Proposal& proposal, double spacing);

}  // namespace platform::declarative::detail
