#pragma once
// The layer animations added while a scrub records them, for an interactive transition: held still
// at a fraction of the transition's duration, then played on to their ends or back to their starts.
// Played back, each animation that knows where it started puts its layer (or the view the layer
// backs) back there, so a cancelled transition leaves the model as it was before. Either way the
// animations stop finished, and their blocks' completions run. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::ui_detail {

class AnimationScrub {
public:
    explicit AnimationScrub(double duration);
    ~AnimationScrub();
    AnimationScrub(const AnimationScrub&) = delete;
    AnimationScrub& operator=(const AnimationScrub&) = delete;

    // Runs `body`, keeps every layer animation it adds and holds them at their start.
    void record(const std::function<void()>& body);
    // Each held animation at `fraction` (clamped to 0...1) of the duration, or its own end if shorter.
    void hold(double fraction);
    double fraction() const { return fraction_; }
    // From where they are held: on to their ends, or back to their starts.
    void play(bool forwards);

    // For LayerAnimationSet::add: the animation joins the recording scrubs.
    static void noteAdded(const std::shared_ptr<void>& set, std::uint64_t id);

private:
    struct State;
    std::unique_ptr<State> state_;
    double duration_;
    double fraction_ = 0;
};

}  // namespace platform::ui_detail
