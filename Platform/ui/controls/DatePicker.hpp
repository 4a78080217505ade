#pragma once
// A date picker, as far as its callers go: the date it shows, set by the app or the user (value
// changed). Main thread only.

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controls/Control.hpp"

namespace platform {

class DatePicker : public Control {
public:
    enum class Mode { Time, Date, DateAndTime };

    DatePicker() = default;
    std::string_view className() const override { return "DatePicker"; }

    Date date() const { return date_; }
    // Sends nothing.
    void setDate(Date date, bool animated = false) { (void)animated, date_ = date; }
    // What a user's pick does: the new date and value changed.
    void pick(Date date);
    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }

    bool accessibilityActivate() override { return false; }
    void describeInto(DescribeNode& node) const override;

private:
    Date date_;
    Mode mode_ = Mode::DateAndTime;
};

}  // namespace platform
