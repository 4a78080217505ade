#pragma once
// How much of the earth a map region covers, in degrees of latitude (north to south) and of
// longitude (west to east). A plain value, any thread.

namespace platform {

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;

    bool operator==(const CoordinateSpan&) const = default;
};

}  // namespace platform
