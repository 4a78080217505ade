#pragma once
// Flies one spark along its curve over a duration.

namespace zova {

struct FireworkSpark;

class SparkViewAnimator {
public:
    virtual ~SparkViewAnimator() = default;
    virtual void animateSpark(const FireworkSpark& spark, double duration) const = 0;
};

}  // namespace zova
