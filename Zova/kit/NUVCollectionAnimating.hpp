#pragma once
// What the bounce push asks of the screen it brings in once the slide is over: the pager answers
// with its pagination hint. The kit cannot name the pager, so the animator looks for this on the
// controller it pushes; a screen without it is only slid in. Main thread only.

namespace zova {

class NUVCollectionAnimating {
public:
    virtual ~NUVCollectionAnimating() = default;
    // Runs after the push's animation, whether the push finished or was cancelled.
    virtual void animateCollection() = 0;
};

}  // namespace zova
