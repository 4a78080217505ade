#pragma once
// The test driver's gestures for tabs and pages, made of the driver's real touches: a tap on a
// tab bar's item (so should-select runs also for the selected tab) and a swipe that turns a page,
// with the clock run through the turn. A failure keeps its message (lastFailure()). Main thread
// only.

#include <cstddef>
#include <memory>
#include <string>

#include "Platform/ui/controllers/PageViewController.hpp"

namespace platform {

class TabBar;
class TestDriver;

class ContainerDriver {
public:
    explicit ContainerDriver(TestDriver& driver) : driver_(driver) {}

    // The first tab bar on screen in the key window; false when it has no such item.
    bool selectTab(const std::string& title);
    bool selectTab(std::size_t index);
    // Forward: a finger moving left (the page after). False when no turn started.
    bool swipePage(const std::shared_ptr<PageViewController>& pages, PageViewController::Direction direction);

    const std::string& lastFailure() const { return lastFailure_; }

private:
    std::shared_ptr<TabBar> tabBar();
    bool tapItem(const std::shared_ptr<TabBar>& bar, std::size_t index);

    TestDriver& driver_;
    std::string lastFailure_;
};

}  // namespace platform
