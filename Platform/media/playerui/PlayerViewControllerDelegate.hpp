#pragma once
// What a player screen's owner hears (held weakly by the controller): full screen beginning and
// ending, with the transition's coordinator, and picture in picture starting and stopping. Every
// call has a default, so an owner implements only what it needs. Main thread.

#include <functional>
#include <memory>

namespace platform {

class PlayerViewController;
class TransitionCoordinator;

class PlayerViewControllerDelegate {
public:
    virtual ~PlayerViewControllerDelegate() = default;

    // Before the picture goes full screen (an embedded controller's own presentation, or the app
    // presenting the controller), and before it leaves it (done, a swipe down, a dismissal). The
    // coordinator takes alongside animations and completions.
    virtual void playerViewControllerWillBeginFullScreenPresentation(PlayerViewController&,
                                                                      const std::shared_ptr<TransitionCoordinator>&) {}
    virtual void playerViewControllerWillEndFullScreenPresentation(PlayerViewController&,
                                                                    const std::shared_ptr<TransitionCoordinator>&) {}

    virtual void playerViewControllerWillStartPictureInPicture(PlayerViewController&) {}
    virtual void playerViewControllerDidStartPictureInPicture(PlayerViewController&) {}
    // Whether a presented controller is dismissed when picture in picture starts.
    virtual bool playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(PlayerViewController&) {
        return true;
    }
    // The floating view's restore: put the screen back (present it again, say), then call the
    // completion once with whether it is back. The stop follows the completion.
    virtual void playerViewControllerRestoreUserInterfaceForPictureInPictureStop(PlayerViewController&,
                                                                                  std::function<void(bool restored)> completion) {
        completion(true);
    }
    virtual void playerViewControllerWillStopPictureInPicture(PlayerViewController&) {}
    virtual void playerViewControllerDidStopPictureInPicture(PlayerViewController&) {}
};

}  // namespace platform
