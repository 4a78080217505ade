#include "Platform/ar/Scene.hpp"

#include <algorithm>
#include <map>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform::ar {

// The subscribers and the clock's entry, kept apart from the scene so frames already handed to
// the main queue find out whether anyone still listens.
struct Scene::Frames : SceneUpdateSubscription::Owner, std::enable_shared_from_this<Scene::Frames> {
    std::map<std::uint64_t, std::shared_ptr<UpdateHandler>> handlers;
    std::uint64_t nextId = 1;
    std::optional<Clock::Token> tick;
    Date lastFrame;

    ~Frames() override { stop(); }

    void start() {
        Clock& clock = Clock::shared();
        lastFrame = clock.now();
        double interval = 1.0 / FramesPerSecond;
        std::weak_ptr<Frames> weak = weak_from_this();
        tick = clock.scheduleRepeating(lastFrame.addingTimeInterval(interval), interval, [weak] {
            // On the clock's thread or inside an advance: read the frame's time now, run it on main.
            Date at = Clock::shared().now();
            DispatchQueue::main()->async([weak, at] {
                if (auto frames = weak.lock()) frames->frame(at);
            });
        });
    }

    void stop() {
        if (tick) Clock::shared().cancel(*tick);
        tick.reset();
    }

    void frame(Date at) {
        if (!tick) return;
        double interval = at.timeIntervalSince(lastFrame);
        lastFrame = at;
        // A handler may cancel itself or another one.
        auto current = handlers;
        for (const auto& [id, handler] : current)
            if (handlers.count(id)) (*handler)(interval);
    }

    void unsubscribe(std::uint64_t id) override {
        handlers.erase(id);
        if (handlers.empty()) stop();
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
    if (!frames_->tick) frames_->start();
    return std::make_shared<SceneUpdateSubscription>(frames_, id);
}

}  // namespace platform::ar
