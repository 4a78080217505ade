/*
 * Declares three label outlets for a layout to connect and gives each label its laid-out width as
 * its wrapping width.
 */
#include "Zova/programs/ui/journeys/CustomHeaderView.hpp"

#include "Platform/ui/controls/Label.hpp"

namespace zova {

CustomHeaderView::CustomHeaderView() {
    declareOutlet("userNameLabel", userNameLabel_);
    declareOutlet("programDescriptionLabel", programDescriptionLabel_);
    declareOutlet("programNameLabel", programNameLabel_);
}

void CustomHeaderView::layoutSubviews() {
    platform::View::layoutSubviews();
    // Follows the base class's pass so that it reads the labels' new widths; an unconnected outlet
    // is null and is skipped.
    for (const auto& label : {userNameLabel(), programDescriptionLabel(), programNameLabel()})
        if (label) label->setPreferredMaxLayoutWidth(label->bounds().width());
}

}  // namespace zova
