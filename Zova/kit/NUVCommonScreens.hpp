#pragma once
// What many screens share: text measuring and matching, the search bar's styling, the window's
// facts, the leaderboards' end texts, snapshots and their slide animations, the learner's photo
// sheet and the photo library's permission. Main thread only, apart from validEmailCharacters,
// search and endInString, which run anywhere.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {
class AlertDialog;
class Image;
class ImageView;
class Label;
class NavigationController;
class SearchField;
class View;
class ViewController;
}  // namespace platform

namespace zova {

class NUVLeaderboard;

struct NUVCommonScreens {
    // The per-learner switch of sending a screenshot to feedback, filled with the learner ID.
    static constexpr const char* ScreenshotToFeedbackKeyFormat = "screenshotToFeedback-%@";
    static constexpr double SnapshotAnimationDuration = 0.4;
    static constexpr double SnapshotCoverAlpha = 0.09;
    static constexpr double SnapshotSaturation = 1.5;
    static constexpr double PhotoPlaceholderSide = 72;

    // Leaderboards: how long is left or when it ended; nothing without an end time.
    [[nodiscard]] static std::optional<std::string> endInString(const NUVLeaderboard& leaderboard);

    // The text's bounding size in the font, each side rounded up; zero for an empty text.
    static platform::Size sizeForText(std::string_view text, const platform::Font& font, platform::Size bounds);
    // The colour of a hex text, as NUVColorAdditions reads it.
    [[nodiscard]] static std::optional<platform::Color> colorFromHexString(std::string_view text);
    // False when the text holds any of % $ ( ) , : ; < > [ ] or a backslash.
    static bool validEmailCharacters(std::string_view text);
    // Whether the text contains the search text, ignoring case and accents.
    static bool search(std::string_view searchText, std::string_view text);
    // The text with every match (case-insensitive, left to right, never overlapping) in the tint.
    static platform::AttributedString getAttributedStringForString(std::string_view text, std::string_view match);
    static std::shared_ptr<platform::Label> navigationTitleLabelForCommunication(const std::string& text);

    // The bar takes the app's tint; with clearBackground an empty background image. The colour is
    // accepted and not applied, as the screens that pass one expect.
    static void customizeSearchBar(platform::SearchField& bar);
    static void customizeSearchBar(platform::SearchField& bar, const platform::Color& backgroundColor, bool clearBackground);
    // Titles every button among the subviews of the bar's first subview.
    static void localizeSearchBar(platform::SearchField& bar, const std::string& cancelTitle);

    // The key window's facts (the first window of the scene without one).
    static bool isHorizontalCompactMode();
    static platform::Size applicationWindowSize();
    static bool isUIPortrait();
    // True when never set; false while nobody is signed in.
    static bool isScreenshotToFeedbackEnabled();
    [[nodiscard]] static bool setScreenshotToFeedbackEnabled(bool enabled);

    // Snapshots: the view's bounds, opaque, at the screen's scale; the same blurred.
    static std::shared_ptr<platform::Image> createImageFromView(platform::View& view);
    static std::shared_ptr<platform::Image> createBlurImageFromView(platform::View& view);
    // A clipping container of `frame` holding the image blurred (radius, tint, saturation 1.5)
    // on white under a 0.09 white cover, and the plain image above; each at (0, 0, image size).
    // The blur is computed off the main thread and set on it.
    using SnapshotCompletion = std::function<void(const std::shared_ptr<platform::ImageView>& plain,
                                                  const std::shared_ptr<platform::ImageView>& blurred,
                                                  const std::shared_ptr<platform::View>& container)>;
    static void createSnapshotImages(const std::shared_ptr<platform::Image>& image, platform::Rect frame,
                                     const platform::Color& tint, double blurRadius, const SnapshotCompletion& completion);
    // The controller's view slides up into place from one height below while the blurred view
    // slides down by that height, the bar fading in; 0.4 s, ease-out; the callback once.
    static void animateIncomingView(platform::NavigationController& controller, platform::View& screenshot,
                                    platform::View& blurred, std::function<void()> completion);
    // The controller's view slides down by its height, the two views up by it.
    static void animateOutgoingView(platform::NavigationController& controller, platform::View& screenshot,
                                    platform::View& blurred, std::function<void()> completion);

    // The learner's photo sheet: cancel, choose (runs `choose`), and delete only when a photo is
    // stored; a delete that succeeds puts the placeholder into the image view, centred. The
    // caller presents it.
    static std::shared_ptr<platform::AlertDialog> addUserPhotoConfirmationAlertFromView(
        const std::shared_ptr<platform::ImageView>& imageView, std::function<void()> choose);
    // A 72 x 72 picture of the text in the tint on the view background, two lines at most.
    static std::shared_ptr<platform::Image> imageWithAddPhotoPlaceholderName(const std::string& text);
    // Read-write access to the photo library: asks when undecided; with limited access the
    // platform's picker of more photos is presented from the screen first. The callback always
    // runs on the main thread.
    static void requestForPhotosAccessFromViewController(const std::shared_ptr<platform::ViewController>& screen,
                                                         std::function<void(bool granted)> completion);
};

}  // namespace zova
