/*
 * Follows one touch from its starting point and sets the recogniser's state by how far it has
 * risen. touchesBegan stores the start or fails, touchesMoved and touchesEnded compare against it
 * through roseFar, and reset clears it.
 */
#include "Zova/kit/NUVSwipeRecogizer.hpp"

#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"

namespace zova {

using State = platform::GestureRecognizerState;

NUVSwipeRecogizer::NUVSwipeRecogizer() { registerClass(); }

void NUVSwipeRecogizer::registerClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Every constructor call comes here, so a class already registered is skipped.
    if (!registry.contains(ClassName)) registry.registerClass(ClassName, "GestureRecognizer");
}

void NUVSwipeRecogizer::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // Counts all touches of the event, so a second finger landing later makes it 2 and fails the
    // gesture.
    auto count = event.allTouches.size();
    if (count == numberOfTouchesRequired && !touches.empty()) {
        initialTouchLocation_ = touches.front()->locationInView(view().get());
    } else if (count != 0) {
        setState(State::Failed);
    }
}

// Upward means a smaller y: from a start at 100, 94 is enough and 95 is not. Sideways movement is
// ignored.
bool NUVSwipeRecogizer::roseFar(const platform::TouchSet& touches) const {
    if (touches.empty()) return false;
    return touches.front()->locationInView(view().get()).y < initialTouchLocation_.y - MinimumRise;
}

void NUVSwipeRecogizer::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() == State::Possible && roseFar(touches)) setState(Recognized);
}

void NUVSwipeRecogizer::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    // Last chance to decide, so an undecided touch does not stay Possible.
    if (state() == State::Possible) setState(roseFar(touches) ? Recognized : State::Failed);
}

void NUVSwipeRecogizer::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    setState(State::Failed);
}

void NUVSwipeRecogizer::reset() {
    GestureRecognizer::reset();
    initialTouchLocation_ = {};
}

}  // namespace zova
