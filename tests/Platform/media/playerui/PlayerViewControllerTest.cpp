#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/playerui/PictureInPictureView.hpp"
#include "Platform/media/playerui/PlayerControlsView.hpp"
#include "Platform/media/playerui/PlayerFullScreenController.hpp"
#include "Platform/media/playerui/PlayerLayer.hpp"
#include "Platform/media/playerui/PlayerViewControllerDelegate.hpp"
#include "Platform/media/playerui/testing/PlayerDriver.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/media/playerui/PlayerScreenTest.hpp"

namespace playerviewcontrollertest {
namespace {

using namespace platform;
using Log = std::vector<std::string>;

// Records each delegate call; runs the coordinator's alongside and completion blocks into the log.
struct Recorder : PlayerViewControllerDelegate {
    Log log;
    bool dismissAtStart = true;
    std::function<void(bool)> pendingRestore;
    bool holdRestore = false;

    void coordinate(const char* what, const std::shared_ptr<TransitionCoordinator>& coordinator) {
        log.push_back(what);
        if (!coordinator) {
            log.push_back("no coordinator");
            return;
        }
        coordinator->animateAlongsideTransition([this](const TransitionCoordinator&) { log.push_back("alongside"); },
                                                [this](const TransitionCoordinator&) { log.push_back("completion"); });
    }
    void playerViewControllerWillBeginFullScreenPresentation(PlayerViewController&,
                                                              const std::shared_ptr<TransitionCoordinator>& c) override {
        coordinate("will begin", c);
    }
    void playerViewControllerWillEndFullScreenPresentation(PlayerViewController&,
                                                            const std::shared_ptr<TransitionCoordinator>& c) override {
        coordinate("will end", c);
    }
    void playerViewControllerWillStartPictureInPicture(PlayerViewController&) override { log.push_back("will start"); }
    void playerViewControllerDidStartPictureInPicture(PlayerViewController&) override { log.push_back("did start"); }
    bool playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(PlayerViewController&) override {
        return dismissAtStart;
    }
    void playerViewControllerRestoreUserInterfaceForPictureInPictureStop(PlayerViewController&,
                                                                          std::function<void(bool)> completion) override {
        log.push_back("restore");
        if (holdRestore) pendingRestore = std::move(completion);
        else completion(true);
    }
    void playerViewControllerWillStopPictureInPicture(PlayerViewController&) override { log.push_back("will stop"); }
    void playerViewControllerDidStopPictureInPicture(PlayerViewController&) override { log.push_back("did stop"); }
};

class PlayerViewControllerTest : public PlayerScreenTest {
protected:
    void SetUp() override {
        PlayerScreenTest::SetUp();
        media = std::make_unique<PlayerDriver>(*driver);
    }
    std::unique_ptr<PlayerDriver> media;
};

// Without controls the screen is its picture alone; with them, its buttons; describe() reads the
// player: status, time, rate, captions, picture in picture.
TEST_F(PlayerViewControllerTest, EmbeddedWithOrWithoutControlsAndItsDescription) {
    auto bare = embed(Film, false);
    EXPECT_EQ(bare->controlsView(), nullptr);
    std::string text = describe(*window);
    EXPECT_NE(text.find("PlayerLayer"), std::string::npos) << text;
    EXPECT_EQ(text.find("Button"), std::string::npos) << text;
    EXPECT_EQ(PlayerDriver::findMediaSelectionButton(*window), nullptr);

    auto screen = embed(Film);
    ASSERT_TRUE(screen->controlsView());
    EXPECT_TRUE(screen->controlsVisible());
    EXPECT_EQ(screen->describe(), "PlayerViewController status=ready 0.0/100.0 rate=0 captions=en pip=off");
    screen->player()->play();
    advance(12);
    EXPECT_EQ(screen->describe(), "PlayerViewController status=ready 12.0/100.0 rate=1 captions=en pip=off");
    text = describe(*window);
    EXPECT_NE(text.find("PlayerViewController status=ready 12.0/100.0"), std::string::npos) << text;
    EXPECT_NE(text.find("label=\"Pause\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"0:12\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"-1:28\""), std::string::npos) << text;

    auto none = std::make_shared<PlayerViewController>();
    EXPECT_EQ(none->describe(), "PlayerViewController no player");
}

// The app's walk: the button whose target answers the media selection action for touch-up-inside
// is there only when the item has a legible group; the app may hide it and it stays hidden.
TEST_F(PlayerViewControllerTest, TheSubtitleButtonIsFoundByItsActionOnlyWithALegibleGroup) {
    auto silent = embed(Silent);
    EXPECT_EQ(PlayerDriver::findMediaSelectionButton(*window), nullptr);
    silent->removeFromParent();
    silent->view()->removeFromSuperview();

    auto screen = embed(Film);
    auto button = PlayerDriver::findMediaSelectionButton(*window);
    ASSERT_TRUE(button);
    EXPECT_EQ(button, screen->controlsView()->subtitleButton());
    EXPECT_FALSE(button->isHidden());
    button->setHidden(true);
    advance(1);
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(media->tapSubtitleOption("Français", screen));
}

// The menu lists Off and the options, the selected one checked; a choice selects it (one change
// notice) and the description follows; Off turns captions off.
TEST_F(PlayerViewControllerTest, TheSubtitleMenuSelectsAnOptionOrOff) {
    auto screen = embed(Film);
    auto item = screen->player()->currentItem();
    auto group = item->asset()->mediaSelectionGroup(MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    int changes = 0;
    auto observed = NotificationCenter::defaultCenter().observe(PlayerItem::MediaSelectionDidChangeNotification, item.get(),
                                                                nullptr, [&](const Notification&) { ++changes; });
    ASSERT_TRUE(driver->tap(screen->controlsView()->subtitleButton()));
    auto menu = MenuView::current();
    ASSERT_TRUE(menu);
    std::vector<std::string> titles, symbols;
    for (const auto& action : menu->actions()) {
        titles.push_back(action->title());
        symbols.push_back(action->symbolName());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Off", "English", "Français"}));
    EXPECT_EQ(symbols, (std::vector<std::string>{"", "checkmark", ""}));
    menu->close();

    ASSERT_TRUE(media->tapSubtitleOption("Français")) << media->lastFailure();
    EXPECT_EQ(item->currentMediaSelection().selectedMediaOption(*group)->localeIdentifier, "fr");
    EXPECT_EQ(changes, 1);
    EXPECT_NE(screen->describe().find("captions=fr"), std::string::npos);
    ASSERT_TRUE(media->tapSubtitleOption("Off", screen)) << media->lastFailure();
    EXPECT_EQ(item->currentMediaSelection().selectedMediaOption(*group), nullptr);
    EXPECT_EQ(changes, 2);
    EXPECT_NE(screen->describe().find("captions=off"), std::string::npos);
    EXPECT_FALSE(media->tapSubtitleOption("Deutsch", screen));
}

// Playing untouched for the delay hides the controls; a touch starts the delay again; paused,
// they stay; a tap on the picture brings them back.
TEST_F(PlayerViewControllerTest, ControlsHideAfterPlayingUntouchedForTheDelay) {
    auto screen = embed(Film);
    advance(PlayerViewController::ControlsHideDelay + 1);
    EXPECT_TRUE(screen->controlsVisible()) << "paused: they stay";
    screen->player()->play();
    advance(PlayerViewController::ControlsHideDelay - 0.5);
    EXPECT_TRUE(screen->controlsVisible());
    // A touch: the subtitle menu opened and closed.
    ASSERT_TRUE(driver->tap(screen->controlsView()->subtitleButton()));
    ASSERT_TRUE(MenuView::current());
    MenuView::current()->close();
    advance(PlayerViewController::ControlsHideDelay - 0.5);
    EXPECT_TRUE(screen->controlsVisible()) << "the touch started the delay again";
    advance(1);
    EXPECT_FALSE(screen->controlsVisible());
    EXPECT_EQ(describe(*window).find("label=\"Pause\""), std::string::npos);
    ASSERT_TRUE(driver->tap(screen->playerLayer()));
    EXPECT_TRUE(screen->controlsVisible());
    // Through the driver while they are hidden: the picture first, then the button.
    advance(PlayerViewController::ControlsHideDelay + 0.5);
    ASSERT_FALSE(screen->controlsVisible());
    ASSERT_TRUE(media->tapSubtitleOption("Off", screen)) << media->lastFailure();
}

// Full screen through the button and back through done or a swipe down: will-begin and will-end
// each come with a coordinator whose alongside and completion blocks run; the picture fills the
// window meanwhile and comes back to its place.
TEST_F(PlayerViewControllerTest, FullScreenGivesWillBeginAndEndWithTheirCoordinators) {
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe ? "swipe down" : "done");
        auto screen = embed(Film);
        auto recorder = std::make_shared<Recorder>();
        screen->setDelegate(recorder);
        Rect embedded = screen->playerLayer()->convertRect(screen->playerLayer()->bounds(), nullptr);
        ASSERT_TRUE(media->tapFullScreen(screen)) << media->lastFailure();
        EXPECT_EQ(recorder->log, (Log{"will begin", "alongside", "completion"}));
        EXPECT_TRUE(screen->isFullScreen());
        EXPECT_TRUE(std::dynamic_pointer_cast<PlayerFullScreenController>(driver->presented().controller));
        EXPECT_EQ(screen->playerLayer()->convertRect(screen->playerLayer()->bounds(), nullptr), window->bounds());
        EXPECT_FALSE(host->view()->window()) << "a full-screen presentation takes the host out";
        EXPECT_TRUE(screen->controlsView()->fullScreenButton()->isHidden());
        EXPECT_FALSE(screen->controlsView()->doneButton()->isHidden());

        recorder->log.clear();
        if (swipe) ASSERT_TRUE(media->swipeDownFullScreen(screen)) << media->lastFailure();
        else ASSERT_TRUE(media->tapDone(screen)) << media->lastFailure();
        EXPECT_EQ(recorder->log, (Log{"will end", "alongside", "completion"}));
        EXPECT_FALSE(screen->isFullScreen());
        EXPECT_FALSE(driver->presented().controller);
        EXPECT_EQ(screen->playerLayer()->convertRect(screen->playerLayer()->bounds(), nullptr), embedded);
        EXPECT_TRUE(screen->controlsView()->doneButton()->isHidden());
        screen->removeFromParent();
        screen->view()->removeFromSuperview();
    }
}

// A screen the app presents is full screen already: entering completes at once, the delegate
// hears the app's presentation and dismissal, and done dismisses it.
TEST_F(PlayerViewControllerTest, APresentedScreenIsFullScreenAndDoneDismissesIt) {
    auto screen = std::make_shared<PlayerViewController>();
    screen->setPlayer(Player::make(*URL::parse(Film)));
    auto recorder = std::make_shared<Recorder>();
    screen->setDelegate(recorder);
    host->present(screen, true);
    driver->settle();
    EXPECT_EQ(recorder->log, (Log{"will begin", "alongside", "completion"}));
    EXPECT_TRUE(screen->isFullScreen());
    bool entered = false;
    screen->enterFullScreen(true, false, [&](bool yes) { entered = yes; });
    EXPECT_TRUE(entered);
    EXPECT_EQ(driver->presented().controller, screen);
    recorder->log.clear();
    ASSERT_TRUE(media->tapDone(screen)) << media->lastFailure();
    EXPECT_EQ(recorder->log, (Log{"will end", "alongside", "completion"}));
    EXPECT_FALSE(host->presentedViewController());
}

// Restore asks the delegate, then will stop and did stop, the picture back in its screen, playing
// on; close stops the same way without asking, and pauses. Meanwhile the picture floats in a
// 240-point 16:9 card at the bottom right, in front of everything.
TEST_F(PlayerViewControllerTest, PictureInPictureRestoresOrClosesInOrder) {
    struct Case {
        bool restore;
        Log log;
        double rateAfter;
    };
    const std::vector<Case> cases = {
        {true, {"will start", "did start", "restore", "will stop", "did stop"}, 1},
        {false, {"will start", "did start", "will stop", "did stop"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restore ? "restore" : "close");
        auto screen = embed(Film);
        auto recorder = std::make_shared<Recorder>();
        screen->setDelegate(recorder);
        screen->player()->play();
        advance(1);
        EXPECT_TRUE(screen->isPictureInPicturePossible());
        ASSERT_TRUE(media->tapPictureInPicture(screen)) << media->lastFailure();
        auto card = PlayerDriver::floatingView();
        ASSERT_TRUE(card);
        EXPECT_TRUE(screen->isPictureInPictureActive());
        EXPECT_EQ(card->superview(), window);
        EXPECT_EQ(window->subviews().back(), card);
        EXPECT_TRUE(screen->playerLayer()->isDescendantOf(*card));
        EXPECT_EQ(card->frame(), PictureInPictureView::placeIn(*window));
        EXPECT_EQ(card->frame().width(), PlayerViewController::PictureInPictureWidth);
        EXPECT_EQ(card->frame().height(), PlayerViewController::PictureInPictureWidth * 9 / 16);
        EXPECT_NE(screen->describe().find("pip=on"), std::string::npos);
        // Something presented later still has the card in front.
        auto later = std::make_shared<ViewController>();
        later->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverFullScreen);
        host->present(later, false);
        driver->runUntilIdle();
        EXPECT_EQ(window->subviews().back(), card);

        ASSERT_TRUE(c.restore ? media->restorePictureInPicture() : media->closePictureInPicture()) << media->lastFailure();
        EXPECT_EQ(recorder->log, c.log);
        EXPECT_FALSE(PlayerDriver::floatingView());
        EXPECT_FALSE(screen->isPictureInPictureActive());
        EXPECT_TRUE(screen->playerLayer()->isDescendantOf(*screen->view()));
        EXPECT_EQ(screen->player()->rate(), c.rateAfter);
        host->dismiss(false);
        driver->runUntilIdle();
        screen->removeFromParent();
        screen->view()->removeFromSuperview();
    }
}

// Picture in picture is possible only while allowed, with a ready item that has video.
TEST_F(PlayerViewControllerTest, PictureInPictureNeedsAllowedReadyVideo) {
    auto song = embed(Song);
    EXPECT_FALSE(song->isPictureInPicturePossible()) << "no video";
    EXPECT_FALSE(song->startPictureInPicture());
    auto film = embed(Film);
    EXPECT_TRUE(film->isPictureInPicturePossible());
    film->setAllowsPictureInPicturePlayback(false);
    EXPECT_FALSE(film->isPictureInPicturePossible());
    advance(0.1);
    EXPECT_TRUE(film->controlsView()->pictureInPictureButton()->isHidden());
    const std::string slowURL = "https://media.example/slow.mp4";
    ScriptedEngine::Asset slow;
    slow.secondsToReady = 5;
    engine->script(slowURL, slow);
    auto loading = std::make_shared<PlayerViewController>();
    loading->setPlayer(Player::make(URL::parse(slowURL).value()));
    EXPECT_FALSE(loading->isPictureInPicturePossible()) << "not ready";
    EXPECT_FALSE(PlayerDriver::floatingView());
}

// A presented screen that goes into picture in picture is dismissed (unless the delegate says
// no), keeps playing in the card, and is released once the card closes.
TEST_F(PlayerViewControllerTest, ADismissedScreenPlaysOnInTheCardAndGoesAfterClose) {
    auto player = Player::make(*URL::parse(Film));
    auto recorder = std::make_shared<Recorder>();
    std::weak_ptr<PlayerViewController> weak;
    {
        auto screen = std::make_shared<PlayerViewController>();
        screen->setPlayer(player);
        screen->setDelegate(recorder);
        weak = screen;
        host->present(screen, false);
        driver->runUntilIdle();
        recorder->log.clear();
        player->play();
        advance(1);
        ASSERT_TRUE(media->tapPictureInPicture(screen)) << media->lastFailure();
    }
    driver->settle();
    EXPECT_FALSE(host->presentedViewController()) << "dismissed at the start";
    ASSERT_FALSE(weak.expired()) << "the card holds it";
    double before = player->currentTime().seconds();
    advance(5);
    EXPECT_EQ(player->rate(), 1);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), before + 5);
    ASSERT_TRUE(media->closePictureInPicture()) << media->lastFailure();
    driver->runUntilIdle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(recorder->log, (Log{"will start", "will end", "alongside", "did start", "completion", "will stop", "did stop"}));

