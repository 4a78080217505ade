/*
 * Keeps a focus indicator on the surface the camera points at. On a scene update updateOnFrame()
 * casts a ray from the camera; a hit goes to setState(), which shows the indicator on or off a
 * plane, and without one it floats in front of the camera. Recent positions are averaged and
 * recent alignments put to a vote, so the indicator does not jump with each ray. Its appearance is
 * either a coloured plane or eight bars that open and close. Objects come from create(), since
 * construction finishes only once a shared pointer exists.
 */
#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"

#include <algorithm>
#include <iterator>
#include <variant>

#include "Platform/ar/AnchoringTarget.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/RaycastQuery.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/ar/SimpleMaterial.hpp"
#include "Platform/ar/TrackingState.hpp"
#include "Platform/ar/UnlitMaterial.hpp"
#include "Platform/arview/ARSceneView.hpp"

namespace zova {

using namespace platform::ar;

namespace {

template <class T>
void keepLast(std::vector<T>& list, std::size_t count) {
    // Drops from the front, where the oldest entries are: 12 entries with count 10 lose the first
    // 2.
    if (list.size() > count) list.erase(list.begin(), list.end() - std::ptrdiff_t(count));
}

}  // namespace

std::shared_ptr<FocusEntity> FocusEntity::create(const std::shared_ptr<ARSceneView>& view,
                                                 FocusEntityComponent component) {
    // Two steps, because shared_from_this(), used by finishConstruction(), does not work inside a
    // constructor.
    auto entity = std::make_shared<FocusEntity>(ConstructionKey{}, view, std::move(component));
    entity->finishConstruction();
    return entity;
}

std::shared_ptr<FocusEntity> FocusEntity::create(const std::shared_ptr<ARSceneView>& view,
                                                 FocusEntityComponent::Style style) {
    return create(view, FocusEntityComponent(std::move(style)));
}

FocusEntity::FocusEntity(ConstructionKey, const std::shared_ptr<ARSceneView>& view, FocusEntityComponent component)
    : arView_(view) {
    setFocusComponent(std::move(component));
    setName("FocusEntity");
    setOrientation(QuarterTurnX);
}

FocusEntity::~FocusEntity() = default;

void FocusEntity::finishConstruction() {
    // A child knows its parent weakly, so this waits until the indicator is shared.
    addChild(positioningEntity_);
    auto view = arView();
    // Must exist before the first update, as displayInFrontOfCamera() measures from this anchor.
    cameraAnchor_ = std::make_shared<AnchorEntity>(AnchoringTarget::camera());
    if (view) {
        // The view moves it onto the camera each frame; until then it is where the camera is.
        cameraAnchor_->setTransform(Transform(view->cameraTransform()));
        view->scene().addAnchor(cameraAnchor_);
    }
    displayInitializing();
    if (auto listener = delegate()) listener->toInitializingState();
    if (view) view->scene().addAnchor(std::static_pointer_cast<FocusEntity>(shared_from_this()));
    setAutoUpdating(true);

    const FocusEntityComponent component = focusComponent();
    if (const auto* colored = std::get_if<ColoredStyle>(&component.style)) {
        fillPlane_ = std::make_shared<ModelEntity>(colored->mesh, std::vector<Material>{});
        positioningEntity_->addChild(fillPlane_);
        // The earlier displayInitializing() ran before the plane existed and could not colour it,
        // so the colour is applied here.
        updateColoredAppearance();
    } else {
        setupClassicSegments(std::get<FocusEntityComponent::Classic>(component.style).color);
    }
}

void FocusEntity::attachToView(const std::shared_ptr<ARSceneView>& view) {
    const bool wasUpdating = isAutoUpdating_;
    // Turned off first, which cancels the subscription to the old scene. With a null view updating
    // then stays off, because setAutoUpdating(true) needs a view.
    setAutoUpdating(false);
    arView_ = view;
    if (view) view->scene().addAnchor(std::static_pointer_cast<FocusEntity>(shared_from_this()));
    if (wasUpdating) setAutoUpdating(true);
}

void FocusEntity::detach() {
    // Kept in a local, since arView_ is reset below and the scene is still needed to remove the
    // anchor.
    auto view = arView();
    setAutoUpdating(false);
    delegate_.reset();
    arView_.reset();
    // The loop runs over a copy because removing a child changes the parent's list.
    const auto children = this->children();
    for (const auto& child : children) child->removeFromParent();
    // An anchor has no parent: it leaves through its scene.
    removeFromParent();
    if (view) view->scene().removeAnchor(std::static_pointer_cast<FocusEntity>(shared_from_this()));
}

void FocusEntity::setAutoUpdating(bool on) {
    if (on == isAutoUpdating_) return;
    auto view = arView();
    // Without a view there is no scene to subscribe to, so the flag stays false and a later call
    // can try again.
    if (on && !view) return;
    if (updateCancellable_) {
        updateCancellable_->cancel();
        updateCancellable_.reset();
    }
    // The handler's strong pointer keeps the indicator alive while updates run;
    // setAutoUpdating(false) or detach() releases it.
    if (on) {
        // The scene owns the handler and the token does not, so this holds no cycle.
        updateCancellable_ = view->scene().subscribeToUpdates(
            [self = std::static_pointer_cast<FocusEntity>(shared_from_this())](double) { self->updateOnFrame(); });
    }
    isAutoUpdating_ = on;
}

void FocusEntity::setState(State state) {
    // The old state is kept, since what follows depends on the transition: initializing to
    // initializing does nothing, and an equal tracking state is skipped.
    const State previous = std::exchange(state_, std::move(state));
    if (!state_.isTracking()) {
        if (!previous.isTracking()) return;
        displayInitializing();
        if (auto listener = delegate()) listener->toInitializingState();
        return;
    }
    if (previous.isTracking() && previous == state_) return;
    const bool fromInitializing = !previous.isTracking();
    if (fromInitializing && anchor()) setAnchoringTarget(AnchoringTarget::world(Transform::identity()));
    // Held here: a display step may assign the state again.
    const auto hit = state_.raycastResult;
    if (hit->anchor) {
        const PlaneAnchor planeAnchor = *hit->anchor;
        displayOnPlane(*hit, planeAnchor);
        currentPlaneAnchor_ = planeAnchor;
    } else {
        // Cleared before displayOffPlane(), which chooses the appearance from it; displayOnPlane()
        // sets it itself.
        onPlane_ = false;
        displayOffPlane(*hit);
        currentPlaneAnchor_.reset();
    }
    // Comes last, so the delegate hears of tracking after the indicator has been placed.
    if (fromInitializing)
        if (auto listener = delegate()) listener->toTrackingState();
}

void FocusEntity::setScaleEntityBasedOnDistance(bool scale) {
    scaleEntityBasedOnDistance_ = scale;
    if (!scale) setScale({1, 1, 1});
}

void FocusEntity::displayInitializing() {
    onPlane_ = false;
    // Forgetting the alignment makes the next hit start in front of the camera and turn into place
    // afresh.
    currentAlignment_.reset();
    if (isAnimating_) return;
    if (hasColoredStyle())
        updateColoredAppearance();
    else
        openSegments();
}

void FocusEntity::displayInFrontOfCamera() {
    // The camera looks along -Z, so this is the point one unit ahead of it; the null reference
    // asks for world space.
    recentFocusEntityPositions_.push_back(cameraAnchor_->convertPositionTo({0, 0, -1}, nullptr));
    updatePositionFromHistory();
    auto view = arView();
    const Quaternion cameraRotation = view ? Quaternion::fromMatrix(view->cameraTransform()) : Quaternion(0, 0, 0, 0);
    const Quaternion target = cameraRotation * QuarterTurnX;
    // The turn advances one slerp step per call, and isChangingAlignment_ tells updateAlignment()
    // whether some of it is left.
    setOrientation(interpolateOrientation(orientation(), target));
    isChangingAlignment_ = orientationsDiffer(orientation(), target);
}

void FocusEntity::displayOffPlane(const RaycastResult& hit) {
    refreshAppearanceIfIdle();
    const Float3 position = hit.worldTransform.translationPart();
    if (!currentAlignment_) {
        displayInFrontOfCamera();
    } else {
        recentFocusEntityPositions_.push_back(position);
        const Quaternion rotation = Quaternion::fromMatrix(hit.worldTransform);
        setOrientation(interpolateOrientation(orientation(), rotation));
        isChangingAlignment_ = orientationsDiffer(orientation(), rotation);
    }
    // displayInFrontOfCamera() may have averaged already; repeating it adds no entry and gives the
    // same mean.
    updatePositionFromHistory();
    if (state_.isTracking()) updateAlignment(hit);
}

void FocusEntity::displayOnPlane(const RaycastResult& hit, const PlaneAnchor& planeAnchor) {
    onPlane_ = true;
    refreshAppearanceIfIdle();
    // try_emplace keeps the anchor stored on the first visit to a plane; later visits do not
    // replace it.
    anchorsOfVisitedPlanes_.try_emplace(planeAnchor.identifier, planeAnchor);
    if (!currentAlignment_)
        displayInFrontOfCamera();
    else
        recentFocusEntityPositions_.push_back(hit.worldTransform.translationPart());
    updatePositionFromHistory();
    if (state_.isTracking()) updateAlignment(hit);
}

void FocusEntity::refreshAppearance() {
    if (hasColoredStyle())
        updateColoredAppearance();
    else if (onPlane_)
        closeSegments();
    else
        openSegments();
}

bool FocusEntity::hasColoredStyle() const {
    return readFocusComponent(
        [](const FocusEntityComponent& component) { return std::holds_alternative<ColoredStyle>(component.style); });
}

void FocusEntity::refreshAppearanceIfIdle() {
    if (!isAnimating_) refreshAppearance();
}

void FocusEntity::updateColoredAppearance() {
    if (!hasColoredStyle()) return;
    const MaterialColorParameter color = readFocusComponent([this](const FocusEntityComponent& component) {
        const auto& colored = std::get<ColoredStyle>(component.style);
        return !state_.isTracking() ? colored.nonTrackingColor : onPlane_ ? colored.onColor : colored.offColor;
    });
    if (!fillPlane_) return;
    auto model = fillPlane_->model();
    if (!model) return;
    UnlitMaterial material(MaterialColor{0, 0, 0, 0});
    if (const auto* plain = std::get_if<MaterialColor>(&color))
        material.color = *plain;
    else
        material.texture = std::get<TextureResource>(color);
    material.tint = MaterialColor{1, 1, 1, 0.995f};
    // finishConstruction() creates the plane without materials, so the first call adds one and
    // later calls replace it.
    if (model->materials.empty())
        model->materials.push_back(material);
    else
        model->materials.front() = material;
    fillPlane_->setModel(*model);
}

void FocusEntity::updateOnFrame() {
    if (auto view = arView()) {
        const auto& frame = view->session().currentFrame();
        if (frame && frame->camera.trackingState == TrackingState::normal()) {
            auto camera = std::make_shared<const Camera>(frame->camera);
            if (auto hit = raycastFromCamera()) {
                setState(State::tracking(std::move(hit), std::move(camera)));
                return;
            }
        }
    }
    // Placed here because setState() does nothing when the state was already initializing; the
    // indicator would otherwise stay behind while the camera moves.
    displayInFrontOfCamera();
    setState(State::initializing());
}

std::shared_ptr<const RaycastResult> FocusEntity::raycastFromCamera() const {
    auto view = arView();
    if (!view) return nullptr;
    const Float4x4 camera = view->cameraTransform();
    const RaycastQuery query{camera.columns[3].xyz(), -camera.columns[2].xyz(), allowedRaycast(),
                             platform::ar::PlaneAlignment::Any};
    const auto results = view->session().raycast(query);
    const RaycastResult* hit = preferredHit(results);
    // Copied, because hit points into the local results and would dangle after the return.
    return hit ? std::make_shared<const RaycastResult>(*hit) : nullptr;
}

const RaycastResult* FocusEntity::preferredHit(const std::vector<RaycastResult>& results) {
    // Target type outranks list order: with an estimated plane at index 0 and an existing plane at
    // index 2, index 2 is returned. Results with other targets are passed over.
    for (RaycastTarget wanted : {RaycastTarget::ExistingPlaneGeometry, RaycastTarget::EstimatedPlane}) {
        auto found = std::find_if(results.begin(), results.end(),
                                  [wanted](const RaycastResult& result) { return result.target == wanted; });
        if (found != results.end()) return &*found;
    }
    return nullptr;
}

void FocusEntity::updatePositionFromHistory() {
    keepLast(recentFocusEntityPositions_, PositionHistoryLength);
    if (recentFocusEntityPositions_.empty()) return;
    Float3 sum;
    for (Float3 position : recentFocusEntityPositions_) sum += position;
    // The mean smooths the movement: x values 0, 0.1 and 0.3 put the indicator at about 0.13. A
    // longer history would be steadier but slower to follow.
    setPosition(sum / float(recentFocusEntityPositions_.size()));
}

void FocusEntity::updateAlignment(const RaycastResult& hit) {
    Quaternion rotation = Quaternion::fromMatrix(hit.worldTransform);
    std::optional<PlaneAlignment> alignment;
    if (hit.anchor) {
        alignment = hit.anchor->alignment;
        // A ceiling's normal points down: turned about its own Y, the square reads the right way.
        if (rotation.rotate({0, 1, 0}).y < UpsideDownThreshold) rotation = rotation * Quaternion::halfTurnY();
    } else if (hit.targetAlignment == platform::ar::PlaneAlignment::Horizontal) {
        alignment = PlaneAlignment::Horizontal;
    } else if (hit.targetAlignment == platform::ar::PlaneAlignment::Vertical) {
        alignment = PlaneAlignment::Vertical;
    }
    if (alignment) recentFocusEntityAlignments_.push_back(*alignment);
    keepLast(recentFocusEntityAlignments_, AlignmentHistoryLength);

    const auto n = std::ptrdiff_t(recentFocusEntityAlignments_.size());
    const auto horizontal = std::count(recentFocusEntityAlignments_.begin(), recentFocusEntityAlignments_.end(),
                                       PlaneAlignment::Horizontal);
    const auto vertical = n - horizontal;
    // A hit with a plane anchor decides at once; an estimate needs a majority. With 10 entries,
    // integer division gives 30 / 4 = 7, so horizontal needs 8 votes, while vertical needs 6. With
    // a single entry either one passes.
    const bool decisive = hit.anchor.has_value() ||
                          (alignment == PlaneAlignment::Horizontal && horizontal > (3 * n) / 4) ||
                          (alignment == PlaneAlignment::Vertical && vertical > n / 2);
    // Past this point alignment holds a value, so it can be dereferenced below: a plane anchor
    // sets it, and the other two conditions compare it with one.
    if (!decisive) return;

    if (currentAlignment_ == alignment) {
        // Only a vertical surface restarts the gradual turn without a change of alignment; a
        // horizontal one takes the new rotation directly unless a turn is still under way.
        if (*alignment == PlaneAlignment::Vertical && orientationsDiffer(orientation(), rotation))
            isChangingAlignment_ = true;
    } else {
        isChangingAlignment_ = true;
        currentAlignment_ = alignment;
    }
    if (isChangingAlignment_) {
        setOrientation(interpolateOrientation(orientation(), rotation));
        isChangingAlignment_ = orientationsDiffer(orientation(), rotation);
    } else {
        setOrientation(rotation);
    }
}

Quaternion FocusEntity::interpolateOrientation(const Quaternion& from, const Quaternion& to) {
    return slerp(from, to, InterpolationStep);
}

bool FocusEntity::orientationsDiffer(const Quaternion& a, const Quaternion& b) {
    return !isSameRotation(a, b, SameOrientationThreshold);
}

namespace {

struct SegmentPlace {
    FocusEntitySegment::Corner corner;
    FocusEntitySegment::Alignment alignment;
    Float3 closedPosition;
};

using SegmentCorner = FocusEntitySegment::Corner;
using SegmentAxis = FocusEntitySegment::Alignment;

// Closed, the eight bars outline a unit square about the origin; the top edge toward −Z.
constexpr SegmentPlace segmentLayout[] = {
    {SegmentCorner::topLeft, SegmentAxis::horizontal, {-0.241f, 0, -0.491f}},
    {SegmentCorner::topRight, SegmentAxis::horizontal, {0.241f, 0, -0.491f}},
    {SegmentCorner::topLeft, SegmentAxis::vertical, {-0.5f, 0, -0.25f}},
    {SegmentCorner::topRight, SegmentAxis::vertical, {0.5f, 0, -0.25f}},
    {SegmentCorner::bottomLeft, SegmentAxis::vertical, {-0.5f, 0, 0.25f}},
    {SegmentCorner::bottomRight, SegmentAxis::vertical, {0.5f, 0, 0.25f}},
    {SegmentCorner::bottomLeft, SegmentAxis::horizontal, {-0.241f, 0, 0.491f}},
    {SegmentCorner::bottomRight, SegmentAxis::horizontal, {0.241f, 0, 0.491f}},
};

constexpr float openLength = 0.2f;
constexpr float closedLength = 0.5f;
// Half of closedLength minus half of openLength, 0.25 - 0.1 = 0.15: a bar shortened about its
// centre and shifted by this keeps its outer end in place. Change the three together, along with
// the literals in closeSegments().
constexpr float openShift = 0.15f;
constexpr float setupScale = 0.1649f;
constexpr float openScale = 0.17f;

void openSegment(FocusEntitySegment& segment) {
    segment.setLength(openLength);
    segment.shiftTowardCorner(openShift);
}

}  // namespace

void FocusEntity::setupClassicSegments(platform::Color color) {
    std::vector<std::shared_ptr<FocusEntitySegment>> segments;
    for (std::size_t index = 0; index < std::size(segmentLayout); ++index)
        segments.push_back(std::make_shared<FocusEntitySegment>("s" + std::to_string(index), segmentLayout[index].corner,
                                                                segmentLayout[index].alignment, color));
    modifyFocusComponent([&](FocusEntityComponent& component) { component.segments = segments; });
    // The bars get their closed places first, because openSegment() shifts them relative to where
    // they are.
    for (std::size_t index = 0; index < segments.size(); ++index)
        segments[index]->setPosition(segments[index]->position() + segmentLayout[index].closedPosition);
    for (const auto& segment : segments) {
        positioningEntity_->addChild(segment);
        openSegment(*segment);
    }
    positioningEntity_->setScale({setupScale, setupScale, setupScale});
}

void FocusEntity::openSegments() {
    // The shift is relative, so opening open bars again would move them 0.3 in all instead of
    // 0.15.
    if (isOpen()) return;
    FocusEntityComponent component = focusComponent();
    component.isOpen = true;
    setFocusComponent(component);
    // The component is a copy, but its segments are shared pointers to the same bars.
    for (const auto& segment : component.segments) openSegment(*segment);
    positioningEntity_->setScale({openScale, openScale, openScale});
}

void FocusEntity::closeSegments() {
    if (!isOpen()) return;
    FocusEntityComponent component = focusComponent();
    component.isOpen = false;
    setFocusComponent(component);
    for (const auto& segment : component.segments) {
        // Read before setLength(): from an open length of 0.2 the shift is -(0.25 - 0.1) = -0.15,
        // which undoes openShift. Read afterwards, 0.5 would give 0 and leave the bars off their
        // closed places.
        const float length = segment->length();
        segment->setLength(closedLength);
        segment->shiftTowardCorner(-(0.25f - 0.5f * length));
    }
}

}  // namespace zova
