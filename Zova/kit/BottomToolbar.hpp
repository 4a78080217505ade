#pragma once
// The answers a screen offers in its navigation stack's bottom toolbar (the terms and the
// device-registration prompts): the two answers at the ends, shown while the screen is on top.
// Main thread only.

#include <memory>
#include <vector>

namespace platform {
class BarButtonItem;
class ViewController;
}  // namespace platform

namespace zova {

struct BottomToolbar {
    struct Answer {
        const char* titleKey;
        const char* actionName;
    };
    using Items = std::vector<std::shared_ptr<platform::BarButtonItem>>;

    // Plain items titled by the keys' texts, each sending its action to the screen: the leading
    // answer, a flexible space, the trailing one.
    static Items answersAtTheEnds(platform::ViewController& screen, Answer leading, Answer trailing);
    // From the screen's will-appear: the items in its stack's toolbar, which shows.
    static void show(platform::ViewController& screen, const Items& items, bool animated);
    // From its will-disappear: the toolbar goes.
    static void hide(platform::ViewController& screen, bool animated);
};

}  // namespace zova
