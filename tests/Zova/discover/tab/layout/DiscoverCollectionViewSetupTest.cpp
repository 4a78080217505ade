#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "tests/Zova/discover/tab/layout/DiscoverLayoutTestSupport.hpp"

namespace discoverlayouttest {
namespace {

using platform::DeviceProfile;

// Every reuse identifier the screen's cells, headers and footer are dequeued under gives a view of
// its class.
TEST_F(DiscoverLayoutTest, EveryReuseIdentifierIsRegisteredWithItsClass) {
    auto screen = showOn(DeviceProfile::phone());
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    struct Case {
        std::string kind;  // empty: a cell
        std::string identifier;
        std::string className;
    };
    const std::string header = DiscoverViewController::SectionHeaderElementKind;
    const std::vector<Case> cases = {
        {"", "LargeFeaturedCollectionViewCell", "LargeFeaturedCollectionViewCell"},
        {"", "CompactFeaturedCollectionViewCell", "CompactFeaturedCollectionViewCell"},
        {"", "ZOVAPlusCell", "ZOVAPlusCell"},
        {"", "CollectionWrapperCell", "CollectionWrapperCell"},
        {"", "OptInProgramCell", "OptInProgramCell"},
        {header, "title-supplementary-reuse-identifier-zovaPlus", "TitleSupplementaryView"},
        {header, "title-supplementary-reuse-identifier-collections", "TitleSupplementaryView"},
        {header, "title-supplementary-reuse-identifier-programs", "TitleSupplementaryView"},
        {DiscoverViewController::SectionFooterElementKind, "spotlight-supplementary-reuse-identifier", "SpotlightSupplementaryView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        std::shared_ptr<platform::ReusableView> view;
        if (c.kind.empty()) view = grid->dequeueReusableCell(c.identifier, {0, 0});
        else view = grid->dequeueReusableSupplementaryView(c.kind, c.identifier, {0, 0});
        ASSERT_TRUE(view);
        EXPECT_EQ(view->className(), c.className);
    }
    // The section background is the layout's decoration.
    auto layout = layoutOf(*screen);
    ASSERT_TRUE(layout);
    auto background = layout->makeDecorationView(DiscoverViewController::SectionBackgroundElementKind);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->className(), "GradientBackgroundDecorationView");
}

// The collection view fills the screen clear over its gradient, with the screen as data source
// and delegate, the pull to refresh titled and tinted, and the hidden empty state behind it.
TEST_F(DiscoverLayoutTest, TheCollectionViewComesWithItsRefreshControlAndEmptyState) {
    auto screen = showOn(DeviceProfile::phone());
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->superview(), screen->view());
    EXPECT_EQ(grid->frame(), screen->view()->bounds());
    EXPECT_EQ(grid->backgroundColor(), platform::Color::clear());
    EXPECT_EQ(grid->dataSource().get(), static_cast<platform::GridViewDataSource*>(screen.get()));
    EXPECT_EQ(grid->delegate().get(), static_cast<platform::GridViewDelegate*>(screen.get()));

    auto control = grid->refreshControl();
    ASSERT_TRUE(control);
    EXPECT_EQ(control, screen->refreshControl());
    ASSERT_TRUE(control->attributedTitle());
    EXPECT_EQ(control->attributedTitle()->string(), "Pull to refresh");
    EXPECT_EQ(control->tintColor(), zova::NUVColorAdditions::namedColor("BlueGrey"));
    EXPECT_EQ(control->actionsForTarget(screen.get(), platform::ControlEvent::ValueChanged),
              std::vector<std::string>{DiscoverViewController::RefreshTabAction});

    auto empty = std::dynamic_pointer_cast<zova::NoResultsView>(grid->backgroundView());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty, screen->noResultsView());
    EXPECT_EQ(empty->titleLabel()->text(), "Nothing to discover yet");
    EXPECT_EQ(empty->subtitleLabel()->text(), "New content for you will appear here.");
    EXPECT_EQ(empty->backgroundColor(), platform::SystemColor::systemBackground());

    // The screen resizes it with its view.
    driver->rotate(platform::InterfaceOrientation::LandscapeLeft);
    layOut(*screen);
    EXPECT_EQ(grid->frame(), screen->view()->bounds());
}

// Setting the collection view up again puts a new one with a new layout in place of the old.
TEST_F(DiscoverLayoutTest, SettingUpAgainReplacesTheCollectionViewAndItsLayout) {
    storeContent(discoverscreentest::spotlightRun(3));
    auto screen = showOn(DeviceProfile::phone());
    auto old = screen->collectionView();
    auto oldLayout = old->collectionViewLayout();
    screen->setupCollectionView();
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_NE(grid, old);
    EXPECT_NE(grid->collectionViewLayout(), oldLayout);
    EXPECT_FALSE(old->superview()) << "the old one left the screen";
    EXPECT_EQ(grid->superview(), screen->view());
    grid->reloadData();
    layOut(*screen);
    EXPECT_GT(itemFrame(*screen, 0, 0).height(), 0) << "the new one lays out the same sections";
}

// A data source of one section, standing in for a screen that has gone.
class LayoutTestOneSection : public platform::GridViewDataSource {
public:
    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 0; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView&, const platform::IndexPath&) override { return nullptr; }
};

// The layout holds the screen weakly: a layout kept after the screen went lets it go, and its
// provider then answers no section.
TEST_F(DiscoverLayoutTest, TheLayoutHoldsTheScreenWeakly) {
    auto screen = std::make_shared<DiscoverViewController>();
    (void)screen->view();
    auto layout = screen->makeLayout();
    std::weak_ptr<DiscoverViewController> gone = screen;
    screen.reset();
    driver->runUntilIdle();
    EXPECT_TRUE(gone.expired());

    auto source = std::make_shared<LayoutTestOneSection>();
    auto grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, 375, 600}, layout);
    grid->setDataSource(source);
    window->addSubview(grid);
    grid->layoutIfNeeded();
    EXPECT_FALSE(layout->preparedSection(0)) << "no screen, no section";
    grid->removeFromSuperview();
}

// A layout file whose last object is not the sizing class is a fault of the app's resources:
// the program stops with the message of what it was making.
TEST_F(DiscoverLayoutTest, ASizingLayoutOfTheWrongClassStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto screen = showOn(DeviceProfile::phone());
    EXPECT_DEATH(
        {
            platform::LayoutResource::registerLayout("TitleSupplementaryView", [](platform::LayoutBuilder& builder) {
                (void)builder.makeTopLevel<platform::View>();
            });
            (void)screen->makeZovaPlusSection();
        },
        "Cannot create new header supplementary");
}

}  // namespace
}  // namespace discoverlayouttest
