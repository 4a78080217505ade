#pragma once
// Pages that turn sideways: one page (a child controller) on show; a swipe left turns to the data
// source's page after, a swipe right to the page before (also over a page's scroll view that has
// nothing to scroll sideways), sliding over TurnDuration on the clock,
// and the delegate hears will-transition and did-finish-animating for the user's turns.
// setViewControllers turns in code (no delegate calls), animated or not, with a completion. With
// a data source that gives a count and an index, a page indicator shows. Appearance goes to the
// page on show. Main thread only.
//
// Capture point PageViewController::dataSourceCapture(): a data source being set passes through
// its observers, which may replace it with a wrapper; the controller then asks the wrapper (held
// strongly), while dataSource() still answers the app's own (held weakly).

#include <functional>
#include <memory>
#include <vector>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/controllers/ContainerController.hpp"

namespace platform {

class GestureRecognizerDelegate;
class PageDots;
class PageViewControllerDataSource;
class PageViewControllerDelegate;

class PageViewController : public ContainerController {
public:
    enum class Direction { Forward, Reverse };
    static constexpr double TurnDuration = 0.3;

    PageViewController();
    ~PageViewController() override;
    std::string_view className() const override { return "PageScreen"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    // The first controller shows. Ignored (the completion with false) while a turn runs.
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, Direction direction,
                            bool animated, std::function<void(bool finished)> completion = {});

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<PageViewControllerDataSource>& dataSource);
    static CapturePoint<std::shared_ptr<PageViewControllerDataSource>&>& dataSourceCapture();
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PageViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // A user's turn, as a swipe makes it: false at an end, without a data source or while a turn
    // runs.
    bool turnPage(Direction direction);
    bool isTransitioning() const { return transitioning_; }
    // None unless the data source gives a count and an index.
    std::shared_ptr<PageDots> pageIndicator() const { return dots_; }

    void loadView() override;

private:
    std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const override;
    std::shared_ptr<PageViewControllerDataSource> askedDataSource() const;
    void show(std::vector<std::shared_ptr<ViewController>> pages, Direction direction, bool animated, bool byUser,
              std::function<void(bool)> completion);
    void layoutPages();
    void updateIndicator();

    std::vector<std::shared_ptr<ViewController>> pages_;
    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::shared_ptr<PageViewControllerDataSource> wrapper_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;
    std::shared_ptr<PageDots> dots_;
    std::shared_ptr<GestureRecognizerDelegate> swipeSharing_;
    bool transitioning_ = false;
};

}  // namespace platform
