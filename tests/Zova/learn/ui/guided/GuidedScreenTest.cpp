// The guided-learning screen against a real store: what opening records, how sections and their
// headers show, when counts are taken again, what taps open and what training mode does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/learn/ui/guided/GuidedTestSupport.hpp"

namespace guidedtest {
namespace {

using Header = zova::NUVGuidedLearningSectionHeaderView;
using Pager = zova::NUVLearnAssetDetailViewController;

std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// Adds two look-ups to the shared guided-learning fixture: the header shown for a grid section,
// and the screen on top of the navigation stack, where a tap's pushed screen appears.
class GuidedScreenTest : public GuidedTest {
protected:
    // Takes the grid's section number, not the list's: with sections on, grid section 0 belongs to
    // the collection's own header. The result is null without a grid, or when the view there is
    // missing or of another type.
    std::shared_ptr<Header> headerOf(const NUVLearnGuidedLearningTavix& screen, std::size_t gridSection) {
        auto grid = screen.collectionView();
        if (!grid) return nullptr;
        return std::dynamic_pointer_cast<Header>(
            grid->supplementaryView(platform::GridView::ElementKindSectionHeader, platform::IndexPath{gridSection, 0}));
    }
    std::shared_ptr<platform::ViewController> top() const { return navigation_->topViewController(); }
};

TEST_F(GuidedScreenTest, OpeningRecordsTheCollectionViewedEvent) {
    // The expected attributes are written as JSON. The second row has no principal ID, and its key
    // must then be missing, not null.
    struct Case {
        std::int64_t id;
        std::optional<std::int64_t> principal;
        const char* attributes;
    };
    const Case cases[] = {
        {9101, 9601, R"({"recommendationID":9101,"principalRecommendationID":9601})"},
        {9102, std::nullopt, R"({"recommendationID":9102})"},
    };
    for (const auto& c : cases) {
        auto shown = collection({.id = c.id, .principalID = c.principal});
        section(shown, c.id * 10, {item("ASSET", c.id + 1)});
        asset(c.id + 1);
        save();
        // The first row's events are still in the store on the second pass, so the wait looks for
        // growth and not for a non-empty list.
        const std::size_t before = storedEvents().size();
        ASSERT_TRUE(show(shown));
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return storedEvents().size() > before; }, 5)) << c.id;
        bool found = false;
        for (const auto& event : storedEvents()) {
            // The events belong to the main context, so their fields are read on its queue.
            main_->performAndWait([&] {
                if (event->name() != std::optional<std::string>("CollectionViewedEvent") || !event->attributes()) return;
                auto attributes = platform::JSON::parse(std::string(event->attributes()->begin(), event->attributes()->end()));
                // Both sides are compared as parsed values, so the order of keys does not matter
                // while an extra or missing key fails.
                if (attributes && *attributes == *platform::JSON::parse(c.attributes)) found = true;
            });
        }
        EXPECT_TRUE(found) << "no event with " << c.attributes;
    }
}

TEST_F(GuidedScreenTest, SectionsOffShowOneGridOfTheFirstSectionAndCountItsItems) {
    auto shown = collection({.id = 9101, .sectionEnabled = false});
    // The last argument is the number of items the section asks for, here 2 of its 3.
    section(shown, 1, {item("ASSET", 1), item("ASSET", 2), item("ASSET", 3)}, 2);
    section(shown, 2, {item("ASSET", 4)});
    asset(1, true);
    asset(2);
    asset(3);
    asset(4, true);
    save();
    auto screen = show(shown);
    ASSERT_TRUE(screen);
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_FALSE(screen->hasSections());
    EXPECT_EQ(grid->numberOfSections(), 1u);
    // Only the first section's three assets are listed. Asset 4 is completed too but belongs to
    // the second section, so the completed count below is 1 and not 2, while both sections still
    // count in the total.
    EXPECT_EQ(grid->numberOfItems(0), 3u);
    auto data = source(*screen);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->totalSectionCount(), 2);
    EXPECT_EQ(data->totalEntityCount(), 3);
    EXPECT_EQ(data->completedEntityCount(), 1);
    // With sections off there is no completed section count at all, which is different from 0.
    EXPECT_FALSE(data->completedSectionCount());
    // No header section comes first here, so the only list is grid section 0 and row 2 is its
    // third asset.
    EXPECT_EQ(data->assetForIndexPath({0, 2})->assetID(), 3);
}

