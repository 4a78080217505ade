// View animation blocks and transitions (View::animate, View::transition).
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/OnceCallback.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/animation/TransitionAnimation.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/ViewAnimationContext.hpp"

namespace platform {

namespace {

// One block's animations: its completion waits for all of them.
struct ViewAnimationGroup {
    // Animations added under this block whose stop has not come yet.
    int pending = 0;
    // One unfinished stop turns this false for good; a block that added no animation reports true.
    bool allFinished = true;
    // Set once the body has returned. Until then check() does nothing, since pending can be 0
    // between two changes of a body that is still running.
    bool blockDone = false;
    OnceCallback<void(bool)> completion;

    // Called when the body has ended and again at each stop; the last of these finds nothing
    // pending and posts the completion. It goes through the main queue, so it does not run inside
    // the caller's animate(), even when nothing was animated. The shared pointer keeps the posted
    // lambda copyable.
    void check() {
        if (!blockDone || pending > 0 || !completion) return;
        auto once = std::make_shared<OnceCallback<void(bool)>>(std::move(completion));
        bool finished = allFinished;
        DispatchQueue::main()->async([once, finished] { (*once)(finished); });
    }
};

struct ViewAnimationBlock {
    double duration;
    double delay;
    unsigned options;
    bool disabled;
    std::shared_ptr<ViewAnimationGroup> group;
    // A spring's pace instead of the options' curve.
    std::optional<TimingFunction> timing;
};

// A stack, since a block's body may open another; the innermost one is at the back. It is never
// freed, so it stays usable during static destruction. A push may move the elements, so a pointer
// to a block holds only until the next push or pop.
std::vector<ViewAnimationBlock>& openBlocks() {
    static auto* blocks = new std::vector<ViewAnimationBlock>();
    return *blocks;
}

// Only the innermost block counts: a disabled or zero-length block inside an animated one gives
// null, and the outer block does not step in.
const ViewAnimationBlock* animatingBlock() {
    auto& blocks = openBlocks();
    if (blocks.empty()) return nullptr;
    auto& top = blocks.back();
    return top.disabled || top.duration <= 0 ? nullptr : &top;
}

// The curve sits in bits 16 and 17, so it is compared as one masked value rather than as separate
// flags.
TimingFunction curveOf(unsigned options) {
    switch (options & (3u << 16)) {
        case AnimationOptions::CurveEaseIn: return TimingFunction::easeIn();
        case AnimationOptions::CurveEaseOut: return TimingFunction::easeOut();
        case AnimationOptions::CurveLinear: return TimingFunction::linear();
        default: return TimingFunction::easeInEaseOut();
    }
}

// While the body runs, the block is on the stack, where animationStart and addViewAnimation find
// it. blockDone must be set before check(): that call is the one that completes a block whose body
// animated nothing, or whose animations have already stopped.
void runBlock(double duration, double delay, unsigned options, bool disabled, const std::function<void()>& body,
              std::function<void(bool)> completion, std::optional<TimingFunction> timing = std::nullopt) {
    auto group = std::make_shared<ViewAnimationGroup>();
    if (completion) group->completion = OnceCallback<void(bool)>(std::move(completion));
    openBlocks().push_back({duration, delay, options, disabled, group, timing});
    if (body) body();
    openBlocks().pop_back();
    group->blockDone = true;
    group->check();
}

}  // namespace

namespace ui_detail {

// The value to animate from, which must be read before the layer's own value changes, since
// addViewAnimation later reads that value as the end. BeginFromCurrentState takes what the
// presentation shows instead, so a property halfway through an animation goes on from there.
// Without a value, addViewAnimation does nothing.
std::optional<AnimationValue> animationStart(const Layer& layer, const char* keyPath) {
    auto* block = animatingBlock();
    if (!block) return std::nullopt;
    if (block->options & AnimationOptions::BeginFromCurrentState) return layer.presentation()->valueForKeyPath(keyPath);
    return layer.valueForKeyPath(keyPath);
}

std::optional<double> animatingDuration() {
    auto* block = animatingBlock();
    if (!block) return std::nullopt;
    return block->duration;
}

// True only for a disabled block: one with no duration also animates nothing but gives false here.
bool animationsDisabled() {
    auto& blocks = openBlocks();
    return !blocks.empty() && blocks.back().disabled;
}

// Call after the layer has its new value, with `from` as animationStart gave it before the change.
// A property that ends where it began gets no animation, so the block does not wait for it.
void addViewAnimation(Layer& layer, const char* keyPath, const std::optional<AnimationValue>& from) {
    auto* block = animatingBlock();
    if (!block || !from) return;
    auto to = layer.valueForKeyPath(keyPath);
    if (!to || *to == *from) return;
    auto animation = BasicAnimation::withKeyPath(keyPath);
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = block->duration;
    animation->timingFunction = block->timing ? *block->timing : curveOf(block->options);
    if (block->delay > 0) {
        // At media time 100 a delay of 0.5 begins the animation at 100.5.
        animation->beginTime = Animation::currentMediaTime() + block->delay;
        animation->fillBackwards = true;  // the old value shows until the delay is over
    }
    auto group = block->group;
    // Counted before add(), which may stop an earlier animation of the same block under this key.
    // With one pending, the count goes 1, 2 and back to 1, so it does not touch 0 while the new
    // animation is starting.
    ++group->pending;
    // The key path is also the key, so a later change of the same property replaces this
    // animation, and its block then reports unfinished. The callback keeps the group alive after
    // runBlock has returned.
    layer.animations().add(animation, keyPath, [group](bool finished) {
        --group->pending;
        group->allFinished = group->allFinished && finished;
        group->check();
    });
}

}  // namespace ui_detail

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    ui_detail::requireMainThread("View::animate");
    runBlock(duration, delay, options, false, animations, std::move(completion));
}

