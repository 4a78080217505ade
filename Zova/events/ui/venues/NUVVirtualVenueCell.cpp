/*
 * Builds the link row in code: a caption, a headline and a link label stacked in one cell, each
 * connected to an outlet the constructor declares. The screen fills in the texts and the
 * long-press handler when it configures the cell.
 */
#include "Zova/events/ui/venues/NUVVirtualVenueCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/venues/VenueCellParts.hpp"
#include "Zova/events/ui/venues/VenueMenuLabel.hpp"

namespace zova {

NUVVirtualVenueCell::NUVVirtualVenueCell(Style style, std::string reuseIdentifier) : VenueRowCell(style, std::move(reuseIdentifier)) {
    // Outlets are matched by name, so their order here need not follow the stacking order of
    // title, option, link.
    declareOutlet("virtualDeliveryTitleLabel", virtualDeliveryTitleLabel_);
    declareOutlet("virtualDeliveryURLLabel", virtualDeliveryURLLabel_);
    declareOutlet("virtualDeliveryOptionLabel", virtualDeliveryOptionLabel_);
}

void NUVVirtualVenueCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVVirtualVenueCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, 96});
        auto title = venuecells::captionLabel(build);
        auto option = venuecells::valueLabel<platform::Label>(build);
        // Set after valueLabel returns, so it replaces whatever font the helper gave the label.
        option->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        auto link = venuecells::valueLabel<VenueMenuLabel>(build);
        link->setTextColor(NUVColorAdditions::globalTintColor());
        // A link has few spaces to break at, so it wraps between characters.
        link->setLineBreakMode(platform::LineBreakMode::CharWrap);
        cell->handLongPressesOf(*link, "didLongPressVirtualVenueURLLabel");
        venuecells::stackInCell(build, *cell, {title, option, link});
        build.outlet(cell, "virtualDeliveryTitleLabel", title);
        build.outlet(cell, "virtualDeliveryURLLabel", link);
        build.outlet(cell, "virtualDeliveryOptionLabel", option);
    });
}

}  // namespace zova
