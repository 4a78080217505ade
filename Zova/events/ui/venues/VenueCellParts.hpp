#pragma once
// The pieces the venue rows are made of: a caption over its value, the value labels and the
// notes text, all following the learner's text size, stacked inside the row's margins.

#include <memory>
#include <vector>

#include "Platform/ui/layout/LayoutBuilder.hpp"

namespace platform {
class Label;
class ListCell;
class ListView;
class TextView;
class View;
}  // namespace platform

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
