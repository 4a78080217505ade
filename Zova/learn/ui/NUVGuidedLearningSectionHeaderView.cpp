/*
 * Builds a section header in code, registers it as a layout, and sizes it from the texts it holds.
 * registerLayout creates the labels, indicator, hairlines and constraints and ties them by name to
 * the outlets the constructor declares; getFromNib loads a header, and awakeFromNib saves the
 * designed gaps and adapts the rest to tablet or phone. Set the progress flag before
 * setTotalEntityCount, and the counts and texts before calculateHeight, because the height is
 * measured from what the labels hold at that moment. Outlets are weak, so the methods test them
 * for null before use.
 */
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"

#include <cmath>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"

namespace zova {

namespace {

// One physical pixel expressed in points, used for the visible hairlines: at a screen scale of 2
// it is 0.5. Without an application, or with a scale of 0 or less, the divisor falls back to 1,
// which also rules out a division by zero.
double sectionHeaderPixel() {
    auto app = platform::Application::shared();
    return 1 / (app && app->screenScale() > 0 ? app->screenScale() : 1);
}

// The height a label needs at its current width; 0 when it shows nothing.
double sectionHeaderFittedHeight(const std::shared_ptr<platform::Label>& label) {
    if (!label) return 0;
    auto text = label->text();
    if (!text || text->empty()) return 0;
    // The laid-out width is preferred because it decides where the text wraps. Before a layout
    // pass it can be 0, so the preferred maximum width is tried next, and then 10000, which in
    // practice means no wrapping.
    double width = label->bounds().width();
    if (width <= 0) width = label->preferredMaxLayoutWidth();
    // Rounding up keeps a fractional height from cutting off the last line: 17.2 becomes 18.
    return std::ceil(label->sizeThatFits({width > 0 ? width : 10000, 10000}).height);
}

// A null label, an unset text and an empty string all count as no text. calculateHeight uses this
// to drop gaps, describeInto to leave words out.
bool sectionHeaderHasText(const std::shared_ptr<platform::Label>& label) {
    if (!label) return false;
    auto text = label->text();
    return text && !text->empty();
}

// Accepts null, which a weak outlet yields once its constraint is gone, and skips equal values so
// that repeated calculateHeight calls do not write the same constant again.
void sectionHeaderSetConstant(const std::shared_ptr<platform::LayoutConstraint>& constraint, double value) {
    if (constraint && constraint->constant() != value) constraint->setConstant(value);
}

}  // namespace

NUVGuidedLearningSectionHeaderView::NUVGuidedLearningSectionHeaderView()
    : NUVGuidedLearningSectionHeaderView(platform::Rect{0, 0, 660, 120}) {}

NUVGuidedLearningSectionHeaderView::NUVGuidedLearningSectionHeaderView(platform::Rect frame) : ReusableView(frame) {
    // These names pair with the build.outlet calls in registerLayout. Both sides must use the same
    // strings, so a rename has to be made in both places.
    declareOutlet("sectionTitle", sectionTitle_);
    declareOutlet("sectionDescription", sectionDescription_);
    declareOutlet("instructions", instructions_);
    declareOutlet("completionLabel", completionLabel_);
    declareOutlet("completionIndicator", completionIndicator_);
    declareOutlet("titleToTop", titleToTop_);
    declareOutlet("titleToDescription", titleToDescription_);
    declareOutlet("descriptionToInstructions", descriptionToInstructions_);
    declareOutlet("instructionsToBottom", instructionsToBottom_);
    declareOutlet("topHairlineHeight", topHairlineHeight_);
    declareOutlet("bottomHairlineHeight", bottomHairlineHeight_);
    declareOutlet("leftHairlineWidth", leftHairlineWidth_);
    declareOutlet("rightHairlineWidth", rightHairlineWidth_);
    declareOutlet("completionIndicatorTopConstraint", completionIndicatorTopConstraint_);
    declareOutlet("completionIndicatorRightConstraint", completionIndicatorRightConstraint_);
    declareOutlet("completionIndicatorToLabelConstraint", completionIndicatorToLabelConstraint_);
}

// Must run before getFromNib, which returns null while NibName has no registered layout. The
// constants set here are starting values: awakeFromNib replaces the hairline and indicator ones
// for the device, and calculateHeight switches the text gaps on and off.
void NUVGuidedLearningSectionHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(NibName, [](platform::LayoutBuilder& build) {
        constexpr double width = 660, height = 120, side = 16;
        auto header = build.makeTopLevel<NUVGuidedLearningSectionHeaderView>(platform::Rect{0, 0, width, height});
        auto label = [&](const platform::Font& font, platform::Color colour) {
            auto made = build.make<platform::Label>();
            made->setFont(font);
            made->setTextColor(colour);
            // Zero means no line limit, so the texts wrap and the header grows with them.
            made->setNumberOfLines(0);
            // Otherwise the view's frame would be turned into constraints of its own, which would
            // conflict with the ones activated below.
            made->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(made);
            return made;
        };
        auto title = label(platform::Font::boldSystemFont(20), platform::SystemColor::label());
        auto description = label(platform::Font::systemFont(15), platform::SystemColor::secondaryLabel());
        auto instruction = label(platform::Font::italicSystemFont(14), platform::SystemColor::secondaryLabel());
        auto completion = label(platform::Font::systemFont(13), platform::SystemColor::secondaryLabel());
        // Overrides the helper's unlimited lines: the count stays on one line, centred under the
        // indicator.
        completion->setNumberOfLines(1);
        completion->setTextAlignment(platform::TextAlignment::Center);
        auto indicator = build.make<NUVRadialCompletionIndicator>(platform::Rect{0, 0, IndicatorSide, IndicatorSide});
        indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(indicator);
        // A hairline gets its thickness from a separate constraint, so awakeFromNib can make it
        // one pixel or collapse it to 0 without touching the view.
        auto hairline = [&] {
            auto line = build.make<platform::View>(platform::Rect{});
            line->setBackgroundColor(NUVColorAdditions::colorFromHexString("b9b9b9"));
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(line);
            return line;
        };
        auto top = hairline(), bottom = hairline(), left = hairline(), right = hairline();

        auto titleToTop = title->topAnchor().constraintEqualTo(header->topAnchor(), 16);
        auto titleToDescription = description->topAnchor().constraintEqualTo(title->bottomAnchor(), 6);
        auto descriptionToInstructions = instruction->topAnchor().constraintEqualTo(description->bottomAnchor(), 8);
        // Greater-than-or-equal lets the header be taller than its texts, as when
        // minimumHeaderHeight decides the height, without stretching the labels. The header's
        // anchor comes first so that the constant is a positive gap.
        auto instructionsToBottom = header->bottomAnchor().constraintGreaterThanOrEqualTo(instruction->bottomAnchor(), 16);
        auto topHeight = top->heightAnchor().constraintEqualToConstant(1);
        auto bottomHeight = bottom->heightAnchor().constraintEqualToConstant(1);
        auto leftWidth = left->widthAnchor().constraintEqualToConstant(1);
        auto rightWidth = right->widthAnchor().constraintEqualToConstant(1);
        auto indicatorTop = indicator->topAnchor().constraintEqualTo(header->topAnchor(), 10);
        // Measured from the indicator to the header's trailing edge, so a larger constant moves
        // the indicator further inwards.
        auto indicatorRight = header->trailingAnchor().constraintEqualTo(indicator->trailingAnchor(), 16);
        auto indicatorToLabel = completion->topAnchor().constraintEqualTo(indicator->bottomAnchor(), 4);
        // The three texts share both edges, and the indicator must start at least 12 beyond them;
        // that bound is what makes long texts wrap. At a width of 660 they can reach 660 - 16 - 23
        // - 12 = 609, which leaves 593 after the leading 16.
        platform::LayoutConstraint::activate(
            {titleToTop, titleToDescription, descriptionToInstructions, instructionsToBottom, topHeight, bottomHeight, leftWidth,
             rightWidth, indicatorTop, indicatorRight, indicatorToLabel,
             title->leadingAnchor().constraintEqualTo(header->leadingAnchor(), side),
             indicator->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 12),
             description->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
             indicator->leadingAnchor().constraintGreaterThanOrEqualTo(description->trailingAnchor(), 12),
             instruction->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
             indicator->leadingAnchor().constraintGreaterThanOrEqualTo(instruction->trailingAnchor(), 12),
             title->trailingAnchor().constraintEqualTo(description->trailingAnchor()),
             title->trailingAnchor().constraintEqualTo(instruction->trailingAnchor()),
             indicator->widthAnchor().constraintEqualToConstant(IndicatorSide),
             indicator->heightAnchor().constraintEqualToConstant(IndicatorSide),
             completion->centerXAnchor().constraintEqualTo(indicator->centerXAnchor()),
             top->topAnchor().constraintEqualTo(header->topAnchor()), top->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
             top->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
             bottom->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
             bottom->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
             bottom->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
             left->topAnchor().constraintEqualTo(header->topAnchor()), left->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
             left->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
             right->topAnchor().constraintEqualTo(header->topAnchor()), right->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
             right->trailingAnchor().constraintEqualTo(header->trailingAnchor())});
        build.outlet(header, "sectionTitle", title);
        build.outlet(header, "sectionDescription", description);
        build.outlet(header, "instructions", instruction);
        build.outlet(header, "completionLabel", completion);
        build.outlet(header, "completionIndicator", indicator);
        build.outlet(header, "titleToTop", titleToTop);
        build.outlet(header, "titleToDescription", titleToDescription);
        build.outlet(header, "descriptionToInstructions", descriptionToInstructions);
        build.outlet(header, "instructionsToBottom", instructionsToBottom);
        build.outlet(header, "topHairlineHeight", topHeight);
        build.outlet(header, "bottomHairlineHeight", bottomHeight);
        build.outlet(header, "leftHairlineWidth", leftWidth);
        build.outlet(header, "rightHairlineWidth", rightWidth);
        build.outlet(header, "completionIndicatorTopConstraint", indicatorTop);
        build.outlet(header, "completionIndicatorRightConstraint", indicatorRight);
        build.outlet(header, "completionIndicatorToLabelConstraint", indicatorToLabel);
    });
}

