/*
 * Builds the plain update page: an icon, a title and one message, without the numbered steps of
 * the enterprise screen. body supplies the header closure and the button, and
 * StorvexMigrationLayout does the arranging, the sheet wrapper and the appearance report.
 */
#include "Zova/signin/ui/UpdateRequiredView.hpp"

#include <utility>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/declarative/Picture.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Zova/signin/ui/StorvexMigrationLayout.hpp"

namespace zova {

namespace dcl = platform::declarative;

UpdateRequiredView::UpdateRequiredView(std::string storvexURL, std::int64_t productID, bool isDisplayingStorvexPanel)
    : isDisplayingStorvexPanel(isDisplayingStorvexPanel), storvexURL(std::move(storvexURL)), productID(productID) {}

dcl::Node UpdateRequiredView::body() const {
    // Accessibility text sizes enlarge the icon from 90 to 135 points, one and a half times.
    double side = platform::isAccessibilityCategory(dynamicTypeSize.get()) ? LargeTextImageSide : ImageSide;
    auto header = [side](const dcl::GeometryProxy&) {
        std::vector<dcl::Node> items = StorvexMigrationLayout::iconAndTitle(ImageName, side, TitleKey);
        items.insert(items.end(), {
            dcl::Text(StorvexMigrationLayout::text(MessageKey)),
        });
        return items;
    };
    // The closure holds its own copy of the state handle, so it does not refer back to this view
    // when tapped.
    auto flag = isDisplayingStorvexPanel;
    dcl::Node button = StorvexMigrationLayout::button(StorvexMigrationLayout::text(ButtonKey), [flag] { flag.set(true); });
    return StorvexMigrationLayout::screen(header, button, isDisplayingStorvexPanel, productID, storvexURL, StateName);
}

}  // namespace zova
