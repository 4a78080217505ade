// The interactivity player on the scripted engine and the test driver: its pages and dots, the
// orientations a chapter declares, closing with and without the learner's confirmation, and the
// zoom back to the host.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "tests/Zova/web/ui/InteractivityTestSupport.hpp"

namespace interactivitytest {

using platform::InterfaceOrientation;
using platform::PageViewController;
namespace Mask = platform::InterfaceOrientationMask;

// The tests get their players, chapter files and presentation from the base fixture; this class
// adds just a way to turn a page and wait until the turn has ended.
class InteractivityPlayerTest : public InteractivityTest {
protected:
    // A learner's turn as the pages' swipe makes it, run through on the clock. (The driver's swipe
    // over a chapter is taken by the web view's own scrolling.)
    struct Turns {
        // The turn runs on the clock of the running test, so the helper needs that fixture and
        // must not outlive it.
        InteractivityPlayerTest& test;
        // Returns false, with the clock untouched, when the player refuses the turn, so a refusal
        // at either end leaves the page on show as it was.
        bool swipePage(const std::shared_ptr<NUVHTMLInteractivityViewController>& pages, PageViewController::Direction direction) {
            if (!pages->turnPage(direction)) return false;
            // The extra 0.01 s carries the clock past the end of the turn, so the index and the
            // dots are read after the turn has finished.
            test.advance(PageViewController::TurnDuration + 0.01);
            return true;
        }
        // A fixed text that the assertions stream when a turn is refused; it holds no state of the
        // turn.
        std::string lastFailure() const { return "no turn"; }
    };
};

// Walks the whole list both ways for one, two and three chapters. With three, the index goes 0, 1,
// 2, the next forward turn is refused, and two reverse turns lead back to 0.
TEST_F(InteractivityPlayerTest, PagesTurnBetweenTheChaptersOnlyAndAreNewEachTime) {
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(count) + " chapters");
        auto paths = chapterFiles(count);
        present(makePlayer(paths));
        ASSERT_TRUE(visiblePage());
        EXPECT_EQ(visiblePage()->chapterIndex(), 0);
        EXPECT_EQ(visiblePage()->chapterPath(), paths[0]);
        EXPECT_EQ(player->currentPage(), 0);
        // The dots are missing with a single chapter, so the code below may use the page control
        // only inside the forward loop, which does not run when the count is 1.
        if (count == 1) {
            EXPECT_FALSE(player->pageControl()) << "one chapter has no dots";
        } else {
            ASSERT_TRUE(player->pageControl());
            EXPECT_EQ(player->pageControl()->numberOfPages(), count);
            EXPECT_EQ(player->pageControl()->superview(), player->view());
        }
        Turns pages(*this);
        EXPECT_FALSE(pages.swipePage(player, PageViewController::Direction::Reverse)) << "nothing before the first";
        // Keeping a strong reference to the first page holds its address in use, so the inequality
        // after the way back proves a new object and not a reused address.
        auto first = visiblePage();
        for (int i = 1; i < count; ++i) {
            ASSERT_TRUE(pages.swipePage(player, PageViewController::Direction::Forward)) << pages.lastFailure();
            ASSERT_TRUE(visiblePage());
            EXPECT_EQ(visiblePage()->chapterIndex(), i);
            EXPECT_EQ(visiblePage()->chapterPath(), paths[std::size_t(i)]);
            EXPECT_EQ(player->currentPage(), i);
            EXPECT_EQ(player->pageControl()->currentPage(), i);
        }
        EXPECT_FALSE(pages.swipePage(player, PageViewController::Direction::Forward)) << "nothing after the last";
        if (count > 1) {
            // One reverse turn fewer than there are chapters: with three, i is 2 and then 1, which
            // ends on chapter 0.
            for (int i = count - 1; i > 0; --i) ASSERT_TRUE(pages.swipePage(player, PageViewController::Direction::Reverse));
            EXPECT_EQ(visiblePage()->chapterIndex(), 0);
            EXPECT_NE(visiblePage(), first) << "pages are made anew, never cached";
        }
        // The player is taken down without animation before the next count, so each pass presents
        // on a free host.
        player->presentingViewController()->dismiss(false);
        advance(1);
    }
}

