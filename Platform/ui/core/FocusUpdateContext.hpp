#pragma once
// What a focus update tells the views and controllers around it: the view that had the focus
// and the one that has it now (either may be none) and how it moved. A plain value.

#include <memory>

#include "Platform/ui/core/FocusHeading.hpp"

namespace platform {

class View;

struct FocusUpdateContext {
    std::shared_ptr<View> previouslyFocusedView;
    std::shared_ptr<View> nextFocusedView;
    FocusHeading heading = FocusHeading::None;
};

}  // namespace platform
