// View keyframe animations (View::animateKeyframes, View::addKeyframe) over the view animation
// blocks: each keyframe is a block of its own, delayed to its start, and a still animation (it
// shows the model's value) on the key window's layer holds the whole duration on the clock, so
// the window counts as animating until the end, and a scrub or the ends-immediately mode treats
// the span like every other layer animation.
//
// Each change becomes a layer animation keyed by its property, so a property takes one keyframe
// per block: a later keyframe on the same property replaces the earlier one (unfinished).
#include <algorithm>
#include <memory>
#include <vector>

#include "Platform/runtime/OnceCallback.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// One keyframe block: its completion waits for the span and every block it opened.
struct KeyframeBlockState {
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    int pending = 0;
    bool allFinished = true;
    bool open = true;
    // The span's layer when no window is there to hold it; a window's layer is never held, so
    // one that goes stops the span (unfinished) as it stops its other animations.
    std::shared_ptr<Layer> ownSpan;
    OnceCallback<void(bool)> completion;

    // Every part reports from the main queue (a block's completion or a layer animation's stop),
    // so the completion runs there too, in a later turn than the block.
    void partStopped(bool finished) {
        --pending;
        allFinished = allFinished && finished;
        check();
    }
    void check() {
        if (open || pending > 0) return;
        ownSpan.reset();
        if (completion) completion(allFinished);
    }
};

std::vector<std::shared_ptr<KeyframeBlockState>>& keyframeOpenBlocks() {
    static auto* blocks = new std::vector<std::shared_ptr<KeyframeBlockState>>();
    return *blocks;
}

// Keyframes are paced by their slices, not by a curve.
unsigned keyframeLinearOptions(unsigned options) { return (options & ~(3u << 16)) | AnimationOptions::CurveLinear; }

void keyframeHoldSpan(const std::shared_ptr<KeyframeBlockState>& state) {
    if (state->duration <= 0) return;
    auto window = Window::keyWindow();
    std::shared_ptr<Layer> span = window ? window->layer() : nullptr;
    if (!span) span = state->ownSpan = std::make_shared<Layer>();
    auto still = BasicAnimation::withKeyPath("opacity");
    still->duration = state->duration;
    if (state->delay > 0) still->beginTime = Animation::currentMediaTime() + state->delay;
    ++state->pending;
    span->animations().add(still, "", [state](bool finished) { state->partStopped(finished); });
}

}  // namespace

void View::animateKeyframes(double duration, double delay, unsigned options, const std::function<void()>& animations,
                            std::function<void(bool)> completion) {
    ui_detail::requireMainThread("View::animateKeyframes");
    auto state = std::make_shared<KeyframeBlockState>();
    state->duration = std::max(0.0, duration);
    state->delay = std::max(0.0, delay);
    state->options = keyframeLinearOptions(options);
    if (completion) state->completion = OnceCallback<void(bool)>(std::move(completion));
    ++state->pending;
    keyframeOpenBlocks().push_back(state);
    animate(state->duration, state->delay, state->options, animations, [state](bool finished) { state->partStopped(finished); });
    keyframeOpenBlocks().pop_back();
    keyframeHoldSpan(state);
    state->open = false;
    state->check();
}

void View::addKeyframe(double relativeStartTime, double relativeDuration, const std::function<void()>& animations) {
    ui_detail::requireMainThread("View::addKeyframe");
    auto& blocks = keyframeOpenBlocks();
    if (blocks.empty()) {
        if (animations) animations();
        return;
    }
    auto state = blocks.back();
    double start = std::clamp(relativeStartTime, 0.0, 1.0);
    double length = std::clamp(relativeDuration, 0.0, 1.0 - start);
    ++state->pending;
    animate(length * state->duration, state->delay + start * state->duration, state->options, animations,
            [state](bool finished) { state->partStopped(finished); });
}

}  // namespace platform
