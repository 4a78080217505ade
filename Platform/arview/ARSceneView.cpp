/*
 * Shows a scene through the camera of a tracking session and answers questions about points in the
 * view. Each session frame moves the camera-anchored entities to the camera's pose and asks for a
 * redraw. Drawing, projecting, hit testing and raycasting all build their pinhole camera from the
 * session's current frame and the view's bounds, so they agree on where things appear. Without a
 * frame the camera sits at the identity transform; without an area there is no camera, and queries
 * come back empty.
 */
#include "Platform/arview/ARSceneView.hpp"

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/AnchoringComponent.hpp"
#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/EntityHitTest.hpp"
#include "Platform/ar/PinholeCamera.hpp"
#include "Platform/ar/RaycastQuery.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/SceneUpdateSubscription.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/EntityRotationGesture.hpp"
#include "Platform/arview/EntityScaleGesture.hpp"
#include "Platform/arview/EntityTranslationGesture.hpp"
#include "Platform/arview/internal/EntityGesturePairing.hpp"
#include "Platform/arview/internal/SceneDrawing.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform::ar {

namespace {

// The words end up in the view's description. A limited state leaves the first switch to have its
// reason named; one with no reason falls through both and is plain "limited".
std::string trackingWord(const std::optional<Frame>& frame) {
    if (!frame) return "notAvailable";
    const TrackingState state = frame->camera.trackingState;
    switch (state.kind) {
        case TrackingState::Kind::Normal: return "normal";
        case TrackingState::Kind::NotAvailable: return "notAvailable";
        case TrackingState::Kind::Limited: break;
    }
    switch (state.reason) {
        case TrackingState::Reason::Initializing: return "limited(initializing)";
        case TrackingState::Reason::ExcessiveMotion: return "limited(excessiveMotion)";
        case TrackingState::Reason::InsufficientFeatures: return "limited(insufficientFeatures)";
        case TrackingState::Reason::Relocalizing: return "limited(relocalizing)";
        case TrackingState::Reason::None: break;
    }
    return "limited";
}

// Parents come before their children, and unnamed entities are skipped while their children are
// still visited. The caller keeps `first` across calls, so the commas stay right from one anchor
// to the next.
void collectNames(const Entity& entity, std::string& out, bool& first) {
    if (!entity.name().empty()) {
        out += (first ? "" : ", ") + DescribeNode::quoted(entity.name());
        first = false;
    }
    for (const auto& child : entity.children()) collectNames(*child, out, first);
}

}  // namespace

ARSceneView::ARSceneView(Rect frame, std::shared_ptr<Session> session)
    : scene_(std::make_shared<Scene>()), session_(session ? std::move(session) : std::make_shared<Session>()) {
    // Registered, so isKindOf("View") holds.
    auto& registry = ClassRegistry::shared();
    // Every view runs this constructor, but the class is registered only once.
    if (!registry.contains("ARSceneView")) registry.registerClass("ARSceneView", "View");
    setFrame(frame);
    // Cancelled with the view: the session may outlive it.
    frames_ = session_->observeFrames([this](const Frame&) { frameArrived(); });
}

// The observer holds a bare pointer to this view, so it must be cancelled before the members go; a
// session shared with others keeps sending frames.
ARSceneView::~ARSceneView() { frames_->cancel(); }

void ARSceneView::frameArrived() {
    // Split into scale, rotation and translation once, then given to each camera anchor. It
    // replaces the anchor's whole transform, so an offset from the camera belongs on a child
    // entity.
    const Transform camera(cameraTransform());
    for (const auto& anchor : scene_->anchors())
        if (anchor->anchoringTarget().kind == AnchoringTarget::Kind::Camera) anchor->setTransform(camera);
    setNeedsDisplay();
}

Float4x4 ARSceneView::cameraTransform() const {
    const auto& frame = session_->currentFrame();
    return frame ? frame->camera.transform : Float4x4::identity();
}

std::optional<PinholeCamera> ARSceneView::camera() const {
    const Rect box = bounds();
    // Written as negations so that a NaN size is refused along with zero and negative ones.
    if (!(box.width() > 0) || !(box.height() > 0)) return std::nullopt;
    return PinholeCamera(cameraTransform(), {float(box.width()), float(box.height())});
}

// The pinhole camera works from the view's corner, so the bounds' origin is added here and
// subtracted in ray(). With bounds starting at (10, 20), a projected (50, 50) becomes (60, 70).
// Points not in front of the camera give nothing.
std::optional<Point> ARSceneView::project(Float3 worldPoint) const {
    auto pinhole = camera();
    if (!pinhole) return std::nullopt;
    auto projected = pinhole->project(worldPoint);
    if (!projected.inFront) return std::nullopt;
    return Point{bounds().minX() + projected.point.x, bounds().minY() + projected.point.y};
}

