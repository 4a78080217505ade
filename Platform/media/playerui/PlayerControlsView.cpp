/*
 * Lays the player's controls over the picture and keeps them in step with the controller's player.
 * The constructor builds the controls, and connect() must follow once a shared pointer owns the
 * view. Actions go to the controller or its player and leave the controls as they are; refresh()
 * later reads the new state back into them. It also decides which controls are hidden or present,
 * which layoutSubviews() then uses to share out the space. The controller is held weakly
 * throughout, so each use copes with its being gone.
 */
#include "Platform/media/playerui/PlayerControlsView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/PlayerClassNames.hpp"
#include "Platform/media/internal/PlayerSymbolButton.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/Slider.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

// Serves both as the distance from the safe area's edges and as the gap between the time labels
// and the scrubber.
constexpr double controlsMargin = 12;
// Fixed, so the scrubber's ends do not shift as the digits of the times change.
constexpr double timeLabelWidth = 56;
// The picture's chrome is dark in either appearance.
const Color scrimColour{0, 0, 0, 0.6};

std::shared_ptr<Button> iconButton(const char* symbol, const char* label, const char* identifier, double size = 20) {
    return media_detail::playerSymbolButton(symbol, size, label, identifier);
}

std::shared_ptr<Label> timeLabel(TextAlignment alignment) {
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(13, FontWeight::Medium));
    label->setTextColor(Color::white());
    label->setTextAlignment(alignment);
    return label;
}

// Changes the text only when it differs, so an unchanged turn marks nothing for layout.
void showText(Label& label, const std::string& text) {
    if (label.text() != text) label.setText(text);
}

// The parent is laid out again because the places of some controls depend on whether others are
// hidden, as picture in picture does on full screen.
void showHidden(View& view, bool hidden) {
    if (view.isHidden() == hidden) return;
    view.setHidden(hidden);
    if (auto parent = view.superview()) parent->setNeedsLayout();
}

}  // namespace

PlayerControlsView::PlayerControlsView(std::weak_ptr<PlayerViewController> controller)
    : controller_(std::move(controller)) {
    media_detail::requireMainThread("PlayerControlsView");
    // The registered name is the one className() returns, which differs from the C++ type's name.
    media_detail::registerPlayerClass("PlayerControls", "View");
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    playPause_ = iconButton("play.fill", "Play", "player.playPause", 30);
    fullScreen_ = iconButton("arrow.up.left.and.arrow.down.right", "Full Screen", "player.fullScreen");
    pictureInPicture_ = iconButton("pip.enter", "Picture in Picture", "player.pictureInPicture");
    subtitles_ = iconButton("captions.bubble", "Subtitles", "player.subtitles");
    done_ = std::make_shared<Button>(Button::Type::System);
    done_->setTitle(std::string("Done"));
    done_->setTitleColor(Color::white());
    done_->setAccessibilityIdentifier(std::string("player.done"));
    scrubber_ = std::make_shared<Slider>();
    scrubber_->setAccessibilityIdentifier(std::string("player.scrubber"));
    scrubber_->setTintColor(Color::white());
    elapsed_ = timeLabel(TextAlignment::Left);
    remaining_ = timeLabel(TextAlignment::Right);
    // subtitles_ is left out on purpose: refresh() adds it when the item has a legible group.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{
             done_, pictureInPicture_, fullScreen_, playPause_, elapsed_, scrubber_, remaining_})
        addSubview(view);
}

