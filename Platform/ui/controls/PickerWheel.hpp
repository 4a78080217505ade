#pragma once
// A picker wheel: components side by side, each a column of rows that the user spins (a drag that
// comes to rest on the row nearest the selection band) or taps (the tapped row turns into the
// band). Rows come from the data source and the delegate; the delegate hears a selection that a
// user made and that changed. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

class PickerWheelDataSource;
class PickerWheelDelegate;
class PickerWheelColumn;

class PickerWheel : public View {
public:
    static constexpr double Height = 216;
    static constexpr double DefaultRowHeight = 32;
    static constexpr double TitleSize = 21;
    static constexpr double ComponentSpacing = 5;

    PickerWheel();
    explicit PickerWheel(Rect frame);
    ~PickerWheel() override;
    std::string_view className() const override { return "PickerWheel"; }

    std::shared_ptr<PickerWheelDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<PickerWheelDataSource>& dataSource);
    std::shared_ptr<PickerWheelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PickerWheelDelegate>& delegate);

    // What the wheel shows: the data source's answers at the last reload.
    int numberOfComponents() const { return int(columns_.size()); }
    int numberOfRows(int component) const;
    double rowHeight(int component) const;
    // Asks the data source and the delegate again; a selection past the new end moves to the last
    // row. Sends nothing.
    void reloadAllComponents();
    void reloadComponent(int component);

    // -1 for a component without rows or out of range.
    int selectedRow(int component) const;
    // Turns the row into the band; tells the delegate nothing. Out of range is ignored.
    void selectRow(int row, int component, bool animated);
    // The row's view while it is realised, else none.
    std::shared_ptr<View> viewForRow(int row, int component) const;
    // The column a component spins in (the driver drags it).
    std::shared_ptr<View> componentView(int component) const;
    // The band's rectangle in the bounds.
    Rect selectionBand() const;

    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::optional<std::string> accessibilityValue() const override;
    void describeInto(DescribeNode& node) const override;

private:
    friend class PickerWheelColumn;
    void setup();
    void ensureLoaded();
    void columnCameToRest(PickerWheelColumn& column, int row);

    std::weak_ptr<PickerWheelDataSource> dataSource_;
    std::weak_ptr<PickerWheelDelegate> delegate_;
    std::vector<std::shared_ptr<PickerWheelColumn>> columns_;
    bool loaded_ = false;
};

}  // namespace platform
