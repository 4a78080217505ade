#pragma once
// The open view-animation blocks (View::animate): a property setter asks for its start value
// before it changes the model, then adds the animation from there to the new model value.

#include <optional>

#include "Platform/ui/animation/AnimationValue.hpp"

namespace platform {
class Layer;
}

namespace platform::ui_detail {

// Nothing when no animating block is open (the usual case: one check).
std::optional<AnimationValue> animationStart(const Layer& layer, const char* keyPath);
// Animates `keyPath` from `from` to the layer's model value in the innermost block.
void addViewAnimation(Layer& layer, const char* keyPath, const std::optional<AnimationValue>& from);
// The duration of the innermost animating block; nothing outside one.
std::optional<double> animatingDuration();
// Inside View::performWithoutAnimation (the innermost block turns animation off): a view that
// animates on its own (a refresh control ending) does it at once.
bool animationsDisabled();

}  // namespace platform::ui_detail
