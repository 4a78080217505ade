/*
 * Dresses one header row in either of two looks through outlets that a layout fills. The
 * constructor declares the outlet names, awakeFromNib then applies the tablet look, and
 * configureForOnlineCheckIn, when called, sets its own colours, font and height over whatever was
 * there. The outlets are weak, so each is locked and tested before use, and one that is absent is
 * passed over.
 */
#include "Zova/events/ui/coursedetail/NUVCourseLocationView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

NUVCourseLocationView::NUVCourseLocationView() {
    declareOutlet("courseLocationTitleLabel", courseLocationTitleLabel_);
    declareOutlet("chevron", chevron_);
    declareOutlet("mapIconPin", mapIconPin_);
    declareOutlet("heightConstraint", heightConstraint_);
}

void NUVCourseLocationView::awakeFromNib() {
    if (!NUVDeviceAdditions::isTavix()) return;
    setBackgroundColor(platform::Color::clear());
    if (auto arrow = chevron()) arrow->setHidden(true);
    if (auto title = courseLocationTitleLabel()) title->setTextColor(NUVColorAdditions::globalTintColor());
}

void NUVCourseLocationView::configureForOnlineCheckIn() {
    onlineCheckIn_ = true;
    if (auto title = courseLocationTitleLabel()) {
        title->setText(NUVLocalization::sharedLocalizer().localizedValueForKey(CheckInTitleKey));
        title->setFont(platform::Font::boldSystemFont(CheckInFontSize));
        title->setTextColor(platform::Color::white());
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setAdjustsFontSizeToFitWidth(true);
        // The title may shrink to half its size, from 18 down to 9 points, to fit the button's
        // width.
        title->setMinimumScaleFactor(0.5);
    }
    setBackgroundColor(NUVColorAdditions::globalTintColor());
    if (auto arrow = chevron()) arrow->setHidden(true);
    layer()->setCornerRadius(CheckInCornerRadius);
    setClipsToBounds(true);
    // The layout's own constraint gets a new constant; adding a second height constraint could
    // conflict with it.
    if (auto height = heightConstraint()) height->setConstant(CheckInHeight);
    setNeedsUpdateConstraints();
}

void NUVCourseLocationView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    if (onlineCheckIn_) node.addWord("onlineCheckIn");
}

}  // namespace zova