// Each list section under its own header: the instruction of its rule and the completion the
// ring shows, with progress display on and off.
TEST_F(GuidedScreenTest, SectionHeadersShowTheirRuleAndCompletion) {
    app->applyProfile(platform::DeviceProfile::tablet());
    // The progress is compared only where the indicator is expected to show; in the other rows the
    // 0 is a filler.
    struct Expect {
        std::string label;
        bool labelShown;
        bool indicatorShown;
        double progress;
    };
    struct Case {
        const char* name;
        bool showProgress;
        std::vector<Expect> sections;
    };
    // Label and ring measure different things: the label counts done items of all items, the ring
    // counts them against the number asked for. Two done of five with three asked reads "2/5" and
    // fills 2/3. With progress hidden only the finished section keeps its ring, and no label
    // shows.
    const Case cases[] = {
        {"progress shown", true, {{"2/2", true, true, 1.0}, {"2/5", true, true, 2.0 / 3.0}, {"4/5", true, true, 0.0}}},
        {"progress hidden", false, {{"2/2", false, true, 1.0}, {"2/5", false, false, 0}, {"4/5", false, false, 0}}},
    };
    std::int64_t id = 9100;
    for (const auto& c : cases) {
        ++id;
        auto shown = collection({.id = id, .showProgress = c.showProgress});
        const std::int64_t base = id * 100;
        // Assets 0, 1 and 3 are done, 2 and 4 are not; the counts of the sections below follow
        // from that.
        for (std::int64_t i = 0; i < 5; ++i) asset(base + i, i == 0 || i == 1 || i == 3);
        // Optional: two done of two; 3 of 5 with two done; 6 asked of 5 with four done.
        section(shown, base + 10, {item("ASSET", base), item("ASSET", base + 1)}, 0);
        // An asset listed twice counts twice: base + 2 makes this five items, of which two are
        // done.
        section(shown, base + 20,
                {item("ASSET", base), item("ASSET", base + 1), item("ASSET", base + 2), item("ASSET", base + 4),
                 item("ASSET", base + 2)},
                3);
        // The completed asset base + 3 appears twice, so four of the five items are done.
        section(shown, base + 30,
                {item("ASSET", base), item("ASSET", base + 1), item("ASSET", base + 3), item("ASSET", base + 3),
                 item("ASSET", base + 2)},
                6);
        save();
        auto screen = show(shown);
        ASSERT_TRUE(screen) << c.name;
        ASSERT_TRUE(screen->hasSections());
        // Three list sections plus the section of the collection's header.
        ASSERT_EQ(screen->collectionView()->numberOfSections(), 4u) << c.name;
        for (std::size_t s = 0; s < c.sections.size(); ++s) {
            auto header = headerOf(*screen, s + 1);
            ASSERT_TRUE(header) << c.name << " section " << s;
            const auto& e = c.sections[s];
            // Section IDs are base + 10, + 20 and + 30, so the first collection's first title is
            // "Section 910110".
            EXPECT_EQ(header->sectionTitle()->text(), "Section " + std::to_string(base + 10 * (s + 1))) << c.name;
            EXPECT_EQ(header->completionLabel()->text(), e.label) << c.name << " section " << s;
            EXPECT_EQ(!header->completionLabel()->isHidden(), e.labelShown) << c.name << " section " << s;
            EXPECT_EQ(!header->completionIndicator()->isHidden(), e.indicatorShown) << c.name << " section " << s;
            if (e.indicatorShown) {
                // Compared with a tolerance because 2/3 has no exact binary value.
                EXPECT_NEAR(header->completionIndicator()->progressValue(), e.progress, 1e-9) << c.name << " section " << s;
            }
        }
        EXPECT_EQ(headerOf(*screen, 1)->instructions()->text(), localized(NUVGuidedLearningSection::OptionalInstructionKey));
        // The text is filled with the number asked for, 3, and not with the section's five items.
        EXPECT_EQ(headerOf(*screen, 2)->instructions()->text(),
                  platform::TextTemplate::fill(localized(NUVGuidedLearningSection::CompleteCriteriaInstructionKey), {"3"}));
    }
}

TEST_F(GuidedScreenTest, ComingBackFromAPushedScreenCountsAgain) {
    auto shown = collection({.id = 9101});
    // What counts as a completed section is the flag on this record, so the test sets it directly
    // and leaves the assets undone.
    auto first = section(shown, 1, {item("ASSET", 1), item("ASSET", 2)}, 2);
    section(shown, 2, {item("ASSET", 3)});
    asset(1);
    asset(2);
    asset(3);
    save();
    auto screen = show(shown);
    ASSERT_TRUE(screen);
    EXPECT_EQ(source(*screen)->completedSectionCount(), 0);
    // Changed and saved only after the screen has taken its counts, so a new value can come only
    // from counting again.
    first->setCompleted(true);
    save();
    navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->runUntilIdle();
    EXPECT_EQ(source(*screen)->completedSectionCount(), 0) << "nothing counted while away";
    // Returning to the screen is what starts the count; saving alone did not.
    navigation_->popViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(source(*screen)->completedSectionCount(), 1);
    EXPECT_EQ(source(*screen)->totalSectionCount(), 2);
}

