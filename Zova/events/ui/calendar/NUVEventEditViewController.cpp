/*
 * Creates the entry editor under shared ownership and gives it a square preferred size before
 * handing it out.
 */
#include "Zova/events/ui/calendar/NUVEventEditViewController.hpp"

namespace zova {

std::shared_ptr<NUVEventEditViewController> NUVEventEditViewController::make() {
    auto editor = std::make_shared<NUVEventEditViewController>();
    editor->setPreferredContentSize({PreferredSide, PreferredSide});
    return editor;
}

}  // namespace zova
