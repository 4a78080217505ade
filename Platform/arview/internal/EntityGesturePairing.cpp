/*
 * Two recognisers may run together when one is a rotation and the other a scale gesture on the
 * same non-null entity; both argument orders are tried, since either may come first.
 */
#include "Platform/arview/internal/EntityGesturePairing.hpp"

#include "Platform/arview/EntityRotationGesture.hpp"
#include "Platform/arview/EntityScaleGesture.hpp"

namespace platform::ar {

bool EntityGesturePairing::gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) {
    auto pair = [](GestureRecognizer& first, GestureRecognizer& second) {
        auto* rotation = dynamic_cast<EntityRotationGesture*>(&first);
        auto* scale = dynamic_cast<EntityScaleGesture*>(&second);
        return rotation && scale && rotation->entity() && rotation->entity() == scale->entity();
    };
    return pair(a, b) || pair(b, a);
}

}  // namespace platform::ar
