#pragma once
// An object of the responder chain: view -> superview -> ... -> window -> application. Touches,
// motions and presses a responder does not handle go to its next responder; a target-less action
// travels the chain from the first responder to the first that can perform it. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/KeyCommand.hpp"
#include "Platform/ui/core/Object.hpp"

namespace platform {

class Responder : public Object {
public:
    std::string_view className() const override { return "Responder"; }

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // The application's one first responder.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();
    // A responder that takes typing (a text field, an editable text view): while one is first
    // responder the keyboard is up.
    virtual bool isTextInput() const { return false; }
    static bool isKeyboardShown();

    // By default: whether the action was declared on this object.
    virtual bool canPerformAction(std::string_view action, Object* sender) const;

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    virtual void motionBegan(EventSubtype motion, const Event& event);
    virtual void motionEnded(EventSubtype motion, const Event& event);
    virtual void pressesBegan(const std::vector<Press>& presses, const Event& event);
    virtual void pressesEnded(const std::vector<Press>& presses, const Event& event);

    // The key commands this responder offers: by default those added, in order. A subclass may
    // compute them on each read.
    virtual std::vector<KeyCommand> keyCommands() const { return keyCommands_; }
    void addKeyCommand(KeyCommand command);
    // Removes the added commands with this input and these modifiers.
    void removeKeyCommand(std::string_view input, unsigned modifiers);
    // From `start` up its chain: the first enabled command matching the press whose action a
    // responder from its owner upwards performs (a command with a body runs it). Whether one ran.
    static bool performKeyCommand(const std::shared_ptr<Responder>& start, const Press& press, const Event& event);

protected:
    Responder() = default;

private:
    std::vector<KeyCommand> keyCommands_;
};

}  // namespace platform
