#pragma once
// What a picker wheel asks its data source (held weakly): how many components, how many rows in
// each.

namespace platform {

class PickerWheel;

class PickerWheelDataSource {
public:
    virtual ~PickerWheelDataSource() = default;
    virtual int numberOfComponents(PickerWheel& picker) = 0;
    virtual int numberOfRows(PickerWheel& picker, int component) = 0;
};

}  // namespace platform
