/*
 * Static helpers that keep no state of their own: a call reads the application, the session, the
 * stored settings or the localizer afresh when it needs them. The snapshot functions fit together:
 * an image rendered from a view can go to createSnapshotImages, which stacks it over a copy whose
 * blur arrives later, and the two animate functions slide such views against a navigation
 * controller's view. The photo functions build the sheet, redraw the placeholder after a delete
 * and turn the library's permission states into one yes or no. Callbacks may be empty; each is
 * tested before it is run.
 */
#include "Zova/kit/NUVCommonScreens.hpp"

#include <cmath>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/services/PhotoLimitedLibraryPickerController.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/archive/NUVProfilePhotoPersistentService.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

using platform::Color;
using platform::Rect;
using platform::Size;

namespace {

// Prefers the key window and falls back to the scene's first one, so a caller still gets a window
// while none is key. Null without an application or without windows, which callers have to handle.
std::shared_ptr<platform::Window> commonScreensWindow() {
    if (auto key = platform::Window::keyWindow()) return key;
    auto app = platform::Application::shared();
    if (!app) return nullptr;
    auto windows = app->connectedScene()->windows();
    return windows.empty() ? nullptr : windows.front();
}

// The inner call fills an integer placeholder and the outer one a text placeholder, so whichever
// kind the translation holds gets the number.
std::string fillLeaderboardNumber(const std::string& format, std::int64_t number) {
    // A translated text may take the number as a text or as an integer placeholder.
    return platform::TextTemplate::fill(platform::TextTemplate::fillInteger(format, number), {std::to_string(number)});
}

}  // namespace

std::optional<std::string> NUVCommonScreens::endInString(const NUVLeaderboard& leaderboard) {
    auto end = leaderboard.endDateTimestamp();
    if (!end) return std::nullopt;
    auto& texts = NUVLocalization::sharedLocalizer();
    // Formatting is put off until a branch needs the date, since the branches that count days
    // never use it. The dereference relies on the check for a missing end above.
    auto endDate = [&] {
        return NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::Short, double(*end));
    };
    // Activity is decided before the days are looked at: a board that is inactive, or whose
    // activity is unknown, reads as ended even if it still reports days left.
    if (!leaderboard.isActive().value_or(false))
        return platform::TextTemplate::fill(texts.localizedStringForKey("NUV.PROFILE.LEADERBOARD.ENDEDON.FORMAT"), {endDate()});
    // A missing count becomes 0 and so takes the date text below. For an active board, 1 gives the
    // one-day text, 5 gives the days text with 5, and 0 or a negative count gives the end date.
    auto days = leaderboard.daysLeft().value_or(0);
    if (days == 1) return fillLeaderboardNumber(texts.localizedStringForKey("NUV.PROFILE.LEADERBOARD.ENDS_IN_1_DAY.FORMAT"), days);
    if (days < 1)
        return platform::TextTemplate::fill(texts.localizedStringForKey("NUV.PROFILE.LEADERBOARD.ENDS_IN_DATE.FORMAT"), {endDate()});
    return fillLeaderboardNumber(texts.localizedStringForKey("NUV.PROFILE.LEADERBOARD.ENDS_IN_X_DAYS.FORMAT"), days);
}

// Rounding up keeps a label of this size from cutting off the last fraction of a glyph: a measured
// 41.2 x 16.5 becomes 42 x 17. The result can therefore exceed `bounds` by less than a point when
// those are fractional.
Size NUVCommonScreens::sizeForText(std::string_view text, const platform::Font& font, Size bounds) {
    if (text.empty()) return {};
    auto rect = platform::boundingRect(text, font, bounds, true, true);
    return {std::ceil(rect.size.width), std::ceil(rect.size.height)};
}

std::optional<Color> NUVCommonScreens::colorFromHexString(std::string_view text) {
    return NUVColorAdditions::colorFromHexString(text);
}

// Looks for forbidden characters and nothing else, so an empty text or one without an @ passes. It
// can't stand in for a check of the address's form.
bool NUVCommonScreens::validEmailCharacters(std::string_view text) {
    return text.find_first_of("%$(),:;<>[]\\") == std::string_view::npos;
}

// The arguments change places here: this function takes the needle first, containsInsensitive the
// text to look in.
bool NUVCommonScreens::search(std::string_view searchText, std::string_view text) {
    return platform::Text::containsInsensitive(text, searchText);
}