std::shared_ptr<NUVGuidedLearningSectionHeaderView> NUVGuidedLearningSectionHeaderView::getFromNib() {
    if (!platform::LayoutResource::exists(NibName)) return nullptr;
    // A layout can hold several top-level objects: the first that is a header is returned and
    // others are passed over.
    for (auto& object : platform::LayoutResource::load(NibName, nullptr))
        if (auto header = std::dynamic_pointer_cast<NUVGuidedLearningSectionHeaderView>(object)) return header;
    return nullptr;
}

void NUVGuidedLearningSectionHeaderView::awakeFromNib() {
    ReusableView::awakeFromNib();
    // The designed gaps must be saved before the first calculateHeight, which writes 0 into these
    // constraints for empty texts and needs the saved values to restore them. With the layout
    // registered above they are 6, 8 and 16.
    if (auto gap = titleToDescription()) titleToDescriptionOriginalValue_ = gap->constant();
    if (auto gap = descriptionToInstructions()) descriptionToInstructionsOriginalValue_ = gap->constant();
    if (auto gap = instructionsToBottom()) instructionsToBottomOriginalValue_ = gap->constant();
    const double pixel = sectionHeaderPixel();
    sectionHeaderSetConstant(topHairlineHeight(), pixel);
    sectionHeaderSetConstant(bottomHairlineHeight(), pixel);
    // A tablet draws the top, left and right lines and leaves the bottom one at 0; a phone draws
    // just the bottom one. The indicator's top constant set here also feeds minimumHeaderHeight,
    // so changing it changes the header's height.
    if (NUVDeviceAdditions::isTavix()) {
        sectionHeaderSetConstant(leftHairlineWidth(), pixel);
        sectionHeaderSetConstant(rightHairlineWidth(), pixel);
        sectionHeaderSetConstant(bottomHairlineHeight(), 0);
        sectionHeaderSetConstant(completionIndicatorTopConstraint(), 10);
        sectionHeaderSetConstant(completionIndicatorRightConstraint(), 16);
    } else {
        sectionHeaderSetConstant(leftHairlineWidth(), 0);
        sectionHeaderSetConstant(rightHairlineWidth(), 0);
        sectionHeaderSetConstant(topHairlineHeight(), 0);
        sectionHeaderSetConstant(completionIndicatorTopConstraint(), 20);
        sectionHeaderSetConstant(completionIndicatorRightConstraint(), 12);
        // The label never shows on a phone: its own constraints go with it.
        if (auto link = completionIndicatorToLabelConstraint()) link->setActive(false);
    }
    // Both start hidden, so a header that has not yet received its counts shows no progress.
    if (auto label = completionLabel()) label->setHidden(true);
    if (auto indicator = completionIndicator()) indicator->setHidden(true);
}

