#pragma once
// What a split view controller asks its delegate (held weakly).

#include <memory>
#include <optional>

#include "Platform/ui/controllers/SplitDisplayMode.hpp"

namespace platform {

class SplitViewController;
class ViewController;

class SplitViewControllerDelegate {
public:
    virtual ~SplitViewControllerDelegate() = default;
    // The mode the display-mode button's action leads to; Automatic lets the split decide.
    virtual SplitDisplayMode targetDisplayModeForAction(SplitViewController& /*split*/) { return SplitDisplayMode::Automatic; }
    // On collapsing to one column: true when the delegate has dealt with the secondary (the split
    // then lets it go), false for the split's own collapse.
    virtual bool collapseSecondaryOntoPrimary(SplitViewController& /*split*/, ViewController& /*secondary*/,
                                              ViewController& /*primary*/) {
        return false;
    }
    // On separating into two columns: the secondary to show, none for the split's own choice.
    virtual std::shared_ptr<ViewController> separateSecondaryFromPrimary(SplitViewController& /*split*/,
                                                                         ViewController& /*primary*/) {
        return nullptr;
    }
    // The orientations the split supports, none for its own answer.
    virtual std::optional<unsigned> supportedInterfaceOrientations(const SplitViewController& /*split*/) { return std::nullopt; }
};

}  // namespace platform
