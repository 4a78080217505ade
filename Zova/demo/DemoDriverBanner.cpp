/*
 * Brings the app to a state where an achievement banner stands still over the Discover tab, then
 * records that screen. It selects Discover if another tab is up, and puts a stored award back in
 * the shared queue when no banner is on show and none is waiting. The wait at the end relies on
 * that order: without an award on show or queued there would be nothing for it to see.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/demo/DemoAnswer.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

namespace {

constexpr const char* DemoPointsMetaType = "EXPERIENCE_POINTS";

}  // namespace

bool DemoDriver::showAchievementBanner() {
    const char* step = "Achievement banner";
    auto tabs = root();
    if (!tabs) return failed(step, "the app has no root controller");
    auto discover = tabs->discoverNavigationController();
    if (tabs->selectedViewController() != discover) {
        // A null at any link of this chain ends as a null button, so one message covers them all.
        auto item = discover ? discover->tabBarItem() : nullptr;
        auto button = item ? tabs->tabBar()->buttonFor(*item) : nullptr;
        if (!button) return failed(step, "Discover is not on the tab bar");
        if (!tapWhenReachable(step, button)) return false;
    }
    // The banner display shows the launch's awards one after another, 3 s each and 2 s apart:
    // the next one in place. When it has shown them all before the demo came here, the stored
    // points award of the launch's upload goes to it once more.
    auto banner = std::dynamic_pointer_cast<NotificationBannerView>(tabs->notificationBannerView);
    if (!banner) return failed(step, "the root controller has no achievement banner");
    auto& queue = NUVAchievementQueue::sharedQueue();
    // Both tests must hold before an award is added. A banner in a view is still on show, and a
    // queue of, say, 2 awards has more to come.
    if (!banner->superview() && queue.count() == 0) {
        using Records = NUVAchievementPersistentService::HistoryRecords;
        auto history = DemoAnswer<std::optional<Records>>::await(timeout_, [](std::function<void(std::optional<Records>)> done) {
            NUVAchievementPersistentService::achievementsHistorySuccess([done](const auto& records) { done(records); });
        });
        NUVAchievementHistoryUserData::Record points;
        // The outer optional is the wait's answer, the inner one the service's records. The loop
        // does not stop at a match: with points, other, points stored, the third record is taken.
        if (history && *history)
            for (const auto& record : **history)
                if (record->awardMetaType() == std::optional<std::string>(DemoPointsMetaType)) points = record;
        if (!points) return failed(step, "no points award of the launch's upload is stored");
        queue.enqueueAchievement(points);
        out_ << step << ": the launch's awards were shown before; \"" << points->title().value_or("") << "\" again\n";
    }
    const double margin = NUVAppRootViewController::CompactBannerMargin;
    // The bound leaves half a point of slack: with a margin of 8, a top of 8.4 passes while 9 or 0
    // does not. A layer still animating fails too, so the record does not catch the banner on the
    // move.
    auto inPlace = [&] {
        auto window = platform::Window::keyWindow();
        return tabs->selectedViewController() == discover && window && banner->superview() == window &&
               !banner->layer()->hasAnimations() && banner->frame().minY() > 0 && banner->frame().minY() <= margin + 0.5;
    };
    if (!waitFor(step, inPlace)) {
        auto frame = banner->frame();
        out_ << "  the banner " << (banner->superview() ? "is in a view" : "is in no view") << " at y " << frame.minY()
             << ", " << queue.count() << " awards waiting, "
             << (platform::Window::keyWindow() ? "a key window" : "no key window") << "\n";
        return false;
    }
    record("DiscoverWithTheAchievementBanner");
    auto title = banner->titleLabel() ? banner->titleLabel()->text().value_or("") : std::string();
    out_ << step << ": \"" << title << "\" over Discover\n";
    return true;
}

}  // namespace zova
