#pragma once
// Shows a spark, flies it along its curve turning with it, grows it then shrinks it, fades it out
// at the very end and takes it out of its parent when the flight is over. The layer keeps the
// small scale and no opacity, so nothing shows between the end and the removal. Main thread only.

#include "Zova/kit/fireworks/SparkViewAnimator.hpp"

namespace zova {

struct ClassicFireworkAnimator final : SparkViewAnimator {
    static constexpr const char* AnimationKey = "spark-animation";

    void animateSpark(const FireworkSpark& spark, double duration) const override;
};

}  // namespace zova
