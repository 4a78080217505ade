/*
 * Scrolls equal-height rows past a centred band and tells the wheel when a different row comes to
 * rest in it. Reloading or resizing sets the insets and content size, layout realises the rows in
 * range from the delegate or a spare view, and the end of a drag, deceleration or scroll animation
 * settles the offset. install() needs a shared_ptr to own the column already, since it calls
 * shared_from_this.
 */
#include "Platform/ui/internal/PickerWheelColumn.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/PickerWheel.hpp"
#include "Platform/ui/controls/PickerWheelDelegate.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"

namespace platform {

PickerWheelColumn::PickerWheelColumn(PickerWheel& wheel, int component) : wheel_(&wheel), component_(component) {
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setContentInsetAdjustmentBehavior(ContentInsetAdjustment::Never);
    setScrollsToTop(false);
    setClipsToBounds(true);
}

void PickerWheelColumn::install() {
    auto self = std::static_pointer_cast<PickerWheelColumn>(shared_from_this());
    // The aliasing constructor shares the column's existing ownership; a shared_ptr made from the
    // raw pointer would delete the column a second time.
    setDelegate(std::shared_ptr<ScrollViewDelegate>(self, static_cast<ScrollViewDelegate*>(self.get())));
    // Weak, so the action stored in the recogniser doesn't keep the column alive.
    std::weak_ptr<PickerWheelColumn> weak = self;
    auto tap = GestureRecognizer::make<TapGesture>(nullptr, Action("pickerRowTapped", [weak](Object* sender, const Event*) {
        auto column = weak.lock();
        auto recognizer = dynamic_cast<GestureRecognizer*>(sender);
        if (column && recognizer) column->tapped(recognizer->locationInView(column.get()));
    }));
    addGestureRecognizer(tap);
}

double PickerWheelColumn::bandTop() const { return std::floor((bounds().height() - rowHeight_) / 2); }

// In a 200-point column with 32-point rows the band starts at 84, so row 0 rests at offset -84 and
// row 3 at 96 - 84 = 12.
Point PickerWheelColumn::offsetForRow(int row) const { return {0, row * rowHeight_ - bandTop()}; }

// The inverse of offsetForRow, rounded to the nearest row: with the same numbers, offset 30 gives
// 114 / 32 = 3.56, so row 4. Offsets past either end clamp to the first or last row.
int PickerWheelColumn::rowAtOffset(double y) const {
    if (rows_ <= 0 || rowHeight_ <= 0) return 0;
    return std::clamp(int(std::lround((y + bandTop()) / rowHeight_)), 0, rows_ - 1);
}

void PickerWheelColumn::placeInsets() {
    placedFor_ = bounds().size;
    double top = bandTop();
    // Room for the end rows to reach the band: 84 above and 200 - 84 - 32 = 84 below in that
    // example.
    setContentInset({top, 0, std::max(0.0, bounds().height() - top - rowHeight_), 0});
    setContentSize({bounds().width(), rows_ * rowHeight_});
    // A drag or deceleration under way isn't interrupted; comeToRest settles it when it ends.
    if (!isDragging() && !isDecelerating()) setContentOffset(offsetForRow(selected_), false);
}

void PickerWheelColumn::reload(int rows, double rowHeight) {
    rows_ = std::max(0, rows);
    rowHeight_ = rowHeight;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; with no rows the index becomes 0 and selected() gives -1.
    selected_ = std::clamp(selected_, 0, std::max(0, rows_ - 1));
    // Layout calls makeRow just for rows not yet realised, so the old views must leave the map for
    // the new content to be asked for.
    recycleAll();
    placeInsets();
    setNeedsLayout();
}

void PickerWheelColumn::select(int row, bool animated) {
    if (row < 0 || row >= rows_) return;
    // Stored before scrolling, so coming to rest on this row finds no change and doesn't report it
    // to the wheel.
    selected_ = row;
    setContentOffset(offsetForRow(row), animated);
}

std::shared_ptr<View> PickerWheelColumn::realisedRow(int row) const {
    auto it = realised_.find(row);
    return it == realised_.end() ? nullptr : it->second;
}

void PickerWheelColumn::recycleAll() {
    for (auto& [row, view] : realised_) {
        view->removeFromSuperview();
        spare_.push_back(view);
    }
    realised_.clear();
}

// The delegate is offered the spare view first. If it returns none, the spare is reused when it is
// a Label, and otherwise a new label shows the title.
std::shared_ptr<View> PickerWheelColumn::makeRow(int row, std::shared_ptr<View> reusing) {
    auto delegate = wheel_->delegate();
    if (delegate) {
        if (auto view = delegate->viewForRow(*wheel_, row, component_, reusing)) return view;
    }
    auto label = std::dynamic_pointer_cast<Label>(reusing);
    if (!label) label = std::make_shared<Label>();
    label->setFont(Font::systemFont(PickerWheel::TitleSize));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(SystemColor::label());
    label->setText(delegate ? delegate->titleForRow(*wheel_, row, component_) : std::nullopt);
    return label;
}

void PickerWheelColumn::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (bounds().size != placedFor_) placeInsets();
    if (rows_ <= 0 || rowHeight_ <= 0) {
        recycleAll();
        return;
    }
    double top = contentOffset().y, bottom = top + bounds().height();
    // Rounded outwards to include partly visible rows: offset 12 and height 200 give rows 0 to
    // ceil(212 / 32) = 7.
    int first = std::max(0, int(std::floor(top / rowHeight_)));
    int last = std::min(rows_ - 1, int(std::ceil(bottom / rowHeight_)));
    // Rows out of range go first, so their views can serve the rows entering in this same pass.
    for (auto it = realised_.begin(); it != realised_.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            spare_.push_back(it->second);
            it = realised_.erase(it);
        } else {
            ++it;
        }
    }
    double bandMid = top + bandTop() + rowHeight_ / 2;
    for (int row = first; row <= last; ++row) {
        // Indexing adds a null entry for a row not realised yet, which the next check fills.
        auto& view = realised_[row];
        if (!view) {
            std::shared_ptr<View> reusing;
            if (!spare_.empty()) reusing = spare_.back(), spare_.pop_back();
            view = makeRow(row, reusing);
            addSubview(view);
        }
        view->setFrame({0, row * rowHeight_, bounds().width(), rowHeight_});
        // Rows fade as they turn away from the band.
        double away = std::abs((row + 0.5) * rowHeight_ - bandMid) / rowHeight_;
        // Opacity drops 0.22 for each row of distance from the band's middle: 0.78 at one row,
        // 0.34 at three, and 0.3 from there on.
        view->setAlpha(std::max(0.3, 1 - 0.22 * away));
    }
}

