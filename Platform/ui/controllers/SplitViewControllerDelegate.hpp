#pragma once
// What a split view controller asks its delegate (held weakly).

#include <memory>
#include <optional>

#include "Platform/ui/controllers/SplitDisplayMode.hpp"

namespace platform {

class Object;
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
    // Asked to show a controller in the primary column: true when the delegate has dealt with it
    // (the split then shows nothing), false for the split's own showing.
    virtual bool showViewController(SplitViewController& /*split*/, const std::shared_ptr<ViewController>& /*controller*/,
                                    Object* /*sender*/) {
        return false;
    }
    // On separating into two columns, before the secondary is asked for: the controller to be the
    // primary from then on, none to keep the one the split has.
    virtual std::shared_ptr<ViewController> primaryViewControllerForExpanding(SplitViewController& /*split*/) {
        return nullptr;
    }
    // The orientations the split supports, none for its own answer.
    virtual std::optional<unsigned> supportedInterfaceOrientations(const SplitViewController& /*split*/) { return std::nullopt; }
};

}  // namespace platform
