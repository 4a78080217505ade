#include "Zova/foundation/ViewControllerHelpers.hpp"

namespace zova {

platform::Hook<ViewControllerHelpers::VisibleScreen()>& ViewControllerHelpers::visibleViewControllerHook() {
    static platform::Hook<VisibleScreen()> hook;
    return hook;
}

ViewControllerHelpers::VisibleScreen ViewControllerHelpers::visibleViewController() {
    return visibleViewControllerHook()().value_or(VisibleScreen::None);
}

}  // namespace zova