// The player believes the page on show, not the turn: a turn the learner let go of half-way
// leaves the page it started from, and the index and dots say so.
TEST_F(InteractivityPlayerTest, AnAbandonedTurnLeavesTheIndexOnTheVisiblePage) {
    // Three chapters leave a page on both sides of the middle one, so a wrong index of 0 or 2
    // would be told apart from the right 1.
    present(makePlayer(chapterFiles(3)));
    Turns pages(*this);
    ASSERT_TRUE(pages.swipePage(player, PageViewController::Direction::Forward)) << pages.lastFailure();
    auto shown = visiblePage();
    ASSERT_EQ(shown->chapterIndex(), 1);
    // The page after was offered and the turn undone: the page before it is the "previous" one.
    auto offered = player->pageAfter(*player, *shown);
    ASSERT_TRUE(offered);
    // The two delegate calls are made by hand in the order of a real turn: the offered page is
    // announced, then the animation ends with false as its last argument, for a turn not
    // completed. Taking the index from the announced page would give 2.
    player->pageViewControllerWillTransition(*player, {offered});
    player->pageViewControllerDidFinishAnimating(*player, true, {shown}, false);
    EXPECT_EQ(player->currentPage(), 1);
    EXPECT_EQ(player->pageControl()->currentPage(), 1);
}

TEST_F(InteractivityPlayerTest, ADroppedPageStopsItsChapterAndItsWebViewLeaves) {
    present(makePlayer(chapterFiles(2)));
    // Held weakly, because a strong reference here would keep the page alive and the check that it
    // has gone could not pass.
    std::weak_ptr<NUVHTMLInteractivityChapterViewController> first = visiblePage();
    // Held strongly, so that the web view outlives its page and its loads, superview and delegate
    // can still be inspected after the turn.
    auto web = visiblePage()->webView();
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->superview());
    ASSERT_EQ(engine().page(*web)->loads.size(), 1u);
    EXPECT_EQ(engine().page(*web)->loads[0].file, platform::URL::fileURL(folder + "/chapter1.html"));
    Turns pages(*this);
    ASSERT_TRUE(pages.swipePage(player, PageViewController::Direction::Forward));
    // Lets pending work finish after the turn, so the release of the old page is complete before
    // it is checked.
    driver->runUntilIdle();
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(web->superview());
    const auto& loads = engine().page(*web)->loads;
    // The first load is the chapter's file and the second is an empty document put in its place,
    // which ends whatever the chapter was still running.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].kind, platform::ScriptedWebEngine::Load::Kind::HTML);
    EXPECT_EQ(loads[1].html, "<html/>");
    EXPECT_FALSE(loads[1].baseURL);
    EXPECT_FALSE(web->navigationDelegate()) << "the gone page answers no more questions";
}

