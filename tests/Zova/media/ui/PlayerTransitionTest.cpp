// The player's zoom on the manual clock: a card screen inside a host presents a stand-in player
// with the custom style, its transitioning delegate answering one animator for both ways.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/media/ui/NUVVideoPlayerTransitionController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace playertransitiontest {
namespace {

using namespace platform;
using zova::NUVVideoPlayerTransitionController;

// Checks a zoom transition on a clock the tests move by hand. The fixture puts a card inside a
// host as the zoom's source. Its delegate hands one animator to both presentation and dismissal,
// so a snapshot made on the way in is still there for the way out. Tests present or dismiss, move
// the clock to chosen fractions of the duration, and compare the presentation layers with values
// worked out from linear progress. Once the end is passed they read the views' own state and the
// completion flags. Delegate settings have to be in place before the call that starts a
// transition.
constexpr double quarterTurn = -std::numbers::pi / 2;

class ZoomDelegate : public TransitioningDelegate {
public:
    // Sets the source and direction on the shared animator at the moment it is asked for, so an
    // animator swapped in by a test needs no preparation beyond its durations.
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&) override {
        animator->sourceVC = source;
        animator->isPresenting = true;
        return animator;
    }
    std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(const std::shared_ptr<ViewController>&) override {
        // Only the direction flips here; the source and snapshot left by the presentation stay on
        // the animator for the way back.
        animator->isPresenting = false;
        return animator;
    }
    std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(AnimatedTransitioning*) override {
        // Null unless a test sets it, and then the dismissal simply runs on the clock.
        return interaction;
    }
    std::shared_ptr<NUVVideoPlayerTransitionController> animator = std::make_shared<NUVVideoPlayerTransitionController>();
    std::shared_ptr<ViewController> source;
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
};

class PlayerTransitionTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window->setRootViewController(host);
        // The screen the player opens from: a card, off the window's centre.
        host->addChild(card);
        // Off centre on purpose: a zoom starting from the window's centre instead of the card's
        // would fail the position checks.
        card->view()->setFrame({20, 100, 200, 150});
        card->view()->setBackgroundColor(SystemColor::systemBlue());
        host->view()->addSubview(card->view());
        card->didMoveToParent(host.get());
        delegate->source = card;
        newPlayer();
        driver->runUntilIdle();
    }
    // A player leaves shrunk to nothing: each presentation gets a new one, as the app makes them.
    void newPlayer() {
        player = std::make_shared<ViewController>();
        player->view()->setBackgroundColor(Color(0, 0, 0, 1));
        player->setModalPresentationStyle(ViewController::ModalPresentationStyle::Custom);
        player->setTransitioningDelegate(delegate);
    }
    void TearDown() override {
        // Drops the interaction while the window and driver of the base fixture are still up.
        delegate->interaction.reset();
        UITest::TearDown();
    }

    // Lets `seconds` pass from the start of what runs now.
    void advanceTo(double seconds) {
        // Takes a time counted from the transition's start and moves the clock by the difference.
        // With a 0.4 s duration, the fractions 0.25 and 0.5 ask for 0.1 and 0.2, so the clock
        // moves 0.1 twice.
        advance(seconds - at);
        at = seconds;
    }
    // Just past the end of what runs now, clear of the clock's rounding.
    void advancePast(double seconds) { advanceTo(seconds + 1e-4); }
    // Call just before starting a transition; otherwise the time counted for the previous case is
    // subtracted from the new one's first step.
    void restartClockCount() { at = 0; }

    // The middle of the card's frame: 20 + 200 / 2 and 100 + 150 / 2.
    const Point cardCentre{120, 175};
    const Point screenCentre{375.0 / 2, 812.0 / 2};
    std::shared_ptr<ViewController> host = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> card = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> player;
    std::shared_ptr<ZoomDelegate> delegate = std::make_shared<ZoomDelegate>();
    // Seconds already let pass since the last restart; direct calls to advance() do not update it.
    double at = 0;
};

// Every change runs over the first half of the duration; `p` is how far it is.
double changeProgress(double fraction) { return std::min(1.0, fraction / 0.5); }

