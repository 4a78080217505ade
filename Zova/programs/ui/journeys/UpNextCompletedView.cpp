/*
 * Builds a centred title above a description and fills both with localized text. The layout has to
 * be registered before `loadFromLayout` can give a view; the registered builder then creates the
 * labels and connects them to the outlets the constructor declared. Only after that can
 * `awakeFromNib` set texts and fonts, since it reaches the labels through those outlets.
 */
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

UpNextCompletedView::UpNextCompletedView() : UpNextCompletedView(platform::Rect{}) {}

UpNextCompletedView::UpNextCompletedView(platform::Rect frame) : ReusableView(frame) {
    // These names have to match the strings passed to `build.outlet` in `registerLayout`; the two
    // places are tied together by nothing else.
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("descriptionLabel", descriptionLabel_);
}

void UpNextCompletedView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto view = build.makeTopLevel<UpNextCompletedView>(platform::Rect{0, 0, 375, 120});
        auto stack = build.make<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setSpacing(8);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto title = build.make<platform::Label>();
        auto description = build.make<platform::Label>();
        // Zero lines means no limit, so long translations and large text sizes wrap and make the
        // view taller instead of being cut off.
        for (const auto& label : {title, description}) {
            label->setNumberOfLines(0);
            label->setTextAlignment(platform::TextAlignment::Center);
            stack->addArrangedSubview(label);
        }
        title->setTextColor(platform::SystemColor::label());
        description->setTextColor(platform::SystemColor::secondaryLabel());
        view->addSubview(stack);
        // Pinning the stack to all four edges lets the labels decide the view's height. With a
        // title 34 high and a description of 22, that is 24 + 34 + 8 + 22 + 24 = 112. The trailing
        // and bottom constraints start from the view so that their constants stay positive.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(view->topAnchor(), 24),
            stack->leadingAnchor().constraintEqualTo(view->leadingAnchor(), 20),
            view->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 20),
            view->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 24),
        });
        build.outlet(view, "rootStackView", stack);
        build.outlet(view, "titleLabel", title);
        build.outlet(view, "descriptionLabel", description);
    });
}

std::shared_ptr<UpNextCompletedView> UpNextCompletedView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    // Callers must be ready for null: it comes back for an unregistered layout, an empty load
    // result or a first object of another type.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<UpNextCompletedView>(objects.front());
}

void UpNextCompletedView::awakeFromNib() {
    ReusableView::awakeFromNib();
    auto& localizer = NUVLocalization::sharedLocalizer();
    if (auto title = titleLabel()) {
        title->setText(localizer.localizedValueForKey(TitleKey));
        // Bold whatever the text size: the scaled title-1 size, fixed at load.
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title1, platform::FontWeight::Bold));
    }
    if (auto description = descriptionLabel()) {
        description->setText(localizer.localizedValueForKey(DescriptionKey));
        description->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    }
    // Lets the background of whatever holds the view show through.
    setBackgroundColor(platform::Color::clear());
}

void UpNextCompletedView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    // A label without text is written as an empty quoted string, whereas a label that is not there
    // leaves its word out, so the two cases can be told apart.
    if (auto title = titleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto description = descriptionLabel())
        node.addWord("description=" + platform::DescribeNode::quoted(description->text().value_or("")));
}

}  // namespace zova
