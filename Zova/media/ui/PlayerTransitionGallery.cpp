/*
 * Builds one catalogue page that shows the player's zoom stopped partway over a course page. It
 * installs a scripted engine, lays out the source screen, presents the player with a custom
 * transition and then moves the shared clock on by a fixed amount instead of waiting. A
 * transitioning delegate supplies a single animator for both directions, since the snapshot taken
 * when presenting is needed again when dismissing. The source must be laid out before the
 * presentation, because the animator takes its picture and centre from it.
 */
#include "Zova/media/ui/PlayerTransitionGallery.hpp"

#include <memory>
#include <string>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"
#include "Zova/media/ui/NUVVideoPlayerTransitionController.hpp"

namespace zova {

namespace {

constexpr const char* transitionGalleryVideo = "https://media.example/gallery/opening-the-store.mp4";
// A quarter of the default second: the zoom half done.
constexpr double transitionGalleryMoment = 0.25;

// The course page the video opens from: a heading, the video's card and a line about it.
class TransitionGallerySourceScreen : public platform::ViewController {
public:
    // Subviews stack in the order they are added: the card goes in before its title, so the title
    // is drawn on top of it.
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        heading_ = label("Opening the store", platform::Font::boldSystemFont(28));
        card_ = std::make_shared<platform::View>();
        card_->setBackgroundColor(platform::SystemColor::systemBlue());
        card_->layer()->setCornerRadius(12);
        view()->addSubview(card_);
        cardTitle_ = label("Video · 4 min", platform::Font::boldSystemFont(17));
        cardTitle_->setTextColor(platform::Color(1, 1, 1, 1));
        body_ = label("Walk through the morning checklist with your store manager before the doors open.",
                      platform::Font::systemFont(17));
    }
    // Worked for a safe area 390 wide: the content width is 350 and the card 196.875 high, from 80
    // to 276.875 below the top. Its title then starts at 236.875 and the body at 296.875.
    void viewDidLayoutSubviews() override {
        platform::Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double width = area.width() - 40;
        heading_->setFrame({area.minX() + 20, area.minY() + 24, width, 36});
        card_->setFrame({area.minX() + 20, area.minY() + 80, width, width * 9 / 16});
        cardTitle_->setFrame({area.minX() + 36, card_->frame().maxY() - 40, width - 32, 24});
        // The body's height is measured for the width it will get, so the text wraps in full; it
        // depends on the card's frame set above.
        body_->setFrame({area.minX() + 20, card_->frame().maxY() + 20, width, body_->sizeThatFits({width, 0}).height});
    }

private:
    // Also adds the label to the view, so the order of calls is the stacking order.
    std::shared_ptr<platform::Label> label(std::string text, const platform::Font& font) {
        auto made = std::make_shared<platform::Label>();
        made->setText(std::move(text));
        made->setFont(font);
        // Zero lifts the limit on lines; the body text needs it to wrap.
        made->setNumberOfLines(0);
        view()->addSubview(made);
        return made;
    }

    std::shared_ptr<platform::Label> heading_, cardTitle_, body_;
    std::shared_ptr<platform::View> card_;
};

// Answers the one animator both ways, as a presenting screen does.
class TransitionGalleryZoom : public platform::TransitioningDelegate {
public:
    explicit TransitionGalleryZoom(std::shared_ptr<platform::ViewController> source) : source_(std::move(source)) {}
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<platform::ViewController>&, const std::shared_ptr<platform::ViewController>&,
        const std::shared_ptr<platform::ViewController>&) override {
        // Set at each presentation, before the animator is handed over, as it reads both fields
        // when it runs.
        animator_->sourceVC = source_;
        animator_->isPresenting = true;
        return animator_;
    }
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<platform::ViewController>&) override {
        // The source and snapshot stay as the presentation left them; only the direction changes.
        animator_->isPresenting = false;
        return animator_;
    }

private:
    std::shared_ptr<platform::ViewController> source_;
    // Made once and kept as long as the delegate. A new animator for the dismissal would have no
    // snapshot to bring back.
    std::shared_ptr<NUVVideoPlayerTransitionController> animator_ = std::make_shared<NUVVideoPlayerTransitionController>();
};

// The clip lasts 240 s, which agrees with the "4 min" on the card. It has no subtitle tracks.
void installTransitionGalleryEngine() {
    auto engine = platform::ScriptedEngine::make();
    platform::ScriptedEngine::Asset video;
    video.duration = 240;
    video.commonMetadata.set("title", "Opening the store");
    engine->script(transitionGalleryVideo, video);
    platform::MediaEngine::setDefault(engine);
}

void playerTransitionScreen(platform::Window& window) {
    installTransitionGalleryEngine();
    auto source = std::make_shared<TransitionGallerySourceScreen>();
    window.setRootViewController(source);
    // Forces the layout now; otherwise the snapshot could be taken of labels and a card that have
    // no frames yet.
    window.layoutIfNeeded();
    auto player = std::make_shared<NUVAVPlayerController>();
    player->setURL(platform::URL::parse(transitionGalleryVideo).value());
    player->setAssetID(2001);
    player->setPrincipalAssetID(2001);
    // The style and the delegate are both set before the presentation, which is when the animator
    // is asked for.
    player->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    // The presented controller holds its transitioning delegate weakly: the player keeps this one.
    auto zoom = std::make_shared<TransitionGalleryZoom>(source);
    player->setTransitioningDelegate(zoom);
    player->setAttachedValue("galleryZoom", std::shared_ptr<platform::TransitioningDelegate>(zoom));
    source->present(player, true);
    // A 1.0 s presentation makes its changes in the first 0.5 s, so 0.25 s stops between the two
    // pictures and before the completion.
    platform::Clock::shared().advance(transitionGalleryMoment);
    // Repeats until a pass handles nothing, because work done in one pass can queue more for the
    // next.
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
}

}  // namespace

// The page is registered by name with the function that builds it in a given window.
void registerPlayerTransitionGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("media.playerTransition", playerTransitionScreen);
}

}  // namespace zova
