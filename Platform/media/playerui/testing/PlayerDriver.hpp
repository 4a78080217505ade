#pragma once
// The test driver's operations on player screens, made of the driver's real taps and swipes:
// choosing a subtitle option from the subtitle button's menu, full screen in and out, picture in
// picture started, restored and closed from the floating view, and a bounded wait for an engine
// that plays in real time. Controls hidden for playing untouched are shown first by a tap on the
// picture, as a user would. A failure keeps its reason (lastFailure()). Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Button;
class PictureInPictureView;
class PlayerViewController;
class TestDriver;
class View;

class PlayerDriver {
public:
    // The longest runUntil waits, whatever it is asked.
    static constexpr double LongestWait = 60;

    explicit PlayerDriver(TestDriver& driver) : driver_(driver) {}

    // The subtitle button of the screen (the first shown one in the key window when none is
    // given), then the menu's row titled `name` ("Off" or an option's display name).
    bool tapSubtitleOption(const std::string& name, const std::shared_ptr<PlayerViewController>& controller = nullptr);
    bool tapFullScreen(const std::shared_ptr<PlayerViewController>& controller);
    bool tapDone(const std::shared_ptr<PlayerViewController>& controller);
    // A swipe down on the full-screen picture.
    bool swipeDownFullScreen(const std::shared_ptr<PlayerViewController>& controller);
    bool tapPictureInPicture(const std::shared_ptr<PlayerViewController>& controller);
    // The floating view's buttons (the one on screen).
    bool restorePictureInPicture();
    bool closePictureInPicture();

    // Runs the main run loop until `condition` holds (true) or `realSeconds` of real time pass
    // (false); at most LongestWait. For engines that play in real time; it never sleeps.
    static bool runUntil(const std::function<bool()>& condition, double realSeconds);

    // The button whose target answers the media selection action for touch-up-inside, in the
    // tree under `root` (hidden ones too): how the app finds the subtitle button.
    static std::shared_ptr<Button> findMediaSelectionButton(View& root);
    // The floating view in any window.
    static std::shared_ptr<PictureInPictureView> floatingView();

    const std::string& lastFailure() const { return lastFailure_; }

private:
    bool fail(std::string reason);
    // Taps a control of the screen's controls, showing the controls first.
    bool tapControl(const std::shared_ptr<PlayerViewController>& controller, const std::shared_ptr<Button>& button,
                    const char* what);

    TestDriver& driver_;
    std::string lastFailure_;
};

}  // namespace platform
