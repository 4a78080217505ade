/*
 * Builds and updates a footer made of a separator line and a button that runs a block supplied by
 * the host. The first configure call creates both subviews, and later calls only swap their
 * constraints and, after a text-size change, the font and title. The button's existence marks the
 * footer as built, and lastUsedSizeCategory_ remembers which size the font was made for. Since the
 * button is pinned to the bottom and is as high as its label, the constraints also give the footer
 * its height when it is measured.
 */
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/discover/tab/MoreFromSpotlightButton.hpp"

namespace zova {

namespace {

platform::Font spotlightFooterFont(platform::ContentSizeCategory category) {
    // The base size is taken at the Large category because FontMetrics scales up or down from
    // there; a size already fitted to the category would be scaled twice.
    const double size = platform::textSize(platform::TextStyle::Footnote, platform::ContentSizeCategory::Large);
    return platform::FontMetrics(platform::TextStyle::Footnote)
        .scaledFont(platform::Font::systemFont(size, platform::FontWeight::Semibold), category);
}

}  // namespace

SpotlightSupplementaryView::SpotlightSupplementaryView() = default;
// Adds no subviews: configure needs shared_from_this, which does not work during construction.
SpotlightSupplementaryView::SpotlightSupplementaryView(platform::Rect frame) : platform::ReusableView(frame) {}
SpotlightSupplementaryView::~SpotlightSupplementaryView() = default;

std::shared_ptr<SpotlightSupplementaryView> SpotlightSupplementaryView::initWithCoder(platform::LayoutBuilder&) {
    platform::detail::fatal("SpotlightSupplementaryView: init(coder:) has not been implemented");
}

double SpotlightSupplementaryView::spacing(const platform::TraitCollection& traits) {
    return traits.horizontalSizeClass == platform::SizeClass::Regular ? RegularSpacing : CompactSpacing;
}

void SpotlightSupplementaryView::configure(const std::optional<platform::TraitCollection>& traits) {
    const platform::TraitCollection shown = traits ? *traits : traitCollection();
    const double s = spacing(shown);
    const auto category = shown.preferredContentSizeCategory;

    // The line is created in the same call as the button, so once button_ is set both constraint
    // methods can use their views.
    if (button_) {
        // The spacing may have changed with the width class since the last call, so both sets are
        // rebuilt: the line moves from 10 to 24 and the button from 20 to 48.
        activateButtonConstraints(s);
        activateLineConstraints(s);
        if (lastUsedSizeCategory_ && *lastUsedSizeCategory_ != category) {
            // A sizing view outside a window hears no text-size change: the font follows the
            // traits it is measured for.
            button_->titleLabel()->setFont(spotlightFooterFont(category));
            button_->updateTitle();
            lastUsedSizeCategory_ = category;
        }
        return;
    }

    button_ = std::make_shared<MoreFromSpotlightButton>();
    // In the view before its title is built: the arrow's side follows the layout direction the
    // button inherits.
    addSubview(button_);
    auto label = button_->titleLabel();
    label->setLineBreakMode(platform::LineBreakMode::WordWrap);
    label->setNumberOfLines(2);
    label->setTextColor(NUVColorAdditions::globalTintColor());
    label->setFont(spotlightFooterFont(category));
    // Lets the label follow text-size changes by itself while it is shown; the branch above covers
    // a view that hears of none.
    label->setAdjustsFontForContentSizeCategory(true);
    // The arrow sits on the capitals of the font the label shows, so the title follows the font.
    button_->updateTitle();
    lastUsedSizeCategory_ = category;

    button_->setContentAlignedTrailing(true);
    button_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The footer owns the button and the button keeps the action, so a strong capture in this
    // block would form a cycle.
    std::weak_ptr<SpotlightSupplementaryView> weak = std::static_pointer_cast<SpotlightSupplementaryView>(shared_from_this());
    button_->addTarget(shared_from_this(),
                       platform::Action("showMoreSpotlights",
                                        [weak](platform::Object*, const platform::Event*) {
                                            if (auto footer = weak.lock()) footer->showMoreSpotlights();
                                        }),
                       platform::ControlEvent::TouchUpInside);
    button_->setTitleColor(NUVColorAdditions::globalTintColor(), platform::ControlState::Normal);

    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The label sets the height: a title that wraps to two lines makes the button taller, and with
    // it the footer. A label 32 high with s = 10 gives 20 + 32 = 52.
    platform::LayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(button_->leadingAnchor()),
        label->trailingAnchor().constraintEqualTo(button_->trailingAnchor()),
        button_->heightAnchor().constraintEqualTo(label->heightAnchor()),
    });
    activateButtonConstraints(s);

    if (lineView_) lineView_->removeFromSuperview();
    lineView_ = std::make_shared<platform::View>();
    // Added before its constraints are activated, because they tie the line to this view and need
    // both in one hierarchy.
    addSubview(lineView_);
    lineView_->setBackgroundColor(platform::SystemColor::separator());
    lineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    activateLineConstraints(s);
}

void SpotlightSupplementaryView::activateButtonConstraints(double s) {
    // The old set has to go first, or two top offsets, such as 20 and 48, would be active at once
    // and conflict. On the first call the list is empty.
    platform::LayoutConstraint::deactivate(buttonConstraints_);
    buttonConstraints_ = {
        button_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        button_->trailingAnchor().constraintEqualTo(trailingAnchor(), ButtonTrailingOverhang),
        button_->topAnchor().constraintEqualTo(topAnchor(), 2 * s),
        button_->bottomAnchor().constraintEqualTo(bottomAnchor()),
    };
    platform::LayoutConstraint::activate(buttonConstraints_);
}

// Follows the same replace-and-activate order as the button's constraints, with the line at half
// the button's offset.
void SpotlightSupplementaryView::activateLineConstraints(double s) {
    platform::LayoutConstraint::deactivate(lineViewConstraints_);
    lineViewConstraints_ = {
        lineView_->topAnchor().constraintEqualTo(topAnchor(), s),
        lineView_->leftAnchor().constraintEqualTo(leftAnchor()),
        lineView_->heightAnchor().constraintEqualToConstant(LineHeight),
        lineView_->rightAnchor().constraintEqualTo(rightAnchor()),
    };
    platform::LayoutConstraint::activate(lineViewConstraints_);
}

void SpotlightSupplementaryView::showMoreSpotlights() {
    // Calling an empty std::function throws, so a tap before the host has set a block does
    // nothing.
    if (showMoreSpotlightBlock_) showMoreSpotlightBlock_();
}

}  // namespace zova
