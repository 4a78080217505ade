/*
 * Plays a scripted world as a tracking session. Each timer tick advances world time, samples the
 * camera, turns planes that are due into anchors, stores the frame, then tells the delegate and
 * last the observers. The anchors detected so far are also what raycasts test, so a plane cannot
 * be hit before a step has found it. All of this lives in a shared state object that timer
 * callbacks and queued removals reach weakly, with a pointer back to the session that is cleared
 * on destruction.
 */
#include "Platform/ar/Session.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/ar/Ray.hpp"
#include "Platform/ar/SessionDelegate.hpp"
#include "Platform/ar/internal/FrameTimer.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"

namespace platform::ar {

namespace {

PlaneAlignment alignmentOfAnchor(PlaneAnchor::Alignment alignment) {
    return alignment == PlaneAnchor::Alignment::Horizontal ? PlaneAlignment::Horizontal : PlaneAlignment::Vertical;
}

// The configuration is read at every step, so a new one passed to run() takes effect with the next
// frame.
bool detects(const WorldTrackingConfiguration& configuration, PlaneAnchor::Alignment alignment) {
    return configuration.planeDetection.contains(alignment == PlaneAnchor::Alignment::Horizontal
                                                     ? PlaneDetection::horizontal()
                                                     : PlaneDetection::vertical());
}

// The matrix is a copy, so the anchor it came from keeps its own translation.
Float4x4 withTranslation(Float4x4 matrix, Float3 translation) {
    matrix.columns[3] = Float4(translation, 1.0f);
    return matrix;
}

}  // namespace

// Kept apart from the session, and held weakly by its frames and queued removals, so those find
// out whether the session is still there.
struct Session::State : SceneUpdateSubscription::Owner, std::enable_shared_from_this<Session::State> {
    struct Detected {
        // Index into world.planes(), which is how a step recognises a plane it has already found.
        // It stays valid because the world is not changed after construction.
        std::size_t plane = 0;
        PlaneAnchor anchor;
    };

    // Null once the session is destroyed; check it before use after any callback.
    Session* session = nullptr;
    ScriptedWorld world;
    std::weak_ptr<SessionDelegate> delegate;
    WorldTrackingConfiguration configuration;
    FrameTimer timer{FramesPerSecond};
    // Seconds of tracking. It stands still while paused and goes back to zero only on a tracking
    // reset.
    double worldTime = 0;
    Date lastFrame;
    std::vector<Detected> detected;
    // The last state announced; empty until the first frame, so that frame always announces its
    // state.
    std::optional<TrackingState> reportedState;
    std::optional<Frame> frame;
    std::map<std::uint64_t, std::shared_ptr<FrameObserver>> observers;
    std::uint64_t nextObserver = 1;

    // The timer is left running: tracking goes on without observers.
    void unsubscribe(std::uint64_t id) override { observers.erase(id); }

    // Not once the session is gone: a delegate may drop it while it is told.
    template <typename Call>
    void tell(Call call) {
        // Checked on each call, since the delegate may have destroyed the session during the
        // previous one.
        if (!session) return;
        if (auto d = delegate.lock()) call(*d);
    }

    void start() {
        // Starting the measure afresh keeps the time spent paused out of world time.
        lastFrame = Clock::shared().now();
        // Held for the frame: a delegate may drop the session while it is told.
        timer.start([weak = weak_from_this()](Date at) {
            if (auto state = weak.lock()) state->step(at);
        });
    }