TEST_F(GuidedScreenTest, ClosingTheModalPagerCountsAgainOnlyWithProgressShown) {
    for (bool progress : {true, false}) {
        // Each pass has its own collection, because the first one's section stays completed in the
        // store.
        const std::int64_t id = progress ? 9101 : 9102;
        auto shown = collection({.id = id, .showProgress = progress});
        auto first = section(shown, id * 10, {item("ASSET", id)}, 1);
        asset(id);
        save();
        auto screen = show(shown);
        ASSERT_TRUE(screen);
        ASSERT_EQ(source(*screen)->completedSectionCount(), 0);
        first->setCompleted(true);
        save();
        // Posted without saying which collection it concerns, so the setting for showing progress
        // alone decides.
        platform::NotificationCenter::defaultCenter().post(Pager::ModalDismissNotification);
        driver->runUntilIdle();
        EXPECT_EQ(source(*screen)->completedSectionCount(), progress ? 1 : 0) << "progress " << progress;
    }
}

TEST_F(GuidedScreenTest, ASectionCompletedBroadcastCountsOnlyForThisCollection) {
    struct Case {
        const char* name;
        platform::Value userInfo;
        bool counted;
    };
    // The matching row has to stay last. The section is already completed in the store, so the
    // first recount raises the count to 1, and a wrongly accepted broadcast after it would no
    // longer be noticed.
    const Case cases[] = {
        {"another collection", platform::Value(platform::Dictionary{{"guidedLearningID", 9999}, {"sectionID", 1}}), false},
        {"no collection named", platform::Value(platform::Dictionary{{"sectionID", 1}}), false},
        {"a null collection", platform::Value(platform::Dictionary{{"guidedLearningID", platform::Value()}}), false},
        {"this collection", platform::Value(platform::Dictionary{{"guidedLearningID", 9101}, {"sectionID", 1}}), true},
    };
    auto shown = collection({.id = 9101});
    auto first = section(shown, 1, {item("ASSET", 1)}, 1);
    section(shown, 2, {item("ASSET", 2)}, 1);
    asset(1);
    asset(2);
    save();
    auto screen = show(shown);
    ASSERT_TRUE(screen);
    // Completed before the loop, so a broadcast that is wrongly accepted shows at once as a count
    // of 1.
    first->setCompleted(true);
    save();
    for (const auto& c : cases) {
        platform::NotificationCenter::defaultCenter().post(zova::NUVLearnPersistentService::RecommedationSectionCompletedNotification,
                                                          nullptr, c.userInfo);
        driver->runUntilIdle();
        EXPECT_EQ(source(*screen)->completedSectionCount(), c.counted ? 1 : 0) << c.name;
    }
}

TEST_F(GuidedScreenTest, TheCollectionsStoredAgainAreReadAgain) {
    auto shown = collection({.id = 9101});
    section(shown, 1, {item("ASSET", 1)});
    asset(1);
    asset(2);
    save();
    auto screen = show(shown);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->collectionView()->numberOfSections(), 2u);
    // Asset 2 was stored from the start but no section listed it, so the open screen has to read
    // the sections again to show it.
    section(shown, 2, {item("ASSET", 2)});
    save();
    platform::NotificationCenter::defaultCenter().post(zova::NUVLearnPersistentService::RecommendationsMetaDataChangedNotification);
    driver->runUntilIdle();
    EXPECT_EQ(screen->sections().size(), 2u);
    EXPECT_EQ(source(*screen)->sections().size(), 2u);
    // The collection header's section plus two list sections, one more than before the broadcast.
    EXPECT_EQ(screen->collectionView()->numberOfSections(), 3u);
    EXPECT_EQ(source(*screen)->totalSectionCount(), 2);
}

