/*
 * Launches bursts around an anchor view. Each firework gets a random corner of the anchor's frame
 * and a jittered origin, then supplies a view and a curve for every spark index. Each view is
 * added to the anchor's parent before the animator starts it, and the animator later removes it.
 * The firework itself is dropped once its sparks are launched.
 */
#include "Zova/kit/fireworks/ClassicFireworkController.hpp"

#include <array>
#include <cmath>

#include "Platform/runtime/Random.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/kit/fireworks/ClassicFirework.hpp"
#include "Zova/kit/fireworks/FireworkSpark.hpp"
#include "Zova/kit/fireworks/SparkTrajectory.hpp"
#include "Zova/kit/fireworks/SparkView.hpp"

namespace zova {

namespace {

// Whole points below the jitter; none for a jitter that cannot be counted.
std::uint64_t jitterSteps(double offset) {
    // The range is checked before the cast, because converting a double that doesn't fit the
    // integer type is undefined. Fractions are cut off: 10.7 gives 10.
    if (!std::isfinite(offset) || offset < 0 || offset >= 4294967296.0) return 0;
    return static_cast<std::uint64_t>(offset);
}

}  // namespace

std::shared_ptr<ClassicFirework> ClassicFireworkController::createFirework(platform::Point origin, platform::Size sparkSize,
                                                                           double scale) const {
    return std::make_shared<ClassicFirework>(origin, sparkSize, scale);
}

void ClassicFireworkController::addFireworks(int count, int sparks, const std::shared_ptr<platform::View>& aroundView,
                                             bool canChangeZIndex, platform::Size sparkSize, double scale, double offset,
                                             double animationDuration) const {
    if (!aroundView || count <= 0) return;
    // The frame's corners are in the parent's coordinates, so the sparks must go into the parent
    // for their curves to line up.
    auto parent = aroundView->superview();
    if (!parent) return;
    auto frame = aroundView->frame();
    const std::array<platform::Point, 4> corners{platform::Point{frame.minX(), frame.minY()},
                                                 platform::Point{frame.maxX(), frame.minY()},
                                                 platform::Point{frame.minX(), frame.maxY()},
                                                 platform::Point{frame.maxX(), frame.maxY()}};
    auto& random = platform::Random::shared();
    const auto steps = jitterSteps(offset);
    // Subtracting half centres the jitter on the corner: an offset of 10 draws 0 to 9 and moves
    // the origin by -5 to 4. With no steps, half is 0 too, so the origin stays on the corner.
    const double half = steps == 0 ? 0 : offset / 2;
    const float anchorZ = aroundView->layer()->zPosition();
    const auto animator = sparkAnimator();
    for (int f = 0; f < count; ++f) {
        auto corner = corners[static_cast<std::size_t>(random.below(corners.size()))];
        double rx = double(random.below(steps));
        double ry = double(random.below(steps));
        auto firework = createFirework({corner.x + rx - half, corner.y + ry - half}, sparkSize, scale);
        for (int i = 0; i < sparks; ++i) {
            FireworkSpark spark{firework->sparkView(i), firework->trajectory(i)};
            // Hidden until animateSpark shows it, after its depth is set.
            spark.sparkView->setHidden(true);
            parent->addSubview(spark.sparkView);
            float z = anchorZ;
            if (canChangeZIndex) z += random.coinFlip() ? 1.0f : -1.0f;
            spark.sparkView->layer()->setZPosition(z);
            // Drawn per spark, so they don't all end together: a base of 1.0 s gives 0.8 to 1.6 s.
            double duration = animationDuration + random.inClosedRange(ShortestExtra, LongestExtra);
            animator.animateSpark(spark, duration);
        }
    }
}

}  // namespace zova