platform::AttributedString NUVCommonScreens::getAttributedStringForString(std::string_view text, std::string_view match) {
    platform::AttributedString result(text);
    platform::AttributedString needle(match);
    // An empty match would match everywhere without moving on.
    if (needle.empty() || needle.length() > result.length()) return result;
    // The needle is folded once, and each window of the text is folded for the comparison, so the
    // result keeps its original letters and only gains colour.
    auto folded = platform::Text::lowercased(match);
    platform::TextAttributes tint;
    tint.foregroundColor = NUVColorAdditions::globalTintColor();
    std::size_t at = 0;
    // Slides a window of the needle's length over the text. A hit jumps past the whole match, a
    // miss moves on by one: "ana" in "banana" matches at 1, the position becomes 4, and as 4 + 3
    // exceeds 6 the loop ends with one match. Positions use the attributed string's own length, so
    // the two stay in the same units.
    while (at + needle.length() <= result.length()) {
        platform::TextRange range{at, needle.length()};
        if (platform::Text::lowercased(result.substring(range).string()) == folded) {
            result.addAttributes(tint, range);
            at += needle.length();
        } else {
            ++at;
        }
    }
    return result;
}

std::shared_ptr<platform::Label> NUVCommonScreens::navigationTitleLabelForCommunication(const std::string& text) {
    auto label = std::make_shared<platform::Label>();
    label->setText(text);
    // The system font steps in where the named one can't be found. Text and font both have to be
    // set before sizeToFit, which measures with them.
    label->setFont(platform::Font::named("HelveticaNeue-Medium", 17).value_or(platform::Font::systemFont(17, platform::FontWeight::Medium)));
    label->sizeToFit();
    return label;
}

// The colour passed on has no effect in the overload below; with false for the last argument, only
// the tint changes.
void NUVCommonScreens::customizeSearchBar(platform::SearchField& bar) {
    customizeSearchBar(bar, NUVColorAdditions::viewBackgroundColor(), false);
}

void NUVCommonScreens::customizeSearchBar(platform::SearchField& bar, const Color& /*backgroundColor*/, bool clearBackground) {
    bar.setTintColor(NUVColorAdditions::globalTintColor());
    // A 0 x 0 image without pixels takes the place of the bar's own background picture. Without
    // clearBackground the background is left as it was, so an earlier clearing isn't undone.
    if (clearBackground) bar.setBackgroundImage(std::make_shared<platform::Image>(0, 0, platform::Data{}));
}

void NUVCommonScreens::localizeSearchBar(platform::SearchField& bar, const std::string& cancelTitle) {
    // The front() below needs at least one subview. Only direct children of that first subview are
    // looked at, so a button nested deeper keeps its title.
    if (bar.subviews().empty()) return;
    for (const auto& view : bar.subviews().front()->subviews())
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view))
            button->setTitle(cancelTitle);
}

bool NUVCommonScreens::isHorizontalCompactMode() {
    auto window = commonScreensWindow();
    // Without a window the current trait collection answers, so the question can still be asked
    // before a window exists.
    auto traits = window ? window->traitCollection() : platform::TraitCollection::current();
    return traits.horizontalSizeClass == platform::SizeClass::Compact;
}

// Takes the scene's first window whichever window is key, and gives a zero size when there is no
// application or no window. Callers that divide by a side must allow for that.
Size NUVCommonScreens::applicationWindowSize() {
    auto app = platform::Application::shared();
    if (!app) return {};
    auto windows = app->connectedScene()->windows();
    return windows.empty() ? Size{} : windows.front()->bounds().size;
}

bool NUVCommonScreens::isUIPortrait() {
    auto app = platform::Application::shared();
    return app && platform::isPortrait(app->connectedScene()->interfaceOrientation());
}

namespace {
// The learner's ID is part of the key, so learners sharing a device keep separate settings.
// Without a learner there is no key, and both functions below then answer false.
std::optional<std::string> screenshotToFeedbackKey() {
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) return std::nullopt;
    return platform::TextTemplate::fill(NUVCommonScreens::ScreenshotToFeedbackKeyFormat, {std::to_string(*learner)});
}
}  // namespace

bool NUVCommonScreens::isScreenshotToFeedbackEnabled() {
    auto key = screenshotToFeedbackKey();
    if (!key) return false;
    auto& defaults = platform::UserDefaults::standard();
    // A missing entry counts as on, so the object is looked up first; the stored boolean decides
    // only once something has been set.
    return !defaults.object(*key) || defaults.boolean(*key);
}

bool NUVCommonScreens::setScreenshotToFeedbackEnabled(bool enabled) {
    // The short circuit means nothing is written without a learner; otherwise the result is
    // whatever the store reports for the write.
    auto key = screenshotToFeedbackKey();
    return key && platform::UserDefaults::standard().set(*key, platform::Value(enabled));
}

