#pragma once
// One component of a picker wheel: a scroll view of rows whose every rest is on a row in the
// band. It realises only the rows it shows. Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"

namespace platform {

class PickerWheel;

class PickerWheelColumn : public ScrollView, public ScrollViewDelegate {
public:
    PickerWheelColumn(PickerWheel& wheel, int component);
    std::string_view className() const override { return "PickerWheelColumn"; }
    // Once the column is owned: it is its own scroll delegate and tap target.
    void install();

    int component() const { return component_; }
    int rows() const { return rows_; }
    double rowHeight() const { return rowHeight_; }
    int selected() const { return rows_ > 0 ? selected_ : -1; }
    // New rows and height; the selection stays, clamped, and every row is asked for again.
    void reload(int rows, double rowHeight);
    void select(int row, bool animated);
    std::shared_ptr<View> realisedRow(int row) const;

    void layoutSubviews() override;

    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;

protected:
    Point adjustedDecelerationTarget(Point proposed, Point velocity) override;

private:
    double bandTop() const;
    Point offsetForRow(int row) const;
    int rowAtOffset(double y) const;
    void placeInsets();
    void comeToRest();
    void tapped(Point location);
    std::shared_ptr<View> makeRow(int row, std::shared_ptr<View> reusing);
    void recycleAll();

    PickerWheel* wheel_;
    int component_;
    int rows_ = 0;
    double rowHeight_ = 0;
    int selected_ = 0;
    std::map<int, std::shared_ptr<View>> realised_;
    std::vector<std::shared_ptr<View>> spare_;
    // The bounds' size the insets were placed for.
    Size placedFor_;
};

}  // namespace platform
