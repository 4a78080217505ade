#pragma once
// The animations of one layer, by key, in the order added. Adding under a key in use replaces that
// animation, which stops unfinished; so does removing one. An animation stops finished once the
// clock passes its end and the main queue runs; one that is not removed on completion stays and,
// filling forwards, keeps showing its last values. Each animation joins every open transaction.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Animation;
class Layer;
namespace ui_detail {
class AnimationScrub;
}

class LayerAnimationSet {
public:
    explicit LayerAnimationSet(Layer& owner);
    ~LayerAnimationSet();
    LayerAnimationSet(const LayerAnimationSet&) = delete;
    LayerAnimationSet& operator=(const LayerAnimationSet&) = delete;

    // An empty key gets one of its own. `onStop` is for the toolkit's view animations and runs
    // after the animation's own didStop.
    void add(std::shared_ptr<Animation> animation, std::string key, std::function<void(bool finished)> onStop = {});
    void remove(const std::string& key);
    void removeAll();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> keys() const;
    bool isEmpty() const;

    // Writes the values of every animation at media time `now` into `presentation`.
    void apply(Layer& presentation, const Layer& model, double now) const;

private:
    friend class ui_detail::AnimationScrub;
    struct Entry;
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
