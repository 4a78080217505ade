#pragma once
// What a page view controller tells its delegate (held weakly) about a turn the user made.

#include <memory>
#include <vector>

namespace platform {

class PageViewController;
class ViewController;

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void pageViewControllerWillTransition(PageViewController& /*pages*/,
                                                  const std::vector<std::shared_ptr<ViewController>>& /*pending*/) {}
    // `completed`: the new page stays (false when the turn was undone).
    virtual void pageViewControllerDidFinishAnimating(PageViewController& /*pages*/, bool /*finished*/,
                                                      const std::vector<std::shared_ptr<ViewController>>& /*previous*/,
                                                      bool /*completed*/) {}
};

}  // namespace platform
