/*
 * Builds and fills a grid cell made of a join line, a separator and a note, which the cell reaches
 * through weak outlets. The layout has to be registered before loadFromLayout can return a cell;
 * awakeFromNib then sets the texts and the tap and leaves the join line disabled. After that,
 * configure or configureInstruction picks the visible parts from the event's type and status. Both
 * end in updateLayout, which also runs on trait changes. Texts and hidden flags live in the views,
 * so what one configuration sets stays until another changes it.
 */
#include "Zova/events/ui/cells/JoinEventCell.hpp"

#include <algorithm>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/cells/EventCellTraits.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Padding on all four sides of the column: a content view 335 wide leaves 335 - 2 * 16 = 303 for
// it.
constexpr double JoinCellInset = 16;

std::string joinText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

JoinEventCell::JoinEventCell() : JoinEventCell(platform::Rect{}) {}

// The names must match those given to build.outlet in registerLayout letter for letter, since the
// string is what ties a built view to its member.
JoinEventCell::JoinEventCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("joinEventStackView", joinEventStackView_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("joinEventLabel", joinEventLabel_);
    declareOutlet("joinEventImage", joinEventImage_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("callImageWidthConstraint", callImageWidthConstraint_);
}

// The picture sits in a function-local static, so callers share one object. If rendering gives no
// image, the null is kept as well and drawing is not tried again.
std::shared_ptr<platform::Image> JoinEventCell::callIconImage() {
    // A video-call mark: a rounded body and a lens wedge, drawn once in black and tinted in use.
    static const std::shared_ptr<platform::Image> icon = [] {
        // The icon's height constraint in registerLayout repeats this 20 to 28 ratio, so the two
        // must change together.
        const platform::ImageRenderer renderer({28, 20}, 2);
        auto image = renderer.image([](platform::GraphicsContext& context) {
            context.setFillColor(platform::Color::black());
            context.fillRoundedRect({0, 3, 18, 14}, 3.5);
            // The body ends at x = 18, and the wedge starts 1.5 to the right of it. It opens from
            // 3 high (8.5 to 11.5) to 13 high (3.5 to 16.5) at the canvas edge.
            platform::Path wedge;
            wedge.moveTo({19.5, 8.5});
            wedge.lineTo({28, 3.5});
            wedge.lineTo({28, 16.5});
            wedge.lineTo({19.5, 11.5});
            wedge.close();
            context.fillPath(wedge);
        });
        // Template mode makes the image view's tint replace the black, which is how setJoinEnabled
        // can recolour the icon.
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate)->withName(CallIconName) : nullptr;
    }();
    return icon;
}

// The cell's outlets are weak and own nothing, so every part has to hang in the view tree under
// the content view to stay alive with the cell.
void JoinEventCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<JoinEventCell>(platform::Rect{0, 0, 335, 96});
        auto content = cell->contentView();

        auto icon = build.make<platform::ImageView>(callIconImage());
        icon->setContentMode(platform::ContentMode::ScaleAspectFit);
        icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto join = build.make<platform::Label>();
        join->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        join->setAdjustsFontForContentSizeCategory(true);
        join->setNumberOfLines(0);
        auto joinStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{icon, join});
        joinStack->setSpacing(8);
        joinStack->setAlignment(platform::StackView::Alignment::Center);

        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto note = build.make<platform::Label>();
        note->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        note->setAdjustsFontForContentSizeCategory(true);
        note->setTextColor(platform::SystemColor::secondaryLabel());
        note->setNumberOfLines(0);

        // The three rows are hidden one by one by the configure methods. The column around them is
        // the view pinned to the content, so its height decides the cell's.
        auto column = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{joinStack, separator, note});
        column->setAxis(platform::LayoutAxis::Vertical);
        column->setSpacing(12);
        column->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(column);

        // Kept in a variable because it is also an outlet: updateLayout changes its constant
        // later. The height follows through the ratio, so a width of 14 gives 14 * 20 / 28 = 10.
        auto iconWidth = icon->widthAnchor().constraintEqualToConstant(CallIconWidth);
        // Trailing and bottom are written from the content to the column so that the inset stays
        // positive: the content's edge lies 16 beyond the column's. Top and bottom are both
        // equalities; without either one the column could not set the cell's height.
        platform::LayoutConstraint::activate({
            iconWidth,
            icon->heightAnchor().constraintEqualTo(icon->widthAnchor(), 20.0 / 28.0, 0),
            separator->heightAnchor().constraintEqualToConstant(0.5),
            column->topAnchor().constraintEqualTo(content->topAnchor(), JoinCellInset),
            column->leadingAnchor().constraintEqualTo(content->leadingAnchor(), JoinCellInset),
            content->trailingAnchor().constraintEqualTo(column->trailingAnchor(), JoinCellInset),
            content->bottomAnchor().constraintEqualTo(column->bottomAnchor(), JoinCellInset),
        });

        build.outlet(cell, "joinEventStackView", joinStack);
        build.outlet(cell, "separatorView", separator);
        build.outlet(cell, "joinEventLabel", join);
        build.outlet(cell, "joinEventImage", icon);
        build.outlet(cell, "descriptionLabel", note);
        build.outlet(cell, "callImageWidthConstraint", iconWidth);
    });
}