TEST_F(InteractivityPlayerTest, TheFirstChapterDeclaresItsOrientations) {
    struct Case {
        // Names the case in the trace; the expected mask belongs to the first chapter alone.
        const char* what;
        std::optional<std::string> firstChapter;  // none: no such file
        unsigned mask;
    } cases[] = {
        {"no declaration", "<html><head><title>x</title></head></html>", Mask::Landscape},
        {"portrait", R"(<meta name="zova-orientation" content="portrait">)", Mask::Portrait},
        {"portrait and landscape", R"(<meta name="zova-orientation" content="portrait, landscape">)", Mask::All},
        {"blanks and case", R"(<META content=" Landscape ,PORTRAIT " NAME='Zova-Orientation'/>)", Mask::All},
        {"two declarations together", R"(<meta name="zova-orientation" content="portrait"><meta name=zova-orientation content=landscape>)",
         Mask::All},
        {"landscape", R"(<meta name="zova-orientation" content="landscape">)", Mask::Landscape},
        {"an unknown word", R"(<meta name="zova-orientation" content="sideways">)", Mask::Landscape},
        {"another meta's content", R"(<meta name="viewport" content="portrait">)", Mask::Landscape},
        {"a meta-like tag", R"(<metadata name="zova-orientation" content="portrait">)", Mask::Landscape},
        {"an unclosed tag", R"(<meta name="zova-orientation" content="portrait")", Mask::Landscape},
        {"no file", std::nullopt, Mask::Landscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = folder + "/first.html";
        (void)platform::FileManager::defaultManager().removeItem(path);
        // The same path serves all the cases, so the file of the case before is removed first;
        // without that, the case with no file would read an old declaration.
        if (c.firstChapter) chapterFile("first.html", *c.firstChapter);
        // The second chapter declares portrait in all the cases. If it were read too, the cases
        // that expect landscape would get portrait into their mask and fail.
        auto made = makePlayer({path, chapterFile("second.html", R"(<meta name="zova-orientation" content="portrait">)")});
        EXPECT_EQ(made->supportedOrientationsMask(), c.mask);
        EXPECT_EQ(made->supportedInterfaceOrientations(), c.mask);
    }
}

// A mask of zero allows no orientation at all, so by the time the player is shown it has been
// replaced with landscape left.
TEST_F(InteractivityPlayerTest, AnUnconfiguredPlayerPlaysInLandscapeLeft) {
    auto made = makePlayer(chapterFiles(1));
    // Set after the player is made and before it is presented, so that the zero replaces whatever
    // the chapters gave.
    made->setSupportedOrientationsMask(0);
    present(made);
    EXPECT_EQ(player->supportedOrientationsMask(), Mask::LandscapeLeft);
}

TEST_F(InteractivityPlayerTest, ThePreferredOrientationFollowsTheMaskAndOnATabletTheScene) {
    auto made = makePlayer(chapterFiles(1));
    // On a phone only a mask of exactly portrait prefers portrait. Portrait with upside down, or
    // all orientations, still prefers landscape left although portrait is allowed.
    for (unsigned mask : {Mask::Portrait, Mask::Landscape, Mask::All, Mask::LandscapeLeft, Mask::Portrait | Mask::PortraitUpsideDown}) {
        SCOPED_TRACE("phone, mask " + std::to_string(mask));
        made->setSupportedOrientationsMask(mask);
        EXPECT_EQ(made->preferredInterfaceOrientationForPresentation(),
                  mask == Mask::Portrait ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeLeft);
    }
    // The phone masks are checked first, as the same player answers by the tablet's rule from here
    // on.
    useTablet();
    struct Case {
        InterfaceOrientation scene;
        unsigned mask;
        InterfaceOrientation preferred;
    } cases[] = {
        {InterfaceOrientation::Portrait, Mask::Portrait, InterfaceOrientation::Portrait},
        {InterfaceOrientation::Portrait, Mask::All, InterfaceOrientation::LandscapeLeft},
        {InterfaceOrientation::PortraitUpsideDown, Mask::Landscape, InterfaceOrientation::LandscapeLeft},
        {InterfaceOrientation::LandscapeRight, Mask::Landscape, InterfaceOrientation::LandscapeRight},
        {InterfaceOrientation::LandscapeRight, Mask::Portrait, InterfaceOrientation::Portrait},
        {InterfaceOrientation::LandscapeLeft, Mask::All, InterfaceOrientation::LandscapeLeft},
    };
    // A landscape scene is kept when the mask allows it, so landscape right stays landscape right.
    // A portrait scene is not kept under the full mask, which gives landscape left, and a portrait
    // mask gives portrait even in a landscape scene.
    for (const auto& c : cases) {
        SCOPED_TRACE("tablet, scene " + std::to_string(int(c.scene)) + ", mask " + std::to_string(c.mask));
        app->setInterfaceOrientation(c.scene);
        made->setSupportedOrientationsMask(c.mask);
        EXPECT_EQ(made->preferredInterfaceOrientationForPresentation(), c.preferred);
    }
}

// The close button asks the chapter on show; only a true answer asks the learner.
TEST_F(InteractivityPlayerTest, TheCloseButtonAsksTheChapterAndOnlyTrueAsksTheLearner) {
    // An answer is a result and an error, in that order. The number 1 and the text "true" are
    // there to show that a value is not converted: it has to be a boolean.
    struct Case {
        const char* what;
        bool tablet;
        platform::ScriptedWebEngine::Answer answer;
        bool asks;
    } cases[] = {
        {"true on a phone", false, {platform::Value(true), std::nullopt}, true},
        {"true on a tablet", true, {platform::Value(true), std::nullopt}, true},
        {"false", false, {platform::Value(false), std::nullopt}, false},
        {"no such function", false, {std::nullopt, platform::Error{"ScriptErrorDomain", 4, {}}}, false},
        {"a number", false, {platform::Value(1), std::nullopt}, false},
        {"a text", false, {platform::Value("true"), std::nullopt}, false},
        {"no result", false, {std::nullopt, std::nullopt}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing in this loop sets the phone back, so the phone case that expects an action sheet
        // has to come before the tablet case.
        if (c.tablet) useTablet();
        std::vector<std::string> asked;
        // Records all the scripts that are run and gives the case's answer to the confirmation
        // script alone; other scripts get neither a result nor an error.
        engine().setResponder([&](const std::string& script) {
            asked.push_back(script);
            return script == NUVHTMLInteractivityViewController::ConfirmDismissalScript ? c.answer
                                                                                       : platform::ScriptedWebEngine::Answer{};
        });
        present(makePlayer(chapterFiles(2)));
        auto web = visiblePage()->webView();
        ASSERT_TRUE(driver->tap(player->closeButton()));
        advance(1);
        // The script is compared as literal text, since chapters define a function of this name
        // and a changed constant would no longer reach it. The list also shows that the chapter is
        // asked once.
        EXPECT_EQ(asked, std::vector<std::string>{"shouldConfirmInteractivityDismissal()"});
        // The cast gives null both when nothing is presented and when what is presented is no
        // alert.
        auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(player->presentedViewController());
        if (!c.asks) {
            EXPECT_FALSE(alert);
            EXPECT_FALSE(playerShown()) << "closed at once";
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), std::optional<std::string>("Close this activity? Your progress in it may be lost."));
        EXPECT_EQ(alert->preferredStyle(),
                  c.tablet ? platform::AlertDialog::Style::Alert : platform::AlertDialog::Style::ActionSheet);
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(alert->actions()[0]->style(), platform::AlertDialogAction::Style::Default);
        EXPECT_EQ(alert->actions()[1]->title(), "Cancel");
        EXPECT_EQ(alert->actions()[1]->style(), platform::AlertDialogAction::Style::Cancel);
        ASSERT_TRUE(alert->chooseAction(alert->actions()[1]));
        advance(1);
        EXPECT_TRUE(playerShown()) << "Cancel keeps the player";
        // This entry is given the decision and the text, so the chapter is not needed for it; the
        // text passed in replaces the default message.
        player->closeInteractivityWithConfirmation(true, std::string("Leave the quiz?"));
        advance(1);
        alert = std::dynamic_pointer_cast<platform::AlertDialog>(player->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), std::optional<std::string>("Leave the quiz?"));
        ASSERT_TRUE(alert->chooseAction(alert->actions()[0]));
        // The alert leaves, then the chapter fades.
        advance(1);
        advance(1);
        EXPECT_FALSE(playerShown()) << "OK closes";
    }
}

