/*
 * Defines the banner's view tree in code and registers it under LayoutName, so that load can make
 * an instance by that name. The constructor declares two outlet names, the layout's builder
 * connects a label and a button to them, and awakeFromNib then uses the connected title to choose
 * the alignment for the device. registerLayout has to run before load, which otherwise returns
 * null. The outlets are weak pointers, so holding the banner's outlet fields does not by itself
 * keep the label or button alive.
 */
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"

namespace zova {

namespace {
constexpr double BannerWidth = 375;
}

NUVCourseQSPAvailableView::NUVCourseQSPAvailableView() : NUVCourseQSPAvailableView(platform::Rect{}) {}

NUVCourseQSPAvailableView::NUVCourseQSPAvailableView(platform::Rect frame) : View(frame) {
    // These names must match the strings given to build.outlet in registerLayout.
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("tapHereButton", tapHereButton_);
}

void NUVCourseQSPAvailableView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto banner = build.makeTopLevel<NUVCourseQSPAvailableView>(platform::Rect{0, 0, BannerWidth, Height});
        banner->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());

        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(2);
        auto tapHere = build.make<platform::Button>(platform::Button::Type::System);
        tapHere->setTitleColor(platform::SystemColor::tint());
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, tapHere});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(4);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);
        banner->addSubview(texts);
        // Above the bottom safe area, which the root controller adds to the banner's height.
        auto safe = banner->safeAreaLayoutGuide();
        // The operands are swapped for the trailing and bottom edges so that Padding stays
        // positive. With no side insets, a 375 wide banner leaves 375 - 2 * 16 = 343 for the
        // texts. The bottom is an inequality, so short texts stay at the top and leave the spare
        // height below them.
        platform::LayoutConstraint::activate({
            texts->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), Padding),
            safe->trailingAnchor().constraintEqualTo(texts->trailingAnchor(), Padding),
            texts->topAnchor().constraintEqualTo(banner->topAnchor(), Padding),
            safe->bottomAnchor().constraintGreaterThanOrEqualTo(texts->bottomAnchor(), Padding),
        });
        build.outlet(banner, "titleLabel", title);
        build.outlet(banner, "tapHereButton", tapHere);
    });
}

void NUVCourseQSPAvailableView::awakeFromNib() {
    bool tablet = NUVDeviceAdditions::isTavix();
    auto title = titleLabel();
    // The stack is reached through the title's superview, so without a title there is nothing to
    // align.
    if (!title) return;
    title->setTextAlignment(tablet ? platform::TextAlignment::Center : platform::TextAlignment::Natural);
    // The texts' stack spans the banner; its alignment places the title and the button.
    if (auto texts = std::dynamic_pointer_cast<platform::StackView>(title->superview()))
        texts->setAlignment(tablet ? platform::StackView::Alignment::Center : platform::StackView::Alignment::Leading);
}

std::shared_ptr<NUVCourseQSPAvailableView> NUVCourseQSPAvailableView::load() {
    // The first top-level object of this class wins; objects of other types are passed over.
    for (const auto& object : platform::LayoutResource::load(LayoutName, nullptr))
        if (auto banner = std::dynamic_pointer_cast<NUVCourseQSPAvailableView>(object)) return banner;
    return nullptr;
}

}  // namespace zova
