/*
 * Shows columns of rows side by side, with each column holding its own rows and selection while
 * the wheel forwards calls to it by index. Setting the data source or the delegate only marks the
 * content as stale; the next layout or selectRow loads it through ensureLoaded. A reload first
 * matches the number of columns to the data source, then hands each column its row count and
 * height, and layout divides the width among them. A column that comes to rest reports back to the
 * wheel, which passes the row on to the delegate.
 */
#include "Platform/ui/controls/PickerWheel.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/PickerWheelDataSource.hpp"
#include "Platform/ui/controls/PickerWheelDelegate.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/PickerWheelColumn.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

PickerWheel::PickerWheel() { setup(); }

PickerWheel::PickerWheel(Rect frame) : View(frame) { setup(); }

PickerWheel::~PickerWheel() = default;

void PickerWheel::setup() { setBackgroundColor(std::nullopt); }

void PickerWheel::setDataSource(const std::shared_ptr<PickerWheelDataSource>& dataSource) {
    ui_detail::requireMainThread("PickerWheel::setDataSource");
    dataSource_ = dataSource;
    // Nothing is asked of the new source here. Until the next load the getters keep answering from
    // the columns of the last one.
    loaded_ = false;
    setNeedsLayout();
}

void PickerWheel::setDelegate(const std::shared_ptr<PickerWheelDelegate>& delegate) {
    ui_detail::requireMainThread("PickerWheel::setDelegate");
    delegate_ = delegate;
    loaded_ = false;
    setNeedsLayout();
}

void PickerWheel::ensureLoaded() {
    if (!loaded_) reloadAllComponents();
}

int PickerWheel::numberOfRows(int component) const {
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->rows() : 0;
}

double PickerWheel::rowHeight(int component) const {
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->rowHeight() : DefaultRowHeight;
}

void PickerWheel::reloadAllComponents() {
    ui_detail::requireMainThread("PickerWheel::reloadAllComponents");
    // Set before the source is asked, so that a source or delegate calling selectRow from its
    // answer does not start another reload through ensureLoaded.
    loaded_ = true;
    auto source = dataSource();
    int count = source ? std::max(0, source->numberOfComponents(*this)) : 0;
    // Columns go and come at the end only, so those that stay keep their index and are reloaded in
    // place.
    while (int(columns_.size()) > count) {
        columns_.back()->removeFromSuperview();
        columns_.pop_back();
    }
    while (int(columns_.size()) < count) {
        // The size before the push is the new column's index, which keeps component numbers equal
        // to positions in columns_.
        auto column = std::make_shared<PickerWheelColumn>(*this, int(columns_.size()));
        column->install();
        addSubview(column);
        columns_.push_back(column);
    }
    for (int c = 0; c < count; ++c) reloadComponent(c);
    setNeedsLayout();
}

void PickerWheel::reloadComponent(int component) {
    ui_detail::requireMainThread("PickerWheel::reloadComponent");
    if (component < 0 || component >= numberOfComponents()) return;
    auto source = dataSource();
    auto delegate = this->delegate();
    int rows = source ? source->numberOfRows(*this, component) : 0;
    double height = delegate ? delegate->rowHeightForComponent(*this, component) : 0;
    // A missing delegate and a height of zero or less both give the default row height; a missing
    // source gives 0 rows.
    columns_[std::size_t(component)]->reload(rows, height > 0 ? height : DefaultRowHeight);
}

int PickerWheel::selectedRow(int component) const {
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->selected() : -1;
}

void PickerWheel::selectRow(int row, int component, bool animated) {
    ui_detail::requireMainThread("PickerWheel::selectRow");
    // Loads first, so that a row selected straight after setting the data source finds its column;
    // otherwise the range check below would drop the call.
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents()) return;
    columns_[std::size_t(component)]->select(row, animated);
}

std::shared_ptr<View> PickerWheel::viewForRow(int row, int component) const {
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->realisedRow(row) : nullptr;
}

std::shared_ptr<View> PickerWheel::componentView(int component) const {
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)] : nullptr;
}

void PickerWheel::columnCameToRest(PickerWheelColumn& column, int row) {
    // Holds the wheel alive through the call, as the delegate may release the last other reference
    // to it.
    auto self = shared_from_this();
    if (auto d = delegate()) d->didSelectRow(*this, row, column.component());
}

