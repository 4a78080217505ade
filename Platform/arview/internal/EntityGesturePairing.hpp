#pragma once
// Lets an entity's twist and pinch go on together, as fingers do both at once; every other pair
// of recognisers keeps the toolkit's rule (one wins). The delegate of the entity gestures an AR
// view installs, owned by the view. Main thread.

#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"

namespace platform::ar {

class EntityGesturePairing : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) override;
};

}  // namespace platform::ar
