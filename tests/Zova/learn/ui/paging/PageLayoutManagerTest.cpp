/*
 * Drives the phone and tablet layout managers of an asset page and checks the views they place
 * around its table: picture, gradients and completion mark on the phone, header, title band and
 * column on the tablet. The fixture builds page, content view, table and height constraint, and
 * makeManager() hands them to a manager and links it to the table's delegate. From then on scroll
 * events pass from the table through ManagerTestRows to the manager, and the tests read the
 * resulting frames, constraints and subview order. Managers must also take their views out again
 * when released, since the page and table outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/kit/NUVBlurView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerTavix.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewLayoutAttributes.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailTitleTableViewCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/kit/KitTestImages.hpp"

namespace pagelayoutmanagertest {

using namespace platform;
using zova::NUVLearnAssetDetailCollectionViewCellUIManagerPalmet;
using zova::NUVLearnAssetDetailCollectionViewCellUIManagerTavix;
using zova::NUVLearnAssetDetailCollectionViewLayoutAttributes;
using zova::NUVLearnAssetDetailTitleTableViewCell;

// One word stays on one line of the title row, this one takes two.
const std::string OneLineTitle = "Onboarding";
// The line count matters because the title's height enters the managers' arithmetic: 27 points for
// one line and 54 for two, as the first test below confirms.
const std::string TwoLineTitle = "Customer service basics";

// The page's table as the page drives it: forty plain rows, its scrolling handed to the manager.
class ManagerTestRows : public ListViewDataSource, public ListViewDelegate {
public:
    std::size_t numberOfRows(ListView&, std::size_t) override { return 40; }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        return list.dequeueReusableCell("row", path);
    }
    std::optional<double> heightForRow(ListView&, const IndexPath&) override { return 44; }
    void scrollViewDidScroll(ScrollView& view) override {
        if (auto m = manager.lock()) m->scrollViewDidScroll(view);
    }
    // The start of a drag is passed on under another name, scrollViewWillScroll(). Together with
    // the two neighbouring methods it gives the manager the start, each step and the end of a
    // drag.
    void scrollViewWillBeginDragging(ScrollView& view) override {
        if (auto m = manager.lock()) m->scrollViewWillScroll(view);
    }
    // The target is passed on by reference, so a manager can replace the resting point and the
    // table then settles where the manager decided.
    void scrollViewWillEndDragging(ScrollView& view, Point velocity, Point& target) override {
        if (auto m = manager.lock()) m->scrollViewWillEndDragging(view, velocity, target);
    }
    // Held weakly so that the test's own pointer is the only owner. Resetting that pointer then
    // really runs the manager's destructor, which several tests depend on, and later scroll events
    // find nothing to call.
    std::weak_ptr<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet> manager;
};

class PageLayoutManagerTest : public UITest {
protected:
    // A page of the size with a content view filling it and a table in it, as the page's layout
    // file builds them.
    void makePage(Size size) {
        // Each call replaces the fixture's members but leaves any earlier page in the window.
        // Tests that build several pages therefore remove the old one themselves at the end of
        // each round.
        page = add<View>(window, {{0, 0}, size});
        content = add<View>(page, {{0, 0}, size});
        table = std::make_shared<ListView>(Rect{{0, 0}, size});
        table->registerCell<ListCell>("row");
        rows = std::make_shared<ManagerTestRows>();
        table->setDataSource(rows);
        table->setDelegate(rows);
        content->addSubview(table);
        // Starts at the page's full height. The fixture keeps the constraint so that makeManager()
        // can hand the same one to whichever manager comes next.
        heightConstraint = table->heightAnchor().constraintEqualToConstant(size.height);
        driver->runUntilIdle();
    }
    // The manager gets its views, the constraint and the title here but no picture yet. Tests set
    // the picture afterwards, since that is the step after which a phone manager's own views are
    // expected to exist. Calling this again points the rows at the new manager in place of the old
    // one.
    template <class Manager>
    std::shared_ptr<Manager> makeManager(const std::string& title) {
        auto manager = std::make_shared<Manager>();
        manager->setView(page);
        manager->setContentView(content);
        manager->setTableView(table);
        manager->setTableViewHeightConstraint(heightConstraint);
        manager->setTitle(title);
        rows->manager = manager;
        return manager;
    }
    void TearDown() override {
        UITest::TearDown();
    }
    // Later subviews are drawn in front, so a larger index means nearer to the viewer. A view that
    // is not a direct child yields the number of subviews, one past the last valid index.
    static std::size_t indexIn(const View& parent, const std::shared_ptr<View>& child) {
        const auto& subviews = parent.subviews();
        return std::size_t(std::find(subviews.begin(), subviews.end(), child) - subviews.begin());
    }

    std::shared_ptr<View> page, content;
    std::shared_ptr<ListView> table;
    std::shared_ptr<LayoutConstraint> heightConstraint;
    std::shared_ptr<ManagerTestRows> rows;
};

TEST_F(PageLayoutManagerTest, TheTitleFixturesHaveTheHeightsTheCasesNeed) {
    // The cases below count on these; a changed title font shows up here first.
    EXPECT_EQ(NUVLearnAssetDetailTitleTableViewCell::heightForTitle(OneLineTitle), 27);
    EXPECT_EQ(NUVLearnAssetDetailTitleTableViewCell::heightForTitle(TwoLineTitle), 54);
}

TEST_F(PageLayoutManagerTest, PhonePictureRisesWithTheRowsUpToItsLimitAndTheMarkFades) {
    makePage({375, 667});
    auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
    manager->setOriginalImage(kittest::solidImage(Color::blue()));
    driver->runUntilIdle();
    ASSERT_TRUE(manager->blurView());
    ASSERT_TRUE(manager->completionImageView());

    struct Case {
        double scrolled;
        double pictureY;
        double markAlpha;
    };
    // The mark's opacity falls evenly to nothing over 250 points: 100 / 250 leaves 0.6 and 125 /
    // 250 leaves 0.5. The picture rises by about 0.2235 points for each point scrolled and stops
    // at -50. The list ends with -40 and 0 to show that pulling down moves neither beyond its
    // start, and that both return fully after having reached their limits.
    for (Case c : std::vector<Case>{{100, -22.35, 0.6},
                                     {125, -27.93, 0.5},
                                     {250, -50, 0},
                                     {300, -50, 0},
                                     {600, -50, 0},
                                     {-40, 0, 1},
                                     {0, 0, 1}}) {
        SCOPED_TRACE(c.scrolled);
        table->setContentOffset({0, c.scrolled});
        EXPECT_NEAR(manager->blurView()->frame().origin.y, c.pictureY, 0.01);
        EXPECT_NEAR(manager->stationaryImageOffset().y, c.pictureY, 0.01);
        EXPECT_NEAR(manager->completionImageView()->alpha(), c.markAlpha, 1e-6);
    }
}

TEST_F(PageLayoutManagerTest, PhoneReleasedDragSettlesOnThePictureOrWithTheRowsRaised) {
    makePage({375, 600});
    auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(TwoLineTitle);
    manager->setOriginalImage(kittest::solidImage(Color::blue()));
    driver->runUntilIdle();
    // The settling figures below are worked out from a table 600 points high, so any other height
    // would make the cases meaningless.
    ASSERT_DOUBLE_EQ(table->frame().size.height, 600);

    struct Case {
        double dragBy;
        double rest;
    };
    // open = 600 - 44 - 54 - 4 = 498; below (600 - 44) / 2 - 54 = 224 back to the picture.
    for (Case c : std::vector<Case>{{200, 0}, {223, 0}, {225, 498}, {300, 498}, {497, 498}, {498, 498}, {520, 520}}) {
        // Three outcomes are covered. Releases at 200 and 223 lie below 224 and return to 0; those
        // from 225 up to 498 go to the open position at 498; 520 is already past it and stays
        // where it was let go. Scrolling back to 0 first makes each drag distance equal to the
        // offset at release.
        SCOPED_TRACE(c.dragBy);
        driver->scroll(table, {0, 0});
        driver->drag(table, {0, c.dragBy}, {0, 0});
        advance(10);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.rest);
    }
}

TEST_F(PageLayoutManagerTest, PhoneGradientsDarkenUnderTheBarsAndBehindTheTexts) {
    struct Case {
        double pageHeight;
        double bandY, bandHeight, middleStop;
    };
    // 667: band 280 + 27 + 44 = 351; 480: the short page's 180 + 27 + 44 = 251; 568 is not short.
    for (Case c : std::vector<Case>{{667, 350, 317, 246.0 / 351}, {480, 263, 217, 146.0 / 251}, {568, 251, 317, 246.0 / 351}}) {
        SCOPED_TRACE(c.pageHeight);
        makePage({375, c.pageHeight});
        auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
        manager->setOriginalImage(kittest::solidImage(Color::blue()));
        // Called directly because no idle run follows setting the picture, and the gradient frames
        // are read straight away.
        manager->layoutSubviews();
        auto bottom = manager->bottomGradient();
        ASSERT_TRUE(bottom);
        // The frame is 34 points shorter than the band height in the comment above, and ends at
        // the page's bottom edge. For the 667-point page that is 351 - 34 = 317, starting at 667 -
        // 317 = 350. The middle stop is a fraction of the full band and sits 105 points before its
        // end, 246 of 351.
        EXPECT_DOUBLE_EQ(bottom->frame().origin.y, c.bandY);
        EXPECT_DOUBLE_EQ(bottom->frame().size.height, c.bandHeight);
        // The gradient is 10 points wider than the 375-point page.
        EXPECT_DOUBLE_EQ(bottom->frame().size.width, 385);
        ASSERT_EQ(bottom->locations.size(), 3u);
        EXPECT_DOUBLE_EQ(bottom->locations[1], c.middleStop);
        ASSERT_EQ(bottom->colors.size(), 3u);
        EXPECT_DOUBLE_EQ(bottom->colors[0].a, 0);
        EXPECT_DOUBLE_EQ(bottom->colors[2].a, 0.75);
        auto top = manager->topGradient();
        EXPECT_DOUBLE_EQ(top->frame().size.height, page->safeAreaInsets().top + 90);
        EXPECT_DOUBLE_EQ(top->colors[0].a, 0.4);
        // The gradients lie between the picture and the rows.
        EXPECT_LT(indexIn(*content, manager->blurView()), indexIn(*content, manager->gradientView()));
        EXPECT_LT(indexIn(*content, manager->gradientView()), indexIn(*content, table));
        EXPECT_LT(indexIn(*content, table), indexIn(*content, manager->completionImageView()));
        // The manager goes first, while its page is still in the window, and the page after it.
        // The next round then starts with neither a leftover page nor a manager tied to old views.
        manager.reset();
        page->removeFromSuperview();
    }
}

TEST_F(PageLayoutManagerTest, PhonePictureMovesTwoThirdsAsFastAsThePages) {
    makePage({375, 667});
    auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
    manager->setOriginalImage(kittest::solidImage(Color::blue()));
    driver->runUntilIdle();
    struct Case {
        double imageOffset;
        Point training;
        double pictureX;
    };
    // The picture's x is two thirds of the image offset plus the training offset, which is not
    // scaled: 90 * 2 / 3 + 12 = 72. The stationary offset keeps the unscaled 90. The training
    // offset is set before the attributes are applied, as it goes into the position computed at
    // that moment.
    for (Case c : std::vector<Case>{{0, {0, 0}, 0}, {300, {0, 0}, 200}, {-385, {0, 0}, -385.0 * 2 / 3}, {90, {12, 0}, 72}}) {
        SCOPED_TRACE(c.imageOffset);
        manager->setTrainingImageOffset(c.training);
        NUVLearnAssetDetailCollectionViewLayoutAttributes attributes;
        attributes.setImageOffset(c.imageOffset);
        manager->applyLayoutAttributes(attributes);
        EXPECT_NEAR(manager->blurView()->frame().origin.x, c.pictureX, 1e-9);
        EXPECT_DOUBLE_EQ(manager->stationaryImageOffset().x, c.imageOffset);
    }
    // Another layout's attributes leave the picture where it is.
    LayoutAttributes plain;
    plain.setFrame({500, 0, 375, 667});
    manager->applyLayoutAttributes(plain);
    EXPECT_NEAR(manager->blurView()->frame().origin.x, 72, 1e-9);
}

TEST_F(PageLayoutManagerTest, TheCompletionMarkCarriesACheckPicture) {
    makePage({375, 667});
    auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
    // The mark does not depend on the page having a picture, so even a null one has to bring it up
    // with its check drawn.
    manager->setOriginalImage(nullptr);
    auto image = manager->completionImageView()->image();
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->size().width, 60);
    // The disc in the middle is drawn, the corners are left clear, the tick is white.
    EXPECT_GT(kittest::pixelAt(*image, 30, 16).a, 200);
    EXPECT_EQ(kittest::pixelAt(*image, 2, 2).a, 0);
    auto tick = kittest::pixelAt(*image, 27.5, 35.5);
    EXPECT_GT(tick.r, 200);
    EXPECT_GT(tick.g, 200);
    EXPECT_GT(tick.b, 200);
}

TEST_F(PageLayoutManagerTest, PhoneReconfiguringOrReusingLeavesNoViewAndNoObservationBehind) {
    makePage({375, 667});
    std::size_t before = content->subviews().size();
    auto first = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
    first->setOriginalImage(kittest::solidImage(Color::blue()));
    // The page hides the mark of an asset not completed; the placeholder replaced by the real
    // picture: still one mark, still hidden, and one gradient view.
    first->completionImageView()->setHidden(true);
    first->setOriginalImage(kittest::solidImage(Color::red()));
    // The three added views are the picture's blur view, the gradient view and the mark. Setting a
    // second picture must reuse them, because the page has already hidden this mark and a fresh
    // one would show up again.
    EXPECT_EQ(content->subviews().size(), before + 3);
    auto mark = first->completionImageView();
    EXPECT_TRUE(mark->isHidden());
    auto blur = first->blurView();

    // The page's next configuration: the old manager goes, the new one adds its own.
    first.reset();
    // The test still holds the mark and the blur view, so they outlive the manager and can be
    // asked whether they have left the view tree.
    EXPECT_EQ(content->subviews().size(), before);
    EXPECT_FALSE(mark->superview());
    EXPECT_FALSE(blur->superview());
    table->setContentOffset({0, 250});
    // With a live manager an offset of 250 would have faded the mark to 0. An alpha of 1 shows
    // that nothing still reacts to the table's scrolling on the old manager's behalf.
    EXPECT_DOUBLE_EQ(mark->alpha(), 1);

    auto second = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
    second->setOriginalImage(kittest::solidImage(Color::blue()));
    EXPECT_EQ(content->subviews().size(), before + 3);
    // Reuse clears the picture and takes the gradient view and the mark out of the tree, but the
    // manager stays alive and keeps its pointers to them.
    second->prepareForReuse();
    EXPECT_FALSE(second->blurView()->image());
    EXPECT_FALSE(second->gradientView()->superview());
    EXPECT_FALSE(second->completionImageView()->superview());
}

class TabletPageLayoutManagerTest : public PageLayoutManagerTest {
protected:
    // The base set-up comes first because it provides the app and driver used here. The tablet
    // profile is in force before a test builds its page and manager.
    void SetUp() override {
        PageLayoutManagerTest::SetUp();
        app->applyProfile(DeviceProfile::tablet());
        driver->runUntilIdle();
    }
    // Sets up a tablet manager in the one order all these tests share: widths and header height,
    // then its views, then the modal flag, picture and column spacing. The header argument is the
    // header's height in points, and the spacing is the margin on either side of the table.
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCellUIManagerTavix> configure(double header, double portrait,
                                                                                   double landscape, double spacing,
                                                                                   bool modal) {
        auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerTavix>(OneLineTitle);
        manager->setWidthForPortrait(portrait);
        manager->setWidthForLandscape(landscape);
        manager->setVerticalScreenSpacingTavix(header);
        manager->addBlurSubview();
        manager->setShownAsModalOnTavix(modal);
        manager->setOriginalImage(kittest::solidImage(Color::blue()));
        manager->setHorizontalTableViewSpacing(spacing);
        // The page is laid out before the manager's pass so that it works from real frames, and
        // again afterwards so that constraints changed by that pass show in the frames the tests
        // read.
        page->layoutIfNeeded();
        manager->layoutSubviews();
        page->layoutIfNeeded();
        return manager;
    }
};

TEST_F(TabletPageLayoutManagerTest, TheHeaderRisesWithTheRowsByAtMostEightyPoints) {
    makePage({768, 1024});
    auto manager = configure(310, 768, 1024, 0, false);
    EXPECT_DOUBLE_EQ(manager->backgroundImageView()->frame().maxY(), 310);
    struct Case {
        double scrolled;
        double headerBottom;
    };
    // The header's bottom edge moves up point for point with the rows, 310 - 50 = 260, and stops
    // after 80 points at 230. Pulling down to -40 does not stretch it below 310.
    for (Case c : std::vector<Case>{{50, 260}, {80, 230}, {200, 230}, {-40, 310}, {0, 310}}) {
        SCOPED_TRACE(c.scrolled);
        table->setContentOffset({0, c.scrolled});
        // Laying out here lets constraints changed by the scroll reach the header's frame before
        // it is read.
        content->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(manager->backgroundImageView()->frame().maxY(), c.headerBottom);
    }
}

TEST_F(TabletPageLayoutManagerTest, TheModalColumnIsCentredOnTheHeader) {
    makePage({600, 600});
    auto manager = configure(355, 600, 600, 32, true);
    auto header = manager->backgroundImageView();
    // The column is the modal width less the spacing on both sides: 600 - 2 * 32 = 536. Centred
    // under a 600-point header, that leaves 32 points at each edge, the same inset the title band
    // gets below.
    EXPECT_DOUBLE_EQ(table->frame().size.width, 536);
    EXPECT_DOUBLE_EQ(table->frame().midX(), header->frame().midX());
    EXPECT_DOUBLE_EQ(header->frame().size.width, 600);
    EXPECT_DOUBLE_EQ(header->frame().size.height, 355);
    // The title band and the mark line up with the column.
    EXPECT_DOUBLE_EQ(manager->titleViewLeadingConstraint()->constant(), 32);
    EXPECT_DOUBLE_EQ(manager->titleViewTrailingConstraint()->constant(), 32);

    // Out of the modal the centring goes.
    manager->setShownAsModalOnTavix(false);
    // The centring constraint is dropped altogether when the modal flag is cleared, so its getter
    // returns null.
    EXPECT_FALSE(manager->tableViewCenterConstraint());
}

TEST_F(TabletPageLayoutManagerTest, TheFullScreenColumnTakesTheOrientationsWidthCappedAtThePage) {
    struct Case {
        const char* name;
        InterfaceOrientation orientation;
        Size page;
        double portrait, landscape;
        double column;
    };
    // The column is the smaller of the width set for the current orientation and the page's width,
    // so 900 on a 768-point page gives 768. The orientation is applied, and the driver run, before
    // the page is built, because it decides which of the two widths counts.
    for (Case c : std::vector<Case>{{"portrait before the first layout", InterfaceOrientation::Portrait, {768, 1024}, 448, 704, 448},
                                     {"landscape before the first layout", InterfaceOrientation::LandscapeLeft, {1024, 768}, 448, 704, 704},
                                     {"after it: the page's own width", InterfaceOrientation::Portrait, {768, 1024}, 768, 1024, 768},
                                     {"wider than the page", InterfaceOrientation::Portrait, {768, 1024}, 900, 1100, 768}}) {
        SCOPED_TRACE(c.name);
        app->setInterfaceOrientation(c.orientation);
        driver->runUntilIdle();
        makePage(c.page);
        auto manager = configure(310, c.portrait, c.landscape, 0, false);
        EXPECT_DOUBLE_EQ(table->frame().size.width, c.column);
        // Unlike the table's column, this constraint is not capped: for the last case it holds 900
        // while the column is 768 wide.
        EXPECT_DOUBLE_EQ(manager->blurViewWidthConstraint()->constant(),
                         c.orientation == InterfaceOrientation::Portrait ? c.portrait : c.landscape);
        manager.reset();
        page->removeFromSuperview();
    }
}

TEST_F(TabletPageLayoutManagerTest, TheTitleBandFollowsTheColumnInTheSamePass) {
    makePage({768, 1024});
    auto manager = configure(310, 768, 1024, 0, false);
    EXPECT_DOUBLE_EQ(manager->titleViewLeadingConstraint()->constant(), 0);
    struct Case {
        double portrait;
        double inset;
    };
    // A narrower column: the band's insets are where the column is after this pass, not the last.
    for (Case c : std::vector<Case>{{448, 160}, {648, 60}, {768, 0}}) {
        SCOPED_TRACE(c.portrait);
        manager->setWidthForPortrait(c.portrait);
        // No page layout follows this call, so the manager itself has to bring the table to its
        // new place before it computes the band's insets. The inset is half of what the column
        // leaves free: (768 - 448) / 2 = 160 and (768 - 648) / 2 = 60.
        manager->layoutSubviews();
        EXPECT_DOUBLE_EQ(table->frame().origin.x, c.inset);
        EXPECT_DOUBLE_EQ(manager->titleViewLeadingConstraint()->constant(), c.inset);
        EXPECT_DOUBLE_EQ(manager->titleViewTrailingConstraint()->constant(), c.inset);
    }
}

TEST_F(TabletPageLayoutManagerTest, TheHeaderComesInFrontAtTheFirstScrollForGood) {
    makePage({768, 1024});
    auto manager = configure(310, 768, 1024, 0, false);
    auto header = manager->backgroundImageView();
    EXPECT_FALSE(manager->hasScrolled());
    EXPECT_LT(indexIn(*content, header), indexIn(*content, table));

    // A drag is used because it also sends the begin-dragging event, which setting an offset
    // directly need not do.
    driver->drag(table, {0, 120}, {0, 0});
    EXPECT_TRUE(manager->hasScrolled());
    EXPECT_GT(indexIn(*content, header), indexIn(*content, table));
    table->setContentOffset({0, 0});
    EXPECT_GT(indexIn(*content, header), indexIn(*content, table));
    // A pulled-down release comes back to the top.
    Point target{0, -30};
    // The manager is called directly, without the table, to check the target alone: the proposed
    // -30 is rewritten in place to 0.
    manager->scrollViewWillEndDragging(*table, {0, 0}, target);
    EXPECT_DOUBLE_EQ(target.y, 0);
    // A new picture starts a new count; the header stays where it is.
    manager->setOriginalImage(kittest::solidImage(Color::red()));
    // Only the scrolled flag starts afresh with a new picture. The order of the subviews is left
    // as it was, so the header does not drop behind the rows again.
    EXPECT_FALSE(manager->hasScrolled());
    EXPECT_GT(indexIn(*content, header), indexIn(*content, table));
}

TEST_F(TabletPageLayoutManagerTest, TheBandDrawsTheTitleOnceOverAClearBackground) {
    makePage({768, 1024});
    auto manager = configure(310, 768, 1024, 0, false);
    // Before any title the page's own title row is already hidden: the band draws it.
    EXPECT_DOUBLE_EQ(manager->textAlpha(), 0);
    manager->setTitleFont(Font::boldSystemFont(23));
    manager->setTitleColor(Color::white());
    manager->setTitleText("Quarterly compliance");
    EXPECT_EQ(manager->titleText(), "Quarterly compliance");
    EXPECT_EQ(manager->titleLabel()->text(), "Quarterly compliance");
    EXPECT_DOUBLE_EQ(manager->titleLabel()->font().pointSize(), 23);
    EXPECT_EQ(manager->titleLabel()->textColor(), Color::white());
    // The page's own title row must stay invisible after the band has its text too, or the title
    // would appear twice.
    EXPECT_DOUBLE_EQ(manager->textAlpha(), 0);
    auto band = manager->titleView()->backgroundColor();
    EXPECT_TRUE(!band || band->a == 0);
    EXPECT_TRUE(manager->dueDateLabel());
    EXPECT_TRUE(manager->completionImageView()->image());
    // On the tablet the mark sits inside the header and moves with it, whereas the phone manager
    // adds it to the content view directly. That is why it is not among the three added views
    // counted in the next test.
    EXPECT_TRUE(manager->completionImageView()->isDescendantOf(*manager->backgroundImageView()));
}

TEST_F(TabletPageLayoutManagerTest, ReleasingTheManagerTakesItsViewsOutAndLeavesTheTableToTheNext) {
    makePage({768, 1024});
    std::size_t before = content->subviews().size();
    std::weak_ptr<ListView> weakTable = table;
    for (bool explicitly : {false, true}) {
        SCOPED_TRACE(explicitly ? "released by the page" : "dropped by the page");
        auto manager = configure(310, 768, 1024, 0, false);
        std::vector<std::shared_ptr<View>> added{manager->backgroundImageView(), manager->tavixBlurView(),
                                                 manager->hairlineView()};
        EXPECT_EQ(content->subviews().size(), before + 3);
        // Fetched beforehand so that the constraint can still be checked once the manager is gone.
        // Left active, it would go on forcing a width on the table under the next manager.
        auto width = manager->tableViewWidthConstraint();
        if (explicitly)
            manager->releaseFromPage();
        else
            manager.reset();
        for (auto& view : added) EXPECT_FALSE(view->superview());
        EXPECT_FALSE(width->isActive());
        EXPECT_EQ(content->subviews().size(), before);
        // Held by its page only through the view tree, the table must stay in it.
        table.reset();
        ASSERT_TRUE(weakTable.lock());
        // The fixture's pointer is restored because the second round configures a new manager on
        // this same page and table.
        table = weakTable.lock();
        EXPECT_EQ(table->superview(), content);
    }
}

TEST_F(PageLayoutManagerTest, APhoneManagerStillHeldElsewhereLeavesThePageWhenReleased) {
    makePage({375, 667});
    std::size_t before = content->subviews().size();
    auto manager = makeManager<NUVLearnAssetDetailCollectionViewCellUIManagerPalmet>(OneLineTitle);
    manager->setOriginalImage(kittest::solidImage(Color::blue()));
    auto mark = manager->completionImageView();
    // The manager is still alive after this call, so the rows go on forwarding scroll events to
    // it. It has to ignore them: at an offset of 250 an attached manager would fade the mark to 0.
    manager->releaseFromPage();
    EXPECT_EQ(content->subviews().size(), before);
    table->setContentOffset({0, 250});
    EXPECT_DOUBLE_EQ(mark->alpha(), 1);
    // Twice (then the destructor) changes nothing.
    manager->releaseFromPage();
    // The destructor releases once more, so releasing has to be harmless when the views are
    // already out and must not remove anything that belongs to the page.
    manager.reset();
    EXPECT_EQ(content->subviews().size(), before);
}

}  // namespace pagelayoutmanagertest