std::optional<Ray> ARSceneView::ray(Point point) const {
    auto pinhole = camera();
    if (!pinhole) return std::nullopt;
    return pinhole->ray({float(point.x - bounds().minX()), float(point.y - bounds().minY())});
}

// Tests the scene's entities, whereas raycast() asks the session about real surfaces. Null means
// either no hit or a view without an area.
std::shared_ptr<Entity> ARSceneView::entity(Point point) const {
    ui_detail::requireMainThread("ARSceneView::entity");
    auto along = ray(point);
    if (!along) return nullptr;
    auto hit = EntityHitTest::nearest(*scene_, *along);
    return hit ? hit->entity : nullptr;
}

std::vector<RaycastResult> ARSceneView::raycast(Point point, RaycastTarget target, PlaneAlignment alignment) const {
    ui_detail::requireMainThread("ARSceneView::raycast");
    auto along = ray(point);
    if (!along) return {};
    return session_->raycast({along->origin, along->direction, target, alignment});
}

// An entity without a collision component gets no gestures and the result is empty. Otherwise the
// recognizers are already added to the view when they are returned, in the order translation,
// rotation, scale.
std::vector<std::shared_ptr<GestureRecognizer>> ARSceneView::installGestures(EntityGestures gestures,
                                                                             const std::shared_ptr<Entity>& entity) {
    ui_detail::requireMainThread("ARSceneView::installGestures");
    std::vector<std::shared_ptr<GestureRecognizer>> installed;
    if (!entity || !entity->components().has<CollisionComponent>()) return installed;
    if (gestures.contains(EntityGestures::translation()))
        installed.push_back(std::make_shared<EntityTranslationGesture>(entity));
    if (gestures.contains(EntityGestures::rotation()))
        installed.push_back(std::make_shared<EntityRotationGesture>(entity));
    if (gestures.contains(EntityGestures::scale())) installed.push_back(std::make_shared<EntityScaleGesture>(entity));
    // One pairing object is made on first use and becomes the delegate of the gestures of every
    // later call too, whichever entity they move.
    if (!gesturePairing_) gesturePairing_ = std::make_shared<EntityGesturePairing>();
    for (const auto& recognizer : installed) {
        recognizer->setDelegate(gesturePairing_);
        addGestureRecognizer(recognizer);
    }
    return installed;
}

// The picture is drawn before this returns, so it shows the scene as it is at the call; only the
// completion waits for the main queue. The first argument is ignored.
void ARSceneView::snapshot(bool, SnapshotCompletion completion) {
    ui_detail::requireMainThread("ARSceneView::snapshot");
    const Size size = bounds().size;
    // An unspecified display scale of 0 is taken as 1.
    const double scale = traitCollection().displayScale > 0 ? traitCollection().displayScale : 1;
    std::shared_ptr<Image> image;
    if (size.width > 0 && size.height > 0) {
        auto pinhole = camera();
        image = ImageRenderer(size, scale, true).image([&](GraphicsContext& g) {
            ar::drawScene(g, {0, 0, size.width, size.height}, pinhole ? &*pinhole : nullptr, *scene_,
                      session_->currentFrame());
        });
    }
    // Queued even when the view has no area, so the caller is always answered, then with a null
    // image.
    DispatchQueue::main()->async([completion = std::move(completion), image] {
        if (completion) completion(image);
    });
}

void ARSceneView::draw(GraphicsContext& g, const Rect&) {
    auto pinhole = camera();
    g.saveState();
    // The scene is drawn into a rectangle at (0, 0), so the context is moved to the bounds' origin
    // first; the saved state undoes this for whatever is drawn next.
    g.translate(bounds().minX(), bounds().minY());
    ar::drawScene(g, {0, 0, bounds().width(), bounds().height()}, pinhole ? &*pinhole : nullptr, *scene_,
              session_->currentFrame());
    g.restoreState();
}

void ARSceneView::describeInto(DescribeNode& node) const {
    const auto& frame = session_->currentFrame();
    node.addWord("tracking=" + trackingWord(frame));
    // Planes are the session's anchors in the current frame, 0 before the first; the next word
    // counts the scene's own anchors, a separate list.
    node.addWord("planes=" + std::to_string(frame ? frame->anchors.size() : 0));
    node.addWord("anchors=" + std::to_string(scene_->anchors().size()));
    std::string names = "entities=[";
    bool first = true;
    for (const auto& anchor : scene_->anchors()) collectNames(*anchor, names, first);
    node.addWord(names + "]");
}

}  // namespace platform::ar