Point PickerWheelColumn::adjustedDecelerationTarget(Point proposed, Point) {
    return {proposed.x, offsetForRow(rowAtOffset(proposed.y)).y};
}

void PickerWheelColumn::comeToRest() {
    if (rows_ <= 0) return;
    int row = rowAtOffset(contentOffset().y);
    if (contentOffset() != offsetForRow(row)) setContentOffset(offsetForRow(row), false);
    if (row == selected_) return;
    // Updated before the call, so the wheel already reads the new row from selected().
    selected_ = row;
    wheel_->columnCameToRest(*this, row);
}

void PickerWheelColumn::tapped(Point location) {
    if (rows_ <= 0 || rowHeight_ <= 0 || isDecelerating()) return;
    int row = int(std::floor(location.y / rowHeight_));
    if (row < 0 || row >= rows_ || row == rowAtOffset(contentOffset().y)) return;
    // The selection is left alone here: comeToRest sees the new row when the animation ends and
    // reports it.
    setContentOffset(offsetForRow(row), true);
}

void PickerWheelColumn::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
    if (!willDecelerate) comeToRest();
}

void PickerWheelColumn::scrollViewDidEndDecelerating(ScrollView&) { comeToRest(); }

void PickerWheelColumn::scrollViewDidEndScrollingAnimation(ScrollView&) { comeToRest(); }

}  // namespace platform
