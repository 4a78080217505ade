#pragma once
// The conferencing link row of the virtual venue screen ("VirtualVenueCell", layout
// "NUVVirtualVenueCell"): the delivery method's caption and option, and the link, which a long
// press on it hands to the screen (longPressHandler, set by the screen on each configuration).
// Main thread only.

#include <memory>

#include "Zova/events/ui/venues/VenueCellParts.hpp"

namespace platform {
class Label;
}  // namespace platform

namespace zova {

class NUVVirtualVenueCell : public VenueRowCell {
public:
    static constexpr const char* ReuseIdentifier = "VirtualVenueCell";
    static constexpr const char* LayoutName = "NUVVirtualVenueCell";

    explicit NUVVirtualVenueCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    std::string_view className() const override { return "NUVVirtualVenueCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> virtualDeliveryTitleLabel() const { return virtualDeliveryTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> virtualDeliveryURLLabel() const { return virtualDeliveryURLLabel_.lock(); }
    std::shared_ptr<platform::Label> virtualDeliveryOptionLabel() const { return virtualDeliveryOptionLabel_.lock(); }

private:
    std::weak_ptr<platform::Label> virtualDeliveryTitleLabel_, virtualDeliveryURLLabel_, virtualDeliveryOptionLabel_;
};

}  // namespace zova