// With a velocity of 2 per second and a duration of 0.5, the spring starts at 1. A negative
// duration counts as 0 in that product, so it cannot reverse the velocity.
void View::animate(double duration, double delay, double dampingRatio, double initialVelocity, unsigned options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    ui_detail::requireMainThread("View::animate");
    // The velocity comes in distances per second; the spring takes it per duration.
    runBlock(duration, delay, options, false, animations, std::move(completion),
             TimingFunction::spring(dampingRatio, initialVelocity * std::max(0.0, duration)));
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions::None, animations, std::move(completion));
}

// The disabled block covers any animated one around it, so changes made by the actions take effect
// at once.
void View::performWithoutAnimation(const std::function<void()>& actions) {
    ui_detail::requireMainThread("View::performWithoutAnimation");
    runBlock(0, 0, 0, true, actions, nullptr);
}

namespace {

// Without a layer or a duration there is no fade, yet the completion still comes later from the
// main queue, with true. The key is fixed, so a second fade on the same layer replaces the first,
// whose completion gets false.
void crossDissolve(const std::shared_ptr<Layer>& layer, double duration, std::function<void(bool)> completion) {
    if (duration <= 0 || !layer) {
        if (completion) {
            auto once = std::make_shared<OnceCallback<void(bool)>>(std::move(completion));
            DispatchQueue::main()->async([once] { (*once)(true); });
        }
        return;
    }
    auto fade = std::make_shared<TransitionAnimation>();
    fade->duration = duration;
    auto once = std::make_shared<OnceCallback<void(bool)>>(std::move(completion));
    layer->animations().add(fade, TransitionAnimation::Key, [once](bool finished) {
        if (*once) (*once)(finished);
    });
}

}  // namespace

// The changes are made without property animations, so the fade alone carries the view from old to
// new. A null view still has its changes made. The options are not used.
void View::transition(const std::shared_ptr<View>& view, double duration, unsigned, const std::function<void()>& animations,
                      std::function<void(bool)> completion) {
    ui_detail::requireMainThread("View::transition");
    performWithoutAnimation(animations);
    crossDissolve(view ? view->layer() : nullptr, duration, std::move(completion));
}

// The index is taken before the insertion changes the list. With `from` at 2, `to` goes in at 2
// and `from` is then removed, leaving `to` in its place. The container's layer fades, as the swap
// happens among its subviews; when `from` has no superview, nothing is swapped and the layer of
// `to` fades.
void View::transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration, unsigned,
                      std::function<void(bool)> completion) {
    ui_detail::requireMainThread("View::transition");
    std::shared_ptr<View> container = from ? from->superview() : nullptr;
    if (container && to) {
        auto& siblings = container->subviews();
        std::size_t index = std::size_t(std::find(siblings.begin(), siblings.end(), from) - siblings.begin());
        container->insertSubview(to, index);
        from->removeFromSuperview();
    }
    crossDissolve(container ? container->layer() : (to ? to->layer() : nullptr), duration, std::move(completion));
}

}  // namespace platform
