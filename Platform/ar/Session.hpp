#pragma once
// World tracking over a scripted world. Main thread.
//
// While running, frames come from the clock at 60 Hz and are handled on the main queue: each
// one moves the world time on by the clock's time since the last, takes the camera and its
// tracking state from the script, detects the planes that have appeared (of the kinds the
// configuration asks for) and grows the ones detected, then tells the delegate (weakly held) on
// the main queue: the tracking state when it changed, the anchors added, then those updated.
// After the delegate, every frame observer hears the new frame, in the order they subscribed
// (the views and overlays built on a session, which leave the one delegate to the app).
// Pausing stops the frames and the world time; running again goes on from there.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/ar/Frame.hpp"
#include "Platform/ar/RaycastQuery.hpp"
#include "Platform/ar/RaycastResult.hpp"
#include "Platform/ar/SceneUpdateSubscription.hpp"
#include "Platform/ar/ScriptedWorld.hpp"
#include "Platform/ar/SessionRunOptions.hpp"
#include "Platform/ar/WorldTrackingConfiguration.hpp"

namespace platform::ar {

class SessionDelegate;

class Session {
public:
    static constexpr double FramesPerSecond = 60;
    using FrameObserver = std::function<void(const Frame& frame)>;

    explicit Session(ScriptedWorld world = ScriptedWorld::demoRoom());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    std::string_view className() const { return "Session"; }

    const ScriptedWorld& scriptedWorld() const;
    std::shared_ptr<SessionDelegate> delegate() const;
    void setDelegate(std::weak_ptr<SessionDelegate> delegate);

    // Running again with a new configuration keeps the world time and the anchors unless the
    // options say otherwise; anchors removed are told to the delegate before the next frame.
    void run(const WorldTrackingConfiguration& configuration, SessionRunOptions options = SessionRunOptions::none());
    void pause();
    bool isRunning() const;
    const WorldTrackingConfiguration& configuration() const;

    // The last frame; none before the first.
    const std::optional<Frame>& currentFrame() const;

    // Called after each frame until the token is cancelled or dropped (the token is the one the
    // scene's updates use). An observer may cancel itself or another one while it is told.
    [[nodiscard]] std::shared_ptr<SceneUpdateSubscription> observeFrames(FrameObserver observer);

    // The hits of the detected planes (and, for estimated planes, the scripted world's
    // estimated surfaces) ahead of the origin, nearest first. A plane is hit from either side;
    // an estimated result of a detected plane carries its anchor, one of an estimated surface none.
    std::vector<RaycastResult> raycast(const RaycastQuery& query) const;

    // Tests on the manual clock: one sixtieth of a second on, then what that handed to main.
    void stepFrame();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform::ar