std::shared_ptr<JoinEventCell> JoinEventCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<JoinEventCell>(objects.back());
}

// Sets the texts that configure relies on. That method only shows and hides, so a join row
// displays the title and the credit note given here.
void JoinEventCell::awakeFromNib() {
    GridCell::awakeFromNib();
    auto join = joinEventLabel();
    if (join) join->setText(joinText(JoinTitleKey));
    if (auto note = descriptionLabel()) note->setText(joinText(CreditKey));
    if (auto stack = joinEventStackView()) {
        // Read back from the label so that the spoken name and the visible one are the same;
        // without a label there is no value.
        const auto title = join ? join->text() : std::nullopt;
        stack->setIsAccessibilityElement(true);
        // Combined with the traits already there, so none of them is lost.
        stack->setAccessibilityTraits(stack->accessibilityTraits() | platform::AccessibilityTrait::Button);
        stack->setAccessibilityLabel(title);
        stack->setAccessibilityUserInputLabels(StringListAdditions::nonBlankStrings({title}));
        // The cell's view tree holds the stack and the stack holds the recognizer, so a strong
        // capture would form a cycle and keep the cell alive. shared_from_this also needs a cell
        // already owned by a shared pointer, which rules out doing this in the constructor.
        std::weak_ptr<JoinEventCell> weakCell = std::static_pointer_cast<JoinEventCell>(shared_from_this());
        stack->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(
            nullptr, platform::Action("launchWebexURL", [weakCell](platform::Object*, const platform::Event*) {
                if (auto cell = weakCell.lock()) cell->launchWebexURL();
            })));
    }
    // A cell that has not been configured yet must not take join taps.
    setJoinEnabled(false);
    updateLayout();
}

// The tap recognizer sits on the stack, so its interaction flag is what opens or closes the join
// line; label and icon take the same colour to match. isJoinEnabled reads that flag back, and no
// second copy of the state exists.
void JoinEventCell::setJoinEnabled(bool enabled) {
    const platform::Color color = enabled ? NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel();
    if (auto stack = joinEventStackView()) stack->setUserInteractionEnabled(enabled);
    if (auto join = joinEventLabel()) join->setTextColor(color);
    if (auto icon = joinEventImage()) icon->setTintColor(color);
}

// A hidden stack counts as disabled. The check is needed because configure leaves the interaction
// flag alone when it hides the stack, so the flag may still hold the value for an earlier event.
bool JoinEventCell::isJoinEnabled() const {
    auto stack = joinEventStackView();
    return stack && !stack->isHidden() && stack->isUserInteractionEnabled();
}