TEST_F(PlayerTransitionTest, PresentingZoomsTheSnapshotOutWhileThePlayerGrowsTurnedFromTheSourceCentre) {
    EXPECT_EQ(NUVVideoPlayerTransitionController().presentationDuration, 1);
    EXPECT_EQ(NUVVideoPlayerTransitionController().dismissalDuration, 1);
    struct Case {
        const char* name;
        double duration;
    };
    for (auto c : {Case{"the default second", 1}, Case{"a quick zoom", 0.4}}) {
        SCOPED_TRACE(c.name);
        newPlayer();
        delegate->animator = std::make_shared<NUVVideoPlayerTransitionController>();
        delegate->animator->presentationDuration = c.duration;
        // Differs from both presentation durations, so a presentation timed by the dismissal's
        // value would not complete when expected.
        delegate->animator->dismissalDuration = 5;
        bool presented = false;
        restartClockCount();
        host->present(player, true, [&] { presented = true; });
        // Read before the clock moves: the snapshot has to exist as soon as present() returns.
        auto snapshot = delegate->animator->snapShot;
        ASSERT_TRUE(snapshot);
        auto container = player->view()->superview();
        ASSERT_TRUE(container);
        EXPECT_EQ(snapshot->superview(), container);
        EXPECT_EQ(container->subviews().back(), player->view()) << "the player above the snapshot";
        EXPECT_EQ(snapshot->bounds().size, (Size{200, 150})) << "the card's size";
        // A 200 by 150 view whose frame starts at 0,0 has its centre at 100,75. The snapshot keeps
        // the card's size but not its place.
        EXPECT_EQ(snapshot->center(), (Point{100, 75})) << "at the origin";

        for (double fraction : {0.25, 0.5, 0.99}) {
            SCOPED_TRACE(fraction);
            advanceTo(fraction * c.duration);
            // The three fractions give 0.5, 1 and 1, so the last sample finds the changes finished
            // while the transition is still running.
            double p = changeProgress(fraction);
            auto shownPlayer = player->view()->layer()->presentation();
            auto shownSnapshot = snapshot->layer()->presentation();
            // Grows from 1 to 2.8; halfway through the change it is 1.9.
            EXPECT_NEAR(shownSnapshot->transform().scale(), 1 + 1.8 * p, 1e-5);
            EXPECT_NEAR(shownPlayer->transform().scale(), p, 1e-5);
            // The turn is there in full from the first sample and is not animated; only scale,
            // opacity and position move.
            EXPECT_NEAR(shownPlayer->transform().rotationZ(), quarterTurn, 1e-6);
            EXPECT_NEAR(shownPlayer->opacity(), p, 1e-5);
            // At p = 0.5 the centre is at 153.75, 290.5, midway between 120,175 and 187.5,406.
            EXPECT_NEAR(shownPlayer->position().x, cardCentre.x + (screenCentre.x - cardCentre.x) * p, 1e-3);
            EXPECT_NEAR(shownPlayer->position().y, cardCentre.y + (screenCentre.y - cardCentre.y) * p, 1e-3);
            EXPECT_EQ(shownPlayer->bounds().size, (Size{375, 812})) << "turned, not resized";
            EXPECT_FALSE(presented) << "the transition lasts its whole duration";
        }
        advancePast(c.duration);
        EXPECT_TRUE(presented);
        EXPECT_EQ(host->presentedViewController(), player);
        auto view = player->view();
        // a is the cosine and b the sine of the turn. The cosine of a rounded quarter turn is not
        // exactly 0, hence the tolerance.
        EXPECT_NEAR(view->transform().a, 0, 1e-12);
        EXPECT_NEAR(view->transform().b, -1, 1e-12) << "a quarter turn against the clock";
        EXPECT_EQ(view->center(), screenCentre) << "in its final frame";
        EXPECT_EQ(view->bounds().size, (Size{375, 812}));
        EXPECT_EQ(view->alpha(), 1);
        EXPECT_EQ(snapshot->superview(), container) << "the snapshot stays behind the player";
        EXPECT_NEAR(snapshot->transform().a, 2.8, 1e-12);

        // Frees the host for the next case without an animation, so the 5 s dismissal does not
        // have to be played.
        host->dismiss(false);
        driver->runUntilIdle();
    }
}

