/*
 * Holds the venue row's two outlets weakly, under the names a layout binds them by, and restyles
 * the row when it wakes on an isTavix device, skipping whichever outlet is not bound.
 */
#include "Zova/events/ui/olderdetail/NUVEventVenueView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"

namespace zova {

NUVEventVenueView::NUVEventVenueView() {
    declareOutlet("eventVenueLabel", eventVenueLabel_);
    declareOutlet("chevron", chevron_);
}

void NUVEventVenueView::awakeFromNib() {
    if (!NUVDeviceAdditions::isTavix()) return;
    setBackgroundColor(platform::Color::clear());
    if (auto arrow = chevron()) arrow->setHidden(true);
    if (auto label = eventVenueLabel()) label->setTextColor(NUVColorAdditions::globalTintColor());
}

}  // namespace zova
