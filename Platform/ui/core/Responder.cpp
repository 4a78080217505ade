/*
 * Tracks the one first responder in a static weak pointer and sends events and key presses up the
 * nextResponder chain. Taking the focus makes the current holder resign first, so a holder that
 * refuses keeps it. The touch, motion and press handlers here just forward, which means an event
 * nobody overrides ends without effect at the top of the chain. Focus changes and key commands
 * check for the main thread.
 */
#include "Platform/ui/core/Responder.hpp"

#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// Weak, so holding the focus does not keep a responder alive; one that was destroyed reads as no
// first responder.
std::weak_ptr<Responder>& firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}

}  // namespace

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponderSlot().lock(); }

bool Responder::isFirstResponder() const { return currentFirstResponder().get() == this; }

bool Responder::becomeFirstResponder() {
    ui_detail::requireMainThread("Responder::becomeFirstResponder");
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // When the holder refuses, the slot is left untouched. When it agrees, the base
    // resignFirstResponder has emptied the slot before the next line fills it.
    if (auto current = currentFirstResponder())
        if (!current->resignFirstResponder()) return false;
    firstResponderSlot() = std::static_pointer_cast<Responder>(shared_from_this());
    return true;
}

bool Responder::resignFirstResponder() {
    ui_detail::requireMainThread("Responder::resignFirstResponder");
    // Resigning without having the focus counts as success, so callers need not check first.
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    firstResponderSlot().reset();
    return true;
}

bool Responder::canPerformAction(std::string_view action, Object*) const { return respondsToAction(action); }

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}
void Responder::motionBegan(EventSubtype motion, const Event& event) {
    if (auto next = nextResponder()) next->motionBegan(motion, event);
}
void Responder::motionEnded(EventSubtype motion, const Event& event) {
    if (auto next = nextResponder()) next->motionEnded(motion, event);
}

void Responder::pressesBegan(const std::vector<Press>& presses, const Event& event) {
    if (auto next = nextResponder()) next->pressesBegan(presses, event);
}
void Responder::pressesEnded(const std::vector<Press>& presses, const Event& event) {
    if (auto next = nextResponder()) next->pressesEnded(presses, event);
}

void Responder::addKeyCommand(KeyCommand command) {
    ui_detail::requireMainThread("Responder::addKeyCommand");
    keyCommands_.push_back(std::move(command));
}

void Responder::removeKeyCommand(std::string_view input, unsigned modifiers) {
    ui_detail::requireMainThread("Responder::removeKeyCommand");
    // Takes out duplicates too; without a match the list stays as it is.
    std::erase_if(keyCommands_, [&](const KeyCommand& c) { return c.input == input && c.modifiers == modifiers; });
}

bool Responder::performKeyCommand(const std::shared_ptr<Responder>& start, const Press& press, const Event& event) {
    ui_detail::requireMainThread("Responder::performKeyCommand");
    for (auto owner = start; owner; owner = owner->nextResponder()) {
        // keyCommands() returns its vector by value, so this loop walks a copy and an action may
        // add or remove commands while it runs.
        for (auto& command : owner->keyCommands()) {
            if (!command.enabled || !command.matches(press)) continue;
            // A body wins over the action name and counts as handled whatever it does.
            if (command.action.body) {
                command.action.body(nullptr, &event);
                return true;
            }
            // The action goes to the owner or the first responder above it that performs it; a
            // command nobody performs passes the press on.
            for (auto target = owner; target; target = target->nextResponder())
                if (target->canPerformAction(command.action.name, nullptr))
                    return target->performAction(command.action.name, nullptr, &event);
        }
    }
    // The chain ran out: no enabled command matched the press, or no matching one found a
    // performer.
    return false;
}

bool Responder::isKeyboardShown() {
    auto first = currentFirstResponder();
    return first && first->isTextInput();
}

}  // namespace platform