    // The new state and frame are in place before anyone is told, so a callback that asks for the
    // current frame gets this one.
    void step(Date at) {
        worldTime += at.timeIntervalSince(lastFrame);
        lastFrame = at;

        Frame next;
        next.timestamp = at.timeIntervalSince1970;
        next.camera = {world.cameraTransform(worldTime), world.trackingState(worldTime)};

        std::vector<PlaneAnchor> added, updated;
        const auto& planes = world.planes();
        for (std::size_t i = 0; i < planes.size(); ++i) {
            const ScriptedPlane& plane = planes[i];
            // An anchor found earlier stays in the list when its plane is skipped here; only its
            // extent stops following the script.
            if (plane.appearsAt > worldTime || !detects(configuration, plane.alignment)) continue;
            auto known =
                std::find_if(detected.begin(), detected.end(), [i](const Detected& d) { return d.plane == i; });
            Float3 extent = plane.extentAt(worldTime);
            // A plane is either added or updated in one step, never both. After that only a
            // changed extent counts as an update, so a plane past its last key goes quiet.
            if (known == detected.end()) {
                PlaneAnchor anchor;
                anchor.alignment = plane.alignment;
                anchor.center = plane.center;
                anchor.extent = extent;
                anchor.transform = plane.transform;
                detected.push_back({i, anchor});
                added.push_back(anchor);
            } else if (!(known->anchor.extent == extent)) {
                known->anchor.extent = extent;
                updated.push_back(known->anchor);
            }
        }
        for (const Detected& d : detected) next.anchors.push_back(d.anchor);
        // A copy: if a callback calls run() and clears the stored frame's anchors, the observers
        // still receive this frame whole.
        frame = next;

        if (reportedState != next.camera.trackingState) {
            reportedState = next.camera.trackingState;
            tell([&](SessionDelegate& d) { d.sessionCameraDidChangeTrackingState(*session, next.camera); });
        }
        if (!added.empty()) tell([&](SessionDelegate& d) { d.sessionDidAddAnchors(*session, added); });
        if (!updated.empty()) tell([&](SessionDelegate& d) { d.sessionDidUpdateAnchors(*session, updated); });
        // Each one is held while it runs, and skipped once cancelled by one before it.
        auto current = observers;
        for (const auto& [id, observer] : current)
            if (session && observers.count(id)) (*observer)(next);
    }
};

Session::Session(ScriptedWorld world) : state_(std::make_shared<State>()) {
    state_->session = this;
    state_->world = std::move(world);
}

Session::~Session() {
    // Cleared first, because a step in progress may be holding the state alive; its remaining
    // callbacks are then skipped.
    state_->session = nullptr;
    state_->timer.stop();
}

const ScriptedWorld& Session::scriptedWorld() const { return state_->world; }

std::shared_ptr<SessionDelegate> Session::delegate() const { return state_->delegate.lock(); }

void Session::setDelegate(std::weak_ptr<SessionDelegate> delegate) { state_->delegate = std::move(delegate); }

void Session::run(const WorldTrackingConfiguration& configuration, SessionRunOptions options) {
    State& state = *state_;
    state.configuration = configuration;
    // Resetting time alone keeps the anchors. Removing anchors alone keeps the time, so planes
    // already due are added again at the next step.
    if (options.contains(SessionRunOptions::resetTracking())) state.worldTime = 0;
    if (options.contains(SessionRunOptions::removeExistingAnchors()) && !state.detected.empty()) {
        std::vector<PlaneAnchor> removed;
        for (const auto& d : state.detected) removed.push_back(d.anchor);
        state.detected.clear();
        // Keeps the current frame in line with the emptied list until the next step replaces it.
        if (state.frame) state.frame->anchors.clear();
        std::weak_ptr<State> weak = state_;
        // Queued, so the delegate is not called from inside run(). Whether the session and
        // delegate still exist is decided when the block runs, and the removed anchors travel with
        // it because the list is already empty.
        DispatchQueue::main()->async([weak, removed = std::move(removed)] {
            if (auto s = weak.lock())
                s->tell([&](SessionDelegate& d) { d.sessionDidRemoveAnchors(*s->session, removed); });
        });
    }
    // While running, only the configuration and options apply; the timer and its time base are
    // left alone.
    if (!state.timer.isRunning()) state.start();
}

// World time, anchors and the last frame are kept, so run() carries on from the same point.
void Session::pause() { state_->timer.stop(); }

bool Session::isRunning() const { return state_->timer.isRunning(); }

const WorldTrackingConfiguration& Session::configuration() const { return state_->configuration; }

const std::optional<Frame>& Session::currentFrame() const { return state_->frame; }

std::shared_ptr<SceneUpdateSubscription> Session::observeFrames(FrameObserver observer) {
    std::uint64_t id = state_->nextObserver++;
    state_->observers.emplace(id, std::make_shared<FrameObserver>(std::move(observer)));
    return std::make_shared<SceneUpdateSubscription>(state_, id);
}

std::vector<RaycastResult> Session::raycast(const RaycastQuery& query) const {
    float size = length(query.direction);
    // Rejects zero, NaN and infinite directions, none of which can be made unit length.
    if (!(size > 0) || !std::isfinite(size)) return {};
    const Ray ray(query.origin, query.direction);
    // A surface whose own alignment is Any matches only a query for Any.
    auto matches = [&](PlaneAlignment alignment) {
        return query.targetAlignment == PlaneAlignment::Any || query.targetAlignment == alignment;
    };

    std::vector<std::pair<float, RaycastResult>> hits;
    if (query.target == RaycastTarget::EstimatedPlane) {
        for (const EstimatedSurface& surface : state_->world.estimatedSurfaces()) {
            if (!matches(surface.alignment())) continue;
            auto distance = ray.distanceToPlane(surface.point, normalize(surface.normal));
            if (!distance) continue;
            Float3 at = ray.at(*distance);
            hits.push_back({*distance,
                            {Float4x4::affine(surface.orientation().matrix(), at), query.target, surface.alignment(),
                             std::nullopt}});
        }
    }
    for (const State::Detected& d : state_->detected) {
        const PlaneAnchor& anchor = d.anchor;
        if (!matches(alignmentOfAnchor(anchor.alignment))) continue;
        // The plane passes through the anchor's origin, and the transform's Y column is its
        // normal, made unit length for the ray test.
        auto distance = ray.distanceToPlane(anchor.transform.translationPart(), normalize(anchor.transform.columns[1].xyz()));
        if (!distance) continue;
        Float3 at = ray.at(*distance);
        if (query.target == RaycastTarget::ExistingPlaneGeometry) {
            // Taken into the anchor's space and measured from its centre. An extent of 3 by 4
            // accepts x within 1.5 and z within 2, edges included; the other targets skip this
            // test.
            Float3 local = anchor.transform.affineInverse().transformPoint(at) - anchor.center;
            if (std::fabs(local.x) > anchor.extent.x / 2 || std::fabs(local.z) > anchor.extent.z / 2) continue;
        }
        // The hit keeps the plane's rotation and moves only the origin to the point that was
        // struck.
        hits.push_back(
            {*distance, {withTranslation(anchor.transform, at), query.target, alignmentOfAnchor(anchor.alignment), anchor}});
    }
    // Stable: at equal distances estimated surfaces come before detected planes.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The distances served only for sorting; the results go out nearest first.
    std::vector<RaycastResult> results;
    results.reserve(hits.size());
    for (auto& hit : hits) results.push_back(std::move(hit.second));
    return results;
}

void Session::stepFrame() {
    // Moves the shared clock by one frame, then drains the main loop until a pass reports nothing
    // done, so work queued by the frame's own callbacks also runs before this returns.
    Clock::shared().advance(1.0 / FramesPerSecond);
    while (RunLoop::main().drainOnce() > 0) {
    }
}

}  // namespace platform::ar