// Separate from the constructor because shared_from_this() works only once a shared pointer owns
// the view.
void PlayerControlsView::connect() {
    auto self = std::static_pointer_cast<Object>(shared_from_this());
    std::weak_ptr<PlayerViewController> weak = controller_;
    playPause_->addTarget(nullptr, Action("playPauseTapped", [weak](Object*, const Event*) {
                              auto controller = weak.lock();
                              auto player = controller ? controller->player() : nullptr;
                              if (!player) return;
                              // The same test as in refresh(), so the tap does what the button's
                              // image says. Any rate above zero counts as playing, 0.5 as well as
                              // 2.
                              if (player->rate() > 0) player->pause();
                              else player->play();
                          }),
                          ControlEvent::TouchUpInside);
    fullScreen_->addTarget(nullptr, Action("fullScreenTapped", [weak](Object*, const Event*) {
                               if (auto controller = weak.lock()) controller->enterFullScreen(true, true);
                           }),
                           ControlEvent::TouchUpInside);
    pictureInPicture_->addTarget(nullptr, Action("pictureInPictureTapped", [weak](Object*, const Event*) {
                                     if (auto controller = weak.lock()) controller->startPictureInPicture();
                                 }),
                                 ControlEvent::TouchUpInside);
    done_->addTarget(nullptr, Action("doneTapped", [weak](Object*, const Event*) {
                         if (auto controller = weak.lock()) controller->done();
                     }),
                     ControlEvent::TouchUpInside);
    // The action is stored with the slider itself, so a strong capture would keep the slider alive
    // for good.
    std::weak_ptr<Slider> slider = scrubber_;
    scrubber_->addTarget(nullptr, Action("scrubbed", [weak, slider](Object*, const Event*) {
                             auto controller = weak.lock();
                             auto player = controller ? controller->player() : nullptr;
                             auto scrubber = slider.lock();
                             if (!player || !scrubber) return;
                             // The slider's value is already in seconds, since refresh() sets its
                             // maximum to the duration: a value of 12.5 seeks to 12.5 seconds
                             // without scaling.
                             player->seek(MediaTime::fromSeconds(scrubber->value(), 600), MediaTime::zero(),
                                          MediaTime::zero());
                         }),
                         ControlEvent::ValueChanged);
    // The target answers the action by name, so a walk over the buttons' targets finds it.
    std::weak_ptr<PlayerControlsView> view = std::static_pointer_cast<PlayerControlsView>(shared_from_this());
    declareAction(PlayerViewController::MediaSelectionAction, [view](Object*, const Event*) {
        if (auto strong = view.lock()) strong->showSubtitleMenu();
    });
    subtitles_->addTarget(self, Action(PlayerViewController::MediaSelectionAction), ControlEvent::TouchUpInside);
}

// Builds the menu afresh from the current item at each tap, so it shows the selection of that
// moment. Without a controller, player, item or legible group no menu opens.
void PlayerControlsView::showSubtitleMenu() {
    auto controller = controller_.lock();
    auto item = controller && controller->player() ? controller->player()->currentItem() : nullptr;
    auto group = item ? item->asset()->mediaSelectionGroup(MediaCharacteristic::Legible) : nullptr;
    if (!group) return;
    auto selected = item->currentMediaSelection().selectedMediaOption(*group);
    // An open menu must not keep the item alive. A choice made after the player has moved on still
    // goes to the item the menu was built for, if that exists, and not to the new one.
    std::weak_ptr<PlayerItem> weakItem = item;
    // Makes the handler for one entry; a null option clears the selection and is used for the Off
    // entry.
    auto choose = [weakItem, group](std::shared_ptr<const MediaSelectionOption> option) {
        return [weakItem, group, option](MenuAction&) {
            if (auto strong = weakItem.lock()) strong->selectMediaOption(option, *group);
        };
    };
    Menu::Actions actions;
    // Off is offered only where the group permits no selection, and it carries the checkmark when
    // nothing is selected.
    if (group->allowsEmptySelection()) actions.push_back(MenuAction::make("Off", selected ? "" : "checkmark", choose(nullptr)));
    // The selected option is recognised by pointer and not by name, so two options with the same
    // display name are not both checked.
    for (const auto& option : group->options())
        actions.push_back(MenuAction::make(option->displayName, option == selected ? "checkmark" : "", choose(option)));
    MenuView::open(Menu::make("Subtitles", std::move(actions)), subtitles_);
}

