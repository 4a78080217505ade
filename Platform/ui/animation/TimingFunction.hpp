#pragma once
// An animation's pace: a cubic curve from (0,0) to (1,1) through two control points, giving the
// progress at each fraction of the time; or a spring, a damped oscillator that overshoots and
// settles. A plain value, usable on any thread.

namespace platform {

struct TimingFunction {
    double c1x = 0, c1y = 0, c2x = 1, c2y = 1;
    // A spring's damping ratio (0: a curve) and initial velocity.
    double damping = 0, velocity = 0;

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The default of animations that name none.
    static TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }
    // A spring of the damping ratio (1 critical, below it oscillating) that starts at the velocity
    // (the animation's whole distance per its whole duration). Its stiffness makes it settle
    // within the time: the oscillation's envelope falls to a thousandth by the end, where the
    // progress is exactly 1.
    static TimingFunction spring(double dampingRatio, double initialVelocity);
    bool isSpring() const { return damping > 0; }

    // The progress at `time` (0-1, clamped): 0 to 1 along a curve; a spring passes beyond 1.
    double progress(double time) const;

    bool operator==(const TimingFunction&) const = default;
};

}  // namespace platform