// The question to the chapter is answered later, so the player can be gone by then. The answer
// here is true, the one that would otherwise bring up the alert.
TEST_F(InteractivityPlayerTest, AnAnswerForAPlayerAlreadyGoneDoesNothing) {
    bool answered = false;
    engine().setResponder([&](const std::string&) {
        answered = true;
        return platform::ScriptedWebEngine::Answer{platform::Value(true), std::nullopt};
    });
    present(makePlayer(chapterFiles(1)));
    // Held to the end of the test, so the web view outlives the player that asked.
    auto web = visiblePage()->webView();
    player->closeInteractivity();
    // Dismissed before the clock moves on, between the question and the handling of its answer.
    player->presentingViewController()->dismiss(false);
    std::weak_ptr<NUVHTMLInteractivityViewController> gone = player;
    // The fixture's own reference has to go too, or the player would live on and the case would
    // not arise.
    player.reset();
    advance(1);
    EXPECT_TRUE(gone.expired());
    // Shows that the script did run, so the missing alert is not simply due to a missing answer.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(navigation->presentedViewController()) << "no alert from a gone player";
}

TEST_F(InteractivityPlayerTest, WithoutChaptersThereIsNoPageAndCloseEndsAtOnce) {
    present(makePlayer({}));
    EXPECT_TRUE(player->viewControllers().empty());
    EXPECT_FALSE(player->pageControl());
    // With no chapter there is no page to put the question to, so the tap leads straight to
    // closing.
    ASSERT_TRUE(driver->tap(player->closeButton()));
    advance(0.6);
    EXPECT_FALSE(playerShown());
}