std::string PlayerControlsView::formatTime(double seconds) {
    // Catches NaN and infinity before the cast to an integer, which is undefined for them.
    if (!std::isfinite(seconds) || seconds < 0) return "--:--";
    // Rounds down, so 59.9 shows as 0:59. For 3723 the parts are 1 hour, 62 % 60 = 2 minutes and 3
    // seconds, giving 1:02:03; 65 has no hour and gives 1:05.
    auto whole = static_cast<long long>(std::floor(seconds));
    long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    char text[32];
    if (h > 0) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    else std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    return text;
}

// Safe to repeat at every turn, as the setters that cost a layout or a new image are guarded by
// comparisons. Without a controller the controls keep their last state.
void PlayerControlsView::refresh() {
    auto controller = controller_.lock();
    if (!controller) return;
    const auto& player = controller->player();
    auto item = player ? player->currentItem() : nullptr;
    bool playing = player && player->rate() > 0;
    // playing_ starts out false and would match a paused player, so a missing image is a reason of
    // its own to set one.
    if (playing != playing_ || !playPause_->currentImage()) {
        playing_ = playing;
        playPause_->setImage(systemImageNamed(playing ? "pause.fill" : "play.fill", SymbolConfiguration::withPointSize(30), 3));
        playPause_->setAccessibilityLabel(std::string(playing ? "Pause" : "Play"));
    }
    playPause_->setEnabled(player != nullptr);
    // The picture has gone to the floating view, where its place says so.
    showHidden(*playPause_, controller->isPictureInPictureActive());
    // NAN stands for no item, so the test below treats it like a duration that is not yet known.
    double duration = item ? item->duration().seconds() : NAN;
    double now = player ? player->currentTime().seconds() : 0;
    // False for NaN, infinite and zero durations. The scrubber is then disabled and keeps its old
    // range, and the remaining time shows --:-- while the elapsed time still runs.
    bool known = std::isfinite(duration) && duration > 0;
    // Compared as float, the slider's own precision: 0.1 as a double never equals 0.1 as a float,
    // so a plain comparison would set the value again at nearly every turn. The maximum goes
    // first, so the new value meets the current item's range.
    if (known && scrubber_->maximumValue() != float(duration)) scrubber_->setMaximumValue(float(duration));
    // While the user drags the thumb, playback must not pull it back.
    if (!scrubber_->isTracking() && known && scrubber_->value() != float(now)) scrubber_->setValue(float(now));
    scrubber_->setEnabled(known);
    showText(*elapsed_, formatTime(now));
    // A time slightly past the duration counts as zero left; a negative one would print as ---:--.
    // Both labels round down, so together they can fall a second short: at 59.5 of 125 seconds
    // they show 0:59 and -1:05.
    showText(*remaining_, known ? "-" + formatTime(std::max(0.0, duration - now)) : formatTime(NAN));
    bool hasGroup = item && item->asset()->mediaSelectionGroup(MediaCharacteristic::Legible) != nullptr;
    // In the tree only with a group, so the app's walk by its action finds it only then (and a
    // hiding by the app stays).
    if (hasGroup && !subtitles_->superview()) {
        addSubview(subtitles_);
        // The remaining time and the scrubber give up BarHeight of width to the button, and get it
        // back when it goes.
        setNeedsLayout();
    } else if (!hasGroup && subtitles_->superview()) {
        subtitles_->removeFromSuperview();
        setNeedsLayout();
    }
    bool video = item && item->asset()->hasVideo();
    // Hidden when the controller disallows it, when it is already active or when the item has no
    // video. If it is allowed but not possible at the moment, the button stays visible and is only
    // disabled.
    showHidden(*pictureInPicture_,
               !controller->allowsPictureInPicturePlayback() || controller->isPictureInPictureActive() || !video);
    pictureInPicture_->setEnabled(controller->isPictureInPicturePossible());
    // Full screen and done are opposites: one of the two is shown at a time.
    showHidden(*fullScreen_, controller->isFullScreen());
    showHidden(*done_, !controller->isFullScreen());
}

