#pragma once
// The AR view controller inside the declarative AR viewer: made from the "Main" scene, handed the
// viewer's badges (the shared list in the multiple style, the active badge in the single style)
// and the shared list, and asked for exactly one picture each time the viewer's beacon differs
// from the controller's own counter. Main thread.
//
//     WrappedController(ARViewContainer{viewModel, nullptr, records, beacon.binding()})

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/declarative/Binding.hpp"
#include "Platform/ui/declarative/ControllerWrapper.hpp"
#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/StateObject.hpp"

namespace platform {
class ViewController;
}

namespace zova {

class ARBadge;
class ARViewContainerViewModel;
class NUVAchievementBadgeUserData;

struct ARViewContainer {
    // Kept by the toolkit as long as the embedded controller; it owns the controller once made.
    class Coordinator : public platform::declarative::ObservableObject {
    public:
        std::shared_ptr<platform::ViewController> viewController;
    };

    // The viewer passes its own, so all of them work on one list.
    platform::declarative::StateObject<ARViewContainerViewModel> viewModel{
        std::make_shared<ARViewContainerViewModel>()};
    // Single style: the badge to place; none in the multiple style.
    std::shared_ptr<NUVAchievementBadgeUserData> badge;
    // Multiple style: the records in list order; empty in the single style.
    std::vector<std::shared_ptr<NUVAchievementBadgeUserData>> badges;
    // The viewer's picture counter.
    platform::declarative::Binding<int> takeScreenshotBeacon = platform::declarative::Binding<int>::constant(0);

    std::shared_ptr<Coordinator> makeCoordinator() const;
    std::shared_ptr<platform::ViewController> makeViewController(platform::declarative::WrapperContext<Coordinator>& context) const;
    void updateViewController(platform::ViewController& controller,
                              platform::declarative::WrapperContext<Coordinator>& context) const;

    // What the toolkit's wrapper calls.
    std::shared_ptr<platform::ViewController> makeController(platform::declarative::WrapperContext<Coordinator>& context) const {
        return makeViewController(context);
    }
    void updateController(platform::ViewController& controller,
                          platform::declarative::WrapperContext<Coordinator>& context) const {
        updateViewController(controller, context);
    }

    // A badge from a stored record: its ID, the fetcher's badge-image path (empty without one),
    // the definition's title and description, no date, the times earned (1 when absent). A record
    // without ID or definition gives 0 and empty texts.
    static std::shared_ptr<ARBadge> makeBadge(const NUVAchievementBadgeUserData& record);
};

}  // namespace zova
