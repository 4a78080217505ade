/*
 * Runs the sort sheet's list: registers the cell layout on load, fills one row per sort key and
 * reports a tap through a callback. The presenter supplies selectedOption, sortByOrder and
 * didSelectOption. Rows read the first two as they are filled and nothing here writes them, so a
 * change made afterwards shows only when the rows are filled again.
 */
#include "Zova/events/ui/allevents/SortOptionsViewController.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/events/ui/allevents/SortOptionCell.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

SortOptionsViewController::SortOptionsViewController() : platform::ListViewController(platform::ListView::Style::Plain) {}

void SortOptionsViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    // Has to happen before the first row is asked for, since cellForRow dequeues under this
    // identifier.
    list->registerCellResource(SortOptionCell::ReuseIdentifier, SortOptionCell::LayoutName);
    list->setTableFooterView(std::make_shared<platform::View>(platform::Rect{0, 0, list->bounds().width(), 1}));
    list->setRowHeight(RowHeight);
}

std::shared_ptr<platform::ListCell> SortOptionsViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(SortOptionCell::ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<SortOptionCell>(cell);
    // A cell of another class is returned as it came, without title or images.
    if (!row) return cell;
    // Rows 0, 1 and 2 are the ascending raw values for date, title and event type, so the row
    // number is the key.
    const auto key = static_cast<EventSortByType>(path.row % 3);
    if (auto title = row->sortOptionTitle()) title->setText(eventsort::sortTitle(key));
    // keyOf lets a descending selectedOption work too: EventDateDescending is 3, 3 % 3 = 0, which
    // ticks the date row. The arrow follows sortByOrder instead, so the presenter must keep the
    // two in step. Other rows rely on the cell's reuse having cleared their images.
    if (key == eventsort::keyOf(selectedOption)) {
        if (auto check = row->checkMarkImage()) {
            check->setImage(platform::systemImageNamed("checkmark"));
            check->setTintColor(platform::SystemColor::label());
        }
        if (auto arrow = row->sortTypeImage())
            arrow->setImage(NUVImageAdditions::templateImageNamed(eventsort::isDescending(sortByOrder) ? DownArrowImage : UpArrowImage));
    }
    row->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    if (auto text = row->textLabel()) text->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
    row->setSeparatorInset({});
    return cell;
}

void SortOptionsViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    const auto key = static_cast<EventSortByType>(path.row % 3);
    // The callback runs before the dismissal starts. It gets the key even when the ticked row is
    // tapped again; choosing a direction is left to the receiver.
    if (didSelectOption) didSelectOption(key);
    dismiss(true);
}

std::string SortOptionsViewController::describeLine() const {
    return ListViewController::describeLine() + " selected=" + eventsort::name(selectedOption) + " order=" + eventsort::name(sortByOrder);
}

}  // namespace zova