// Places the controls from the safe area inwards; refresh() must have settled what is hidden, as
// the places depend on it.
void PlayerControlsView::layoutSubviews() {
    Rect b = bounds();
    EdgeInsets insets = safeAreaInsets();
    // Both are upper edges of bars: in a height of 300 without insets, top is 12 and bottom is 300
    // - 12 - 44 = 244.
    double top = insets.top + controlsMargin, bottom = b.height() - insets.bottom - controlsMargin - BarHeight;
    double left = insets.left + controlsMargin, right = b.width() - insets.right - controlsMargin;
    done_->setFrame({left, top, std::max(BarHeight, done_->intrinsicContentSize().width + 16), BarHeight});
    fullScreen_->setFrame({right - BarHeight, top, BarHeight, BarHeight});
    // Picture in picture moves into the corner when full screen is hidden. In a width of 400
    // without insets its left edge goes from 300 to 344.
    double pipRight = fullScreen_->isHidden() ? right : right - BarHeight;
    pictureInPicture_->setFrame({pipRight - BarHeight, top, BarHeight, BarHeight});
    // A height of exactly CompactHeight still gets the large button.
    double play = b.height() < CompactHeight ? CompactPlayButtonSize : PlayButtonSize;
    playPause_->setFrame({b.midX() - play / 2, b.midY() - play / 2, play, play});
    // The right end of the remaining time. In a width of 400 without insets it is 388, or 344 with
    // the subtitle button, and the scrubber, which starts at 80, is 240 or 196 wide.
    double end = subtitles_->superview() && !subtitles_->isHidden() ? right - BarHeight : right;
    subtitles_->setFrame({right - BarHeight, bottom, BarHeight, BarHeight});
    elapsed_->setFrame({left, bottom, timeLabelWidth, BarHeight});
    remaining_->setFrame({end - timeLabelWidth, bottom, timeLabelWidth, BarHeight});
    double sliderLeft = left + timeLabelWidth + controlsMargin, sliderRight = end - timeLabelWidth - controlsMargin;
    // The slider is only as high as its thumb and is centred in the bar. In a very narrow view its
    // width stops at zero instead of turning negative.
    scrubber_->setFrame({sliderLeft, bottom + (BarHeight - Slider::ThumbSize) / 2, std::max(0.0, sliderRight - sliderLeft),
                         Slider::ThumbSize});
}

// Mirrors the bottom bar's place in layoutSubviews(), so the two must change together; without a
// safe area it is 44 + 12 = 56.
double PlayerControlsView::bottomBandHeight() const { return safeAreaInsets().bottom + BarHeight + controlsMargin; }

// Dark at the edges behind the bars, fading out towards the picture's middle.
void PlayerControlsView::draw(GraphicsContext& g, const Rect& rect) {
    // Each band covers its bar, the margin outside it and one more margin for the fade: 68 high
    // without a safe area.
    double top = safeAreaInsets().top + BarHeight + 2 * controlsMargin, bottom = bottomBandHeight() + controlsMargin;
    g.saveState();
    g.clipToRect({rect.minX(), rect.minY(), rect.width(), top});
    g.drawLinearGradient({scrimColour, Color::clear()}, {}, {rect.minX(), rect.minY()}, {rect.minX(), rect.minY() + top});
    // Undoes the clip before the second band, which would otherwise be cut down to its overlap
    // with the first.
    g.restoreState();
    g.saveState();
    g.clipToRect({rect.minX(), rect.maxY() - bottom, rect.width(), bottom});
    g.drawLinearGradient({Color::clear(), scrimColour}, {}, {rect.minX(), rect.maxY() - bottom}, {rect.minX(), rect.maxY()});
    g.restoreState();
}

// A touch on empty space is reported to the controller before it is let through, so it counts as
// use of the controls too. The report is made on every call that hits, even one that only probes a
// point.
std::shared_ptr<View> PlayerControlsView::hitTest(Point point, const Event* event) {
    auto hit = View::hitTest(point, event);
    if (!hit) return nullptr;
    if (auto controller = controller_.lock()) controller->controlsTouched();
    return hit.get() == this ? nullptr : hit;
}

}  // namespace platform
