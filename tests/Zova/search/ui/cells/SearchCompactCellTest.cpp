// The compact search rows of the further resources: title in two lines, the completed tick, the
// minutes of an asset (never of a collection), one spoken label of title and state, and the
// picture kind by appearance (the dark one only with a dark address), from their layout files.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/search/ui/SearchCollectionsCollectionViewCell.hpp"
#include "Zova/search/ui/SearchCompactCell.hpp"
#include "Zova/search/ui/SearchResourcesCollectionViewCell.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace searchcompactcelltest {

using zova::ProgramMoreResources;
using zova::SearchCompactCell;

class SearchCompactCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // loaded() finds the layouts by name, so they must be registered before a test body runs;
        // TearDown drops them again.
        zova::registerSearchCompactCellLayouts();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        UITest::TearDown();
    }
    // Loads the layout named by the cell class and takes the last of the loaded objects as the
    // cell. An empty result or an object of another class records a failure and returns null
    // without ending the test, so callers assert the result before using it.
    template <class Cell>
    std::shared_ptr<Cell> loaded() {
        auto objects = platform::LayoutResource::load(Cell::LayoutName, nullptr);
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(objects.back());
        EXPECT_TRUE(cell) << Cell::LayoutName;
        if (cell) {
            cell->setFrame({0, 0, 335, 80});
            // In the window the cell takes on the window's appearance, which the picture test
            // changes.
            window->addSubview(cell);
        }
        return cell;
    }
    static std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
};

TEST_F(SearchCompactCellTest, TitleTickMinutesAndSpokenLabel) {
    auto resource = loaded<zova::SearchResourcesCollectionViewCell>();
    auto collection = loaded<zova::SearchCollectionsCollectionViewCell>();
    ASSERT_TRUE(resource && collection);
    EXPECT_EQ(resource->titleLabel()->numberOfLines(), 2);

    // The values are, in order, title, light picture address, dark picture address, completed,
    // minutes and a pointer left null in these tests.
    resource->configureCompact(ProgramMoreResources{"Guide", std::nullopt, std::nullopt, true, 12, nullptr});
    EXPECT_EQ(resource->titleLabel()->text(), "Guide");
    EXPECT_FALSE(resource->completedImageView()->isHidden());
    // A missing image gives an empty name, so the comparison fails instead of reading through
    // null.
    EXPECT_EQ(resource->completedImageView()->image() ? resource->completedImageView()->image()->name() : "",
              SearchCompactCell::CompletedSymbolName);
    ASSERT_TRUE(resource->detailLabel()->text());
    // Looks just for the number, so the words around it are free to differ by language.
    EXPECT_NE(resource->detailLabel()->text()->find("12"), std::string::npos) << *resource->detailLabel()->text();
    EXPECT_EQ(resource->accessibilityLabel(), "Guide, " + localized(SearchCompactCell::CompletedKey));
    EXPECT_TRUE(resource->isAccessibilityElement());

    // Reused for an open entry without minutes: nothing of the last one stays.
    resource->configureCompact(ProgramMoreResources{"Basics", std::nullopt, std::nullopt, std::nullopt, 0, nullptr});
    // An unset completed state hides the tick as false does, 0 minutes leave no text at all, and
    // the spoken label is the title without a trailing comma.
    EXPECT_TRUE(resource->completedImageView()->isHidden());
    EXPECT_FALSE(resource->detailLabel()->text());
    EXPECT_EQ(resource->accessibilityLabel(), "Basics");

    // The 30 minutes matter here: with 0 the text would be missing for a resource too.
    collection->configureCompact(ProgramMoreResources{"Store leaders", std::nullopt, std::nullopt, false, 30, nullptr});
    EXPECT_FALSE(collection->detailLabel()->text()) << "a collection has no time on task";
    EXPECT_TRUE(collection->completedImageView()->isHidden());
}

TEST_F(SearchCompactCellTest, PictureKindFollowsTheAppearance) {
    // There is one expected kind for each cell class, as resources and collections use different
    // picture types for the same entry.
    struct Case {
        const char* what;
        platform::UserInterfaceStyle style;
        std::optional<std::string> dark;
        std::int64_t resourceKind, collectionKind;
    };
    const Case table[] = {
        {"light", platform::UserInterfaceStyle::Light, std::string("https://img/dark"), zova::NUVImageTypeResources, zova::NUVImageTypeCollection},
        {"dark with a dark address", platform::UserInterfaceStyle::Dark, std::string("https://img/dark"), zova::NUVImageTypeResourcesDark,
         zova::NUVImageTypeCollectionDark},
        {"dark without one: the light picture", platform::UserInterfaceStyle::Dark, std::nullopt, zova::NUVImageTypeResources,
         zova::NUVImageTypeCollection},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        // The appearance is set before the cells are loaded, and the idle run lets it take effect.
        window->setOverrideUserInterfaceStyle(c.style);
        driver->runUntilIdle();
        auto resource = loaded<zova::SearchResourcesCollectionViewCell>();
        auto collection = loaded<zova::SearchCollectionsCollectionViewCell>();
        ASSERT_TRUE(resource && collection);
        driver->runUntilIdle();
        const ProgramMoreResources entry{"Guide", std::string("https://img/light"), c.dark, false, 0, nullptr};
        resource->configureCompact(entry);
        collection->configureCompact(entry);
        EXPECT_EQ(resource->pictureKind(), c.resourceKind);
        EXPECT_EQ(collection->pictureKind(), c.collectionKind);
        resource->removeFromSuperview();
        collection->removeFromSuperview();
    }
    // A change of appearance picks the picture again.
    window->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    auto cell = loaded<zova::SearchResourcesCollectionViewCell>();
    driver->runUntilIdle();
    cell->configureCompact(ProgramMoreResources{"Guide", std::string("https://img/light"), std::string("https://img/dark"), false, 0, nullptr});
    // The loop ended in Dark, so the test goes back to Light and asserts the light kind first;
    // otherwise the dark kind below would prove no change.
    ASSERT_EQ(cell->pictureKind(), zova::NUVImageTypeResources);
    // configureCompact is not called again: the cell itself must keep what it needs of the entry
    // and choose anew once the change has reached it.
    window->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    driver->runUntilIdle();
    EXPECT_EQ(cell->pictureKind(), zova::NUVImageTypeResourcesDark);
}

}  // namespace searchcompactcelltest
