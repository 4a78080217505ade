#pragma once
// The description above a course's resource tiles ("courseResourceListHeaderView", layout
// "NUVCourseResourceListHeaderView"): the text in the 12-point system font, 15 points in from each
// side, 17 from the top and 15 from the bottom. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {
class Label;
}

namespace zova {

class NUVCourseResourceListHeaderView : public platform::ReusableView {
public:
    static constexpr const char* ReuseIdentifier = "courseResourceListHeaderView";
    static constexpr const char* LayoutName = "NUVCourseResourceListHeaderView";
    static constexpr double SideInset = 15;
    static constexpr double TopInset = 17;
    static constexpr double BottomInset = 15;
    static constexpr double FontSize = 12;

    NUVCourseResourceListHeaderView();
    std::string_view className() const override { return "NUVCourseResourceListHeaderView"; }

    static void registerLayout();
    static platform::Font descriptionFont();

    std::shared_ptr<platform::Label> headerTitleLabel() const { return headerTitleLabel_.lock(); }

private:
    std::weak_ptr<platform::Label> headerTitleLabel_;
};

}  // namespace zova