// Hides the progress views again so that the previous section's state does not show through. The
// texts, the counts and showProgress_ are not reset here, so they must be set anew for the next
// section.
void NUVGuidedLearningSectionHeaderView::prepareForReuse() {
    ReusableView::prepareForReuse();
    if (auto label = completionLabel()) label->setHidden(true);
    if (auto indicator = completionIndicator()) indicator->setHidden(true);
}

void NUVGuidedLearningSectionHeaderView::setTexts(const std::string& title, const std::string& description,
                                                  const std::string& instruction) {
    if (auto label = sectionTitle()) label->setText(title);
    if (auto label = sectionDescription()) label->setText(description);
    if (auto label = instructions()) label->setText(instruction);
    // Layout is forced now rather than left to the next pass, because calculateHeight measures the
    // labels at their current width.
    setNeedsLayout();
    layoutIfNeeded();
}

// The room the indicator needs, with its top gap repeated below it. On a phone that is 20 + 23 +
// 20 = 63. On a tablet the label and its gap are added: with a label 16 high, 10 + 23 + 4 + 16 +
// 10 = 63.
double NUVGuidedLearningSectionHeaderView::minimumHeaderHeight() {
    auto topConstraint = completionIndicatorTopConstraint();
    const double top = topConstraint ? topConstraint->constant() : 0;
    if (!NUVDeviceAdditions::isTavix()) return top + IndicatorSide + top;
    double labelHeight = 0;
    if (auto label = completionLabel()) {
        // The label is measured with its current text even while hidden, so switching progress
        // display on or off does not change the minimum. This also resizes the label.
        label->sizeToFit();
        labelHeight = label->bounds().height();
    }
    auto link = completionIndicatorToLabelConstraint();
    return top + IndicatorSide + (link ? link->constant() : 0) + labelHeight + top;
}

