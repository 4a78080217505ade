#pragma once
// Adopted by a screen that presents the hosted-video player: it hears every disappearance of the
// player (also when another screen covers it) and may close itself there. Held weakly by the
// player. Main thread.

namespace zova {

class NUVBrightCovePlayer;

class BrightCovePlayerPresenting {
public:
    virtual ~BrightCovePlayerPresenting() = default;
    virtual void brightCovePlayerWillDisappear(NUVBrightCovePlayer& player, bool animated) = 0;
};

}  // namespace zova
