// The test driver's picker wheel spins.
#include <algorithm>
#include <cstdlib>

#include "Platform/ui/controls/PickerWheel.hpp"
#include "Platform/ui/controls/PickerWheelDelegate.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

// Works by correction: each round reads the selected row again, drags towards the wanted one and
// waits for the wheel to stop. A drag that lands a row off is made good by the next.
bool TestDriver::spinPicker(const std::shared_ptr<PickerWheel>& picker, int component, int row) {
    ui_detail::requireMainThread("TestDriver::spinPicker");
    if (!picker || !picker->window()) {
        lastFailure_ = "the picker wheel is not in a window";
        return false;
    }
    picker->window()->layoutIfNeeded();
    auto column = std::dynamic_pointer_cast<ScrollView>(picker->componentView(component));
    if (!column || row < 0 || row >= picker->numberOfRows(component)) {
        lastFailure_ = "the picker wheel has no row " + std::to_string(row) + " in component " + std::to_string(component);
        return false;
    }
    // A finger keeps inside the wheel, so a long way goes in several drags of a few rows.
    constexpr int RowsPerDrag = 3;
    double height = picker->rowHeight(component);
    // Enough drags to cross the whole wheel, and eight or so to spare for corrections. With 60
    // rows the limit is 60 / 3 + 8 = 28, while going from row 0 to row 59 takes 20 full drags.
    for (int attempt = 0; attempt < picker->numberOfRows(component) / RowsPerDrag + 8; ++attempt) {
        int current = picker->selectedRow(component);
        if (current == row) return true;
        // Signed, so it also gives the direction: from row 2 to row 10 the steps are 3, 3 and 2;
        // from row 10 to row 2 they are -3, -3 and -2.
        int step = std::clamp(row - current, -RowsPerDrag, RowsPerDrag);
        Rect band = picker->convertRect(picker->selectionBand(), nullptr);
        Rect columnFrame = column->convertRect(column->bounds(), nullptr);
        // The touch starts in the band, in the middle of the column. With rows 30 points high, a
        // step of 3 moves it 90 points up. The velocity of 0 makes dragTouch end with a move of no
        // length, so the finger is at rest when it lets go.
        Point from{columnFrame.midX(), band.midY()};
        // The content follows the finger: a later row comes up from below.
        dragTouch(from, {from.x, from.y - step * height}, 0, 12);
        // The selection is read only once the column has stopped. The limit of 600 frames keeps a
        // column that never settles from hanging the test.
        for (int frames = 0; frames < 600 && (column->isDecelerating() || column->isDragging()); ++frames) frame();
        runUntilIdle();
        picker->window()->layoutIfNeeded();
    }
    // The last drag allowed may have reached the row after the loop's own check, so it is checked
    // once more.
    if (picker->selectedRow(component) == row) return true;
    lastFailure_ = "the picker wheel did not come to rest on row " + std::to_string(row);
    return false;
}

// Finds the row by asking the delegate for each title in order, then spins to it by number.
// Without a picker or a delegate no row is looked at, and the failure reads as a title not found.
bool TestDriver::spinPicker(const std::shared_ptr<PickerWheel>& picker, int component, const std::string& title) {
    auto delegate = picker ? picker->delegate() : nullptr;
    int rows = picker ? picker->numberOfRows(component) : 0;
    for (int row = 0; row < rows && delegate; ++row) {
        if (delegate->titleForRow(*picker, row, component) == title) return spinPicker(picker, component, row);
    }
    lastFailure_ = "no row of component " + std::to_string(component) + " is titled \"" + title + "\"";
    return false;
}

}  // namespace platform