// For a registered learner in a running virtual event, the threshold flag on gives all three parts
// and the flag off gives the join line alone. A waitlisted learner with the flag on sees the note
// alone.
void JoinEventCell::configure(const std::shared_ptr<NUVTrainingEvent>& newEvent) {
    event = newEvent;
    if (event && eventtype::typeOf(event->type()) == EventType::Virtual) {
        const EventStatus status = eventtype::statusOf(event->status());
        auto stack = joinEventStackView();
        auto note = descriptionLabel();
        bool joinShown = false;
        // There is no default case: a status without a case here leaves joinShown false, and a
        // compiler that checks enum switches can point it out.
        switch (status) {
        case EventStatus::Canceled:
        case EventStatus::NoShow:
        case EventStatus::Waitlisted:
        case EventStatus::Declined:
        case EventStatus::Invited: break;
        case EventStatus::Registered:
        case EventStatus::Attended:
        case EventStatus::Incomplete:
        case EventStatus::Attending: joinShown = true; break;
        }
        if (stack) stack->setHidden(!joinShown);
        if (joinShown) setJoinEnabled(event->hasStarted() && !event->hasEnded());
        // An event that does not carry the flag is treated as having it off.
        const bool noteShown = event->virtualThresholdEnabled().value_or(false);
        if (note) note->setHidden(!noteShown);
        if (auto separator = separatorView()) separator->setHidden(!(joinShown && noteShown));
    }
    updateLayout();
}

// The note starts with the credit text from awakeFromNib and is rewritten only in the two cases
// below. Their status sets do not overlap, so at most one applies and their order does not matter.
// A waitlisted learner gets the invited-past message once the event has ended; before that the
// text is left alone.
void JoinEventCell::configureInstruction(const std::shared_ptr<NUVTrainingEvent>& newEvent) {
    event = newEvent;
    if (auto stack = joinEventStackView()) stack->setHidden(true);
    if (auto separator = separatorView()) separator->setHidden(true);
    // configure shows the stack again but not this label, so a cell that has served as an
    // instruction row must not be reused as a join row.
    if (auto join = joinEventLabel()) join->setHidden(true);
    auto note = descriptionLabel();
    if (note) note->setHidden(false);
    if (event && note) {
        const EventStatus status = eventtype::statusOf(event->status());
        if (eventtype::typeOf(event->type()) == EventType::Virtual &&
            (status == EventStatus::NoShow || status == EventStatus::Attended || status == EventStatus::Incomplete))
            note->setText(joinText(CreditKey));
        if ((status == EventStatus::Invited || status == EventStatus::Waitlisted) && event->hasEnded())
            note->setText(joinText(InvitedPastKey));
    }
    updateLayout();
}

void JoinEventCell::launchWebexURL() {
    // Calling an empty std::function throws, so a tap without a block set does nothing.
    if (launchWebexBlock) launchWebexBlock();
}

// Everything is worked out from the current traits and the base width, not from earlier constants,
// so repeated calls do not add up.
void JoinEventCell::updateLayout() {
    const auto& traits = traitCollection();
    const auto category = eventCellContentSizeCategory(*this);
    // Both conditions are needed: in regular width the icon stays beside the line even at an
    // accessibility size.
    const bool stacked = traits.horizontalSizeClass == platform::SizeClass::Compact && platform::isAccessibilityCategory(category);
    if (auto stack = joinEventStackView()) {
        stack->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        stack->setAlignment(stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
    }
    // If the metrics scale 14 down to 12, the width stays 14; if they scale it to 21, the width is
    // 21 and the ratio constraint makes the height 15.
    if (auto width = callImageWidthConstraint())
        width->setConstant(std::max(CallIconWidth, platform::FontMetrics(platform::TextStyle::Body).scaledValue(CallIconWidth, category)));
}

// The text size may change along with the width class, so axis and icon width are recomputed
// without comparing against the previous traits.
void JoinEventCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayout();
}

platform::Size JoinEventCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

// Reports what the views show rather than what the event says, and leaves hidden parts out. A
// visible note without text appears as an empty quoted string.
void JoinEventCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto stack = joinEventStackView(); stack && !stack->isHidden()) node.addWord(isJoinEnabled() ? "join=enabled" : "join=disabled");
    if (auto note = descriptionLabel(); note && !note->isHidden())
        node.addWord("note=" + platform::DescribeNode::quoted(note->text().value_or("")));
    if (auto separator = separatorView(); separator && !separator->isHidden()) node.addWord("separator");
}

}  // namespace zova
