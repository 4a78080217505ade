#include "Platform/ar/Scene.hpp"

#include <algorithm>
#include <map>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/internal/FrameTimer.hpp"
#include "Platform/runtime/Clock.hpp"

namespace platform::ar {

// The subscribers and the clock's entry, kept apart from the scene so frames already handed to
// the main queue find out whether anyone still listens.
struct Scene::Frames : SceneUpdateSubscription::Owner, std::enable_shared_from_this<Scene::Frames> {
    std::map<std::uint64_t, std::shared_ptr<UpdateHandler>> handlers;
    std::uint64_t nextId = 1;
    FrameTimer timer{FramesPerSecond};
    Date lastFrame;

    void start() {
        lastFrame = Clock::shared().now();
        // Held for the frame: a handler may drop the scene.
        timer.start([weak = weak_from_this()](Date at) {
            if (auto frames = weak.lock()) frames->frame(at);
        });
    }

    void frame(Date at) {
        double interval = at.timeIntervalSince(lastFrame);
        lastFrame = at;
        // A handler may cancel itself or another one.
        auto current = handlers;
        for (const auto& [id, handler] : current)
            if (handlers.count(id)) (*handler)(interval);
    }

    void unsubscribe(std::uint64_t id) override {
        handlers.erase(id);
        if (handlers.empty()) timer.stop();
    }
};

Scene::Scene() : frames_(std::make_shared<Frames>()) {}

Scene::~Scene() = default;

void Scene::addAnchor(const std::shared_ptr<AnchorEntity>& anchor) {
    if (!anchor || std::find(anchors_.begin(), anchors_.end(), anchor) != anchors_.end()) return;
    anchors_.push_back(anchor);
}

void Scene::removeAnchor(const std::shared_ptr<AnchorEntity>& anchor) {
    anchors_.erase(std::remove(anchors_.begin(), anchors_.end(), anchor), anchors_.end());
}

std::shared_ptr<Entity> Scene::findEntity(std::string_view name) const {
    for (const auto& anchor : anchors_)
        if (auto found = anchor->findEntity(name)) return found;
    return nullptr;
}

std::shared_ptr<SceneUpdateSubscription> Scene::subscribeToUpdates(UpdateHandler handler) {
    std::uint64_t id = frames_->nextId++;
    frames_->handlers.emplace(id, std::make_shared<UpdateHandler>(std::move(handler)));
    if (!frames_->timer.isRunning()) frames_->start();
    return std::make_shared<SceneUpdateSubscription>(frames_, id);
}

}  // namespace platform::ar
