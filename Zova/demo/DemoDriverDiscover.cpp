/*
 * Checks that Discover shows the stored content with real pictures, opens the first spotlight and
 * returns. What is stored decides what is waited for, so absent spotlights or wrappers shorten the
 * step instead of failing it. The list is scrolled down for the wrappers and back up before the
 * tap. The helpers for finding Discover on show and for going back to it are shared with the
 * collection step.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

// Whether a picture shows somewhere in the view: an image view holding an image wider than the
// generated stand-ins of pictures not yet loaded.
bool demoShowsPicture(const platform::View& view) {
    if (const auto* image = dynamic_cast<const platform::ImageView*>(&view))
        if (!image->isHidden() && image->image() && image->image()->size().width > 16) return true;
    for (const auto& child : view.subviews())
        if (child && demoShowsPicture(*child)) return true;
    return false;
}

// Names a navigation controller together with its top screen, and one with an empty stack as "of
// nothing".
std::string demoScreenName(const std::shared_ptr<platform::ViewController>& screen) {
    if (!screen) return "nothing";
    if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen))
        return std::string(stack->className()) + " of " + demoScreenName(stack->topViewController());
    return std::string(screen->className());
}

}  // namespace

std::shared_ptr<DiscoverViewController> DemoDriver::discoverOnShow(const char* step) {
    auto tabs = root();
    auto stack = tabs ? tabs->discoverNavigationController() : nullptr;
    // The comma runs failed for its report and then makes null the result, which tells the caller
    // to stop.
    if (!stack || tabs->selectedViewController() != stack) return failed(step, "Discover is not selected"), nullptr;
    auto discover = std::dynamic_pointer_cast<DiscoverViewController>(stack->topViewController());
    if (!discover || !discover->collectionView()) return failed(step, "Discover shows no content list"), nullptr;
    return discover;
}

// Builds the text for a failed wait by looking at the cells once more. If the first class has a
// cell without a picture and the second has no cell, the result reads "no picture in A; no B" for
// classes A and B.
std::string DemoDriver::missingPictures(std::initializer_list<const char*> cellClasses) {
    std::string missing;
    for (const char* cellClass : cellClasses) {
        auto cell = driver_.findByClass(cellClass);
        if (cell && demoShowsPicture(*cell)) continue;
        missing += std::string(missing.empty() ? "" : "; ") + (cell ? "no picture in " : "no ") + cellClass;
    }
    return missing;
}

bool DemoDriver::openFirstSpotlight() {
    const char* step = "First spotlight";
    auto tabs = root();
    auto stack = tabs ? tabs->discoverNavigationController() : nullptr;
    if (!stack || tabs->selectedViewController() != stack) return failed(step, "Discover is not selected");
    auto discover = stack->topViewController();
    auto screen = std::dynamic_pointer_cast<DiscoverViewController>(discover);
    auto grid = screen ? screen->collectionView() : nullptr;
    if (!grid) return failed(step, "Discover shows no content list");
    // The tenant's spotlights and short videos with their pictures at the top, its wrappers with
    // theirs further down.
    auto showingPicture = [this](const char* cellClass) {
        auto cell = driver_.findByClass(cellClass);
        return cell && demoShowsPicture(*cell);
    };
    // What the sync stored decides what Discover must show: a tenant whose spotlights or
    // collections failed to arrive leaves those parts out and the road goes on.
    auto stored = DiscoverPersistentService::fetchSpotlights();
    auto wrappers = NUVLearnPersistentService::fetchWrapperCollections();
    const bool hasSpotlights = stored && !stored->empty();
    const bool hasWrappers = wrappers && !wrappers->empty();
    // Short videos are required in either case; spotlights only when some are stored. The message
    // names the same classes that were waited for.
    if (!waitFor(step, [&] { return (!hasSpotlights || showingPicture(FirstSpotlightCell)) && showingPicture(ShortVideoCell); }))
        return failed(step, missingPictures(hasSpotlights ? std::initializer_list<const char*>{FirstSpotlightCell, ShortVideoCell}
                                                          : std::initializer_list<const char*>{ShortVideoCell}));
    record("DiscoverWithTheTenantsSpotlights");
    const platform::Point top = grid->contentOffset();
    if (hasWrappers) {
        // The lowest offset: content 3000 high with a bottom inset of 80 in bounds of 800 gives
        // 2280. For content shorter than the bounds this can fall below the starting offset, and
        // the maximum then leaves the list where it is.
        const double bottom = grid->contentSize().height + grid->adjustedContentInset().bottom - grid->bounds().height();
        driver_.scroll(grid, {top.x, std::max(top.y, bottom)});
        if (!waitFor(step, [&] { return showingPicture(WrapperCell); })) return failed(step, missingPictures({WrapperCell}));
        record("DiscoverWithTheTenantsWrappers");
        driver_.scroll(grid, top);
    }
    if (!hasSpotlights) {
        out_ << "Discover: no spotlights stored; short videos" << (hasWrappers ? " and wrappers" : "") << " shown with their pictures\n";
        return true;
    }
    std::shared_ptr<platform::View> first;
    // Looked up afresh after the scrolling, because a grid may reuse its cells and a pointer from
    // before could show something else by now.
    if (!waitFor(step, [&] { return (first = driver_.findByClass(FirstSpotlightCell)) != nullptr; })) return false;
    out_ << "Discover: the tenant's spotlights, short videos" << (hasWrappers ? " and wrappers" : "") << " shown with their pictures\n";

    if (!tapWhenReachable(step, first)) return false;
    std::shared_ptr<platform::ViewController> opened;
    // Accepts whatever the tap opened, presented or pushed, once it has arrived. While a sheet is
    // still coming up, Discover stays on top of the stack and neither branch sets opened.
    auto openedSomething = [&] {
        if (auto presented = tabs->presentedViewController(); presented && !presented->isBeingPresented()) opened = presented;
        else if (stack->topViewController() != discover && !stack->transitionCoordinator()) opened = stack->topViewController();
        return opened != nullptr;
    };
    if (!waitFor(step, openedSomething)) return false;
    record("FirstSpotlightOpened");
    out_ << step << ": tapped, " << demoScreenName(opened) << " opened\n";

    if (!backToDiscover(step, discover, "DiscoverAfterTheSpotlight")) return false;
    out_ << step << ": back on Discover\n";
    return true;
}

bool DemoDriver::backToDiscover(const char* step, const std::shared_ptr<platform::ViewController>& discover,
                                const std::string& recordName) {
    auto tabs = root();
    auto stack = tabs ? tabs->discoverNavigationController() : nullptr;
    if (!stack) return failed(step, "Discover's tab is gone");
    // Each poll takes at most one step back and returns false, so the next one judges the new
    // state. Running transitions are waited out first, then a presented screen is dismissed, and
    // after that pushed screens are popped: two screens above Discover need two taps.
    auto back = [&] {
        if (stack->transitionCoordinator()) return false;
        if (auto presented = tabs->presentedViewController()) {
            // A sheet already on its way in or out is left alone, so dismiss is not called in the
            // middle of its animation.
            if (!presented->isBeingPresented() && !presented->isBeingDismissed()) tabs->dismiss(false);
            return false;
        }
        if (stack->topViewController() == discover) return true;
        (void)tapBackIfReachable();
        return false;
    };
    if (!waitFor(step, back)) return false;
    record(recordName);
    return true;
}

}  // namespace zova