std::shared_ptr<platform::Image> NUVCommonScreens::createImageFromView(platform::View& view) {
    auto app = platform::Application::shared();
    // Falls back to a scale of 1, one pixel per point, when no application can tell the screen's
    // scale.
    return platform::snapshot(view, app ? app->screenScale() : 1, true);
}

std::shared_ptr<platform::Image> NUVCommonScreens::createBlurImageFromView(platform::View& view) {
    auto image = createImageFromView(view);
    return image ? NUVImageAdditions::applyNUVBlurEffect(*image) : nullptr;
}

void NUVCommonScreens::createSnapshotImages(const std::shared_ptr<platform::Image>& image, Rect frame, const Color& tint,
                                            double blurRadius, const SnapshotCompletion& completion) {
    auto container = std::make_shared<platform::View>(frame);
    container->setClipsToBounds(true);
    // Sized by the image rather than by `frame`, so a larger image is clipped by the container.
    // Without an image the views get an empty rectangle and the completion still runs.
    Rect imageFrame = image ? Rect{0, 0, image->size().width, image->size().height} : Rect{};
    auto blurredView = std::make_shared<platform::ImageView>();
    blurredView->setFrame(imageFrame);
    blurredView->setBackgroundColor(Color::white());
    auto cover = std::make_shared<platform::View>(imageFrame);
    cover->setBackgroundColor(Color::withWhite(1, SnapshotCoverAlpha));
    blurredView->addSubview(cover);
    auto plain = std::make_shared<platform::ImageView>(image);
    plain->setFrame(imageFrame);
    // Order matters: the plain view is added last and hides the blurred one until a caller moves
    // or fades it.
    container->addSubview(blurredView);
    container->addSubview(plain);
    if (image) {
        // The work holds the image strongly, as it needs the pixels, but the view weakly: if the
        // caller has let the views go by the time the blur is ready, the result is dropped.
        std::weak_ptr<platform::ImageView> weakBlurred = blurredView;
        platform::DispatchQueue::global()->async([image, tint, blurRadius, weakBlurred] {
            auto result = NUVImageAdditions::applyBlurWithRadius(*image, blurRadius, tint, 1.5);
            platform::DispatchQueue::main()->async([result, weakBlurred] {
                if (auto view = weakBlurred.lock()) view->setImage(result);
            });
        });
    }
    // Runs before this function returns, without waiting for the blur; the blurred view may still
    // show only white and its cover. The container is held by nothing else here, so the completion
    // must keep what it wants to use.
    if (completion) completion(plain, blurredView, container);
}

