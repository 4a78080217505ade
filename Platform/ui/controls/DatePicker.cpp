/*
 * Stores a date picked by the user, reports it to the control's targets, and writes the shown date
 * into the test description.
 */
#include "Platform/ui/controls/DatePicker.hpp"

#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void DatePicker::pick(Date date) {
    ui_detail::requireMainThread("DatePicker::pick");
    // Picking the date already shown sends nothing.
    if (date == date_) return;
    // Stored before the send, so a target that reads date() gets the new one.
    date_ = date;
    sendActions(ControlEvent::ValueChanged);
}

void DatePicker::describeInto(DescribeNode& node) const {
    node.coversSubviews = true;
    node.addWord("date=" + DescribeNode::quoted(date_.description()));
    if (!isEnabled()) node.addWord("disabled");
}

}  // namespace platform