// Opened from a page with the zoom: the chapter and the button fade over 0.5 s, the player goes
// without animation, then the host's snapshot shrinks back over 0.3 s and leaves.
TEST_F(InteractivityPlayerTest, AZoomedPlayerFadesThenTheHostsSnapshotShrinksAndLeaves) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        if (tablet) useTablet();
        auto made = makePlayer(chapterFiles(2));
        made->setZoom(true);
        // Stands in for the snapshot that a launch leaves enlarged as the host's last subview,
        // which is where the player looks for it on closing.
        auto snapshot = std::make_shared<platform::View>();
        snapshot->setFrame(host->view()->bounds());
        host->view()->addSubview(snapshot);
        snapshot->setTransform(platform::AffineTransform::makeScale(2.8, 2.8));
        present(made);
        std::vector<platform::Object*> asked;
        // The observer writes to a list local to this pass, so it must be removed before the pass
        // ends.
        platform::ViewController::dismissCapture().observe("", [&](platform::Object& who, bool) { asked.push_back(&who); });
        // Keeps the web view alive after its player is dismissed, since its alpha is read then.
        auto web = visiblePage()->webView();
        player->closeInteractivityWithConfirmation(false, std::nullopt);
        // Half of the 0.5 s fade. The bounds are wide because just being part-way matters, not the
        // exact curve.
        advance(0.25);
        EXPECT_GT(web->layer()->presentation()->opacity(), 0.05);
        EXPECT_LT(web->layer()->presentation()->opacity(), 0.95);
        EXPECT_TRUE(playerShown());
        // Brings the total to 0.51 s, just past the fade, when the player must be gone and the
        // snapshot still in place.
        advance(0.26);
        EXPECT_DOUBLE_EQ(web->alpha(), 0);
        EXPECT_DOUBLE_EQ(player->closeButton()->alpha(), 0);
        EXPECT_FALSE(playerShown()) << "dismissed without animation once faded";
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), tablet ? static_cast<platform::Object*>(host.get())
                                        : static_cast<platform::Object*>(navigation.get()))
            << "the host's navigation controller on a phone, the host on a tablet";
        // Drops the observer once the first dismissal has been checked, before the list it writes
        // to goes out of scope.
        platform::CaptureHooks::shared().reset();
        EXPECT_EQ(snapshot->superview(), host->view());
        // About half of the 0.3 s shrink; the 0.2 s that follow bring it to about 0.35 s, past its
        // end.
        advance(0.15);
        EXPECT_EQ(snapshot->superview(), host->view()) << "still shrinking";
        advance(0.2);
        EXPECT_FALSE(snapshot->superview());
        EXPECT_TRUE(snapshot->transform().isIdentity());
    }
}

TEST_F(InteractivityPlayerTest, ADirectlyOpenedPlayerLeavesWithTheSlideAndTouchesNoSnapshot) {
    auto made = makePlayer(chapterFiles(1));
    made->setLaunchedDirectly(true);
    // An ordinary view in the place where a snapshot would be. Closing that took the host's last
    // subview without regard to how the player was opened would remove it.
    auto last = std::make_shared<platform::View>();
    host->view()->addSubview(last);
    present(made);
    auto web = visiblePage()->webView();
    player->dismiss();
    // Early enough to fall within the 0.5 s that a fade would take.
    advance(0.1);
    EXPECT_DOUBLE_EQ(web->alpha(), 1) << "no fade";
    advance(1);
    EXPECT_FALSE(playerShown());
    EXPECT_EQ(last->superview(), host->view());
}

}  // namespace interactivitytest
