/*
 * Animates the player in and out of its source screen with keyframes, choosing the direction by
 * one flag. The presentation stores a snapshot of the source in the controller, and the later
 * dismissal shrinks and removes that same snapshot, so one instance must serve both. Every path
 * ends by completing the transition, even when a view is missing.
 */
#include "Zova/media/ui/NUVVideoPlayerTransitionController.hpp"

#include <numbers>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"

namespace zova {

namespace {

// Every change is over by half of the transition; the rest of it is a still picture.
constexpr double playerTransitionChangeLength = 0.5;
// A snapshot 100 points wide grows to 280 about its own centre.
constexpr double playerTransitionSnapshotZoom = 2.8;

}  // namespace

// The same two fields time the keyframe animations below, so the reported length and the real one
// agree.
double NUVVideoPlayerTransitionController::transitionDuration(const platform::TransitionContext&) const {
    return isPresenting ? presentationDuration : dismissalDuration;
}

void NUVVideoPlayerTransitionController::animateTransition(const std::shared_ptr<platform::TransitionContext>& context) {
    if (isPresenting) presentAnimation(context);
    else dismissAnimation(context);
}

void NUVVideoPlayerTransitionController::presentAnimation(const std::shared_ptr<platform::TransitionContext>& context) {
    auto container = context->containerView();
    auto player = context->toViewController();
    auto playerView = player ? player->view() : nullptr;
    // With nothing to animate the transition is still completed, as successful, or it would stay
    // open for good.
    if (!container || !playerView) {
        context->completeTransition(true);
        return;
    }
    // Read before the zero scale is set: a frame follows the view's transform and would be empty
    // afterwards.
    auto finalFrame = playerView->frame();
    auto sourceView = sourceVC ? sourceVC->view() : nullptr;
    snapShot = sourceView ? sourceView->snapshotView(false) : nullptr;
    // Added before the player's view, so it lies beneath it.
    if (snapShot) container->addSubview(snapShot);
    playerView->setTransform(platform::AffineTransform::makeScale(0, 0));
    container->addSubview(playerView);
    playerView->setCenter(sourceView ? sourceView->center() : container->bounds().center());
    playerView->setAlpha(0);

    // The blocks hold the controller weakly: if it goes, the snapshot's step is skipped while the
    // player's own steps and the completion still run.
    std::weak_ptr<NUVVideoPlayerTransitionController> weak = weak_from_this();
    platform::View::animateKeyframes(
        presentationDuration, 0, platform::AnimationOptions::None,
        [weak, playerView, finalFrame] {
            // Keyframe times are fractions of the whole: 0.5 of a 1.0 s presentation ends at 0.5
            // s.
            platform::View::addKeyframe(0, playerTransitionChangeLength, [weak] {
                auto self = weak.lock();
                if (self && self->snapShot)
                    self->snapShot->setTransform(
                        platform::AffineTransform::makeScale(playerTransitionSnapshotZoom, playerTransitionSnapshotZoom));
            });
            platform::View::addKeyframe(0, playerTransitionChangeLength, [playerView] {
                playerView->setTransform(platform::AffineTransform::makeRotation(-std::numbers::pi / 2));
            });
            // Set after the turn, so the frame describes the view on its side: a 390 by 844 frame
            // is filled by a view that is itself 844 by 390.
            platform::View::addKeyframe(0, playerTransitionChangeLength, [playerView, finalFrame] { playerView->setFrame(finalFrame); });
            platform::View::addKeyframe(0, playerTransitionChangeLength, [playerView] { playerView->setAlpha(1); });
        },
        // The snapshot stays behind the player until the dismissal brings it back.
        [context](bool finished) { context->completeTransition(finished && !context->transitionWasCancelled()); });
}

void NUVVideoPlayerTransitionController::dismissAnimation(const std::shared_ptr<platform::TransitionContext>& context) {
    auto player = context->fromViewController();
    // Asks only for a view that is already loaded; a dismissal should not load one just to shrink
    // it.
    auto playerView = player ? player->viewIfLoaded() : nullptr;
    auto sourceView = sourceVC ? sourceVC->view() : nullptr;
    auto container = context->containerView();
    // The player shrinks to the source's centre, else to the container's, else to the origin.
    platform::Point sourceCentre = sourceView ? sourceView->center()
                                   : container ? container->bounds().center()
                                               : platform::Point{};
    std::weak_ptr<NUVVideoPlayerTransitionController> weak = weak_from_this();
    platform::View::animateKeyframes(
        dismissalDuration, 0, platform::AnimationOptions::None,
        [weak, playerView, sourceCentre] {
            platform::View::addKeyframe(0, playerTransitionChangeLength, [weak] {
                auto self = weak.lock();
                if (self && self->snapShot) self->snapShot->setTransform(platform::AffineTransform::identity());
            });
            // The snapshot's step is already added, so without a player view it still returns to
            // size and the completion still runs.
            if (!playerView) return;
            platform::View::addKeyframe(0, playerTransitionChangeLength,
                                        [playerView] { playerView->setTransform(platform::AffineTransform::makeScale(0, 0)); });
            platform::View::addKeyframe(0, playerTransitionChangeLength, [playerView, sourceCentre] { playerView->setCenter(sourceCentre); });
            platform::View::addKeyframe(0, playerTransitionChangeLength, [playerView] { playerView->setAlpha(0); });
        },
        [weak, context](bool finished) {
            // A dismissal cancelled by hand leaves the player over its snapshot.
            finished = finished && !context->transitionWasCancelled();
            // Taken out and released only on success, and before completion is reported. Dropping
            // the reference too leaves nothing of this round for the next presentation, which
            // makes its own snapshot.
            if (auto self = weak.lock(); finished && self && self->snapShot) {
                self->snapShot->removeFromSuperview();
                self->snapShot.reset();
            }
            context->completeTransition(finished);
        });
}

}  // namespace zova
