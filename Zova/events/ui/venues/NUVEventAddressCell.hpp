#pragma once
// The address row of the venue screen ("VenueAddressCell", layout "NUVEventAddressCell"): its
// caption and the address, which a long press on it hands to the screen (longPressHandler,
// set by the screen on each configuration). Main thread only.

#include <memory>

#include "Zova/events/ui/venues/VenueCellParts.hpp"

namespace platform {
class Label;
}  // namespace platform

namespace zova {

class NUVEventAddressCell : public VenueRowCell {
public:
    static constexpr const char* ReuseIdentifier = "VenueAddressCell";
    static constexpr const char* LayoutName = "NUVEventAddressCell";

    explicit NUVEventAddressCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    std::string_view className() const override { return "NUVEventAddressCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> addressTitleLabel() const { return addressTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> addressLabel() const { return addressLabel_.lock(); }

private:
    std::weak_ptr<platform::Label> addressTitleLabel_, addressLabel_;
};

}  // namespace zova
