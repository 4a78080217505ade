#pragma once
// The "Done" item of a screen shown in a navigation stack of its own: a tap dismisses the screen,
// animated (the stack with it). Main thread only.

#include <memory>

namespace platform {
class BarButtonItem;
class ViewController;
}  // namespace platform

namespace zova {

struct DismissingDoneItem {
    static constexpr const char* TitleKey = "VST.DONE.TITLE";
    static constexpr const char* ActionName = "doneButtonTapped";

    // Declares the dismissing action on the screen and makes the item the trailing one of its
    // navigation item; the item, for its caller to style.
    static std::shared_ptr<platform::BarButtonItem> install(platform::ViewController& screen);
    // Whether the screen is the first of a stack that is presented, where only such an item leads
    // away (pushed, the back button does).
    static bool isFirstOfPresentedStack(const platform::ViewController& screen);
};

}  // namespace zova
