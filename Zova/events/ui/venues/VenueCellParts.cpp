/*
 * Builds the shared parts of the venue rows and keeps a row's notes as tall as their text.
 * stackInCell ties a stack of views to the four edges of the content view, so the row's height
 * comes from the views themselves. fitTextView adds a height constraint to the text view, and both
 * measuring and laying out the row rewrite it through fitTextViewToWidth before the constraints
 * are solved. A long press goes from its recognizer to whatever longPressHandler holds at that
 * moment.
 */
#include "Zova/events/ui/venues/VenueCellParts.hpp"

#include <algorithm>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/gestures/LongPressGesture.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

namespace {
constexpr double VenueRowSpacing = 4;
constexpr double VenueRowVerticalInset = 12;
// fitTextViewToWidth takes this off twice, so it must stay the inset that stackInCell uses or the
// text is measured at the wrong width.
constexpr double VenueRowSideInset = 16;
}  // namespace

// The height stays 0 until the first measuring or layout pass sets it. The row follows one text
// view: a second call moves both pointers to the new one.
void VenueRowCell::fitTextView(const std::shared_ptr<platform::TextView>& textView) {
    auto height = textView->heightAnchor().constraintEqualToConstant(0);
    height->setActive(true);
    fittedTextView_ = textView;
    fittedHeight_ = height;
}

void VenueRowCell::fitTextViewToWidth(double rowWidth) {
    auto text = fittedTextView_.lock();
    auto height = fittedHeight_.lock();
    // A row that never called fitTextView stops here and is sized by its stack alone.
    if (!text || !height) return;
    // A row 320 wide leaves 320 - 2 * 16 = 288 for the text. The floor of 1 keeps a row without a
    // width yet from measuring at a negative one.
    const double width = std::max(1.0, rowWidth - 2 * VenueRowSideInset);
    height->setConstant(text->sizeThatFits({width, 0}).height);
}

void VenueRowCell::handLongPressesOf(platform::View& view, std::string actionName) {
    // The action ends up on a view inside this row, so it holds the row weakly. shared_from_this
    // needs a row already owned by a shared_ptr, which rules out a call from the constructor.
    std::weak_ptr<VenueRowCell> weak = std::static_pointer_cast<VenueRowCell>(shared_from_this());
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(platform::GestureRecognizer::make<platform::LongPressGesture>(
        shared_from_this(), platform::Action(std::move(actionName), [weak](platform::Object* sender, const platform::Event*) {
            auto self = weak.lock();
            auto gesture = dynamic_cast<platform::GestureRecognizer*>(sender);
            // The handler is looked up when the press arrives, so the latest one runs and a row
            // without one ignores the press.
            if (self && gesture && self->longPressHandler) self->longPressHandler(*gesture);
        })));
}

void VenueRowCell::prepareForReuse() {
    ListCell::prepareForReuse();
    longPressHandler = nullptr;
}

// The text is fitted first, at the target's width or, when the target has none, at the present
// bounds. Solving the content view before that would return a height made for the previous text or
// width.
platform::Size VenueRowCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    fitTextViewToWidth(target.width > 0 ? target.width : bounds().width());
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void VenueRowCell::layoutSubviews() {
    // The final width can differ from the measured one, so the constraint is refreshed before the
    // base lays the row out with it.
    fitTextViewToWidth(bounds().width());
    ListCell::layoutSubviews();
}

}  // namespace zova

namespace zova::venuecells {

std::shared_ptr<platform::Label> captionLabel(platform::LayoutBuilder& build) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(platform::SystemColor::secondaryLabel());
    label->setNumberOfLines(0);
    return label;
}

void styleValueLabel(platform::Label& label) {
    label.setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    label.setAdjustsFontForContentSizeCategory(true);
    label.setTextColor(platform::SystemColor::label());
    label.setNumberOfLines(0);
}

std::shared_ptr<platform::TextView> notesTextView(platform::LayoutBuilder& build) {
    auto text = build.make<platform::TextView>();
    text->setEditable(false);
    text->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    text->setTextColor(platform::SystemColor::label());
    text->setTextContainerInset({0, 0, 0, 0});
    text->setBackgroundColor(platform::Color::clear());
    return text;
}

void stackInCell(platform::LayoutBuilder& build, platform::ListCell& cell, const std::vector<std::shared_ptr<platform::View>>& views) {
    auto stack = build.make<platform::StackView>(views);
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setSpacing(VenueRowSpacing);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto content = cell.contentView();
    content->addSubview(stack);
    // With top and bottom both pinned, the content is the stack's height plus 2 * 12. The trailing
    // and bottom pairs start from the content view, which keeps their insets positive.
    platform::LayoutConstraint::activate({
        stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), VenueRowSideInset),
        content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), VenueRowSideInset),
        stack->topAnchor().constraintEqualTo(content->topAnchor(), VenueRowVerticalInset),
        content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), VenueRowVerticalInset),
    });
}

void configureVenueTable(platform::ListView& list) {
    list.setRowHeight(platform::ListView::AutomaticDimension);
    list.setEstimatedRowHeight(platform::ListView::DefaultRowHeight);
    list.setBounces(false);
    list.setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));
}

std::shared_ptr<platform::ListCell> plainCell() {
    auto cell = std::make_shared<platform::ListCell>();
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    return cell;
}

}  // namespace zova::venuecells