TEST_F(PlayerTransitionTest, DismissingShrinksAndFadesThePlayerIntoTheSourceCentreAndTakesTheSnapshotAway) {
    struct Case {
        const char* name;
        bool zoomedIn;
        double duration;
    };
    for (auto c : {Case{"after the zoom in", true, 1}, Case{"never zoomed in (no snapshot), slowly", false, 2}}) {
        SCOPED_TRACE(c.name);
        newPlayer();
        delegate->animator = std::make_shared<NUVVideoPlayerTransitionController>();
        // Longer than either dismissal, so a dismissal timed by the presentation's value would
        // still be running at the final checks.
        delegate->animator->presentationDuration = 3;
        delegate->animator->dismissalDuration = c.duration;
        host->present(player, c.zoomedIn);
        driver->settle();
        ASSERT_EQ(host->presentedViewController(), player);
        // A reference of the test's own, since the animator's is expected to be empty after the
        // dismissal while the view is still to be examined.
        auto snapshot = delegate->animator->snapShot;
        EXPECT_EQ(bool(snapshot), c.zoomedIn);
        // Read from the view before dismissing, as the base of the expected path in both cases.
        Point startCentre = player->view()->center();

        bool dismissed = false;
        restartClockCount();
        player->dismiss(true, [&] { dismissed = true; });
        for (double fraction : {0.25, 0.5, 0.99}) {
            SCOPED_TRACE(fraction);
            advanceTo(fraction * c.duration);
            double p = changeProgress(fraction);
            auto shown = player->view()->layer()->presentation();
            // Turned a quarter or plain, the player is whole when it starts shrinking.
            EXPECT_NEAR(shown->transform().scale(), 1 - p, 1e-5);
            EXPECT_NEAR(shown->opacity(), 1 - p, 1e-5);
            EXPECT_NEAR(shown->position().x, startCentre.x + (cardCentre.x - startCentre.x) * p, 1e-3);
            EXPECT_NEAR(shown->position().y, startCentre.y + (cardCentre.y - startCentre.y) * p, 1e-3);
            if (snapshot) {
                // The way back from 2.8 to 1, passing 1.9 at p = 0.5.
                EXPECT_NEAR(snapshot->layer()->presentation()->transform().scale(), 2.8 - 1.8 * p, 1e-5);
            }
            EXPECT_FALSE(dismissed);
        }
        advancePast(c.duration);
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(host->presentedViewController(), nullptr);
        EXPECT_EQ(player->view()->superview(), nullptr);
        EXPECT_FALSE(delegate->animator->snapShot);
        if (snapshot) {
            EXPECT_EQ(snapshot->superview(), nullptr);
            EXPECT_TRUE(snapshot->transform().isIdentity());
        }
        EXPECT_EQ(player->view()->center(), cardCentre);
        // Scaled to nothing, and compared exactly. This end state stays on the view, which is why
        // a player is not presented twice.
        EXPECT_EQ(player->view()->transform().a, 0);
        EXPECT_EQ(player->view()->transform().d, 0);
        EXPECT_EQ(card->view()->window(), window) << "the source shows again";
    }
}

// The presenting code may let its animator go once it answered it: the zoom runs on and completes.
TEST_F(PlayerTransitionTest, AnAnimatorLetGoDuringTheZoomStillCompletesThePresentation) {
    bool presented = false;
    host->present(player, true, [&] { presented = true; });
    // Weak, so that the test itself does not keep the animator alive.
    std::weak_ptr<NUVVideoPlayerTransitionController> answered = delegate->animator;
    auto snapshot = delegate->animator->snapShot;
    // Replaces the delegate's reference. The old animator must be gone at once, which shows that
    // the running transition does not own it; the snapshot was fetched first because it is reached
    // through the animator.
    delegate->animator = std::make_shared<NUVVideoPlayerTransitionController>();
    EXPECT_TRUE(answered.expired());
    ASSERT_TRUE(snapshot);
    advance(0.5);
    EXPECT_NEAR(snapshot->layer()->presentation()->transform().scale(), 2.8, 1e-5);
    // Brings the total to 1.0001 s, just past the default duration of one second.
    advance(0.5001);
    EXPECT_TRUE(presented);
    EXPECT_EQ(snapshot->superview(), player->view()->superview());
}

// Held by the hand, the dismissal waits however long it is held; cancelled, the player stays over
// the snapshot; let go forwards, it completes over what is left.
TEST_F(PlayerTransitionTest, AnInteractiveDismissalWaitsWhileHeldAndACancelledOneKeepsThePlayerAndItsSnapshot) {
    host->present(player, true);
    driver->settle();
    auto snapshot = delegate->animator->snapShot;
    ASSERT_TRUE(snapshot);
    // Set before dismiss(), which is when the delegate is asked for it.
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    bool dismissed = false;
    player->dismiss(true, [&] { dismissed = true; });
    // 0.2 of the dismissal is 0.4 of the change, as changes take the first half; opacity is then 1
    // - 0.4 = 0.6.
    delegate->interaction->update(0.2);
    driver->runUntilIdle();
    // Five times the dismissal's length: if the clock still drove it, it would have completed.
    advance(5);
    EXPECT_NEAR(player->view()->layer()->presentation()->opacity(), 0.6, 1e-5) << "held at 0.2 of a second";
    EXPECT_FALSE(dismissed);
    delegate->interaction->cancel();
    driver->settle();
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(host->presentedViewController(), player);
    EXPECT_EQ(delegate->animator->snapShot, snapshot);
    EXPECT_EQ(snapshot->superview(), player->view()->superview()) << "still behind the player";
    EXPECT_EQ(player->view()->alpha(), 1);

    // The second attempt gets a fresh interaction in place of the cancelled one.
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    player->dismiss(true, [&] { dismissed = true; });
    // Past the halfway point the player has already faded out, so only the completion flag can
    // tell whether the dismissal is still held.
    delegate->interaction->update(0.7);
    driver->runUntilIdle();
    advance(3);
    EXPECT_FALSE(dismissed);
    delegate->interaction->finish();
    // From 0.7 there is 0.3 s left of the one second. After 0.29 s it must still be running; 0.02
    // s more makes 0.31 and ends it. The 3 s spent holding do not count.
    advance(0.29);
    EXPECT_FALSE(dismissed) << "what is left of the second";
    advance(0.02);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(snapshot->superview(), nullptr);
}

}  // namespace
}  // namespace playertransitiontest