// On a phone a section's asset opens the pager over that section's assets only (courses and
// collections left out), reversed right to left; a course opens alone, as a course.
TEST_F(GuidedScreenTest, APhoneTapOpensThePagerOverTheSectionsAssets) {
    struct Case {
        const char* name;
        bool rightToLeft;
        std::size_t row;
        // The pager's expected assets in order, then the one it opens at.
        std::vector<std::int64_t> ids;
        std::uint64_t current;
        std::optional<std::string> resourceType;
    };
    // The section lists 1, 2 as a course, 3 and a nested collection. Row 2 is asset 3 and opens
    // over {1, 3}; right to left, row 0 is asset 1 and the order becomes {3, 1}. The course in row
    // 1 opens by itself with its resource type.
    const Case cases[] = {
        {"an asset", false, 2, {1, 3}, 3, std::nullopt},
        {"an asset right to left", true, 0, {3, 1}, 1, std::nullopt},
        {"a course", false, 1, {2}, 2, std::string("COURSE")},
    };
    auto shown = collection({.id = 9101});
    auto nested = collection({.id = 9103});
    section(shown, 1, {item("ASSET", 1), item("COURSE", 2), item("ASSET", 3), item("RECOMMENDATION", 9103)});
    section(shown, 2, {item("ASSET", 4)});
    // The nested collection is stored with a section of its own, so that the fourth item has
    // something behind it; items that are not stored are left out of the list.
    section(nested, 3, {item("ASSET", 4)});
    asset(1);
    asset(2, false, "COURSE");
    asset(3);
    asset(4);
    save();
    for (const auto& c : cases) {
        auto profile = platform::DeviceProfile::phone();
        profile.layoutDirection = c.rightToLeft ? platform::TraitLayoutDirection::RightToLeft
                                                : platform::TraitLayoutDirection::LeftToRight;
        // The profile is applied before the screen is shown, so the screen is built with this
        // layout direction.
        app->applyProfile(profile);
        auto screen = show(shown);
        ASSERT_TRUE(screen);
        auto grid = screen->collectionView();
        // Section 1 of the grid is the first list section, because section 0 belongs to the
        // collection's header.
        source(*screen)->didSelectItem(*grid, {1, c.row});
        // As pushed: the pager's own loading may take it off again without a back end.
        auto pager = std::dynamic_pointer_cast<Pager>(top());
        ASSERT_TRUE(pager) << c.name;
        EXPECT_EQ(pager->assetIDs(), c.ids) << c.name;
        EXPECT_EQ(pager->currentAssetID(), c.current) << c.name;
        EXPECT_EQ(pager->resourceType(), c.resourceType) << c.name;
        EXPECT_TRUE(pager->shouldUseDiplayOrder()) << c.name;
        EXPECT_EQ(pager->categoryTitle(), "Asset " + std::to_string(c.current)) << c.name;
        // Lets the push and the pager's loading finish before the next row shows a screen on the
        // same navigation stack.
        advance(1);
    }
}

// On a tablet a section's asset opens the square modal pager of that one asset.
TEST_F(GuidedScreenTest, ATabletTapPresentsTheModalPagerOfTheTappedAsset) {
    app->applyProfile(platform::DeviceProfile::tablet());
    auto shown = collection({.id = 9101});
    section(shown, 1, {item("ASSET", 1), item("ASSET", 3)});
    asset(1);
    asset(3);
    save();
    auto screen = show(shown);
    ASSERT_TRUE(screen);
    // The second item of the first list section, which is asset 3.
    source(*screen)->didSelectItem(*screen->collectionView(), {1, 1});
    advance(1);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "nothing pushed";
    auto presented = navigation_->presentedViewController();
    ASSERT_TRUE(presented);
    std::shared_ptr<Pager> pager = std::dynamic_pointer_cast<Pager>(presented);
    // The pager may be presented directly or inside a navigation controller; either is accepted.
    if (!pager) {
        if (auto holder = std::dynamic_pointer_cast<platform::NavigationController>(presented))
            pager = std::dynamic_pointer_cast<Pager>(holder->topViewController());
    }
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->currentAssetID(), 3u);
}

