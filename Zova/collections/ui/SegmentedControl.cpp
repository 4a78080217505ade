#include "Zova/collections/ui/SegmentedControl.hpp"

#include "Platform/ui/controls/Control.hpp"

namespace zova {

void SegmentedControl::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    int before = selectedSegmentIndex();
    SegmentPicker::touchesEnded(touches, event);
    // The picker reports only a change; a tap on the selected segment is news too.
    if (selectedSegmentIndex() == before) sendActions(platform::ControlEvent::ValueChanged, &event);
}

}  // namespace zova
