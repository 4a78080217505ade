#pragma once
// An animation's pace: a cubic curve from (0,0) to (1,1) through two control points, giving the
// progress at each fraction of the time. A plain value, usable on any thread.

namespace platform {

struct TimingFunction {
    double c1x = 0, c1y = 0, c2x = 1, c2y = 1;

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The default of animations that name none.
    static TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }

    // The progress (0-1) at `time` (0-1, clamped).
    double progress(double time) const;

    bool operator==(const TimingFunction&) const = default;
};

}  // namespace platform
