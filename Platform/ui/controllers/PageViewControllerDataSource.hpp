#pragma once
// Where a page view controller's pages come from: the page before and after a page (none at the
// ends), and optionally the number of pages and the current one's index for a page indicator.

#include <memory>
#include <optional>

namespace platform {

class PageViewController;
class ViewController;

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> pageBefore(PageViewController& pages, ViewController& page) = 0;
    virtual std::shared_ptr<ViewController> pageAfter(PageViewController& pages, ViewController& page) = 0;
    // Both given: the controller shows a page indicator.
    virtual std::optional<int> presentationCount(PageViewController& /*pages*/) { return std::nullopt; }
    virtual std::optional<int> presentationIndex(PageViewController& /*pages*/) { return std::nullopt; }
};

}  // namespace platform