// Adds up the gaps and text heights from top to bottom and adjusts the gap constraints on the way,
// so a call changes the layout as well as returning a number. With the registered gaps and texts
// 24, 18 and 17 high, the sum is 16 + 24 + 6 + 18 + 8 + 17 + 16 + 16 = 121. With no texts it is
// 32, and minimumHeaderHeight decides.
double NUVGuidedLearningSectionHeaderView::calculateHeight() {
    auto top = titleToTop();
    const double titleTop = top ? top->constant() : 0;
    double h = titleTop;
    if (sectionHeaderHasText(sectionTitle())) {
        h += sectionHeaderFittedHeight(sectionTitle());
        // Restores the designed gap, which an earlier call may have set to 0 while the title was
        // empty.
        sectionHeaderSetConstant(titleToDescription(), titleToDescriptionOriginalValue_);
    } else {
        sectionHeaderSetConstant(titleToDescription(), 0);
    }
    if (sectionHeaderHasText(sectionDescription())) {
        h += titleToDescriptionOriginalValue_ + sectionHeaderFittedHeight(sectionDescription());
        sectionHeaderSetConstant(descriptionToInstructions(), descriptionToInstructionsOriginalValue_);
    } else {
        sectionHeaderSetConstant(descriptionToInstructions(), 0);
    }
    if (sectionHeaderHasText(instructions())) {
        auto bottom = instructionsToBottom();
        // The constant must be restored before the sum below reads it, or a 0 left by an earlier
        // empty instruction would be added instead of the designed gap.
        sectionHeaderSetConstant(bottom, instructionsToBottomOriginalValue_);
        h += descriptionToInstructionsOriginalValue_ + sectionHeaderFittedHeight(instructions()) + (bottom ? bottom->constant() : 0);
    } else {
        sectionHeaderSetConstant(instructionsToBottom(), 0);
    }
    // The title's top gap is counted once more as a margin at the bottom.
    h += titleTop;
    const double height = std::max(h, minimumHeaderHeight());
    // Narrowing to float first drops tiny rounding errors that would otherwise cost a whole point:
    // 121.0000001 becomes 121, not 122.
    return std::ceil(static_cast<float>(height));
}

// Derives visibility from showProgress_ and the device alone. Calling it after setTotalEntityCount
// hides the check mark of a completed section again if progress display is off.
void NUVGuidedLearningSectionHeaderView::updateCompletionIndicatorVisibility() {
    const bool tablet = NUVDeviceAdditions::isTavix();
    if (auto label = completionLabel()) label->setHidden(!tablet || !showProgress_);
    if (auto indicator = completionIndicator()) indicator->setHidden(!showProgress_);
}

void NUVGuidedLearningSectionHeaderView::setTotalEntityCount(std::int64_t total, std::int64_t completed, double progress) {
    // Has to come first: with progress display off it hides the indicator, and the branch for a
    // completed section below then shows it again.
    updateCompletionIndicatorVisibility();
    if (auto label = completionLabel()) label->setText(std::to_string(completed) + "/" + std::to_string(total));
    auto indicator = completionIndicator();
    if (!indicator) return;
    if (showProgress_) {
        indicator->setProgress(progress);
    } else if (progress == 1.0) {
        // A completed section shows its check mark even with progress display off.
        indicator->setHidden(false);
        indicator->setProgress(1.0);
    }
}

void NUVGuidedLearningSectionHeaderView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    auto add = [&](const std::shared_ptr<platform::Label>& label, const char* name) {
        if (!sectionHeaderHasText(label)) return;
        node.addWord(std::string(name) + ": " + *label->text());
    };
    add(sectionTitle(), "title");
    add(sectionDescription(), "description");
    add(instructions(), "instruction");
    // The completion text is reported just while its label is visible, because the label keeps its
    // last count when hidden.
    if (auto label = completionLabel(); label && !label->isHidden()) add(label, "completion");
    if (auto indicator = completionIndicator(); indicator && !indicator->isHidden())
        node.addWord(indicator->progressValue() >= 1 ? "check mark" : "ring");
}

}  // namespace zova
