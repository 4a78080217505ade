/*
 * Turns a named layout into a subview of its owner, walking the loaded top-level objects in order.
 */
#include "Zova/kit/LayoutContent.hpp"

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

std::shared_ptr<platform::View> loadPinnedLayoutContent(const std::string& layoutName,
                                                        const std::shared_ptr<platform::View>& owner) {
    // Objects that are not views are skipped by the cast, and the first view ends the search; an
    // empty load falls through to null.
    for (const auto& object : platform::LayoutResource::load(layoutName, owner)) {
        if (auto view = std::dynamic_pointer_cast<platform::View>(object)) {
            ViewHelpers::addSubviewPinned(view, owner);
            view->setBackgroundColor(platform::Color::clear());
            return view;
        }
    }
    return nullptr;
}

}  // namespace zova
