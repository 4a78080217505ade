#pragma once
// A layer animation by key path. Added to a layer (LayerAnimationSet), it changes only what the
// layer's presentation shows; the model keeps its values. Media time is the clock's now in
// seconds; an animation's end is a clock entry that hands its stop to the main queue, so with the
// manual clock a 0.3 s animation stops only after advance(0.3) and a drain. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/animation/AnimationValue.hpp"
#include "Platform/ui/animation/TimingFunction.hpp"

namespace platform {

class Layer;

class Animation {
public:
    virtual ~Animation();

    // Not for a group or a transition.
    std::string keyPath;
    double duration = 0.25;
    // Media time of the start; 0 starts when added. Inside a group: seconds after the group starts.
    double beginTime = 0;
    TimingFunction timingFunction = TimingFunction::linear();
    // 0 and 1 run once; infinity runs for ever.
    double repeatCount = 0;
    // Keeps the last values once it has ended (with removedOnCompletion false).
    bool fillForwards = false;
    // Shows the first values before its begin time (a delayed view animation does).
    bool fillBackwards = false;
    bool removedOnCompletion = true;
    // Run on the main queue.
    std::function<void()> didStart;
    std::function<void(bool finished)> didStop;

    double activeDuration() const;
    // Writes this animation's values into `presentation` at `localTime` seconds after its start;
    // `filling` holds the end values past the end. `model` is the layer as the app set it.
    virtual void apply(Layer& presentation, const Layer& model, double localTime, bool filling) const = 0;

    static double currentMediaTime();
    // For tests that ignore timing: every animation added from now on ends at once and stops on
    // the next turn.
    static void setEndsImmediately(bool immediately);
    static bool endsImmediately();

protected:
    Animation() = default;
    // The eased progress at `localTime`; nothing before the start, or past the end unless filling.
    std::optional<double> progressAt(double localTime, bool filling) const;
};

}  // namespace platform
