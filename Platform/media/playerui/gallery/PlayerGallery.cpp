/*
 * Registers four catalogue screens that share one page, a course lesson with an embedded player
 * above its title and text. The page builder installs a scripted engine as the default, opens a
 * player on the scripted address, seeks to a moment inside a caption and makes the page the
 * window's root. The other screens take that page further, into full screen, picture in picture or
 * the open subtitle menu. They force a layout first, and the last two also drain the main run loop
 * once so that the engine's report has arrived.
 */
#include "Platform/media/playerui/gallery/PlayerGallery.hpp"

#include <memory>
#include <string>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/playerui/PlayerControlsView.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

// Both the key the asset is scripted under and the address the player opens, so the two uses must
// stay the same.
constexpr const char* galleryVideo = "https://media.example/gallery/greeting-customers.mp4";
constexpr double galleryInset = 16;

// Times are held in thousandths of a second: a start of 60 becomes 60000 at a timescale of 1000.
MediaCue galleryCue(double start, double end, const char* text) {
    return {MediaTime::fromSeconds(start, 1000), MediaTime::fromSeconds(end, 1000), text, {}};
}

void installGalleryEngine() {
    auto engine = ScriptedEngine::make();
    ScriptedEngine::Asset video;
    // 754 seconds is 12:34, which agrees with the "12 min" in the page's text.
    video.duration = 754;
    video.commonMetadata.set("title", "Greeting customers");
    ScriptedEngine::Track english;
    english.name = "English";
    english.language = "en";
    english.isDefault = true;
    // The cue runs from 60 to 66 seconds and must span the 62.5 that coursePage seeks to, or no
    // caption shows.
    english.cues = {galleryCue(60, 66, "Welcome them within the first minute.")};
    ScriptedEngine::Track german;
    german.name = "Deutsch";
    german.language = "de";
    german.cues = {galleryCue(60, 66, "Begrüßen Sie sie in der ersten Minute.")};
    ScriptedEngine::Track french;
    french.name = "Français";
    french.language = "fr";
    // French has no cues but is still listed with the other two tracks.
    video.legibleTracks = {english, german, french};
    engine->script(galleryVideo, video);
    MediaEngine::setDefault(engine);
}

std::shared_ptr<Label> pageLabel(const std::string& text, TextStyle style, Color colour) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(colour);
    label->setNumberOfLines(0);
    return label;
}

// A course page: the video at the top of the safe area, its title and a paragraph below.
class CoursePage : public ViewController {
public:
    std::shared_ptr<PlayerViewController> player = std::make_shared<PlayerViewController>();

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(SystemColor::systemBackground());
        // The child controller joins first, then its view enters the tree, and didMoveToParent
        // closes the move.
        addChild(player);
        root->addSubview(player->view());
        player->didMoveToParent(this);
        title_ = pageLabel("Greeting customers", TextStyle::Title2, SystemColor::label());
        body_ = pageLabel("Lesson 2 of 6 · 12 min. How to welcome a customer in the first minute, and what to say "
                          "when they only want to look around.",
                          TextStyle::Body, SystemColor::secondaryLabel());
        root->addSubview(title_);
        root->addSubview(body_);
    }
    void viewDidLayoutSubviews() override {
        auto root = view();
        Rect b = root->bounds();
        EdgeInsets insets = root->safeAreaInsets();
        // Full width on a phone; the readable width on a tablet.
        double width = std::min(b.width() - insets.left - insets.right, 720.0);
        // Centres the column: bounds 1024 wide with no side insets give a width of 720 and x =
        // 152.
        double x = (b.width() - width) / 2;
        double y = insets.top;
        // A 16:9 picture: 720 wide makes it 405 tall.
        player->view()->setFrame({x, y, width, width * 9 / 16});
        y += width * 9 / 16 + galleryInset;
        double textWidth = width - 2 * galleryInset;
        // The height of 1e4 is in effect no limit, so the label reports what its wrapped text
        // needs at this width; the body is placed from that result.
        Size title = title_->sizeThatFits({textWidth, 1e4});
        title_->setFrame({x + galleryInset, y, textWidth, title.height});
        y += title.height + 8;
        Size body = body_->sizeThatFits({textWidth, 1e4});
        body_->setFrame({x + galleryInset, y, textWidth, body.height});
    }

private:
    std::shared_ptr<Label> title_, body_;
};

// The page with its player paused at 1:02.5, a caption showing.
std::shared_ptr<CoursePage> coursePage(Window& window) {
    // Comes before Player::make, so that the scripted engine is already the default when the
    // player is created.
    installGalleryEngine();
    auto page = std::make_shared<CoursePage>();
    auto player = Player::make(*URL::parse(galleryVideo));
    page->player->setPlayer(player);
    // 625 at a timescale of 10 is 62.5 seconds. Nothing here calls play.
    player->seek(MediaTime::make(625, 10));
    window.setRootViewController(page);
    return page;
}

void embeddedScreen(Window& window) { (void)coursePage(window); }

void fullScreenScreen(Window& window) {
    auto page = coursePage(window);
    // Gives the embedded player its frame before the change to full screen.
    page->view()->layoutIfNeeded();
    page->player->enterFullScreen(false);
}

void pictureInPictureScreen(Window& window) {
    auto page = coursePage(window);
    page->view()->layoutIfNeeded();
    // The item is ready once the engine's report reached main.
    RunLoop::main().drainOnce();
    page->player->startPictureInPicture();
}

void subtitleMenuScreen(Window& window) {
    auto page = coursePage(window);
    page->view()->layoutIfNeeded();
    RunLoop::main().drainOnce();
    if (auto controls = page->player->controlsView()) {
        // Follows the drain, so the controls are brought up to date after the engine's report and
        // laid out before the button acts.
        controls->refresh();
        controls->layoutIfNeeded();
        // Sends the button's action directly rather than a touch. Without controls or a button the
        // page stays as it is, with no menu.
        if (auto button = controls->subtitleButton()) button->sendActions(ControlEvent::TouchUpInside);
    }
}

}  // namespace

void registerPlayerGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.player.embedded", embeddedScreen);
    catalogue.registerScreen("gallery.player.fullscreen", fullScreenScreen);
    catalogue.registerScreen("gallery.player.pip", pictureInPictureScreen);
    catalogue.registerScreen("gallery.player.subtitles", subtitleMenuScreen);
}

}  // namespace platform