// The band is as high as the tallest row height of the columns and is inset by 8 at each side. Its
// top is floored to a whole unit: a height of 216 with rows of 33 gives 91, not 91.5.
Rect PickerWheel::selectionBand() const {
    double height = columns_.empty() ? DefaultRowHeight : columns_.front()->rowHeight();
    for (auto& c : columns_) height = std::max(height, c->rowHeight());
    return {bounds().minX() + 8, bounds().minY() + std::floor((bounds().height() - height) / 2), std::max(0.0, bounds().width() - 16),
            height};
}

Size PickerWheel::intrinsicContentSize() const { return {NoIntrinsicMetric, Height}; }

void PickerWheel::layoutSubviews() {
    ensureLoaded();
    int count = numberOfComponents();
    if (count == 0) return;
    auto delegate = this->delegate();
    double spacing = count > 1 ? ComponentSpacing : 0;
    // The 16 is the margin of 8 at both sides. With a width of 320 and three components, one
    // asking for 100, 320 - 16 - 10 leaves 294 and the other two get (294 - 100) / 2 = 97 each.
    double available = std::max(0.0, bounds().width() - 16 - spacing * (count - 1));
    std::vector<double> widths(std::size_t(count), 0);
    double fixed = 0;
    int automatic = 0;
    for (int c = 0; c < count; ++c) {
        double w = delegate ? delegate->widthForComponent(*this, c) : 0;
        // A stored 0 marks a component that takes the share; a negative answer counts as one too.
        widths[std::size_t(c)] = std::max(0.0, w);
        if (w > 0) fixed += w;
        else ++automatic;
    }
    // Without automatic components there is nothing to divide by, and fixed widths beyond the
    // available room leave a share of 0.
    double share = automatic ? std::max(0.0, available - fixed) / automatic : 0;
    // Components narrower than the wheel stand centred in it.
    double total = spacing * (count - 1);
    for (auto& w : widths) total += w > 0 ? w : share;
    // Two components fixed at 60 make 125 with the spacing, so in a width of 320 they start at
    // 97.5. Columns too wide for the wheel start at 8 and run past its right edge.
    double x = bounds().minX() + std::max(8.0, (bounds().width() - total) / 2);
    for (int c = 0; c < count; ++c) {
        double w = widths[std::size_t(c)] > 0 ? widths[std::size_t(c)] : share;
        columns_[std::size_t(c)]->setFrame({x, bounds().minY(), w, bounds().height()});
        x += w + spacing;
    }
}

void PickerWheel::draw(GraphicsContext& g, const Rect&) {
    if (columns_.empty()) return;
    g.setFillColor(SystemColor::systemFill());
    g.fillRoundedRect(selectionBand(), 8);
}

std::optional<std::string> PickerWheel::accessibilityValue() const {
    if (auto set = View::accessibilityValue()) return set;
    auto delegate = delegate_.lock();
    std::string value;
    for (int c = 0; c < numberOfComponents(); ++c) {
        int row = selectedRow(c);
        // The delegate's methods take a non-const wheel, hence the cast. A component without rows
        // has row -1 and is not asked about; one without a title adds nothing, not even a comma.
        auto title = delegate && row >= 0 ? delegate->titleForRow(const_cast<PickerWheel&>(*this), row, c) : std::nullopt;
        if (!title) continue;
        value += (value.empty() ? "" : ", ") + *title;
    }
    if (value.empty()) return std::nullopt;
    return value;
}

void PickerWheel::describeInto(DescribeNode& node) const {
    node.coversSubviews = true;
    node.valueInWords = true;
    std::string selected = "[", rows = "[";
    for (int c = 0; c < numberOfComponents(); ++c) {
        selected += (c ? "," : "") + std::to_string(selectedRow(c));
        rows += (c ? "," : "") + std::to_string(numberOfRows(c));
    }
    node.addWord("selected=" + selected + "]");
    node.addWord("rows=" + rows + "]");
    auto delegate = delegate_.lock();
    for (int c = 0; c < numberOfComponents(); ++c) {
        int row = selectedRow(c);
        // Such a component still shows in the words above, as -1 under selected.
        if (!delegate || row < 0) continue;
        if (auto title = delegate->titleForRow(const_cast<PickerWheel&>(*this), row, c)) node.addWord(DescribeNode::quoted(*title));
    }
}

}  // namespace platform
