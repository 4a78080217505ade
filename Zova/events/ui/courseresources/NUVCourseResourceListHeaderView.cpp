/*
 * Builds the header view from a layout registered in code, with one wrapping label wired to the
 * view through an outlet. The registration has to run before a grid is given the layout's name.
 */
#include "Zova/events/ui/courseresources/NUVCourseResourceListHeaderView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"

namespace zova {

NUVCourseResourceListHeaderView::NUVCourseResourceListHeaderView() { declareOutlet("headerTitleLabel", headerTitleLabel_); }

platform::Font NUVCourseResourceListHeaderView::descriptionFont() { return platform::Font::systemFont(FontSize); }

void NUVCourseResourceListHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<NUVCourseResourceListHeaderView>();
        header->setFrame({0, 0, 375, 60});
        auto label = build.make<platform::Label>();
        label->setFont(descriptionFont());
        label->setTextColor(platform::SystemColor::secondaryLabel());
        // Zero lifts the line limit, so a long description wraps.
        label->setNumberOfLines(0);
        // Otherwise the label's autoresizing mask would turn into constraints that clash with
        // those below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(label);
        // The trailing gap may grow beyond the inset, so a short text keeps its natural width.
        platform::LayoutConstraint::activate({
            label->leadingAnchor().constraintEqualTo(header->leadingAnchor(), SideInset),
            header->trailingAnchor().constraintGreaterThanOrEqualTo(label->trailingAnchor(), SideInset),
            label->topAnchor().constraintEqualTo(header->topAnchor(), TopInset),
        });
        build.outlet(header, "headerTitleLabel", label);
    });
}

}  // namespace zova