void NUVCommonScreens::animateIncomingView(platform::NavigationController& controller, platform::View& /*screenshot*/,
                                           platform::View& blurred, std::function<void()> completion) {
    auto view = controller.view();
    // The present frames are taken as the resting places, so both views must stand where they are
    // to end up. With a height of 800 and both at y 0, the controller's view starts at 800 and the
    // blurred one at -800, and both move to 0.
    Rect place = view->frame();
    double height = view->frame().size.height;
    view->setFrame(place.offsetBy(0, height));
    Rect blurredPlace = blurred.frame();
    blurred.setFrame(blurredPlace.offsetBy(0, -height));
    auto bar = controller.navigationBar();
    // The start frames above have to be set first, as the animation runs from them to the values
    // in the block. The block captures locals by reference and so depends on being run before this
    // function returns, while the completion owns its callback and may run later.
    platform::View::animate(
        SnapshotAnimationDuration, 0, platform::AnimationOptions::CurveEaseOut,
        [&] {
            view->setFrame(place);
            blurred.setFrame(blurredPlace);
            if (bar) bar->setAlpha(1);
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void NUVCommonScreens::animateOutgoingView(platform::NavigationController& controller, platform::View& screenshot,
                                           platform::View& blurred, std::function<void()> completion) {
    auto view = controller.view();
    double height = view->frame().size.height;
    // Moves are relative to the present frames, and nothing is put back afterwards: with a height
    // of 800 the controller's view ends 800 lower and the other two 800 higher. The navigation
    // bar's alpha is left alone.
    platform::View::animate(
        SnapshotAnimationDuration, 0, platform::AnimationOptions::CurveEaseOut,
        [&] {
            view->setFrame(view->frame().offsetBy(0, height));
            screenshot.setFrame(screenshot.frame().offsetBy(0, -height));
            blurred.setFrame(blurred.frame().offsetBy(0, -height));
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

std::shared_ptr<platform::AlertDialog> NUVCommonScreens::addUserPhotoConfirmationAlertFromView(
    const std::shared_ptr<platform::ImageView>& imageView, std::function<void()> choose) {
    auto& texts = NUVLocalization::sharedLocalizer();
    using Action = platform::AlertDialogAction;
    auto sheet = platform::AlertDialog::make(std::nullopt, std::nullopt, platform::AlertDialog::Style::ActionSheet);
    sheet->addAction(Action::make(texts.localizedStringForKey("NUV.PROFILE.PROFILEPHOTO.SHEET.CANCEL.BUTTON.TITLE"), Action::Style::Cancel));
    sheet->addAction(Action::make(texts.localizedStringForKey("NUV.PROFILE.PROFILEPHOTO.SHEET.CHOOSEPHOTO.BUTTON.TITLE"),
                                  Action::Style::Default, [choose = std::move(choose)](const Action&) {
                                      if (choose) choose();
                                  }));
    // Decided when the sheet is built, so a photo stored or removed later doesn't change its
    // buttons. The weak reference keeps the sheet from holding the image view alive.
    if (NUVProfilePhotoPersistentService::learnerPhoto()) {
        std::weak_ptr<platform::ImageView> weakView = imageView;
        sheet->addAction(Action::make(texts.localizedStringForKey("NUV.PROFILE.PROFILEPHOTO.SHEET.DELETEPHOTO.BUTTON.TITLE"),
                                      Action::Style::Destructive, [weakView](const Action&) {
                                          // A failed delete leaves the picture as it was. After a
                                          // successful one the photo is gone even if the view no
                                          // longer exists; only the placeholder is skipped.
                                          if (!NUVProfilePhotoPersistentService::deletePhotoError(nullptr)) return;
                                          auto view = weakView.lock();
                                          if (!view) return;
                                          view->setContentMode(platform::ContentMode::Center);
                                          view->setImage(imageWithAddPhotoPlaceholderName(NUVLocalization::sharedLocalizer().localizedStringForKey(
                                              "NUV.PROFILE.PROFILEPHOTO.DEFAULT.IMAGE.TITLE")));
                                      }));
    }
    return sheet;
}

std::shared_ptr<platform::Image> NUVCommonScreens::imageWithAddPhotoPlaceholderName(const std::string& text) {
    auto label = std::make_shared<platform::Label>();
    // The label never joins a window or gets laid out by a parent, so its frame must be set by
    // hand before it is drawn into the picture.
    label->setFrame({0, 0, PhotoPlaceholderSide, PhotoPlaceholderSide});
    label->setText(text);
    label->setFont(platform::Font::named("HelveticaNeue-Medium", 15).value_or(platform::Font::systemFont(15, platform::FontWeight::Medium)));
    label->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    label->setTextColor(NUVColorAdditions::globalTintColor());
    label->setNumberOfLines(2);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::Clip);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setClipsToBounds(true);
    return NUVImageAdditions::imageFromView(*label);
}

void NUVCommonScreens::requestForPhotosAccessFromViewController(const std::shared_ptr<platform::ViewController>& screen,
                                                               std::function<void(bool granted)> completion) {
    using Authorization = platform::PhotoLibraryAuthorization;
    using Status = Authorization::Status;
    // Shared by all the branches, so each outcome reaches the caller through the same hop to the
    // main thread. It is copied into the authorization callback, which may run after this function
    // has returned.
    auto answer = [completion = std::move(completion)](bool granted) {
        NUVThreadAdditions::dispatchOnMainThread([completion, granted] {
            if (completion) completion(granted);
        });
    };
    switch (Authorization::authorizationStatus(Authorization::AccessLevel::ReadWrite)) {
    case Status::NotDetermined:
        Authorization::requestAuthorization(Authorization::AccessLevel::ReadWrite, [answer](Status status) {
            // Limited access counts as granted here too, but the picker isn't presented on this
            // path, only when access was already limited at the time of the call.
            answer(status == Status::Authorized || status == Status::Limited);
        });
        return;
    case Status::Restricted:
    case Status::Denied:
        answer(false);
        return;
    case Status::Authorized:
        answer(true);
        return;
    case Status::Limited:
        // The answer doesn't wait for the picker, so the caller goes on while it may still be
        // open. Without a screen the picker is skipped and access is still granted.
        if (screen) platform::PhotoLimitedLibraryPickerController::present(*screen, {});
        answer(true);
        return;
    }
}

}  // namespace zova
