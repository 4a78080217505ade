#pragma once
// The badges of one AR viewer still to place, the first being the up-next one. One instance is
// shared by the viewer, its container, the controls, the AR view controller and the placed-badge
// sheet: placing takes a badge out, removing one from the room appends it again. Observers hear
// each change before it is stored. Main thread.

#include <memory>
#include <vector>

#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/Published.hpp"

namespace zova {

class ARBadge;

class ARViewContainerViewModel : public platform::declarative::ObservableObject {
public:
    ARViewContainerViewModel() = default;

    platform::declarative::Published<std::vector<std::shared_ptr<ARBadge>>> badges{*this, {}};

    // One announced change: the badge at the end of the list.
    void append(std::shared_ptr<ARBadge> badge);
};

}  // namespace zova
