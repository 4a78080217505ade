#pragma once
// The pieces the venue rows are made of: a caption over its value, the value labels and the
// notes text, all following the learner's text size, stacked inside the row's margins.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class GestureRecognizer;
class Label;
class LayoutConstraint;
class ListCell;
class ListView;
class TextView;
class View;
}  // namespace platform

namespace zova {

// The venue rows' base: a row as tall as its stacked content, its notes text view (which has no
// size of its own) as tall as its text at the row's width.
class VenueRowCell : public platform::ListCell {
public:
    using ListCell::ListCell;
    // The text view (made with notesTextView, in the row's stack) that follows its text.
    void fitTextView(const std::shared_ptr<platform::TextView>& textView);
    // A long press on the view (a label taking touches) goes to longPressHandler, which the
    // screen sets on each configuration; a reused row has none.
    void handLongPressesOf(platform::View& view, std::string actionName);
    std::function<void(platform::GestureRecognizer&)> longPressHandler;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void layoutSubviews() override;

private:
    void fitTextViewToWidth(double rowWidth);
    std::weak_ptr<platform::TextView> fittedTextView_;
    std::weak_ptr<platform::LayoutConstraint> fittedHeight_;
};

}  // namespace zova

namespace zova::venuecells {

// The row's caption ("Address", "Delivery method"): footnote, secondary colour.
std::shared_ptr<platform::Label> captionLabel(platform::LayoutBuilder& build);
// Body text in as many lines as it needs.
void styleValueLabel(platform::Label& label);
// Read-only notes: body text, no insets, as tall as the text.
std::shared_ptr<platform::TextView> notesTextView(platform::LayoutBuilder& build);
// The views one under the other, inside the cell's content margins.
void stackInCell(platform::LayoutBuilder& build, platform::ListCell& cell, const std::vector<std::shared_ptr<platform::View>>& views);

// A value label of the row's class (a plain label or one that shows a menu).
template <class L>
std::shared_ptr<L> valueLabel(platform::LayoutBuilder& build) {
    auto label = build.make<L>();
    styleValueLabel(*label);
    return label;
}

// The venue screens' table: rows as tall as their content (estimate 44), no bouncing, no rows
// drawn below the last.
void configureVenueTable(platform::ListView& list);
// The row for a dequeued cell of another class than the one expected: empty and plain.
std::shared_ptr<platform::ListCell> plainCell();

}  // namespace zova::venuecells