    // A delegate that says no: not dismissed.
    auto kept = std::make_shared<PlayerViewController>();
    kept->setPlayer(player);
    recorder->dismissAtStart = false;
    kept->setDelegate(recorder);
    host->present(kept, false);
    driver->runUntilIdle();
    ASSERT_TRUE(kept->startPictureInPicture());
    driver->settle();
    EXPECT_EQ(host->presentedViewController(), kept);
    kept->closePictureInPicture();
}

// A restore the delegate finishes later stops only then, once.
TEST_F(PlayerViewControllerTest, ARestoreStopsWhenTheDelegateFinishes) {
    auto screen = embed(Film);
    auto recorder = std::make_shared<Recorder>();
    recorder->holdRestore = true;
    screen->setDelegate(recorder);
    ASSERT_TRUE(screen->startPictureInPicture());
    ASSERT_TRUE(media->restorePictureInPicture());
    EXPECT_TRUE(screen->isPictureInPictureActive());
    ASSERT_TRUE(recorder->pendingRestore);
    auto finish = recorder->pendingRestore;
    finish(true);
    finish(true);
    EXPECT_FALSE(screen->isPictureInPictureActive());
    EXPECT_EQ(recorder->log, (Log{"will start", "did start", "restore", "will stop", "did stop"}));
}

}  // namespace
}  // namespace playerviewcontrollertest
