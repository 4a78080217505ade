/*
 * Turns a spark's index into a view and a flight curve. The quarters are shuffled once, at
 * construction, so an index keeps its quarter for the firework's life, while the curve and its
 * start offset are drawn anew on every call. Origin, scale and spark size are read at each call,
 * so a setter affects only sparks asked for afterwards.
 */
#include "Zova/kit/fireworks/ClassicFirework.hpp"

#include "Platform/runtime/Random.hpp"
#include "Zova/kit/fireworks/CircleColorSparkViewFactory.hpp"
#include "Zova/kit/fireworks/ClassicSparkTrajectoryFactory.hpp"
#include "Zova/kit/fireworks/DefaultSparkViewFactoryData.hpp"
#include "Zova/kit/fireworks/SparkTrajectory.hpp"
#include "Zova/kit/fireworks/SparkView.hpp"

namespace zova {

ClassicFirework::ClassicFirework(platform::Point origin, platform::Size sparkSize, double scale)
    : origin_(origin), scale_(scale), sparkSize_(sparkSize), quarters_(shuffledQuarters()) {}

std::vector<ClassicFirework::Quarter> ClassicFirework::shuffledQuarters() {
    std::vector<Quarter> list{Quarter::topRight,   Quarter::topRight,   Quarter::bottomRight, Quarter::bottomRight,
                              Quarter::bottomLeft, Quarter::bottomLeft, Quarter::topLeft,     Quarter::topLeft};
    platform::Random::shared().shuffle(list);
    return list;
}

// The double modulo keeps negative indexes in range: with eight quarters, 8 gives 0 and -1 gives
// 7.
ClassicFirework::Quarter ClassicFirework::quarter(int index) const {
    auto count = static_cast<int>(quarters_.size());
    return quarters_[static_cast<std::size_t>(((index % count) + count) % count)];
}

std::shared_ptr<SparkTrajectoryFactory> ClassicFirework::trajectoryFactory() const {
    return std::make_shared<ClassicSparkTrajectoryFactory>();
}

std::shared_ptr<SparkViewFactory> ClassicFirework::sparkViewFactory() const {
    return std::make_shared<CircleColorSparkViewFactory>();
}

std::unique_ptr<SparkViewFactoryData> ClassicFirework::sparkViewFactoryData(int index) const {
    return std::make_unique<DefaultSparkViewFactoryData>(sparkSize_, index);
}

std::shared_ptr<SparkView> ClassicFirework::sparkView(int index) const {
    return sparkViewFactory()->create(*sparkViewFactoryData(index));
}

// Curves exist only for the right side, so a left quarter mirrors one about x = 0. That works only
// while the curve still starts at (0, 0), before it is moved. The cast holds because
// trajectoryFactory() makes a ClassicSparkTrajectoryFactory.
std::shared_ptr<SparkTrajectory> ClassicFirework::baseTrajectory(Quarter q) const {
    auto factory = std::dynamic_pointer_cast<ClassicSparkTrajectoryFactoryProtocol>(trajectoryFactory());
    auto base = isLower(q) ? factory->randomBottomRight() : factory->randomTopRight();
    return isLeft(q) ? base->flippedHorizontally() : base;
}

std::shared_ptr<SparkTrajectory> ClassicFirework::trajectory(int index) const {
    Quarter q = quarter(index);
    auto& random = platform::Random::shared();
    double a = double(random.below(maxChangeValue));
    double b = double(random.below(maxChangeValue));
    double dx = isLeft(q) ? -a : a;
    double dy = isLower(q) ? b : -b;
    // Scaling comes first, since it would otherwise multiply the origin too: with scale 100, an
    // end of (0.99, 0.12) becomes (99, 12) and is then moved.
    return baseTrajectory(q)->scaled(scale_)->shifted({origin_.x + dx, origin_.y + dy});
}

}  // namespace zova
