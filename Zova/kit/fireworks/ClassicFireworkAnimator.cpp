/*
 * Runs one spark's flight as a single group of position, transform and opacity animations of equal
 * length, inside its own transaction. The layer's own transform and opacity are set to the final
 * values along the way, and the transaction's completion takes the view out of its parent. A spark
 * without a view or a curve is skipped before the transaction begins.
 */
#include "Zova/kit/fireworks/ClassicFireworkAnimator.hpp"

#include "Platform/runtime/Random.hpp"
#include "Platform/ui/animation/AnimationGroup.hpp"
#include "Platform/ui/animation/KeyframeAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Transaction.hpp"
#include "Zova/kit/fireworks/FireworkSpark.hpp"
#include "Zova/kit/fireworks/SparkTrajectory.hpp"
#include "Zova/kit/fireworks/SparkView.hpp"

namespace zova {

void ClassicFireworkAnimator::animateSpark(const FireworkSpark& spark, double duration) const {
    auto view = spark.sparkView;
    if (!view || !spark.trajectory) return;
    view->setHidden(false);
    platform::Transaction::begin();

    auto position = platform::KeyframeAnimation::withKeyPath("position");
    position->path = spark.trajectory->path();
    position->rotationMode = platform::KeyframeAnimation::RotationMode::Auto;
    position->timingFunction = platform::TimingFunction::linear();
    position->duration = duration;

    auto& random = platform::Random::shared();
    // The peak scale is 1.0 to 1.6 and the final one 0.5 to 0.7, both in steps of 0.1, so sparks
    // of one burst differ.
    double largest = double(random.below(7)) / 10 + 1.0;
    double smallest = double(random.below(3)) / 10 + 0.5;
    auto small = platform::Transform3D::makeScale(smallest, smallest, smallest);
    auto transform = platform::KeyframeAnimation::withKeyPath("transform");
    transform->values = {platform::Transform3D::identity(), platform::Transform3D::makeScale(largest, largest, largest), small};
    transform->timingFunction = platform::TimingFunction::easeOut();
    transform->duration = duration;
    view->layer()->setTransform(small);

    auto opacity = platform::KeyframeAnimation::withKeyPath("opacity");
    opacity->values = {1.0, 0.0};
    // Key times are fractions of the duration: in a 2-second flight the fade runs from 1.90 s to
    // 1.96 s.
    opacity->keyTimes = {0.95, 0.98};
    opacity->duration = duration;
    view->layer()->setOpacity(0);

    auto group = std::make_shared<platform::AnimationGroup>();
    group->animations = {position, transform, opacity};
    group->duration = duration;

    // Held weakly, so a pending completion doesn't keep alive a spark that was already dropped.
    std::weak_ptr<SparkView> weak = view;
    platform::Transaction::setCompletionBlock([weak] {
        if (auto done = weak.lock()) done->removeFromSuperview();
    });
    view->layer()->animations().add(group, AnimationKey);
    platform::Transaction::commit();
}

}  // namespace zova
