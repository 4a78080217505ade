// From the pager to the collection: a stored collection's page, its main button, and the
// guided-learning screen it presents with the collection's linked assets and sections.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningSection.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagercollectionroadtest {
namespace {

using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningSection;
using zova::NUVGuidedLearningUserData;
using zova::NUVLearnGuidedLearningTavix;


// One entry of a section's entity list. The id is not looked up here, which lets the test below
// list an asset that was never stored.
platform::Value entity(const char* type, std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}, {"isMandatory", false}});
}

// Adds collections and sections to the pager's fixture, which supplies the store, the context, the
// driver and the pager itself. Both tests walk the same road through
// openTheCollectionFromItsPage() and differ in the device profile, the way the pager is shown and
// the collection's id.
class PagerCollectionRoadTest : public pagertest::PagerTest {
protected:
    // The collection's learner record, its metadata linking the given assets.
    std::shared_ptr<NUVGuidedLearningUserData> collection(std::int64_t id, const std::vector<std::int64_t>& linked) {
        auto meta = main()->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(id);
        meta->setTitle("Collection " + std::to_string(id));
        meta->setDesc("About collection " + std::to_string(id));
        meta->setSectionEnabled(true);
        meta->setShowProgress(true);
        // The links keep the order of the given ids, and the test later expects the screen's asset
        // IDs in that same order.
        platform::Array links;
        for (auto asset : linked) links.push_back(platform::Value(platform::Dictionary{{"assetID", asset}}));
        meta->setLinkedGuidedAssets(platform::Value(std::move(links)));
        // The learner's record carries the same id as the metadata and points to it; the screen is
        // later recognised by this id.
        auto user = main()->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(eventtest::Learner);
        user->setGuidedLearningID(id);
        user->setIsCompleted(false);
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    // Ties the section to the owner's metadata, so collection() has to come first. The id is also
    // the display position, which puts the sections in the order of their ids.
    void section(const std::shared_ptr<NUVGuidedLearningUserData>& owner, std::int64_t id, platform::Array entities) {
        auto made = main()->insert<NUVGuidedLearningSection>();
        made->setSectionID(id);
        made->setDisplayPosition(id);
        made->setTitle("Section " + std::to_string(id));
        made->setTitleDescription("About section " + std::to_string(id));
        made->setRequiredForCompletion(1);
        made->setCompleted(false);
        made->setEntities(platform::Value(std::move(entities)));
        made->setBadgeIDs(platform::Value(platform::Array{}));
        made->setMetaData(owner->guidedLearningMetaData());
    }

    // The collection's page reads View; its tap presents the guided-learning screen, in a
    // navigation controller, on that collection: its linked assets, and its sections without the
    // empty one, each in a grid section of its own below the header's.
    void openTheCollectionFromItsPage(std::int64_t collectionID, Shown shown) {
        // Derives the ids from the collection's, so they cannot meet it: 9102 gives 91020, hence
        // assets 91021 to 91023. The sections reuse these three numbers, which is no clash because
        // they are records of another entity.
        const std::int64_t first = collectionID * 10;
        // The pager pages through assets, so the collection needs an asset record under its own id
        // for its page to exist. Its resource type matches the one set on the pager below.
        addAsset(collectionID, [](pagertest::PagerAsset& a) {
            a.type = "RECOMMENDATION";
            a.resourceType = "RECOMMENDATION";
        });
        for (std::int64_t i = 1; i <= 3; ++i) addAsset(first + i);
        auto stored = collection(collectionID, {first + 1, first + 2, first + 3});
        section(stored, first + 1, {entity("ASSET", first + 1), entity("ASSET", first + 2)});
        section(stored, first + 2, {entity("ASSET", 77)});  // nothing stored: left out
        section(stored, first + 3, {entity("ASSET", first + 3)});
        // Saved before the pager is made, so that the pager and the screen it presents find the
        // records in the store.
        store().saveContext(main());

        auto pager = showPager(
            [&](pagertest::NUVLearnAssetDetailViewController& made) {
                // The collection is the pager's one page and its current one. The list takes
                // signed ids and the current one an unsigned id, hence the cast.
                made.setAssetIDs(std::vector<std::int64_t>{collectionID});
                made.setResourceType("RECOMMENDATION");
                made.setCurrentAssetID(static_cast<std::uint64_t>(collectionID));
            },
            shown);
        // A failed ASSERT leaves only this helper, not the test that called it. Both tests end
        // with this call, so nothing runs on after a failure; a step added after it would.
        ASSERT_TRUE(pager);
        ASSERT_TRUE(pager->downloadButton());
        // The title comes from the localizer rather than a literal, so the check and the tap
        // follow whatever text the button is given in the current language.
        const auto view = zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.LEARN.ASSET.VIEW.TITLE");
        ASSERT_EQ(pager->downloadButton()->title(), view);
        ASSERT_TRUE(driver_->tapBarItem(view)) << driver_->lastFailure();
        // The presentation needs time to end: the first run handles what the tap queued, the
        // advance moves the clock on, and the second run settles the rest. Until it has ended,
        // presentedScreen() returns null.
        driver_->runUntilIdle();
        driver_->advance(1);
        driver_->runUntilIdle();

        auto screen = presentedScreen();
        ASSERT_TRUE(screen) << "no guided-learning screen presented";
        ASSERT_TRUE(screen->guidedLearningUserData());
        EXPECT_EQ(screen->guidedLearningUserData()->guidedLearningID(), collectionID);
        EXPECT_EQ(screen->assetIDs(), (std::vector<std::int64_t>{first + 1, first + 2, first + 3}));
        // Three sections were stored, but the one listing asset 77 has nothing to show, so two
        // remain.
        ASSERT_EQ(screen->sections().size(), 2u);
        EXPECT_TRUE(screen->hasSections());
        auto grid = screen->collectionView();
        ASSERT_TRUE(grid);
        // Two sections and the header's make three. The header takes grid section 0, so the
        // collection's own start at 1.
        ASSERT_EQ(grid->numberOfSections(), 3u);
        EXPECT_EQ(grid->numberOfItems(1), 2u);
        EXPECT_EQ(grid->numberOfItems(2), 1u);
        auto data = screen->guidedDataSource();
        ASSERT_TRUE(data);
        // Index paths read section, then item. For collection 9102, {1, 1} is the second asset of
        // the first section, 91022, and {2, 0} is 91023, which shows that the left-out section
        // leaves no gap in the numbering.
        EXPECT_EQ(data->assetForIndexPath({1, 1})->assetID(), first + 2);
        EXPECT_EQ(data->assetForIndexPath({2, 0})->assetID(), first + 3);
    }

    // The screen the pager presented, once its presentation has ended.
    std::shared_ptr<NUVLearnGuidedLearningTavix> presentedScreen() {
        // Null covers several cases: nothing presented, something other than a navigation
        // controller, a presentation still under way, or another kind of screen on top.
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(pager_->presentedViewController());
        if (!stack || stack->isBeingPresented()) return nullptr;
        return std::dynamic_pointer_cast<NUVLearnGuidedLearningTavix>(stack->topViewController());
    }
};

TEST_F(PagerCollectionRoadTest, OnATabletTheSquareSheetsMainButtonPresentsTheCollectionWithItsSections) {
    // Comes first so that the pager is already made under the tablet profile; the phone test keeps
    // the profile the fixture starts with.
    useTablet();
    openTheCollectionFromItsPage(9102, Shown::TabletModal);
}

// The phone's screen reads the sections again as its grid is wired: still the same list.
TEST_F(PagerCollectionRoadTest, OnAPhoneThePushedPagersMainButtonPresentsTheCollectionWithItsSections) {
    openTheCollectionFromItsPage(9101, Shown::Pushed);
}

}  // namespace
}  // namespace pagercollectionroadtest
