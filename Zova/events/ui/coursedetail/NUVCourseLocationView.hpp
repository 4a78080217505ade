#pragma once
// The location row of the older course detail's header: where the course takes place, or, for a
// virtual single-course event, a tinted online check-in button. Woken from its layout on a tablet
// it is clear, without chevron, its title in the global tint; on a phone it keeps the layout's
// look. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVCourseLocationView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* CheckInTitleKey = "NUV.EVENT.ONLINE.CHECKIN.TITLE";
    static constexpr double CheckInFontSize = 18;
    static constexpr double CheckInHeight = 36;
    static constexpr double CheckInCornerRadius = 5;

    NUVCourseLocationView();
    std::string_view className() const override { return "NUVCourseLocationView"; }

    std::shared_ptr<platform::Label> courseLocationTitleLabel() const { return courseLocationTitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> chevron() const { return chevron_.lock(); }
    std::shared_ptr<platform::ImageView> mapIconPin() const { return mapIconPin_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> heightConstraint() const { return heightConstraint_.lock(); }

    void awakeFromNib() override;
    // The row as a check-in button; it keeps this look until the screen is rebuilt.
    void configureForOnlineCheckIn();
    bool isOnlineCheckIn() const { return onlineCheckIn_; }

    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> courseLocationTitleLabel_;
    std::weak_ptr<platform::ImageView> chevron_, mapIconPin_;
    std::weak_ptr<platform::LayoutConstraint> heightConstraint_;
    bool onlineCheckIn_ = false;
};

}  // namespace zova
