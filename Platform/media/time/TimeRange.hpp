#pragma once
// A range of media time: a start and a duration. A plain value.

#include "Platform/media/time/MediaTime.hpp"

namespace platform {

struct TimeRange {
    MediaTime start = MediaTime::zero();
    MediaTime duration = MediaTime::zero();

    MediaTime end() const { return start + duration; }
    // start <= time < end.
    bool contains(const MediaTime& time) const { return start <= time && time < end(); }
    bool operator==(const TimeRange& other) const { return start == other.start && duration == other.duration; }
};

}  // namespace platform
