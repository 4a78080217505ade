/*
 * Turns pages by simulated strokes and by code, and checks who is asked, who is told and in what
 * order. The data source, the delegate and the three screens write into one log, so the order
 * between them can be compared as a single list. A test calls show to put page One in the window
 * with the log empty, then swipes or sets pages and moves time on until the turn ends. The data
 * source decides whether a neighbour exists, and a null answer means that no turn starts. Other
 * tests cover a page's own scroll view competing for the stroke, and an observer that replaces the
 * data source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContainerLoggingScreen.hpp"
#include "Platform/ui/testing/ContainerDriver.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Platform/ui/controllers/PageViewController.hpp"
#include "Platform/ui/controllers/PageViewControllerDataSource.hpp"
#include "Platform/ui/controllers/PageViewControllerDelegate.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/gestures/SwipeGesture.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "UITestFixture.hpp"

namespace ui_pageviewcontrollertest {

using namespace platform;
using zovatest::ContainerLoggingScreen;
using Direction = PageViewController::Direction;

// Pages in a row; it logs what it is asked.
class Pages : public PageViewControllerDataSource {
public:
    // The log is held by reference and has to outlive this object. With counts false both
    // indicator questions go unanswered, so tests that need the page dots pass true.
    Pages(std::vector<std::shared_ptr<ViewController>> pages, std::vector<std::string>& log, bool counts)
        : pages_(std::move(pages)), log_(log), counts_(counts) {}
    std::shared_ptr<ViewController> pageBefore(PageViewController&, ViewController& page) override {
        log_.push_back("before " + page.title());
        auto at = indexOf(page);
        // The index is unsigned, so it is tested before one is taken off; at page 0 the
        // subtraction would wrap round to a huge number.
        return at > 0 ? pages_[at - 1] : nullptr;
    }
    std::shared_ptr<ViewController> pageAfter(PageViewController&, ViewController& page) override {
        log_.push_back("after " + page.title());
        auto at = indexOf(page);
        // Adding to the index instead of subtracting from the size also holds for an empty list.
        // With three pages, Three is at 2, and 3 < 3 fails, so nothing follows it.
        return at + 1 < pages_.size() ? pages_[at + 1] : nullptr;
    }
    std::optional<int> presentationCount(PageViewController&) override {
        return counts_ ? std::optional<int>(int(pages_.size())) : std::nullopt;
    }
    std::optional<int> presentationIndex(PageViewController& pages) override {
        // The emptiness test has to come before front(), which must not be called on an empty
        // vector.
        if (!counts_ || pages.viewControllers().empty()) return std::nullopt;
        return int(indexOf(*pages.viewControllers().front()));
    }

private:
    // Compares addresses, not titles, so two pages with the same title stay distinct. A page that
    // is not in the list gives the list's size.
    std::size_t indexOf(const ViewController& page) const {
        return std::size_t(std::find_if(pages_.begin(), pages_.end(), [&](auto& p) { return p.get() == &page; }) -
                           pages_.begin());
    }
    std::vector<std::shared_ptr<ViewController>> pages_;
    std::vector<std::string>& log_;
    bool counts_;
};

// Passes every question on, counting them.
class Wrapper : public PageViewControllerDataSource {
public:
    // The inner source must not be null, because the questions are passed to it without a check.
    explicit Wrapper(std::shared_ptr<PageViewControllerDataSource> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<ViewController> pageBefore(PageViewController& p, ViewController& page) override {
        ++asked;
        return inner_->pageBefore(p, page);
    }
    std::shared_ptr<ViewController> pageAfter(PageViewController& p, ViewController& page) override {
        ++asked;
        return inner_->pageAfter(p, page);
    }
    // Counts questions in both directions together.
    int asked = 0;

private:
    std::shared_ptr<PageViewControllerDataSource> inner_;
};

// Logs into the same list as the screens, which shows where the delegate's calls fall among the
// appearance calls. Both methods read the front of the vectors they get, so these must not be
// empty.
class Delegate : public PageViewControllerDelegate {
public:
    explicit Delegate(std::vector<std::string>& log) : log_(log) {}
    void pageViewControllerWillTransition(PageViewController&, const std::vector<std::shared_ptr<ViewController>>& pending) override {
        log_.push_back("will-transition " + pending.front()->title());
    }
    // A flag adds its word only when true, so a missing "finished" or "completed" in a line means
    // false.
    void pageViewControllerDidFinishAnimating(PageViewController&, bool finished,
                                              const std::vector<std::shared_ptr<ViewController>>& previous,
                                              bool completed) override {
        log_.push_back(std::string("did-finish") + (finished ? " finished" : "") + " previous=" +
                       previous.front()->title() + (completed ? " completed" : ""));
    }

private:
    std::vector<std::string>& log_;
};

class PageViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Built over the fixture's driver, so the base set-up comes first.
        containers = std::make_unique<ContainerDriver>(*driver);
    }
    // Not part of SetUp, because a test may have to choose the indicator, install an observer or
    // swap in a new page controller beforehand. The data source goes in before the first page is
    // set, and the log is cleared last to drop the lines of that first appearance.
    void show(bool counts) {
        source = std::make_shared<Pages>(std::vector<std::shared_ptr<ViewController>>{one, two, three}, log, counts);
        pages->setDataSource(source);
        pages->setDelegate(delegate);
        // Without animation no turn is left running when the test begins.
        pages->setViewControllers({one}, Direction::Forward, false);
        window->setRootViewController(pages);
        driver->runUntilIdle();
        log.clear();
    }
    std::vector<std::string> log;
    std::shared_ptr<ContainerLoggingScreen> one = std::make_shared<ContainerLoggingScreen>("One", log);
    std::shared_ptr<ContainerLoggingScreen> two = std::make_shared<ContainerLoggingScreen>("Two", log);
    std::shared_ptr<ContainerLoggingScreen> three = std::make_shared<ContainerLoggingScreen>("Three", log);
    std::shared_ptr<PageViewController> pages = std::make_shared<PageViewController>();
    std::shared_ptr<Pages> source;
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>(log);
    std::unique_ptr<ContainerDriver> containers;
};

TEST_F(PageViewControllerTest, ASwipeAsksForThePageAfterAndEndsWithDidFinishAnimatingCompleted) {
    show(false);
    EXPECT_EQ(one->appearance(), ViewController::Appearance::Appeared);
    // This plain swipe returns while the turn is still running, so the calls made at its start can
    // be checked apart from those at its end.
    ASSERT_TRUE(driver->swipe(pages->view(), TestDriver::SwipeDirection::Left));
    EXPECT_TRUE(pages->isTransitioning());
    // The neighbour is asked for first, since without one there is nothing to announce. The
    // delegate hears next, before either screen is told of the move.
    EXPECT_EQ(log, (std::vector<std::string>{"after One", "will-transition Two", "Two willMoveToParent",
                                             "One willMoveToParent(none)", "One viewWillDisappear",
                                             "Two viewWillAppear"}));
    log.clear();
    advance(PageViewController::TurnDuration);
    // The screens finish their appearance calls, then their parent calls, and the delegate comes
    // last, when the new page is fully in place.
    EXPECT_EQ(log, (std::vector<std::string>{"One viewDidDisappear", "Two viewDidAppear", "One didMoveToParent(none)",
                                             "Two didMoveToParent", "did-finish finished previous=One completed"}));
    EXPECT_EQ(pages->viewControllers().front(), two);
    EXPECT_EQ(two->view()->frame(), pages->view()->bounds());
    EXPECT_EQ(one->parent(), nullptr);

    ASSERT_TRUE(containers->swipePage(pages, Direction::Forward)) << containers->lastFailure();
    log.clear();
    // Three is now on show and pageAfter answers null, so the question is the one line logged: no
    // delegate call and no screen call.
    EXPECT_FALSE(containers->swipePage(pages, Direction::Forward)) << "no page after the last";
    EXPECT_EQ(log, (std::vector<std::string>{"after Three"}));
    log.clear();
    ASSERT_TRUE(containers->swipePage(pages, Direction::Reverse));
    EXPECT_EQ(log.front(), "before Three");
    EXPECT_EQ(pages->viewControllers().front(), two);
}

// A page filled by its own scroll view (a web page, a long text): a sideways stroke turns the page
// unless that scroll view can itself go sideways or hands its pan to a delegate of its own (a
// list's row actions); an up or down stroke always scrolls the page's content.
TEST_F(PageViewControllerTest, ASwipeOverAPagesScrollViewTurnsOnlyWhenItHasNothingToScrollSideways) {
    // Empty on purpose: having a delegate on the pan is what matters here, not what it answers.
    struct OwnPanDelegate : GestureRecognizerDelegate {};
    struct Case {
        const char* name;
        // A multiple of the page's width. Up to 1 there is nothing to scroll sideways; 3 leaves
        // two more widths to the right.
        double contentWidthFactor;
        bool ownPanDelegate;
        bool turns;
    };
    for (const Case& c : {Case{"tall content", 1, false, true}, Case{"narrower than the page", 0.5, false, true},
                          Case{"wider than the page", 3, false, false}, Case{"pan with its own delegate", 1, true, false}}) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case, because the case before may have ended on page Two.
        // The three screens are used again.
        pages = std::make_shared<PageViewController>();
        show(false);
        auto bounds = one->view()->bounds();
        auto scroll = std::make_shared<ScrollView>(bounds);
        // Three times the page's height in each case, so an up stroke always has somewhere to go.
        scroll->setContentSize({bounds.width() * c.contentWidthFactor, bounds.height() * 3});
        one->view()->addSubview(scroll);
        auto panDelegate = std::make_shared<OwnPanDelegate>();
        if (c.ownPanDelegate) scroll->panGestureRecognizer()->setDelegate(panDelegate);
        driver->runUntilIdle();

        EXPECT_EQ(containers->swipePage(pages, Direction::Forward), c.turns) << containers->lastFailure();
        EXPECT_EQ(pages->viewControllers().front(), c.turns ? two : one);
        // After a turn page One is no longer on show, so the up stroke below is tried just in the
        // cases that stayed.
        if (c.turns) continue;
        // The case with its own pan delegate has a factor of 1 and cannot move sideways, so its
        // offset is not checked.
        if (c.contentWidthFactor > 1) {
            EXPECT_GT(scroll->contentOffset().x, 0) << "the content went sideways instead";
        }
        // Gives whatever the sideways stroke set moving time to come to rest before the next
        // stroke.
        advance(5);
        ASSERT_TRUE(driver->swipe(scroll, TestDriver::SwipeDirection::Up));
        EXPECT_GT(scroll->contentOffset().y, 0) << "up and down stays the content's";
        EXPECT_EQ(pages->viewControllers().front(), one);
        EXPECT_FALSE(pages->isTransitioning());
    }
}

// A stroke let go of before it is a swipe turns nothing, even over a page's scroll view that would
// give the stroke to the pages, and the indicator stays on the page on show.
TEST_F(PageViewControllerTest, AStrokeLetGoHalfWayTurnsNoPage) {
    show(true);
    auto bounds = one->view()->bounds();
    auto scroll = std::make_shared<ScrollView>(bounds);
    scroll->setContentSize({bounds.width(), bounds.height() * 3});
    one->view()->addSubview(scroll);
    driver->runUntilIdle();
    // The stroke is given in window coordinates, so the page's middle is converted first.
    auto centre = pages->view()->convertPointToWindow({bounds.width() / 2, bounds.height() / 2});
    // Half the swipe distance, to the left and then to the right. The left stroke is the telling
    // one, as Two lies that way, while nothing comes before One.
    for (double dx : {-SwipeGesture::MinimumDistance / 2, SwipeGesture::MinimumDistance / 2}) {
        driver->pan(centre, {centre.x + dx, centre.y}, 10);
        // Longer than a whole turn, so a turn started by mistake would have ended and changed the
        // page by now.
        advance(PageViewController::TurnDuration + 1);
        EXPECT_FALSE(pages->isTransitioning());
        EXPECT_EQ(pages->viewControllers().front(), one);
        ASSERT_TRUE(pages->pageIndicator());
        EXPECT_EQ(pages->pageIndicator()->currentPage(), 0);
        EXPECT_EQ(scroll->contentOffset().x, 0) << "the content came back";
    }
    // The log is not cleared between the strokes, so this covers both of them.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](auto& line) { return line.rfind("will-transition", 0) == 0; }));
}

TEST_F(PageViewControllerTest, AWrappingObserverIsAskedWhileTheGetterAnswersTheAppsOwn) {
    std::shared_ptr<Wrapper> wrapper;
    // The observer gets the data source by reference and can put another in its place. It has to
    // be in place before show, which is where the data source is set.
    PageViewController::dataSourceCapture().observe("", [&](Object&, std::shared_ptr<PageViewControllerDataSource>& d) {
        wrapper = std::make_shared<Wrapper>(d);
        d = wrapper;
    });
    show(false);
    EXPECT_EQ(pages->dataSource(), source) << "the getter answers the app's own";
    ASSERT_TRUE(containers->swipePage(pages, Direction::Forward));
    // A forward swipe asks for the page after and not for the one before, hence one question.
    EXPECT_EQ(wrapper->asked, 1);
    EXPECT_EQ(log.front(), "after One") << "the wrapper passed the question on";

    // The reset removes the observer, but the source has to be set again for the pages to stop
    // asking the wrapper. The swipe then goes from Two to Three with the wrapper's count still at
    // 1.
    CaptureHooks::shared().reset();
    pages->setDataSource(source);
    ASSERT_TRUE(containers->swipePage(pages, Direction::Forward));
    EXPECT_EQ(wrapper->asked, 1) << "with no observer nothing is wrapped";
}

TEST_F(PageViewControllerTest, TurnsInCodeCompleteOnceAfterTheSlideAndTheIndicatorFollows) {
    show(true);
    ASSERT_NE(pages->pageIndicator(), nullptr);
    EXPECT_EQ(pages->pageIndicator()->numberOfPages(), 3);
    // The description counts pages from 1, while currentPage counts from 0: the third page reads
    // as 2 further down.
    EXPECT_NE(describe(*window).find("Pages page=1/3"), std::string::npos) << describe(*window);

    std::vector<bool> completions;
    // Goes straight from One to Three; the completion must wait until the slide has ended.
    pages->setViewControllers({three}, Direction::Forward, true, [&](bool finished) { completions.push_back(finished); });
    advance(PageViewController::TurnDuration / 2);
    EXPECT_TRUE(completions.empty());
    EXPECT_GT(three->view()->layer()->presentation()->position().x, pages->view()->bounds().midX()) << "sliding in from the right";
    // A call made during a turn is dropped, not queued. Its completion runs at once with false,
    // ahead of the first call's, and Two is never shown.
    pages->setViewControllers({two}, Direction::Reverse, false, [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(completions, (std::vector<bool>{false})) << "refused while a turn runs";
    // Half a turn has already passed, so this goes beyond the end and the first completion adds
    // its true.
    advance(PageViewController::TurnDuration);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    // Index 2 is Three, which shows that the refused call did not move the indicator either.
    EXPECT_EQ(pages->pageIndicator()->currentPage(), 2);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](auto& l) { return l.rfind("did-finish", 0) == 0; }))
        << "a turn in code tells the delegate nothing";
}

}  // namespace ui_pageviewcontrollertest