TEST_F(GuidedScreenTest, ANestedCollectionOpensPushedAndTrainingModeReturnsToTheRoot) {
    auto shown = collection({.id = 9101});
    auto nested = collection({.id = 9103});
    section(shown, 1, {item("RECOMMENDATION", 9103), item("ASSET", 1)});
    section(nested, 2, {item("ASSET", 2)});
    asset(1);
    asset(2);
    save();
    // A nested collection is pushed on both devices, unlike an asset, which a tablet presents as a
    // modal.
    for (bool tablet : {false, true}) {
        app->applyProfile(tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto screen = show(shown);
        ASSERT_TRUE(screen);
        source(*screen)->didSelectItem(*screen->collectionView(), {1, 0});
        advance(1);
        auto opened = std::dynamic_pointer_cast<NUVLearnGuidedLearningTavix>(top());
        // Both screens have the same type, so the comparison rules out that the original is still
        // on top because nothing was pushed.
        ASSERT_TRUE(opened && opened != screen) << "tablet " << tablet;
        EXPECT_EQ(opened->guidedLearningUserData()->guidedLearningID(), 9103);
        EXPECT_EQ(opened->sections().size(), 1u);
        ASSERT_EQ(navigation_->viewControllers().size(), 2u);
        // Switched on while the nested screen is on top, so the stack has to drop from two screens
        // to one.
        zova::NUVAppSession::sharedSession().setTrainingMode(true);
        driver->runUntilIdle();
        EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "tablet " << tablet;
        // The session is shared, so training mode is switched off again before the second pass and
        // the tests after this one.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        driver->runUntilIdle();
    }
}

// Nothing to list leaves the collection header alone; a path outside the list finds no item,
// leaves the cell as dequeued and opens nothing.
TEST_F(GuidedScreenTest, AnEmptyCollectionShowsOnlyItsHeader) {
    struct Case {
        const char* name;
        std::vector<platform::Array> sections;
    };
    // In the last row the section names two items that have no stored record, so it ends up as
    // empty as the row before.
    const Case cases[] = {
        {"no sections", {}},
        {"only an empty section", {platform::Array{}}},
        {"items not stored", {platform::Array{item("ASSET", 77), item("RECOMMENDATION", 9999)}}},
    };
    std::int64_t id = 9200;
    for (const auto& c : cases) {
        auto shown = collection({.id = ++id});
        std::int64_t sectionID = id * 10;
        for (const auto& entities : c.sections) section(shown, ++sectionID, entities);
        save();
        auto screen = show(shown);
        ASSERT_TRUE(screen) << c.name;
        auto grid = screen->collectionView();
        EXPECT_TRUE(screen->sections().empty()) << c.name;
        // The collection is made with the same defaults as those that do show sections, so the
        // missing sections come from having nothing to list.
        EXPECT_FALSE(screen->hasSections()) << c.name;
        EXPECT_EQ(grid->numberOfSections(), 1u) << c.name;
        EXPECT_EQ(grid->numberOfItems(0), 0u) << c.name;
        EXPECT_FALSE(grid->backgroundView()) << c.name << ": no empty-list message under the header";
        auto data = source(*screen);
        EXPECT_FALSE(data->entityForIndexPath({1, 0})) << c.name;
        // The grid has neither this section nor this row, so the selection must be ignored and
        // leave the stack at one screen.
        source(*screen)->didSelectItem(*grid, {1, 3});
        driver->runUntilIdle();
        EXPECT_EQ(navigation_->viewControllers().size(), 1u) << c.name;
    }
}

// The list section a grid path reads: with sections the collection header's section 0 holds
// no items and grid section s shows list section s − 1.
TEST_F(GuidedScreenTest, GridPathsMapOntoListSections) {
    auto shown = collection({.id = 9101});
    section(shown, 1, {item("ASSET", 1), item("ASSET", 2)});
    section(shown, 2, {item("ASSET", 3)});
    for (std::int64_t i = 1; i <= 3; ++i) asset(i);
    save();
    // Sections are read directly from the collection, so the mapping is tested without opening a
    // screen.
    auto sections = NUVLearnGuidedLearningTavix::fetchSectionsOf(shown);
    ASSERT_EQ(sections.size(), 2u);
    struct Case {
        platform::IndexPath path;
        bool withSections;
        std::optional<std::int64_t> id;
    };
    // With sections, {2, 0} is the first item of the second list section, ID 3. Without them the
    // same item is at {1, 0}, as nothing is subtracted. Rows past a section's end and sections
    // past the list's end find nothing.
    const Case cases[] = {
        {{1, 0}, true, 1}, {{1, 1}, true, 2}, {{2, 0}, true, 3}, {{2, 1}, true, std::nullopt},
        {{3, 0}, true, std::nullopt}, {{0, 1}, false, 2}, {{1, 0}, false, 3}, {{0, 2}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto* found = NUVLearnGuidedLearningSection::entityForIndexPath(sections, c.path, c.withSections);
        // A path that finds nothing gives a null pointer, turned into an empty optional here so
        // that one comparison serves all rows.
        EXPECT_EQ(found ? found->entityID() : std::nullopt, c.id) << c.path.description() << " sections " << c.withSections;
    }
}

}  // namespace
}  // namespace guidedtest
