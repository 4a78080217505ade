#pragma once
// The AR content: its anchors, with their entities below them, and the per-frame updates.
// Main thread.
//
// Frames come from the clock at 60 Hz while anything is subscribed, and each handler runs on
// the main queue with the time since the frame before (the first frame's since the frames
// started). When the clock jumps, the frames it passes coalesce: the one at the first deadline
// comes, and the next, at the first sixtieth after the jump, carries the gap.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ar/SceneUpdateSubscription.hpp"

namespace platform::ar {

class AnchorEntity;
class Entity;

class Scene {
public:
    static constexpr double FramesPerSecond = 60;
    // The seconds since the previous frame.
    using UpdateHandler = std::function<void(double frameInterval)>;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    std::string_view className() const { return "Scene"; }

    // An anchor already in the scene stays where it is.
    void addAnchor(const std::shared_ptr<AnchorEntity>& anchor);
    void removeAnchor(const std::shared_ptr<AnchorEntity>& anchor);
    const std::vector<std::shared_ptr<AnchorEntity>>& anchors() const { return anchors_; }
    // The first entity of that name, anchor by anchor, each one's hierarchy depth first.
    std::shared_ptr<Entity> findEntity(std::string_view name) const;

    [[nodiscard]] std::shared_ptr<SceneUpdateSubscription> subscribeToUpdates(UpdateHandler handler);

private:
    struct Frames;
    std::vector<std::shared_ptr<AnchorEntity>> anchors_;
    std::shared_ptr<Frames> frames_;
};

}  // namespace platform::ar
