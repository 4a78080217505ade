#pragma once
// What a picker wheel asks and tells its delegate (held weakly). A row shows the delegate's view
// when it gives one (`reusing` is a view the wheel no longer shows, or none), else its title.

#include <memory>
#include <optional>
#include <string>

namespace platform {

class PickerWheel;
class View;

class PickerWheelDelegate {
public:
    virtual ~PickerWheelDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerWheel& /*picker*/, int /*row*/, int /*component*/) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForRow(PickerWheel& /*picker*/, int /*row*/, int /*component*/,
                                             std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    // 0: the wheel's own.
    virtual double rowHeightForComponent(PickerWheel& /*picker*/, int /*component*/) { return 0; }
    // 0: an equal share of the width the others leave.
    virtual double widthForComponent(PickerWheel& /*picker*/, int /*component*/) { return 0; }
    // A user's spin or tap that came to rest on another row; never for selectRow.
    virtual void didSelectRow(PickerWheel& /*picker*/, int /*row*/, int /*component*/) {}
};

}  // namespace platform
