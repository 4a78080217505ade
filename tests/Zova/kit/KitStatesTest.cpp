/*
 * Checks the shared Zova views (loading states, empty states, list headers and banners) by
 * building them, laying them out in a test window and reading back what they show. The fixture
 * registers the kit's layouts before a test and resets the layout registry after it, so views
 * loaded by name find their content. Most tests place a view, let the driver run until idle, then
 * compare frames, fonts, texts and traits, often changing the text size and coming back. Small
 * data sources feed lists and grids; their flags turn configuration off, so that a reused cell or
 * header shows what reuse alone leaves behind. The last test builds whole gallery screens and
 * searches the log for layout complaints.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/kit/ActionHeaderDelegate.hpp"
#include "Zova/kit/DateSectionHeaderView.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/kit/NUVRefreshControl.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "Zova/kit/SearchCategorySectionKind.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace kitstatestest {

using namespace platform;
using namespace zova;

using C = ContentSizeCategory;

// Every view of a kind below `root`, depth first.
template <class T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<View>& root) {
    // The root is tested before its children, so it is part of the result when it is a T itself.
    // The cast also accepts classes derived from T.
    std::vector<std::shared_ptr<T>> found;
    // A named std::function lets the lambda call itself. It captures `found` and itself by
    // reference, which holds because the walk ends before this function returns.
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
        if (auto typed = std::dynamic_pointer_cast<T>(view)) found.push_back(typed);
        for (const auto& child : view->subviews()) walk(child);
    };
    walk(root);
    return found;
}

// Expected texts go through the localizer, so they follow the strings table. Comparing with this
// alone would not notice a missing entry if both sides fell back to the same value, which is why
// some tests also check a literal or compare with the key.
std::string shipped(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Fixture for everything that loads a kit layout. A derived fixture has to call this SetUp before
// it makes such views, as KitHeadersTest does.
class KitStatesTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The layouts are registered once the base fixture is up and before the test body runs,
        // since the `make()` calls and the registered cell and header resources depend on them.
        registerKitLayouts();
    }
    void TearDown() override {
        // The registry is shared by the whole process. Resetting it drops layouts a test
        // registered itself, such as a replacement under NoResultsView::LayoutName, so they cannot
        // reach the next test. The next SetUp registers the kit's own again.
        LayoutResource::reset();
        UITest::TearDown();
    }

    // Gives a view its frame, puts it in the window and lets pending layout finish, then returns
    // the same pointer so that creation and installation fit on one line. The frame is set first,
    // so the view already has its size when it joins the window.
    template <class T>
    std::shared_ptr<T> installed(std::shared_ptr<T> view, Rect frame) {
        view->setFrame(frame);
        window->addSubview(view);
        driver->runUntilIdle();
        return view;
    }
};

// Loading -------------------------------------------------------------------------------------

TEST_F(KitStatesTest, ALoadingBackgroundMadeWithoutAFrameShowsTheLoadingTitleAndASpinningSpinner) {
    auto loading = LoadingBackgroundView::make();
    // Read before `installed` assigns a frame, this shows that the layout loads without one. The
    // content must then follow the later size.
    EXPECT_EQ(loading->frame(), Rect{});
    installed(loading, {0, 0, 375, 300});

    ASSERT_TRUE(loading->contentView() && loading->titleLabel() && loading->activityIndicator());
    EXPECT_EQ(loading->contentView()->superview().get(), loading.get());
    EXPECT_EQ(loading->contentView()->frame(), loading->bounds()) << "the layout's content fills the view";
    EXPECT_EQ(loading->text(), shipped("VST.LOADING.TITLE"));
    // The literal pins the English wording, which the comparison with the localizer above cannot
    // do.
    EXPECT_EQ(loading->titleLabel()->text(), std::optional<std::string>("Loading…"));
    EXPECT_TRUE(loading->activityIndicator()->isAnimating());
    EXPECT_FALSE(loading->activityIndicator()->isHidden());
    auto font = loading->titleLabel()->font();
    EXPECT_EQ(font.weight(), FontWeight::Semibold);
    EXPECT_DOUBLE_EQ(font.pointSize(), textSize(TextStyle::Caption1, C::Large));
}

TEST_F(KitStatesTest, TheLoadingBackgroundsAccessibilityLabelJoinsTheSpinnersLabelAndANonBlankTitle) {
    // An absent value and a blank one are separate inputs here: nullopt means that nothing was
    // set, while a string of spaces was set but has nothing to read out.
    struct Case {
        std::optional<std::string> spinner;
        std::optional<std::string> title;
        std::string expected;
    };
    // A part that is absent or only white space drops out together with its separator: "In
    // progress" with " \n\t" gives "In progress", not "In progress, ". When both parts are absent
    // the result is an empty string.
    const std::vector<Case> cases{
        {"In progress", "Loading…", "In progress, Loading…"},
        {"In progress", " \n\t", "In progress"},
        {"In progress", std::nullopt, "In progress"},
        {std::nullopt, "Downloading", "Downloading"},
        {"  ", "Downloading", "Downloading"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        auto loading = LoadingBackgroundView::make();
        loading->activityIndicator()->setAccessibilityLabel(c.spinner);
        loading->titleLabel()->setText(c.title);
        // The expected string is wrapped in an optional, so the last row demands a label that is
        // present and empty. A nullopt label would fail it.
        EXPECT_EQ(loading->accessibilityLabel(), std::optional<std::string>(c.expected))
            << c.spinner.value_or("<none>") << " / " << c.title.value_or("<none>");
    }
    // An assigned label never hides the computed one.
    auto loading = LoadingBackgroundView::make();
    // The assigned text must not come back from the getter, which computes its answer from the
    // spinner and the title. The result is the title alone, so a spinner nobody labelled adds
    // nothing to it.
    loading->setAccessibilityLabel(std::string("Something else"));
    loading->titleLabel()->setText(std::string("Loading…"));
    EXPECT_EQ(loading->accessibilityLabel(), std::optional<std::string>("Loading…"));
}

TEST_F(KitStatesTest, SpinnersTurnLargeAtAnAccessibilitySizeAndBackAndTheCompactStackResizes) {
    auto background = installed(LoadingBackgroundView::make(), {0, 0, 375, 300});
    auto compact = std::make_shared<LoadingView>();
    compact->setText(std::string("Signing in…"));
    window->addSubview(compact);
    driver->runUntilIdle();
    // Width at the starting text size, kept for two comparisons: the label must exceed it at the
    // largest size and return to it at the end.
    double widthAtLarge = compact->bounds().width();

    // The order matters. ExtraExtraExtraLarge is the last size below the accessibility range and
    // must still give Medium, so the switch follows the range and not merely a larger text. The
    // final step returns to Large, which shows that the change is undone.
    const std::vector<std::pair<C, ActivityIndicatorView::Style>> steps{
        {C::ExtraExtraExtraLarge, ActivityIndicatorView::Style::Medium},
        {C::AccessibilityMedium, ActivityIndicatorView::Style::Large},
        {C::AccessibilityExtraExtraExtraLarge, ActivityIndicatorView::Style::Large},
        {C::Large, ActivityIndicatorView::Style::Medium},
    };
    for (const auto& [category, style] : steps) {
        driver->setContentSizeCategory(category);
        EXPECT_EQ(background->activityIndicator()->style(), style) << contentSizeCategoryName(category);
        EXPECT_EQ(compact->activityIndicatorView()->style(), style) << contentSizeCategoryName(category);
        if (category == C::AccessibilityExtraExtraExtraLarge) {
            EXPECT_GT(compact->bounds().width(), widthAtLarge) << "the label grew with the text size";
            EXPECT_GT(compact->bounds().height(), 37 + LoadingView::Spacing);
        }
    }
    // Exact equality after growing and shrinking shows that the width is worked out afresh from
    // the content. Extra width added on top of the previous width at each change would leave it
    // larger.
    EXPECT_DOUBLE_EQ(compact->bounds().width(), widthAtLarge);
}

TEST_F(KitStatesTest, TheCompactLoadingStackIsBuiltOnceOnItsFirstTextAndIsAHundredPointsWider) {
    // Made with a frame but no text, the stack has no subviews, label or spinner yet. The first
    // `setText` builds them.
    auto view = std::make_shared<LoadingView>(Rect{10, 10, 50, 50});
    window->addSubview(view);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_FALSE(view->label());
    EXPECT_FALSE(view->text());

    // Even an absent text counts as the first one: it builds both parts and leaves the label's
    // text unset.
    view->setText(std::nullopt);
    ASSERT_TRUE(view->label() && view->activityIndicatorView());
    EXPECT_FALSE(view->label()->text().has_value()) << "an absent text builds an empty label";
    // Both pointers are kept so that later calls can be shown to reuse the same objects instead of
    // building a second pair.
    auto label = view->label();
    auto spinner = view->activityIndicatorView();
    ASSERT_EQ(view->arrangedSubviews().size(), 2u);
    EXPECT_EQ(view->arrangedSubviews()[0], label) << "the text sits above the spinner";
    EXPECT_EQ(view->arrangedSubviews()[1], spinner);
    EXPECT_EQ(view->axis(), LayoutAxis::Vertical);
    EXPECT_EQ(view->alignment(), StackView::Alignment::Center);
    EXPECT_EQ(view->distribution(), StackView::Distribution::FillProportionally);
    EXPECT_DOUBLE_EQ(view->spacing(), LoadingView::Spacing);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(label->textColor(), SystemColor::secondaryLabel());
    EXPECT_TRUE(label->adjustsFontForContentSizeCategory());

    // The longer text comes first, so the second pass also proves that the stack shrinks again.
    for (const std::string text : {"Preparing your home screen…", "Signing in…"}) {
        view->setText(text);
        EXPECT_EQ(view->label(), label) << "built once";
        EXPECT_EQ(view->subviews().size(), 2u);
        EXPECT_EQ(label->text(), std::optional<std::string>(text));
        // The parts are stacked vertically, so the wider one decides the width. A label 120 wide
        // over a spinner 20 wide gives 120 plus ExtraWidth; heights add up instead, with one
        // Spacing between them.
        double natural = std::max(label->intrinsicContentSize().width, spinner->intrinsicContentSize().width);
        EXPECT_DOUBLE_EQ(view->bounds().origin.x, 0);
        EXPECT_DOUBLE_EQ(view->bounds().origin.y, 0);
        EXPECT_NEAR(view->bounds().width(), natural + LoadingView::ExtraWidth, 0.5) << text;
        EXPECT_NEAR(view->bounds().height(),
                    label->intrinsicContentSize().height + LoadingView::Spacing + spinner->intrinsicContentSize().height, 0.5);
    }
}

TEST_F(KitStatesTest, ACentredLoadingStackStaysCentredWhenItsTextChangesAfterLayout) {
    // As a screen builds it: text set before the screen has its size.
    auto host = std::make_shared<platform::View>();
    auto view = std::make_shared<LoadingView>();
    // Without this the view's own frame would be turned into constraints as well, and these would
    // compete with the two centre constraints below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(view);
    platform::LayoutConstraint::activate({view->centerXAnchor().constraintEqualTo(host->centerXAnchor()),
                                          view->centerYAnchor().constraintEqualTo(host->centerYAnchor())});
    // Set while the host still has no size, so the stack sizes itself before there is anything to
    // be centred in.
    view->setText("Wait");
    window->addSubview(host);
    host->setFrame(Rect{0, 0, 320, 480});
    host->layoutIfNeeded();
    // The same text again (the sync sets the text the screen started with), a longer, a shorter.
    for (const std::string text : {"Wait", "Downloading the content of your learning programs…", "Hi"}) {
        // Setting a text resizes the stack's bounds by itself. The layout pass that follows must
        // agree with that size and keep the centre, whether the text is unchanged, longer or
        // shorter.
        view->setText(text);
        host->layoutIfNeeded();
        auto frame = view->frame();
        // The host is 320 by 480, so its centre is at 160, 240. The middle of the frame is
        // compared rather than its origin, because the origin moves whenever the width changes.
        EXPECT_NEAR(frame.origin.x + frame.width() / 2, 160, 0.5) << text;
        EXPECT_NEAR(frame.origin.y + frame.height() / 2, 240, 0.5) << text;
        double natural = std::max(view->label()->intrinsicContentSize().width,
                                  view->activityIndicatorView()->intrinsicContentSize().width);
        EXPECT_NEAR(frame.width(), natural + LoadingView::ExtraWidth, 0.5) << text;
        // What the learner sees: the text and the spinner on the screen's centre line.
        for (const auto& part : std::vector<std::shared_ptr<platform::View>>{view->label(), view->activityIndicatorView()}) {
            // The label and the spinner have coordinates relative to the stack, so their bounds
            // are converted to the host's before the centre is compared. A stack with a centred
            // frame could still hold its parts off centre.
            auto shown = host->convertRectFrom(part->bounds(), part.get());
            EXPECT_NEAR(shown.origin.x + shown.width() / 2, 160, 0.5) << text;
        }
    }
}

TEST_F(KitStatesTest, TheLoadingOverlayKeepsTheStandardSpacingAndLosesItsSpinnerForGoodOnceStopped) {
    auto overlay = NUVLoadingOverlayView::initWithFrame({0, 0, 320, 400});
    installed(overlay, {0, 0, 320, 400});
    ASSERT_TRUE(overlay->titleLabel() && overlay->loadingIndicator());
    ASSERT_EQ(overlay->subviews().size(), 1u);
    auto content = overlay->subviews().front();
    EXPECT_FALSE(content->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(content->backgroundColor(), Color::clear());
    // The content is inset by 20 points on every side: 320 - 2 * 20 = 280 wide and 400 - 2 * 20 =
    // 360 high.
    EXPECT_EQ(content->frame(), (Rect{20, 20, 280, 360}));

    overlay->setTitle(std::string("Opening the course"));
    EXPECT_EQ(overlay->titleLabel()->text(), std::optional<std::string>("Opening the course"));
    overlay->startAnimating();
    EXPECT_TRUE(overlay->loadingIndicator()->isAnimating());

    overlay->stopAnimating();
    // Starting again after a stop must not bring the spinner back. The driver then runs until
    // idle, so that any removal still pending is finished before the checks.
    overlay->startAnimating();
    driver->runUntilIdle();
    EXPECT_FALSE(overlay->loadingIndicator());
    // Searching the tree as well as the accessor shows that the spinner has left the view, and
    // that it is not merely the overlay's reference that was cleared.
    EXPECT_TRUE(findAll<ActivityIndicatorView>(overlay).empty());
    EXPECT_TRUE(overlay->titleLabel()) << "the title stays";
}

TEST_F(KitStatesTest, TheRefreshControlSitsWhereTheListPutsItMovedByItsOffsets) {
    // The same list with the plain control says where the list places one.
    auto reference = installed(std::make_shared<ListView>(), {0, 0, 375, 600});
    auto plain = std::make_shared<RefreshControl>();
    reference->setRefreshControl(plain);
    driver->runUntilIdle();
    // The plain control's frame is the baseline. The expected positions below are this origin
    // moved by the offsets, so the test does not depend on where exactly a list puts a refresh
    // control.
    Rect base = plain->frame();

    // The zero offset must match the plain control, and the second pair moves it right and up.
    for (auto [dx, dy] : std::vector<std::pair<double, double>>{{0, 0}, {12, -8}}) {
        auto list = installed(std::make_shared<ListView>(), {0, 0, 375, 600});
        auto control = NUVRefreshControl::initWithOffsetX(dx, dy);
        EXPECT_EQ(control->tintColor(), Color::lightGray());
        list->setRefreshControl(control);
        driver->runUntilIdle();
        // A second layout pass is forced on purpose. If the offset were added to the current frame
        // each time, 12, -8 would have become 24, -16 by now.
        list->setNeedsLayout();
        driver->runUntilIdle();
        // The horizontal position is expected to be the offset itself, while the vertical one is
        // measured from the plain control's origin.
        EXPECT_DOUBLE_EQ(control->frame().origin.x, dx);
        EXPECT_DOUBLE_EQ(control->frame().origin.y, base.origin.y + dy) << "the offset is added once, not per pass";
        EXPECT_EQ(control->frame().size, base.size);
        list->removeFromSuperview();
    }
}

// Empty states --------------------------------------------------------------------------------

TEST_F(KitStatesTest, ANoResultsViewShowsItsLayoutsTextsUnderABoldScaledHeaderTitle) {
    auto empty = installed(NoResultsView::make(), {0, 0, 375, 500});
    ASSERT_TRUE(empty->titleLabel() && empty->subtitleLabel() && empty->contentView());
    EXPECT_EQ(empty->contentView()->frame(), empty->bounds());
    EXPECT_EQ(empty->titleLabel()->text(), std::optional<std::string>(shipped(NoResultsView::DefaultTitleKey)));
    EXPECT_EQ(empty->subtitleLabel()->text(), std::optional<std::string>(shipped(NoResultsView::DefaultMessageKey)));
    // The title must differ from its key. The comparison with `shipped` could also pass if the
    // lookup gave the key back on both sides.
    EXPECT_NE(empty->titleLabel()->text(), std::optional<std::string>(NoResultsView::DefaultTitleKey)) << "a real text";
    auto font = empty->titleLabel()->font();
    EXPECT_EQ(font.weight(), FontWeight::Bold);
    EXPECT_DOUBLE_EQ(font.pointSize(), textSize(TextStyle::Title1, C::Large));
    // Traits are a bit set, so the mask asks about Header alone and ignores the others.
    EXPECT_TRUE(empty->titleLabel()->accessibilityTraits() & AccessibilityTrait::Header);
    EXPECT_FALSE(empty->subtitleLabel()->accessibilityTraits() & AccessibilityTrait::Header);

    driver->setContentSizeCategory(C::AccessibilityExtraExtraExtraLarge);
    // The same label is read again without rebuilding the view, so its font has to follow the text
    // size while keeping its bold weight.
    EXPECT_DOUBLE_EQ(empty->titleLabel()->font().pointSize(), textSize(TextStyle::Title1, C::AccessibilityExtraExtraExtraLarge));
    EXPECT_EQ(empty->titleLabel()->font().weight(), FontWeight::Bold);
}

TEST_F(KitStatesTest, TheHeaderTraitIsAddedToTheTraitsTheTitleAlreadyHas) {
    // A layout of the same name whose title is already a static text.
    LayoutResource::registerLayout(NoResultsView::LayoutName, [](LayoutBuilder& build) {
        // Stands in for the kit's layout of that name for the rest of this test. It names only the
        // title outlet, so the view has to load without a subtitle label.
        auto content = build.makeTopLevel<View>();
        auto title = build.make<Label>();
        title->setAccessibilityTraits(AccessibilityTrait::StaticText);
        content->addSubview(title);
        build.outlet("titleLabel", title);
    });
    auto empty = NoResultsView::make();
    ASSERT_TRUE(empty->titleLabel());
    // Full equality instead of a mask: StaticText must survive, Header must be added, and nothing
    // else may appear. Assigning Header outright would lose the first.
    EXPECT_EQ(empty->titleLabel()->accessibilityTraits(), AccessibilityTrait::StaticText | AccessibilityTrait::Header);
    EXPECT_FALSE(empty->subtitleLabel()) << "an outlet the layout leaves out stays empty";
}

class EmptyListSource : public ListViewDataSource {
public:
    // A list without rows, which leaves its background view uncovered. The null cell below goes
    // with that count, as there is no row to supply one for.
    std::size_t numberOfRows(ListView&, std::size_t) override { return 0; }
    std::shared_ptr<ListCell> cellForRow(ListView&, const IndexPath&) override { return nullptr; }
};

TEST_F(KitStatesTest, AFilledNoResultsViewFillsAnEmptyListsBackground) {
    auto list = installed(std::make_shared<ListView>(), {0, 0, 375, 600});
    auto source = std::make_shared<EmptyListSource>();
    list->setDataSource(source);
    auto empty = NoResultsView::make();
    empty->titleLabel()->setText(shipped("VST.DISCOVER.NOCONTENT.TITLE"));
    empty->subtitleLabel()->setText(shipped("VST.DISCOVER.NOCONTENT.SUBTITLE"));
    list->setBackgroundView(empty);
    driver->runUntilIdle();
    EXPECT_EQ(empty->superview().get(), list.get());
    EXPECT_EQ(empty->frame().size, list->bounds().size);
    auto title = empty->titleLabel();
    // The title lies inside the background view, so its bounds are converted to the list's
    // coordinates before they are compared with the list's.
    Rect inList = title->convertRect(title->bounds(), list.get());
    EXPECT_GT(inList.height(), 0);
    EXPECT_TRUE(list->bounds().contains(inList)) << "the title shows inside the list";
    // Searches a text description of the whole window for the English title, and prints that
    // description when it is not there.
    EXPECT_NE(describe(*window).find("Nothing to discover yet"), std::string::npos) << describe(*window);
}

// A full-width column of cells that size their own height, as the dashboards lay them out.
std::shared_ptr<GridView> noItemGrid(const std::shared_ptr<GridViewDataSource>& source) {
    // Item and group share one size: the full width, with 60 as a first estimate of the height.
    // The real height comes from measuring the cell, which the test relies on when it compares the
    // cell with its label.
    LayoutSize size{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(60)};
    auto layout = std::make_shared<CompositionalLayout>(LayoutSection(LayoutGroup::vertical(size, std::vector<LayoutElement>{LayoutItem::withSize(size)})));
    auto grid = std::make_shared<GridView>(Rect{0, 0, 375, 700}, layout);
    // Ties the reuse identifier to the cell's layout, so that the source's dequeue yields a cell
    // whose outlets are connected. It has to happen before the grid asks its source for cells.
    grid->registerCellResource(NoItemCollectionViewCell::ReuseIdentifier, NoItemCollectionViewCell::LayoutName);
    grid->setDataSource(source);
    return grid;
}

// Supplies a single cell. With `configure` on, it writes the text and both margins at every
// request; with it off, the cell is returned just as the pool delivered it.
class NoItemSource : public GridViewDataSource {
public:
    std::size_t numberOfItems(GridView&, std::size_t) override { return 1; }
    std::shared_ptr<GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<NoItemCollectionViewCell>(
            grid.dequeueReusableCell(NoItemCollectionViewCell::ReuseIdentifier, path));
        ++dequeues;
        if (cell && configure) {
            cell->noItemDescriptionLabel()->setText(text);
            // The label is pinned to the cell's top and bottom through these two constraints, so
            // their constants add to its height. With the default margin of 14 a cell is its
            // label's height plus 28.
            cell->labelTopConstraint()->setConstant(margin);
            cell->labelBottomConstraint()->setConstant(margin);
        }
        return cell;
    }
    std::string text;
    double margin = 14;
    bool configure = true;
    int dequeues = 0;
};

TEST_F(KitStatesTest, ANoItemCellFromItsLayoutWrapsItsDescriptionAndKeepsItsSetUpOnReuse) {
    auto source = std::make_shared<NoItemSource>();
    source->text = shipped("VST.PROGRAM.NOACTIVE.TASKS.TITLE");
    auto grid = installed(noItemGrid(source), {0, 0, 375, 700});

    auto cell = std::dynamic_pointer_cast<NoItemCollectionViewCell>(grid->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    auto label = cell->noItemDescriptionLabel();
    ASSERT_TRUE(label && cell->labelTopConstraint() && cell->labelBottomConstraint());
    EXPECT_EQ(cell->reuseIdentifier(), NoItemCollectionViewCell::ReuseIdentifier);
    EXPECT_TRUE(label->isAccessibilityElement());
    EXPECT_TRUE(label->adjustsFontForContentSizeCategory());
    // Zero means no limit on the number of lines, which lets the label wrap at large text sizes.
    EXPECT_EQ(label->numberOfLines(), 0);
    // Line height at the normal text size, kept for comparison with the enlarged grid further
    // down.
    double oneLine = label->font().lineHeight();
    EXPECT_NEAR(cell->frame().height(), label->frame().height() + 2 * 14, 1) << "the margins set the cell's height";

    // At the largest text size a grid made then wraps the description over several lines.
    driver->setContentSizeCategory(C::AccessibilityExtraExtraExtraLarge);
    // Both grids share one source, so text and margins are the same and only the text size
    // differs.
    auto large = installed(noItemGrid(source), {0, 0, 375, 700});
    auto wrapped = std::dynamic_pointer_cast<NoItemCollectionViewCell>(large->cellForItem({0, 0}));
    ASSERT_TRUE(wrapped);
    auto wrappedLabel = wrapped->noItemDescriptionLabel();
    EXPECT_GT(wrappedLabel->font().lineHeight(), oneLine);
    // At least three lines are required, with one point allowed for rounding. With a line height
    // of 60, for example, the label has to be 179 or higher.
    EXPECT_GE(wrappedLabel->frame().height(), 3 * wrappedLabel->font().lineHeight() - 1) << "the description wraps";
    EXPECT_NEAR(wrapped->frame().height(), wrappedLabel->frame().height() + 2 * 14, 1) << "the cell grows with it";
    EXPECT_LE(wrappedLabel->frame().maxX(), wrapped->bounds().width());
    large->removeFromSuperview();

    // A use that sets nothing finds what the last one set.
    auto used = cell;
    // Configuration is switched off before the reload, so whatever the cell shows afterwards must
    // have survived reuse.
    source->configure = false;
    grid->reloadData();
    driver->runUntilIdle();
    auto reused = std::dynamic_pointer_cast<NoItemCollectionViewCell>(grid->cellForItem({0, 0}));
    // The checks below only mean something if the pool returned the same cell. A fresh one would
    // say nothing about what reuse keeps, so the test stops here otherwise.
    ASSERT_EQ(reused, used);
    EXPECT_EQ(reused->noItemDescriptionLabel()->text(), std::optional<std::string>(source->text));
    EXPECT_DOUBLE_EQ(reused->labelTopConstraint()->constant(), 14);
    EXPECT_DOUBLE_EQ(reused->labelBottomConstraint()->constant(), 14);
}

// Headers and banners -------------------------------------------------------------------------

// A list of sections with a SectionHeaderView each, registered under the given identifiers (one
// per section), the header's delegate being this source when it is set to.
class HeaderSource : public ListViewDataSource, public ListViewDelegate, public ActionHeaderDelegate {
public:
    // `identifiers`, `titles` and `buttonHidden` are indexed by section and must be equally long,
    // because `viewForHeader` reads them without a range check. `show` brings the other two to the
    // length of the first.
    std::vector<std::string> identifiers{SectionHeaderView::ReuseIdentifier};
    std::vector<std::string> titles{"Resources"};
    std::vector<bool> buttonHidden{false};
    bool configure = true;
    bool delegates = true;
    // A record of one tap. The identifier is copied as a string, while the two raw pointers serve
    // for comparing identity and own nothing.
    struct Tap {
        SectionHeaderView* header;
        std::string identifier;
        Object* sender;
    };
    std::vector<Tap> taps;
    // A weak reference to this same object, set by the fixture. A shared one would make the source
    // own itself, and it would never be destroyed.
    std::weak_ptr<ActionHeaderDelegate> self;

    std::size_t numberOfSections(ListView&) override { return identifiers.size(); }
    std::size_t numberOfRows(ListView&, std::size_t) override { return 2; }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        return list.dequeueReusableCell("row", path);
    }
    // Asks the list to size each header from its content, which the height checks depend on.
    std::optional<double> heightForHeader(ListView&, std::size_t) override { return ListView::AutomaticDimension; }
    std::shared_ptr<View> viewForHeader(ListView& list, std::size_t section) override {
        auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(identifiers[section]));
        // With `configure` off the header goes back untouched, so its texts, button and delegate
        // are whatever the pool left. The cast gives null for a view of another kind, which skips
        // this block too.
        if (header && configure) {
            header->sectionTitleLabel()->setText(titles[section]);
            header->actionButton()->setTitle(std::string("See All"));
            header->actionButton()->setHidden(buttonHidden[section]);
            // Without the flag the delegate is left alone and not cleared, so a reused header
            // keeps the one it had.
            if (delegates) header->setHeaderDelegate(self.lock());
        }
        return header;
    }
    void didTapActionButton(SectionHeaderView& header, Object* sender) override {
        taps.push_back({&header, header.reuseIdentifier(), sender});
    }
};

// Prepares the source and the list but does not show them, so a test can change the source's flags
// before it calls `show`.
class KitHeadersTest : public KitStatesTest {
protected:
    void SetUp() override {
        KitStatesTest::SetUp();
        source = std::make_shared<HeaderSource>();
        source->self = source;
        list = std::make_shared<ListView>();
        list->registerCell<ListCell>("row");
    }
    // Registers the shared header layout under each identifier, fills the per-section data, and
    // only then connects and installs the list, because installing runs the layout that asks for
    // headers. Resizing keeps existing entries, so a `buttonHidden` set earlier survives. Three
    // identifiers give the titles "Resources", "Collections", "Collections".
    void show(const std::vector<std::string>& identifiers) {
        for (const auto& identifier : identifiers)
            list->registerHeaderFooterResource(identifier, SectionHeaderView::LayoutName);
        source->identifiers = identifiers;
        source->titles.resize(identifiers.size(), "Collections");
        source->buttonHidden.resize(identifiers.size(), false);
        list->setDataSource(source);
        list->setDelegate(source);
        installed(list, {0, 0, 375, 700});
    }
    // The cast yields null for a header of another kind, so callers assert the result before using
    // it.
    std::shared_ptr<SectionHeaderView> header(std::size_t section) {
        return std::dynamic_pointer_cast<SectionHeaderView>(list->headerView(section));
    }

    std::shared_ptr<HeaderSource> source;
    std::shared_ptr<ListView> list;
};

TEST_F(KitHeadersTest, AWokenHeaderHidesItsSeparatorAndIsABoldScaledHeaderLaidOutInARow) {
    show({SectionHeaderView::ReuseIdentifier});
    auto h = header(0);
    ASSERT_TRUE(h);
    ASSERT_TRUE(h->sectionTitleLabel() && h->actionButton() && h->headerStackView() && h->topSeparator() && h->bgView() &&
                h->leadingConstraint());
    EXPECT_TRUE(h->topSeparator()->isHidden());
    auto font = h->sectionTitleLabel()->font();
    EXPECT_EQ(font.weight(), FontWeight::Bold);
    EXPECT_DOUBLE_EQ(font.pointSize(), textSize(TextStyle::Title1, C::Large));
    // Both the header view and the title inside it carry the trait, so each is checked on its own.
    EXPECT_TRUE(h->accessibilityTraits() & AccessibilityTrait::Header);
    EXPECT_TRUE(h->sectionTitleLabel()->accessibilityTraits() & AccessibilityTrait::Header);
    EXPECT_TRUE(h->sectionTitleLabel()->adjustsFontForContentSizeCategory());
    EXPECT_TRUE(h->actionButton()->titleLabel()->adjustsFontForContentSizeCategory());
    EXPECT_EQ(h->headerStackView()->axis(), LayoutAxis::Horizontal);
    EXPECT_EQ(h->sectionTitleLabel()->numberOfLines(), 1);
    // The header is as tall as its content and the first row starts under it.
    Rect place = list->rectForHeaderInSection(0);
    // The list's own arithmetic is compared with itself here: the end of the header's place must
    // meet the start of the first row, with half a point of tolerance.
    EXPECT_NEAR(place.maxY(), list->rectForRow({0, 0}).minY(), 0.5);
    EXPECT_NEAR(h->frame().height(), place.height(), 0.5);
    EXPECT_GE(place.height(), h->headerStackView()->frame().height() + 12);
    EXPECT_GE(h->frame().height(), h->sectionTitleLabel()->font().lineHeight());
    // The constant equals the stack's left edge, so this constraint alone sets how far the content
    // is inset. Changing it moves title and button together.
    EXPECT_DOUBLE_EQ(h->leadingConstraint()->constant(), h->headerStackView()->frame().minX());
}

TEST_F(KitHeadersTest, AtAnAccessibilitySizeTheHeaderStacksWithATwoLineTitleAndGoesBack) {
    show({SectionHeaderView::ReuseIdentifier});
    // Steps alternate between the two ranges, so both directions of the switch happen twice.
    // ExtraExtraExtraLarge, the largest size below the accessibility range, must still give a
    // single row.
    const std::vector<std::tuple<C, LayoutAxis, int>> steps{{C::AccessibilityMedium, LayoutAxis::Vertical, 2},
                                                            {C::ExtraExtraExtraLarge, LayoutAxis::Horizontal, 1},
                                                            {C::AccessibilityExtraExtraExtraLarge, LayoutAxis::Vertical, 2},
                                                            {C::Large, LayoutAxis::Horizontal, 1}};
    for (const auto& [category, axis, lines] : steps) {
        driver->setContentSizeCategory(category);
        // Fetched again after every change, since a new text size may lead the list to lay out its
        // headers anew.
        auto h = header(0);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->headerStackView()->axis(), axis) << contentSizeCategoryName(category);
        EXPECT_EQ(h->sectionTitleLabel()->numberOfLines(), lines) << contentSizeCategoryName(category);
        if (axis == LayoutAxis::Vertical) {
            // Half a point of overlap is tolerated for rounding. A button still beside the title
            // would start far above the title's lower edge.
            EXPECT_GE(h->actionButton()->frame().minY(), h->sectionTitleLabel()->frame().maxY() - 0.5)
                << "the button goes under the title";
        }
    }
}

TEST_F(KitHeadersTest, AReusedHeaderLosesItsTitlesButKeepsItsHiddenButton) {
    // Has to be set before `show`, which loads the first header and reads this value while doing
    // so.
    source->buttonHidden = {true};
    show({SectionHeaderView::ReuseIdentifier});
    auto first = header(0);
    ASSERT_TRUE(first);
    // A value set by hand from outside the data source. It serves as a marker: reuse must leave it
    // alone, as the last checks confirm.
    first->leadingConstraint()->setConstant(0);
    EXPECT_TRUE(first->actionButton()->isHidden());

    // From here the source returns headers unconfigured, so the state after the reload is what
    // reuse itself produced: both titles cleared; the button's visibility, the constraint and the
    // delegate kept.
    source->configure = false;
    list->reloadData();
    driver->runUntilIdle();
    auto again = header(0);
    ASSERT_EQ(again, first) << "the pooled header came back";
    EXPECT_FALSE(again->sectionTitleLabel()->text().has_value());
    EXPECT_FALSE(again->actionButton()->titleForState(ControlState::Normal).has_value());
    // A header reused for another section therefore still has its button hidden, so a data source
    // has to set the visibility both ways and not just hide it when needed.
    EXPECT_TRUE(again->actionButton()->isHidden()) << "the new use decides about the button";
    EXPECT_DOUBLE_EQ(again->leadingConstraint()->constant(), 0);
    EXPECT_EQ(again->headerDelegate(), std::shared_ptr<ActionHeaderDelegate>(source)) << "the delegate stays";
}

TEST_F(KitHeadersTest, ATappedButtonReachesTheDelegateAndTheSearchResultsTellTheirSectionsApart) {
    // Three identifiers share one layout, so the headers look alike. The reuse identifier is what
    // lets a single delegate method tell which section was tapped.
    show({SectionHeaderView::TopActionIdentifier, SectionHeaderView::ResourcesActionIdentifier,
          SectionHeaderView::CollectionsActionIdentifier});
    for (std::size_t section = 0; section < 3; ++section) {
        auto h = header(section);
        ASSERT_TRUE(h) << section;
        ASSERT_TRUE(driver->tap(h->actionButton())) << section;
        // The count rises by exactly one per tap, which rules out a lost call as well as a button
        // connected twice.
        ASSERT_EQ(source->taps.size(), section + 1);
        EXPECT_EQ(source->taps.back().header, h.get());
        EXPECT_EQ(source->taps.back().sender, h->actionButton().get());
    }
    std::vector<std::string> tapped;
    for (const auto& tap : source->taps) tapped.push_back(tap.identifier);
    // Written out as literals, so a change to one of the identifier constants shows up here.
    EXPECT_EQ(tapped, (std::vector<std::string>{"header-action-identifier-top", "header-action-identifier-resources",
                                                "header-action-identifier-collections"}));
}

TEST_F(KitHeadersTest, WithoutADelegateATapDoesNothingAndTheDelegateIsNotKeptAlive) {
    // Switched off before `show`, because the headers receive their delegate while the list is
    // being installed.
    source->delegates = false;
    show({SectionHeaderView::ReuseIdentifier});
    auto h = header(0);
    ASSERT_TRUE(h);
    // The tap itself must succeed, so the empty list of taps means that nobody was told and not
    // that the button was missed.
    EXPECT_TRUE(driver->tap(h->actionButton()));
    EXPECT_TRUE(source->taps.empty());

    // A screen that owns the list is the header's delegate: the header must not keep it.
    auto screen = std::make_shared<HeaderSource>();
    // The weak pointer observes the object without owning it. Once `screen` is reset, it expires
    // only if the header holds no strong reference.
    std::weak_ptr<HeaderSource> weak = screen;
    h->setHeaderDelegate(screen);
    EXPECT_TRUE(h->headerDelegate());
    screen.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(h->headerDelegate());
    // Tapping once more after the delegate is gone exercises the case where the header's reference
    // has run out. It must end quietly, just like having had no delegate.
    EXPECT_TRUE(driver->tap(h->actionButton()));
    EXPECT_TRUE(source->taps.empty());
}

TEST_F(KitStatesTest, SearchCategorySectionsAreTitledFromTheirKeysAndFallBackToTheKeyItself) {
    EXPECT_EQ(searchCategorySectionKindFromRawValue(0), SearchCategorySectionKind::Resources);
    EXPECT_EQ(searchCategorySectionKindFromRawValue(1), SearchCategorySectionKind::Collections);
    // Values just below and above the valid pair 0 and 1, and one further off, must give an empty
    // optional instead of an invalid kind.
    for (int other : {-1, 2, 7}) EXPECT_FALSE(searchCategorySectionKindFromRawValue(other)) << other;

    const std::vector<std::tuple<SearchCategorySectionKind, std::string, std::string>> cases{
        {SearchCategorySectionKind::Resources, "VST.EVENT.COURSE.PREREQUISITES.RESOURCES.TITLE", "Resources"},
        {SearchCategorySectionKind::Collections, "VST.COLLECTIONS.TITLE", "Collections"},
    };
    for (const auto& [kind, key, english] : cases) {
        EXPECT_EQ(localizationKey(kind), key);
        EXPECT_EQ(localizedTitle(kind), english);
    }

    // An app whose strings table lacks the keys: each title is its key.
    auto bare = std::filesystem::temp_directory_path() / "kitstates-bare-bundle";
    // The language folder is created but left empty, so the bundle exists while its strings do
    // not.
    std::filesystem::create_directories(bare / "en.lproj");
    // The main bundle path applies to the whole process. It is saved here and put back below, or
    // later tests would look up their texts in the empty bundle.
    std::string original = Bundle::main()->bundlePath();
    Bundle::setMainPath(bare.string());
    // EXPECT lets the test go on after a mismatch, so the original path is still restored. An
    // ASSERT here would return early and leave the empty bundle in place.
    for (const auto& [kind, key, english] : cases) EXPECT_EQ(localizedTitle(kind), key);
    Bundle::setMainPath(original);
    std::filesystem::remove_all(bare);
    // The English title returning after the path is restored shows that the title is looked up at
    // each call and not stored from an earlier one.
    EXPECT_EQ(localizedTitle(SearchCategorySectionKind::Collections), "Collections") << "asked again on every read";
}

TEST_F(KitStatesTest, ADateHeaderComesFromItsLayoutUnderItsIdentifier) {
    auto list = std::make_shared<ListView>();
    // The list is never added to the window: registering the layout is enough for dequeuing a
    // header directly.
    list->registerHeaderFooterResource(DateSectionHeaderView::ReuseIdentifier, DateSectionHeaderView::LayoutName);
    auto header = std::dynamic_pointer_cast<DateSectionHeaderView>(
        list->dequeueReusableHeaderFooterView(DateSectionHeaderView::ReuseIdentifier));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->reuseIdentifier(), "dateHeaderView");
    ASSERT_TRUE(header->headerLabel());
    header->headerLabel()->setText(std::string("Tuesday, 14 March"));
    header->setFrame({0, 0, 375, 10});
    // The target height is 0 and the frame is just 10 high, so a result of at least one line of
    // text can only come from the label and its constraints.
    auto size = header->systemLayoutSizeFitting({375, 0}, 1000, 50);
    EXPECT_GE(size.height, header->headerLabel()->font().lineHeight()) << "the label sizes the header";
}

TEST_F(KitStatesTest, ABannerConfiguresOnlyOnceItsLayoutIsLoadedAndEmptiesAnAbsentImage) {
    // Constructed directly rather than through `make`, so no layout is loaded and there are no
    // outlets to fill. `configure` must then do nothing at all: even the background, which needs
    // no outlet, stays unset.
    auto unloaded = std::make_shared<ReuseableBannerView>(Rect{0, 0, 375, 80});
    unloaded->configure(nullptr, "Pending", "Waiting for approval", Color::white(), Color::red());
    EXPECT_FALSE(unloaded->backgroundColor().has_value());
    EXPECT_TRUE(unloaded->subviews().empty());

    auto banner = installed(ReuseableBannerView::make({0, 0, 375, 80}), {0, 0, 375, 80});
    ASSERT_TRUE(banner->bannerTitle() && banner->bannerDescription() && banner->bannerImage() && banner->titleStackView() &&
                banner->bannerStackView());
    EXPECT_EQ(banner->contentView()->frame(), banner->bounds());
    auto image = systemImageNamed("checkmark");
    banner->configure(image, "Pending", "Your registration is pending approval.", SystemColor::label(),
                      SystemColor::secondarySystemBackground());
    EXPECT_EQ(banner->bannerImage()->image(), image);
    EXPECT_EQ(banner->bannerTitle()->text(), std::optional<std::string>("Pending"));
    // The title's accessibility label is set along with its text and has to change with it, as the
    // second `configure` below checks again.
    EXPECT_EQ(banner->bannerTitle()->accessibilityLabel(), std::optional<std::string>("Pending"));
    EXPECT_EQ(banner->bannerDescription()->text(), std::optional<std::string>("Your registration is pending approval."));
    EXPECT_EQ(banner->bannerTitle()->textColor(), SystemColor::label());
    EXPECT_EQ(banner->bannerDescription()->textColor(), SystemColor::label());
    EXPECT_EQ(banner->backgroundColor(), SystemColor::secondarySystemBackground());

    // Configures the same banner a second time, as a reused one would be. The earlier checkmark,
    // title and colours must all give way, including the image that is now null.
    banner->configure(nullptr, "Approved", "", Color::white(), Color::black());
    EXPECT_FALSE(banner->bannerImage()->image()) << "an absent image empties the image view";
    EXPECT_EQ(banner->bannerTitle()->accessibilityLabel(), std::optional<std::string>("Approved"));
    EXPECT_EQ(banner->backgroundColor(), Color::black());
}

TEST_F(KitStatesTest, ABannerMadeInCodeKeepsTheLayoutsFontUntilATraitChangeAndOneFromALayoutWakesScaled) {
    // Set before either banner is made, so both start out at an accessibility size and differ only
    // in how they are created.
    driver->setContentSizeCategory(C::AccessibilityLarge);
    auto coded = ReuseableBannerView::make({0, 0, 375, 120});
    // Taken before the banner joins the window, so it is the font the layout gave and can be
    // compared with the one after the trait change.
    auto layoutFont = coded->bannerTitle()->font();
    EXPECT_EQ(coded->titleStackView()->axis(), LayoutAxis::Horizontal) << "the layout's own arrangement";
    EXPECT_EQ(coded->titleStackView()->alignment(), StackView::Alignment::FirstBaseline);
    installed(coded, {0, 0, 375, 120});
    EXPECT_EQ(coded->titleStackView()->axis(), LayoutAxis::Vertical) << "joining the window changed its traits";
    // Joining the window turns the stack vertical but leaves the title's font as it was, so
    // arrangement and styling are handled at different moments.
    EXPECT_EQ(coded->bannerTitle()->font(), layoutFont);

    // Decoded from a screen's layout: it wakes with the scaled semibold subheadline.
    LayoutResource::registerLayout("BannerScreen", [](LayoutBuilder& build) { build.makeTopLevel<ReuseableBannerView>(); });
    // Loading through the registry takes the decoding path, in which the banner is created as an
    // object of another layout. The title is styled on that path, unlike in the banner made in
    // code.
    auto objects = LayoutResource::load("BannerScreen", nullptr);
    ASSERT_EQ(objects.size(), 1u);
    auto decoded = std::dynamic_pointer_cast<ReuseableBannerView>(objects.front());
    ASSERT_TRUE(decoded && decoded->bannerTitle());
    EXPECT_EQ(decoded->bannerTitle()->font().weight(), FontWeight::Semibold);
    EXPECT_DOUBLE_EQ(decoded->bannerTitle()->font().pointSize(), textSize(TextStyle::Subheadline, C::AccessibilityLarge));
    EXPECT_NE(decoded->bannerTitle()->font(), layoutFont);

    // Axis and alignment must change as a pair: vertical with centred parts in the accessibility
    // range, horizontal on the first baseline below it. The middle step proves the way back.
    const std::vector<std::tuple<C, LayoutAxis, StackView::Alignment>> steps{
        {C::AccessibilityExtraLarge, LayoutAxis::Vertical, StackView::Alignment::Center},
        {C::Medium, LayoutAxis::Horizontal, StackView::Alignment::FirstBaseline},
        {C::AccessibilityMedium, LayoutAxis::Vertical, StackView::Alignment::Center},
    };
    for (const auto& [category, axis, alignment] : steps) {
        driver->setContentSizeCategory(category);
        EXPECT_EQ(coded->titleStackView()->axis(), axis) << contentSizeCategoryName(category);
        EXPECT_EQ(coded->titleStackView()->alignment(), alignment) << contentSizeCategoryName(category);
    }
    // Just the weight is compared here, so the check makes no claim about the title's size after
    // the changes.
    EXPECT_EQ(coded->bannerTitle()->font().weight(), layoutFont.weight()) << "a trait change does not restyle the title";
}

}  // namespace kitstatestest

namespace kitstatestest {

// Each gallery screen builds cleanly on the phone and a tablet, at Large and at an accessibility
// size: no layout conflict, no cell that cannot be measured, and its texts on screen.
TEST_F(KitStatesTest, TheGalleryScreensBuildWithoutLayoutComplaints) {
    registerKitScreens(ScreenCatalogue::shared());
    // A screen's name in the catalogue and the texts that must be found once it is built.
    struct Case {
        const char* screen;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"kit.loading", {"Loading…", "Signing in…", "Downloading your content…", "ActivityIndicatorView animating"}},
        {"kit.empty", {"Nothing to discover yet", "You have no active tasks in this program.", "There are no upcoming events"}},
        {"kit.headers", {"Resources", "See All", "Collections", "Pending", "Level up!"}},
    };
    // Two devices, two text sizes and three screens make twelve builds. Profile and text size are
    // applied before the screens are built, so the views start under those conditions and do not
    // have to adapt to them.
    for (auto profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        for (auto category : {C::Large, C::AccessibilityLarge}) {
            driver->applyProfile(profile);
            driver->setContentSizeCategory(category);
            for (const auto& c : cases) {
                // Adds the screen and the text size to any failure message below, since the same
                // lines run for all combinations.
                SCOPED_TRACE(std::string(c.screen) + " " + std::string(contentSizeCategoryName(category)));
                // Created inside the loop and before the build, so it covers the messages of one
                // screen's construction and layout. The counts below then belong to that screen
                // alone.
                LogCapture logs;
                ASSERT_TRUE(ScreenCatalogue::shared().build(c.screen, *window));
                // Layout has to finish before the log is counted, because conflicts and cells that
                // cannot be measured would show up during that work.
                driver->runUntilIdle();
                EXPECT_EQ(logs.countContaining("conflicts"), 0u);
                EXPECT_EQ(logs.countContaining("cannot be measured"), 0u);
                std::string text = describe(*window);
                // Looks for each text in the window's description and prints the whole description
                // on a miss, which shows what was on screen instead.
                for (const auto& expected : c.texts) EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
            }
        }
    }
}

}  // namespace kitstatestest
