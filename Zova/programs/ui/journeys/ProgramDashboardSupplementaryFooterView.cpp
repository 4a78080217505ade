/*
 * Describes a section footer as a registered layout, loads it, and keeps its text, button and line
 * arranged as state changes. registerLayout must have run before loadFromLayout can return a
 * footer. The builder connects the views to named outlets, and awakeFromNib then runs
 * configureLayout, which runs again at each trait change. That method reads the button's hidden
 * state to decide on the line and replaces its own set of edge constraints, kept in pins_.
 */
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/MultiLineButton.hpp"

namespace zova {

ProgramDashboardSupplementaryFooterView::ProgramDashboardSupplementaryFooterView()
    : ProgramDashboardSupplementaryFooterView(platform::Rect{}) {}

// The outlet names must match those used in registerLayout, since the name is what ties a built
// view to its member.
ProgramDashboardSupplementaryFooterView::ProgramDashboardSupplementaryFooterView(platform::Rect frame) : ReusableView(frame) {
    declareOutlet("disclaimerLabel", disclaimerLabel_);
    declareOutlet("button", button_);
    declareOutlet("separatorLine", separatorLine_);
    declareOutlet("rootStackView", rootStackView_);
}

ProgramDashboardSupplementaryFooterView::~ProgramDashboardSupplementaryFooterView() = default;

// The frame of 335 by 80 is a starting size; the constraints tie the root stack to all four edges,
// so the content follows the footer's real width.
void ProgramDashboardSupplementaryFooterView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto footer = build.makeTopLevel<ProgramDashboardSupplementaryFooterView>(platform::Rect{0, 0, 335, 80});
        auto disclaimer = build.make<platform::Label>();
        disclaimer->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        disclaimer->setTextColor(platform::SystemColor::systemRed());
        disclaimer->setTextAlignment(platform::TextAlignment::Center);
        auto button = build.make<MultiLineButton>(platform::Button::Type::System);
        button->titleLabel()->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        // The order in the list is the order on screen: the warning on top, the button beneath it.
        auto root = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{disclaimer, button});
        root->setAxis(platform::LayoutAxis::Vertical);
        root->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->addSubview(root);
        // The line lies on the button's top edge, over the card, not in the stack.
        auto line = build.make<platform::View>();
        // The line is a direct subview of the footer, added after the stack, so it is drawn over
        // the button's edge and takes no height of its own in the stack.
        line->setBackgroundColor(platform::SystemColor::separator());
        line->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->addSubview(line);
        platform::LayoutConstraint::activate({
            root->topAnchor().constraintEqualTo(footer->topAnchor()),
            root->leadingAnchor().constraintEqualTo(footer->leadingAnchor()),
            footer->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
            footer->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
            button->heightAnchor().constraintGreaterThanOrEqualToConstant(44),
            line->heightAnchor().constraintEqualToConstant(0.5),
            line->topAnchor().constraintEqualTo(button->topAnchor()),
            line->leadingAnchor().constraintEqualTo(footer->leadingAnchor()),
            footer->trailingAnchor().constraintEqualTo(line->trailingAnchor()),
        });
        // The members hold these views weakly, so the view tree has to keep them: the stack holds
        // the label and the button, and the footer holds the stack and the line.
        build.outlet(footer, "disclaimerLabel", disclaimer);
        build.outlet(footer, "button", button);
        build.outlet(footer, "separatorLine", line);
        build.outlet(footer, "rootStackView", root);
    });
}

// Gives nullptr when the layout is not registered, when loading yields nothing, or when the last
// loaded object is not this kind of footer. Callers have to check the result.
std::shared_ptr<ProgramDashboardSupplementaryFooterView> ProgramDashboardSupplementaryFooterView::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramDashboardSupplementaryFooterView>(objects.back());
}

void ProgramDashboardSupplementaryFooterView::awakeFromNib() {
    ReusableView::awakeFromNib();
    configureLayout();
}

// A new trait collection may bring another text size or appearance, so the tint, the fonts'
// scaling and the pins are all applied again.
void ProgramDashboardSupplementaryFooterView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ReusableView::traitCollectionDidChange(previous);
    configureLayout();
}

// May be called any number of times, and copes with outlets that are not connected. The button's
// hidden state is read here and not observed, so whoever shows or hides the button has to call
// this again for the line to follow.
void ProgramDashboardSupplementaryFooterView::configureLayout() {
    auto disclaimer = disclaimerLabel();
    auto button = this->button();
    if (disclaimer) {
        disclaimer->setAdjustsFontForContentSizeCategory(true);
        disclaimer->setNumberOfLines(0);
    }
    // Shown again with a visible button: a footer reused from a state without one kept it hidden.
    if (auto line = separatorLine()) line->setHidden(!button || button->isHidden());
    auto title = button ? button->titleLabel() : nullptr;
    // Leaving here keeps the pins of an earlier call active, as both views are needed to build a
    // new set.
    if (!title || !disclaimer) return;
    const auto& tint = NUVColorAdditions::globalTintColor();
    button->setTitleColor(tint);
    title->setTextColor(tint);
    title->setLineBreakMode(platform::LineBreakMode::WordWrap);
    title->setNumberOfLines(0);
    title->setAdjustsFontForContentSizeCategory(true);
    // The same pins each time: the last set goes before the new one comes.
    platform::LayoutConstraint::deactivate(pins_);
    // From top to bottom the pins form a chain: footer top, warning, button, footer bottom. The
    // button's height is tied to its title's, so a title that wraps to more lines makes the button
    // grow with it, which a button sized for one line would not do.
    pins_ = {
        disclaimer->leadingAnchor().constraintEqualTo(leadingAnchor()),
        disclaimer->trailingAnchor().constraintEqualTo(trailingAnchor()),
        disclaimer->topAnchor().constraintEqualTo(topAnchor()),
        disclaimer->bottomAnchor().constraintEqualTo(button->topAnchor()),
        title->leadingAnchor().constraintEqualTo(leadingAnchor()),
        title->trailingAnchor().constraintEqualTo(trailingAnchor()),
        title->topAnchor().constraintEqualTo(disclaimer->bottomAnchor()),
        title->bottomAnchor().constraintEqualTo(bottomAnchor()),
        button->topAnchor().constraintEqualTo(disclaimer->bottomAnchor()),
        button->bottomAnchor().constraintEqualTo(bottomAnchor()),
        button->leadingAnchor().constraintEqualTo(leadingAnchor()),
        button->trailingAnchor().constraintEqualTo(trailingAnchor()),
        button->heightAnchor().constraintEqualTo(title->heightAnchor()),
    };
    // Lowered before activation, so the pins never compete as required ones. At 999 they yield to
    // the layout's required constraints: a title 20 points high still leaves the button at its
    // minimum of 44.
    for (auto& pin : pins_) pin->setPriority(PinPriority);
    platform::LayoutConstraint::activate(pins_);
}

// Hidden parts add no word, so the description tells which of the warning and the button the
// dashboard is showing. A visible part without text is written as an empty quoted string.
void ProgramDashboardSupplementaryFooterView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    if (auto disclaimer = disclaimerLabel(); disclaimer && !disclaimer->isHidden())
        node.addWord("warning=" + platform::DescribeNode::quoted(disclaimer->text().value_or("")));
    if (auto button = this->button(); button && !button->isHidden())
        node.addWord("button=" + platform::DescribeNode::quoted(button->currentTitle().value_or("")));
}

}  // namespace zova
