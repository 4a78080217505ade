/*
 * Exercises scrolling from the first drag to rest: offsets, projected targets, delegate callbacks,
 * paging, insets, bouncing and the pixels of the scroll indicators. A test puts a view in the
 * fixture's window, moves it through the driver or by calling beginDragging, dragTo and
 * endDragging in that order, and then steps the clock with advance(). Nothing decelerates or
 * springs back until the clock is advanced, so checks made right after a release see the movement
 * still under way. Two subclasses defined here show that layout and the offset setter can be
 * overridden without breaking a drag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"
#include "UITestFixture.hpp"

namespace ui_scrollviewtest {

using namespace platform;

// Writes down each callback; a target rewrite when asked.
class RecordingDelegate : public ScrollViewDelegate {
public:
    // Holds the callbacks in the order they arrive. Plain scroll callbacks are counted in scrolls
    // instead, so that comparing the whole list does not depend on how many steps a movement
    // takes.
    std::vector<std::string> calls;
    // The target as the scroll view proposed it, stored before any rewrite. It stays empty until a
    // drag has ended, so tests assert on it before reading it.
    std::optional<Point> offeredTarget;
    std::optional<Point> rewriteTo;
    Point velocity;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    // The target is passed by reference, so assigning to it tells the scroll view where to stop.
    void scrollViewWillEndDragging(ScrollView&, Point v, Point& target) override {
        calls.push_back("willEndDragging");
        velocity = v;
        offeredTarget = target;
        if (rewriteTo) target = *rewriteTo;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        // The flag becomes part of the recorded text, so one comparison checks both the order and
        // whether a deceleration follows.
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

class ScrollViewTest : public UITest {
protected:
    // Makes a plain scroll view, 300 x 400 points, 100 below the window's top. It takes whichever
    // delegate the fixture holds at the time of the call, so a test that wants a fresh recorder
    // must replace the member first.
    std::shared_ptr<ScrollView> list(Size content) {
        auto view = std::make_shared<ScrollView>(Rect{0, 100, 300, 400});
        view->setContentSize(content);
        window->addSubview(view);
        view->setDelegate(delegate);
        driver->runUntilIdle();
        return view;
    }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ScrollViewTest, AnOffsetObserverHearsEachChangeUntilItsTokenGoes) {
    auto view = list({300, 2000});
    std::vector<Point> heard;
    // The token carries the subscription: resetting it further down ends the reports, though the
    // view goes on scrolling.
    auto token = view->observeContentOffset([&](Point offset) { heard.push_back(offset); });
    driver->scroll(view, {0, 120});
    driver->scroll(view, {0, 120});
    view->setContentOffset({0, 300}, true);
    // Half the duration lands the offset between 120 and 300, and the next, full duration carries
    // the clock past the end. That gives at least three reports in all.
    advance(ScrollView::ScrollAnimationDuration / 2);
    advance(ScrollView::ScrollAnimationDuration);
    ASSERT_GE(heard.size(), 3u) << "the start, a step of the animation and its end";
    EXPECT_EQ(heard.front(), (Point{0, 120}));
    // The second scroll to 120 changed nothing and so was not reported. If it had been, this entry
    // would be 120 again and not a step of the animation.
    EXPECT_GT(heard[1].y, 120);
    EXPECT_LT(heard[1].y, 300);
    EXPECT_EQ(heard.back(), (Point{0, 300}));
    // Scrolls made through the driver's scroll() leave no drag callbacks, so the animated change
    // accounts for the only entry.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didEndScrollingAnimation"}));
    EXPECT_NE(describe(*view).find("offset=(0,300) content=300x2000"), std::string::npos) << describe(*view);
    std::size_t count = heard.size();
    token.reset();
    driver->scroll(view, {0, 10});
    EXPECT_EQ(heard.size(), count);
    EXPECT_EQ(view->bounds().origin, (Point{0, 10})) << "the offset is the bounds' origin";
}

TEST_F(ScrollViewTest, ADragProjectsItsTargetAndTheDelegatesRewriteIsWhereItComesToRest) {
    struct Case {
        const char* name;
        double rate;
        std::optional<Point> rewrite;
    };
    const std::vector<Case> cases = {
        {"normal rate, the projection kept", ScrollView::DecelerationRateNormal, std::nullopt},
        {"fast rate, the projection kept", ScrollView::DecelerationRateFast, std::nullopt},
        {"the delegate moves the target", ScrollView::DecelerationRateNormal, Point{0, 640}},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, made before list() hands it to the view, so that the
        // callbacks and the offered target of the last case do not carry over.
        delegate = std::make_shared<RecordingDelegate>();
        delegate->rewriteTo = c.rewrite;
        auto view = list({300, 5000});
        view->setDecelerationRate(c.rate);
        int ended = 0;
        std::vector<std::string>* calls = &delegate->calls;
        // The closure refers to locals of this pass, the counter and the pointer to the recorder's
        // calls. The hooks are reset at the end of the pass, before those locals go.
        ScrollView::didEndDeceleratingCapture().observe("", [&](Object&) {
            ++ended;
            EXPECT_EQ(calls->back(), "didEndDecelerating") << "the hook hears it after the delegate";
        });
        driver->drag(view, {0, 100}, {0, 1.5});
        // The speed shrinks by the rate at each step, so the way still to go is the sum v·rate +
        // v·rate² + …, which is v·rate / (1 - rate). A rate of 0.99, for example, would carry a
        // speed of 1.5 on by 148.5 points, from 100 to 248.5.
        double projected = 100 + 1.5 * c.rate / (1 - c.rate);
        ASSERT_TRUE(delegate->offeredTarget) << c.name;
        EXPECT_NEAR(delegate->offeredTarget->y, projected, 1e-9) << c.name;
        EXPECT_EQ(delegate->velocity, (Point{0, 1.5}));
        EXPECT_TRUE(view->isDecelerating());
        // Where it should stop: the delegate's rewrite if the case has one, otherwise the
        // projection that was offered.
        Point rest = c.rewrite.value_or(*delegate->offeredTarget);
        advance(0.2);
        EXPECT_GT(view->contentOffset().y, 100) << c.name;
        EXPECT_LT(view->contentOffset().y, rest.y);
        EXPECT_EQ(ended, 0) << "not before the clock passes the end";
        advance(10);
        // The comparison is exact, so the last step has to land on the target itself and not
        // merely near it.
        EXPECT_EQ(view->contentOffset(), rest) << c.name;
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "willEndDragging",
                                                             "didEndDragging decelerate", "willBeginDecelerating",
                                                             "didEndDecelerating"}))
            << c.name;
        // Shows that the offset moved in many small steps and did not jump to the target.
        EXPECT_GT(delegate->scrolls, 10);
        view->removeFromSuperview();
        CaptureHooks::shared().reset();
    }
}

TEST_F(ScrollViewTest, TargetsStayInsideTheContentAndPagingSnapsToAPage) {
    auto view = list({300, 1000});
    // Without bouncing, the offset may not pass the end of the content, so the target is held
    // there however far the speed would carry it.
    view->setBounces(false);
    driver->drag(view, {0, 400}, {0, 5});
    EXPECT_EQ(delegate->offeredTarget->y, 600) << "the end of the content: 1000 - 400";
    advance(10);
    EXPECT_EQ(view->contentOffset().y, 600);

    // Five pages, each as wide as the view: 1500 / 300.
    auto pages = std::make_shared<ScrollView>(Rect{0, 0, 300, 200});
    pages->setContentSize({1500, 200});
    pages->setPagingEnabled(true);
    window->addSubview(pages);
    // A swipe to the left moves the content left, so the offset grows by one page width. A swipe
    // to the right takes it back.
    driver->swipePage(pages, TestDriver::SwipeDirection::Left);
    advance(10);
    EXPECT_EQ(pages->contentOffset(), (Point{300, 0}));
    driver->swipePage(pages, TestDriver::SwipeDirection::Left);
    advance(10);
    EXPECT_EQ(pages->contentOffset(), (Point{600, 0})) << "one page per swipe, however fast";
    driver->swipePage(pages, TestDriver::SwipeDirection::Right);
    advance(10);
    EXPECT_EQ(pages->contentOffset(), (Point{300, 0}));
    // A short, slow drag falls back to the page it started on.
    driver->drag(pages, {40, 0}, {0, 0});
    // drag() takes a distance, so this one went from 300 to 340. That is nearer to the page at 300
    // than to the one at 600, and with no speed it returns there.
    advance(10);
    EXPECT_EQ(pages->contentOffset(), (Point{300, 0}));
}

TEST_F(ScrollViewTest, TheAutomaticAdjustmentAddsTheSafeAreaAndNeverLeavesItOut) {
    auto view = std::make_shared<ScrollView>(window->bounds());
    view->setContentSize({375, 3000});
    view->setContentInset({10, 0, 0, 0});
    window->addSubview(view);
    // The window's safe area, 44 at the top and 34 at the bottom, is added to the view's own inset
    // and does not replace it. The resting offset at the top is then minus the sum, -54.
    EXPECT_EQ(view->adjustedContentInset(), (EdgeInsets{44 + 10, 0, 34, 0}));
    EXPECT_EQ(view->minimumContentOffset(), (Point{0, -54}));
    view->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    EXPECT_EQ(view->adjustedContentInset(), (EdgeInsets{10, 0, 0, 0}));
    // With the adjustment off, the bottom inset is 0 and the last offset is simply content minus
    // view height, 2188.
    EXPECT_EQ(view->maximumContentOffset(), (Point{0, 3000 - 812}));
}

// An endless strip: when the offset passes two thirds of the content it moves the offset and the
// tiles back by a third, so what is on screen does not move.
class EndlessStrip : public ScrollView {
public:
    // Thirty tiles of 100 points fill the 3000 points exactly, so tile n starts at n * 100 until
    // the first recentring.
    EndlessStrip() : ScrollView(Rect{0, 0, 300, 100}) {
        setContentSize({3000, 100});
        for (int i = 0; i < 30; ++i) {
            auto tile = std::make_shared<View>(Rect{i * 100.0, 0, 100, 100});
            addSubview(tile);
            tiles.push_back(tile);
        }
    }
    // Moving the offset from within layout can bring on another layout. It ends at the guard,
    // because the offset is then below 2000. Offset and tiles must shift by the same amount: going
    // from 2000 to 1000 takes a tile from 2100 to 1100, still 100 points from the left edge.
    void layoutSubviews() override {
        ScrollView::layoutSubviews();
        ++layouts;
        if (contentOffset().x < 2000) return;
        setContentOffset({contentOffset().x - 1000, 0});
        for (auto& tile : tiles) tile->setCenter({tile->center().x - 1000, tile->center().y});
    }
    std::vector<std::shared_ptr<View>> tiles;
    int layouts = 0;
};

TEST_F(ScrollViewTest, AViewThatRecentresInLayoutKeepsItsContentStillOnScreen) {
    auto strip = std::make_shared<EndlessStrip>();
    window->addSubview(strip);
    driver->runUntilIdle();
    auto tile = strip->tiles[21];
    driver->scroll(strip, {1900, 0});
    // Tile 21 starts at 2100 and the strip lies at the window's left edge, so at offset 1900 the
    // tile shows at 200.
    double expected = 2100 - 1900;
    EXPECT_EQ(tile->convertPointToWindow({0, 0}).x, expected);
    // The first step reaches 2000 and is moved back to 1000, the next two go to 1100 and 1200. The
    // tile passes through 100, 0 and -100 on screen, as if no recentring had happened.
    for (int step = 0; step < 3; ++step) {
        int before = strip->layouts;
        driver->scroll(strip, {strip->contentOffset().x + 100, 0});
        expected -= 100;
        EXPECT_GT(strip->layouts, before) << "laid out on each offset change";
        EXPECT_EQ(tile->convertPointToWindow({0, 0}).x, expected) << "step " << step;
    }
    EXPECT_EQ(strip->contentOffset().x, 1200) << "recentred by a third at 2000";
}


// Pins the offset's x while a pin is set, and snaps a drag's end to whole 100-point steps.
class PinningStrip : public ScrollView {
public:
    PinningStrip() : ScrollView(Rect{0, 0, 300, 100}) { setContentSize({3000, 100}); }
    // Each request is counted before the pin is looked at, so refused moves count too. Only x is
    // compared, but a mismatch replaces the whole point, y included.
    void setContentOffset(Point offset, bool animated) override {
        ++requests;
        if (pin && offset.x != pin->x) offset = *pin;
        ScrollView::setContentOffset(offset, animated);
    }
    std::optional<Point> pin;
    int requests = 0;

protected:
    // Rounds x to the nearest hundred, so 149 becomes 100 and 150 becomes 200. The velocity is not
    // used, and y passes through unchanged.
    Point adjustedDecelerationTarget(Point proposed, Point) override {
        return {std::round(proposed.x / 100) * 100, proposed.y};
    }
};

TEST_F(ScrollViewTest, DragsAndDecelerationsGoThroughAnOverriddenOffsetSetterAndTheSubclassTarget) {
    auto strip = std::make_shared<PinningStrip>();
    window->addSubview(strip);
    strip->setDelegate(delegate);
    driver->runUntilIdle();

    // Without a pin: each step reaches the override, and the subclass's snapped target is what the
    // delegate is offered and where the deceleration ends.
    driver->drag(strip, {120, 0}, {0.5, 0});
    // Drag steps have to go through the virtual setter. If the view wrote its offset directly, the
    // override would not see them and a pin could not hold.
    EXPECT_GE(strip->requests, 10) << "every drag step";
    ASSERT_TRUE(delegate->offeredTarget);
    double projected = 120 + 0.5 * ScrollView::DecelerationRateNormal / (1 - ScrollView::DecelerationRateNormal);
    // The order matters here: the raw projection is worked out first, the subclass then rounds it,
    // and the delegate is offered the rounded value.
    EXPECT_EQ(delegate->offeredTarget->x, std::round(projected / 100) * 100);
    int before = strip->requests;
    advance(10);
    EXPECT_GT(strip->requests, before) << "the deceleration's steps too";
    EXPECT_EQ(strip->contentOffset().x, delegate->offeredTarget->x);

    // Pinned: neither the drag nor the deceleration moves it off the pin.
    strip->pin = Point{400, 0};
    // Puts the strip on the pin before the drag. The drag then asks for 150 points back, towards
    // 250, and the setter turns each request into 400 again.
    strip->setContentOffset({400, 0}, false);
    driver->drag(strip, {-150, 0}, {-1, 0});
    EXPECT_EQ(strip->contentOffset(), (Point{400, 0}));
    advance(10);
    EXPECT_EQ(strip->contentOffset(), (Point{400, 0}));
}

// How dark the picture is at a point (0 white, 255 black), at scale 1.
int darknessAt(const Image& picture, Point p) {
    // Pixels lie row by row, four bytes each, and the coordinates are cut down to whole pixels:
    // (295.5, 0.5) in a picture 300 wide is pixel 295 and starts at byte 1180. There is no range
    // check, so the point must lie inside the picture.
    const std::uint8_t* px = &picture.rgba()[(std::size_t(p.y) * picture.width() + std::size_t(p.x)) * 4];
    // The mean of red, green and blue, with alpha left out. The tests' threshold of more than 60
    // therefore means a mean below 195.
    return 255 - (px[0] + px[1] + px[2]) / 3;
}

TEST_F(ScrollViewTest, ScrollIndicatorsAreDrawnOverTheContentWhileItScrollsAndGoAfter) {
    // A 300 x 400 view on white content (a subview fills it): the vertical indicator runs 3 points
    // in from the right edge, the horizontal one 3 up from the bottom.
    struct Case {
        const char* name;
        Size content;
        bool showsVertical, showsHorizontal;
        // Half of the scrollable way: 600 of 1600 - 400, and 450 of 1200 - 300. That centres the
        // indicator on its track, so one pixel in the middle of the edge is enough to find it.
        Point drag;
        bool vertical, horizontal;  // drawn while dragging
    } cases[] = {
        {"down a tall page", {300, 1600}, true, true, {0, 600}, true, false},
        {"along a wide strip", {1200, 400}, true, true, {450, 0}, false, true},
        {"both ways", {1200, 1600}, true, true, {450, 600}, true, true},
        {"the vertical one turned off", {300, 1600}, false, true, {0, 600}, false, false},
        {"the horizontal one turned off", {1200, 400}, true, false, {450, 0}, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<ScrollView>(Rect{0, 100, 300, 400});
        // Keeps the safe area out of the insets, so that the indicator tracks depend on the view's
        // size alone.
        view->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        view->setBackgroundColor(Color::white());
        view->setContentSize(c.content);
        view->setShowsVerticalScrollIndicator(c.showsVertical);
        view->setShowsHorizontalScrollIndicator(c.showsHorizontal);
        auto page = std::make_shared<View>(Rect{{0, 0}, c.content});
        page->setBackgroundColor(Color::white());
        view->addSubview(page);
        window->addSubview(view);
        driver->runUntilIdle();
        // In the view's own picture: where each indicator's middle is, half-way along.
        Point verticalMiddle{300 - 3 - 1.5, 200}, horizontalMiddle{150, 400 - 3 - 1.5};
        // Takes a new picture on each call, so it shows the state of that moment. At scale 1 a
        // point is a pixel, and the points above can be used directly.
        auto at = [&](Point p) { return darknessAt(*snapshot(*view, 1), p); };
        EXPECT_EQ(at(verticalMiddle), 0) << "nothing at rest";
        EXPECT_EQ(at(horizontalMiddle), 0);
        view->beginDragging();
        view->dragTo(c.drag);
        EXPECT_EQ(at(verticalMiddle) > 60, c.vertical) << at(verticalMiddle);
        EXPECT_EQ(at(horizontalMiddle) > 60, c.horizontal) << at(horizontalMiddle);
        EXPECT_EQ(at({150, 200}), 0) << "the content in the middle";
        // Let go with speed: shown while it decelerates, gone once it rests.
        view->endDragging({c.drag.x > 0 ? 0.5 : 0, c.drag.y > 0 ? 0.5 : 0});
        ASSERT_TRUE(view->isDecelerating());
        EXPECT_EQ(at(verticalMiddle) > 60, c.vertical);
        advance(10);
        EXPECT_FALSE(view->isDecelerating());
        EXPECT_EQ(at(verticalMiddle), 0);
        EXPECT_EQ(at(horizontalMiddle), 0);
        view->removeFromSuperview();
    }
}

// Measures the indicator from the drawn pixels at the start, the middle and the end of the
// content, and then pulled beyond the end.
TEST_F(ScrollViewTest, AScrollIndicatorIsAsLongAsTheVisibleShareOfTheContentAndFollowsTheOffset) {
    auto view = list({300, 1600});
    view->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    view->setBackgroundColor(Color::white());
    // The column of the indicator: where it is dark, top to bottom.
    auto span = [&] {
        auto picture = snapshot(*view, 1);
        std::optional<double> top, bottom;
        // Reads one column at the middle of each pixel row. The first dark row gives the top edge
        // and the last one the bottom edge, so rows 3 to 100 would give 3 and 101, a length of 98.
        for (double y = 0.5; y < 400; y += 1)
            if (darknessAt(*picture, {295.5, y}) > 60) {
                if (!top) top = y - 0.5;
                bottom = y + 0.5;
            }
        return top ? std::optional<std::pair<double, double>>({*top, *bottom}) : std::nullopt;
    };
    // A track of 394 points (3 clear at each end), a quarter of it long.
    struct Case {
        double offset;
        // The length is 394 * 400 / 1600 = 98.5, which leaves 295.5 points of travel. Offset 600
        // is half of the scrollable 1200, so the top is at 3 + 147.75 = 150.75. At the end the
        // bottom edge sits at 397.
        double top;
    } cases[] = {{0, 3}, {600, 3 + (394 - 98.5) / 2}, {1200, 397 - 98.5}};
    view->beginDragging();
    for (auto& c : cases) {
        view->dragTo({0, c.offset});
        auto shown = span();
        ASSERT_TRUE(shown) << c.offset;
        EXPECT_NEAR(shown->first, c.top, 1) << c.offset;
        EXPECT_NEAR(shown->second - shown->first, 98.5, 1) << c.offset;
    }
    // Pulled 60 points past the end, it shortens by as much.
    view->dragTo({0, 1260});
    auto pulled = span();
    ASSERT_TRUE(pulled);
    EXPECT_NEAR(pulled->second - pulled->first, 98.5 - 60, 1);
    // The lower edge stays at the end of the track, so the shortening shows at the top.
    EXPECT_NEAR(pulled->second, 397, 1);
    view->endDragging({0, 0});
    advance(10);
    EXPECT_FALSE(span()) << "gone at rest";
}

TEST_F(ScrollViewTest, AListShowsItsScrollIndicatorOverItsRowsWhileADragMovesIt) {
    auto list = std::make_shared<ListView>(Rect{0, 100, 300, 400});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setBackgroundColor(Color::white());
    struct Rows : ListViewDataSource {
        std::size_t numberOfRows(ListView&, std::size_t) override { return 100; }
        std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
            auto cell = list.dequeueReusableCell("row", path);
            // White cells on a white list keep the picture blank, so a dark pixel can only come
            // from the indicator. It is set on each request because a dequeued cell may have been
            // used before.
            cell->setBackgroundColor(Color::white());
            return cell;
        }
    };
    auto rows = std::make_shared<Rows>();
    // The name must match the one cellForRow asks for, and it is registered before the data source
    // is attached, so that the first layout can already dequeue cells.
    list->registerCell<ListCell>("row");
    list->setRowHeight(40);
    list->setDataSource(rows);
    window->addSubview(list);
    driver->runUntilIdle();
    auto at = [&](Point p) { return darknessAt(*snapshot(*list, 1), p); };
    // 4 000 points of rows: a 39.4-point indicator, a tenth of the way down after 360 points.
    Point indicator{295.5, 3 + (394 - 39.4) * 360 / 3600 + 20};
    // A list of 4000 points scrolls through 3600, so at offset 360 the indicator's top is at 3 +
    // 35.46 = 38.46. Adding 20, about half of its 39.4 points, picks a pixel well inside it.
    EXPECT_EQ(at(indicator), 0);
    driver->drag(list, {0, 360}, {0, 0});
    EXPECT_EQ(at(indicator), 0) << "let go without speed: gone";
    list->beginDragging();
    // dragTo counts from where the drag began, here offset 360. Going 10 points on and back again
    // is a real movement, yet the list ends at the offset for which the pixel was worked out.
    list->dragTo({0, 10});
    list->dragTo({0, 0});
    EXPECT_GT(at(indicator), 60) << "over the rows, mid-drag";
    list->endDragging({0, 0});
    EXPECT_EQ(at(indicator), 0);
}

// Content that fits stays put under a vertical drag unless the view always bounces vertically;
// then it follows the finger and springs back. A view that does not bounce never does.
TEST_F(ScrollViewTest, AlwaysBounceVerticalLetsContentThatFitsBePulled) {
    struct Case {
        const char* name;
        bool always, bounces;
        bool follows;
    };
    // The content is 100 points high in a view of 400, so 0 is its only resting offset. The last
    // case shows that switching bouncing off outweighs asking for it vertically.
    const Case cases[] = {{"fits", false, true, false}, {"always bounces", true, true, true}, {"no bounce at all", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<ScrollView>(Rect{0, 0, 300, 400});
        view->setContentSize({300, 100});
        view->setAlwaysBounceVertical(c.always);
        view->setBounces(c.bounces);
        view->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        window->addSubview(view);
        driver->runUntilIdle();
        const double resting = 0;
        view->beginDragging();
        view->dragTo({0, -80});
        // Following means more than one point above the top. The exact distance is left open,
        // because a pull may meet resistance.
        EXPECT_EQ(view->contentOffset().y < resting - 1, c.follows) << view->contentOffset().y;
        view->endDragging({0, 0});
        // Gives the spring time to finish. In the cases that did not move, the offset simply has
        // to be 0 still.
        advance(10);
        EXPECT_EQ(view->contentOffset().y, resting) << "at rest at the top again";
        view->removeFromSuperview();
    }
}

}  // namespace ui_scrollviewtest
