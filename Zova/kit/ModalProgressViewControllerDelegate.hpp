#pragma once
// What a screen that shows the download progress card hears when the learner cancels: it
// dismisses the card and stops its download.

namespace platform {
class Object;
}

namespace zova {

class ModalProgressViewController;

class ModalProgressViewControllerDelegate {
public:
    virtual ~ModalProgressViewControllerDelegate() = default;
    // `sender` is the cancel button, or the screen itself for the escape gesture.
    virtual void modalProgressDidCancel(ModalProgressViewController& controller, platform::Object* sender) = 0;
};

}  // namespace zova
