/*
 * Builds the address row in code: the registered layout creates the cell, stacks a caption and the
 * address label in it, and connects both to the outlets declared by the constructor.
 */
#include "Zova/events/ui/venues/NUVEventAddressCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/ui/venues/VenueCellParts.hpp"
#include "Zova/events/ui/venues/VenueMenuLabel.hpp"

namespace zova {

NUVEventAddressCell::NUVEventAddressCell(Style style, std::string reuseIdentifier) : VenueRowCell(style, std::move(reuseIdentifier)) {
    // Each name has to match the one given to build.outlet in registerLayout, since the name is
    // what joins a label to its field.
    declareOutlet("addressTitleLabel", addressTitleLabel_);
    declareOutlet("addressLabel", addressLabel_);
}

void NUVEventAddressCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The identifier is the one the venue screen registers and dequeues this row with.
        auto cell = build.makeTopLevel<NUVEventAddressCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, 88});
        auto title = venuecells::captionLabel(build);
        auto address = venuecells::valueLabel<VenueMenuLabel>(build);
        cell->handLongPressesOf(*address, "didLongPressAddressLabel");
        venuecells::stackInCell(build, *cell, {title, address});
        build.outlet(cell, "addressTitleLabel", title);
        build.outlet(cell, "addressLabel", address);
    });
}

}  // namespace zova
