// The collection screen's header and footer against a real store: the progress shown and kept
// for each kind of screen, the badges and related collections handed to the footer, when the
// footer is there at all, and the view hiding the blank first section header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "tests/Zova/collections/ui/wiring/WiringTestSupport.hpp"

namespace wiringtest {
namespace {

using Collection = std::shared_ptr<NUVGuidedLearningUserData>;

// Keeps the order and length of the list. A null record or one without an ID becomes -1, so it
// shows up as a mismatch in the comparison instead of being skipped.
std::vector<std::int64_t> collectionIDs(const std::vector<Collection>& list) {
    std::vector<std::int64_t> IDs;
    for (const auto& record : list) IDs.push_back(record ? record->guidedLearningID().value_or(-1) : -1);
    return IDs;
}

// Works for any list of badge pointers, none of which may be null. The IDs are sorted so that a
// comparison does not depend on the order in which a lookup returned the records.
template <class Badges>
std::vector<std::int64_t> badgeIDsOf(const Badges& badges) {
    std::vector<std::int64_t> IDs;
    for (const auto& badge : badges) IDs.push_back(badge->badgeID().value_or(-1));
    std::sort(IDs.begin(), IDs.end());
    return IDs;
}

class CollectionDetailWiringTest : public WiringTest {
protected:
    // The learner's record of the collection as the files hold it, read through a context of its own.
    std::optional<double> storedProgress(std::int64_t id) {
        // A change still pending in the main context is not seen here, so a value that was set but
        // never saved fails the check.
        auto context = store_->persistentContainer()->newBackgroundContext();
        std::optional<double> progress;
        // The number is copied out inside the block because records belong to their context and
        // are not to be used outside it. With no record for the ID the result stays empty, which
        // the callers assert against.
        context->performAndWait([&] {
            auto found = context->first(NUVGuidedLearningUserData::guidedLearningIDKey == id);
            if (found && *found) progress = (*found)->progress();
        });
        return progress;
    }
    static double barProgress(const CollectionDetailViewController& screen) {
        // -1 lies outside the range of a real progress, so a missing header or bar cannot pass for
        // the case that expects 0.
        if (!screen.headerView || !screen.headerView->gradientProgressView()) return -1;
        return screen.headerView->gradientProgressView()->progress();
    }
};

// Sections asking for 3 in all (2 of 3, 1 of 1) with 2 of their 4 entries done.
TEST_F(CollectionDetailWiringTest, ProgressIsShownForEveryKindAndKeptOnlyForACollection) {
    enum class Kind { Collection, Task, Sublevel };
    struct Case {
        const char* name;
        Kind kind;
        // A task or sublevel has a single section with all four entries, so just the first value
        // is read for it.
        std::vector<std::optional<std::int64_t>> required;  // per section; entries 1-3, then 4
        double bar;
        std::optional<double> stored;  // none: the import's value stays
    };
    // Entries 1 and 4 are completed. With {2, 1} the first section has 1 of its 2 and the second 1
    // of 1, so 2/3. A task ignores the 3 it asks for and counts 2 of 4 entries, so 0.5. With {-1,
    // 0} the first section wants all three entries and has one, while the second wants nothing and
    // its completed entry 4 does not count, so 1/3.
    const Case cases[] = {
        {"collection: completed over required", Kind::Collection, {2, 1}, 2.0 / 3.0, 2.0 / 3.0},
        {"task: completed over every entry", Kind::Task, {3}, 0.5, std::nullopt},
        {"sublevel: completed over every entry", Kind::Sublevel, {3}, 0.5, std::nullopt},
        {"only optional sections: 0/0 stores nothing", Kind::Collection, {0, 0}, 0, std::nullopt},
        {"-1 in an ordinary section asks for all its entries", Kind::Collection, {-1, 0}, 1.0 / 3.0, 1.0 / 3.0},
    };
    // Differs from each bar and stored value in the table, so an unwanted write, or a wanted one
    // that never happened, cannot go unnoticed.
    constexpr double ImportedProgress = 0.25;
    std::int64_t id = 9300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store. Steps of 10 leave room for the asset IDs `id + 1` to `id +
        // 4`, and the section IDs made from `id * 10` stay apart too.
        id += 10;
        // Made for the task and sublevel cases as well, under the same ID as their record. Its
        // progress staying at 0.25 then shows that those screens write nothing to a collection.
        auto shown = collection({.id = id, .progress = ImportedProgress});
        asset(id + 1, true);
        asset(id + 2);
        asset(id + 3);
        asset(id + 4, true);
        std::shared_ptr<CollectionDetailViewController> screen;
        if (c.kind == Kind::Collection) {
            section(shown, {.id = id * 10 + 1,
                            .entities = {entry("ASSET", id + 1), entry("ASSET", id + 2), entry("ASSET", id + 3)},
                            .required = c.required[0]});
            section(shown, {.id = id * 10 + 2, .entities = {entry("ASSET", id + 4)}, .required = c.required[1]});
            // Saved before the screen opens, so any change found pending at the end was made by
            // the screen.
            save();
            screen = open(shown);
        } else {
            auto one = section(nullptr, {.id = id * 10 + 1,
                                         .entities = {entry("ASSET", id + 1), entry("ASSET", id + 2),
                                                      entry("ASSET", id + 3), entry("ASSET", id + 4)},
                                         .required = c.required[0]});
            if (c.kind == Kind::Task) {
                auto made = task(id, one);
                save();
                screen = open(made);
            } else {
                auto made = sublevel(id, one);
                save();
                screen = open(made);
            }
        }
        ASSERT_TRUE(screen->headerView);
        EXPECT_NEAR(barProgress(*screen), c.bar, 1e-6);
        auto stored = storedProgress(id);
        ASSERT_TRUE(stored);
        EXPECT_NEAR(*stored, c.stored.value_or(ImportedProgress), 1e-6);
        EXPECT_FALSE(main_->hasChanges()) << "what the screen wrote is saved";
    }
}

// Each entry's badges in section and entry order, then the collection's own, duplicates kept; a
// later lookup that finds none of them keeps the badges the footer shows.
TEST_F(CollectionDetailWiringTest, BadgesComeFromTheEntriesThenTheCollectionAndOutliveAnEmptyLookup) {
    auto shown = collection({.id = 9401, .badgeIDs = {7}});
    asset(9402, false, {5});
    asset(9403, false, {5});
    asset(9404);
    section(shown, {.id = 94011, .entities = {entry("ASSET", 9402), entry("ASSET", 9404)}});
    section(shown, {.id = 94012, .entities = {entry("ASSET", 9403)}});
    badge(5);
    badge(7);
    save();
    auto screen = open(shown);

    // Section 94011 gives 5 from asset 9402 and nothing from 9404, section 94012 gives 5 from
    // 9403, and the collection adds its own 7. The ID list keeps the second 5; the lookup below
    // returns one record for each badge.
    EXPECT_EQ(screen->associatedBadgeIDs(), (std::vector<std::int64_t>{5, 5, 7}));
    ASSERT_TRUE(screen->associatedBadges);
    EXPECT_EQ(badgeIDsOf(*screen->associatedBadges), (std::vector<std::int64_t>{5, 7}));
    ASSERT_TRUE(screen->footerView);
    EXPECT_EQ(badgeIDsOf(screen->footerView->badges()), (std::vector<std::int64_t>{5, 7}));

    // Removing the learner's badge records makes the next lookup come back empty.
    ASSERT_TRUE(main_->deleteObjects(platform::Fetch<zova::NUVAchievementBadgeUserData>()));
    save();
    auto left = zova::NUVAchievementPersistentService::achievementsBadgesWithIDs({5, 7});
    // Confirms the premise before the refresh: without an empty lookup, the checks after it would
    // say nothing about keeping the old badges. No result and an empty list both count as empty.
    ASSERT_TRUE(!left || left->empty());
    screen->refreshContent();
    ASSERT_TRUE(screen->associatedBadges);
    // Only the number is compared now, as the kept records have been deleted from the store and
    // their IDs are no longer to be relied on.
    EXPECT_EQ(screen->associatedBadges->size(), 2u);
    ASSERT_TRUE(screen->footerView);
    EXPECT_EQ(screen->footerView->badges().size(), 2u);
}

// The entries' badge lists are read as values in one go: an asset ID stored for two resource
// families still gives each entry its own record's list, and a change not saved yet counts.
TEST_F(CollectionDetailWiringTest, EntryBadgesAreTheRecordsOwnAmongFamiliesAndIncludeUnsavedChanges) {
    auto shown = collection({.id = 9501});
    auto linked = asset(9502, false, {5});
    // A second metadata record under asset ID 9502, with no learner's record pointing at it.
    // Matching by ID alone could pick it up and bring in badge 8; following the link from the
    // learner's record gives 5.
    auto otherFamily = main_->insert<NUVLearnAssetMetaData>();
    otherFamily->setAssetID(9502);
    otherFamily->setPrincipalAssetID(9502);
    otherFamily->setBadgeIDs(integers({8}));
    auto changed = asset(9503, false, {6});
    asset(9504);
    section(shown, {.id = 95011, .entities = {entry("ASSET", 9502), entry("ASSET", 9503), entry("ASSET", 9504)}});
    save();
    auto screen = open(shown);
    EXPECT_EQ(screen->associatedBadgeIDs(), (std::vector<std::int64_t>{5, 6}));

    // Changed after the screen opened. The next call has to read the list afresh and see the
    // pending value; 9 comes twice because duplicates inside one record are kept as well.
    changed->metaData()->setBadgeIDs(integers({9, 9}));
    // Makes sure the change is still unsaved when the list is read, which is the point of the
    // check below.
    ASSERT_TRUE(main_->hasChanges());
    EXPECT_EQ(screen->associatedBadgeIDs(), (std::vector<std::int64_t>{5, 9, 9}));
    ASSERT_TRUE(linked->metaData());
}

// The primary collection first, then the parents; one parent that is not a collection record
// leaves every parent out.
TEST_F(CollectionDetailWiringTest, RelatedCandidatesDropAllParentsWhenOneIsNotACollection) {
    auto primary = collection({.id = 9501});
    auto first = collection({.id = 9502});
    auto second = collection({.id = 9503});
    struct Case {
        const char* name;
        Collection primary;
        // A null entry stands for a parent that is not a collection record.
        std::vector<Collection> parents;
        std::vector<std::int64_t> expected;
    };
    // In the third case `first` is a valid parent, yet the null beside it drops both and only the
    // primary 9501 is left. Dropping just the null would give 9501 and 9502.
    const Case cases[] = {
        {"primary and parents", primary, {first, second}, {9501, 9502, 9503}},
        {"no primary", nullptr, {first}, {9502}},
        {"a parent that is no collection", primary, {first, nullptr}, {9501}},
        {"nothing", nullptr, {}, {}},
    };
    for (const auto& c : cases) {
        // Called on the class with the records passed in, so this case needs neither a save nor a
        // screen.
        EXPECT_EQ(collectionIDs(CollectionDetailViewController::relatedCollectionCandidates(c.primary, c.parents)),
                  c.expected)
            << c.name;
    }
}

// Collection 9611's primary is 9610; 9612 also lists it. Opened directly the footer leaves out
// the primary (the reference, resolved when first needed and kept); opened from 9612 it leaves
// out 9612 and lists the primary.
TEST_F(CollectionDetailWiringTest, TheFooterLeavesOutTheCollectionTheLearnerCameFromElseThePrimary) {
    auto primary = collection({.id = 9610});
    auto shown = collection({.id = 9611, .primaryPrincipalID = 9610});
    auto other = collection({.id = 9612});
    asset(9613);
    // An entry with the ID of 9611 is what makes a collection one of its parents. Both 9610 and
    // 9612 carry one, so there are two candidates, and the list shows which of them was taken out
    // as the reference.
    section(primary, {.id = 96101, .entities = {entry("RECOMMENDATION", 9611)}});
    section(other, {.id = 96121, .entities = {entry("RECOMMENDATION", 9611)}});
    section(shown, {.id = 96111, .entities = {entry("ASSET", 9613)}});
    save();
    struct Case {
        const char* name;
        Collection parent;
        std::int64_t reference;
        bool primaryKept;  // resolved only when it is the reference
        std::vector<std::int64_t> listed;
    };
    const Case cases[] = {
        {"opened directly", nullptr, 9610, true, {9612}},
        {"opened from the other parent", other, 9612, false, {9610}},
    };
    // Each round makes a new screen over the same records, so a primary kept by the first cannot
    // carry over into the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(shown, c.parent);
        auto reference = screen->referenceCollection();
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->guidedLearningID(), c.reference);
        // Opened from 9612, the parent answers as the reference and the primary is never looked
        // up, so the field stays null even though 9610 is then listed in the footer.
        EXPECT_EQ(screen->primaryCollection != nullptr, c.primaryKept);
        if (screen->primaryCollection) {
            EXPECT_EQ(screen->primaryCollection->guidedLearningID(), 9610);
        }
        ASSERT_TRUE(screen->alsoFeaturedInCollections);
        EXPECT_EQ(collectionIDs(*screen->alsoFeaturedInCollections), c.listed);
        ASSERT_TRUE(screen->footerView);
        EXPECT_EQ(collectionIDs(screen->footerView->collections()), c.listed);
        // The very same view has to be in the table; a footer that was filled but never installed
        // would pass the checks above.
        EXPECT_EQ(screen->listView()->tableFooterView(), screen->footerView);
    }
}

TEST_F(CollectionDetailWiringTest, OnlyACollectionWithBadgesOrRelatedCollectionsHasAFooter) {
    enum class Kind { Collection, Task, Sublevel };
    struct Case {
        const char* name;
        Kind kind;
        std::vector<std::int64_t> badges;
        bool footer;
    };
    // The task and sublevel get the same badge as the first collection, so their lack of a footer
    // comes from the kind of screen and not from having nothing to show.
    const Case cases[] = {
        {"a collection with a badge", Kind::Collection, {8}, true},
        {"a collection with neither", Kind::Collection, {}, false},
        {"a task", Kind::Task, {8}, false},
        {"a sublevel", Kind::Sublevel, {8}, false},
    };
    badge(8);
    std::int64_t id = 9700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        id += 10;
        // The badge sits on the asset and the collection has none of its own, so a badge reached
        // through an entry is enough for a footer.
        asset(id + 1, false, c.badges);
        std::shared_ptr<CollectionDetailViewController> screen;
        if (c.kind == Kind::Collection) {
            auto shown = collection({.id = id});
            section(shown, {.id = id * 10, .entities = {entry("ASSET", id + 1)}});
            save();
            screen = open(shown);
        } else {
            // No owner here: the section hangs on the task or sublevel instead of on a collection.
            auto one = section(nullptr, {.id = id * 10, .entities = {entry("ASSET", id + 1)}});
            if (c.kind == Kind::Task) {
                auto made = task(id, one);
                save();
                screen = open(made);
            } else {
                auto made = sublevel(id, one);
                save();
                screen = open(made);
            }
        }
        auto table = screen->listView();
        EXPECT_EQ(screen->footerView != nullptr, c.footer);
        auto shownFooter = table->tableFooterView();
        if (c.footer) {
            EXPECT_EQ(shownFooter, screen->footerView);
            EXPECT_TRUE(screen->footerView->isConfigured());
        } else {
            // Only an empty view stays, so no filler separators show below the rows.
            ASSERT_TRUE(shownFooter);
            // Any footer view would satisfy the check above, so its type is tested too: it must
            // not be the badge and collection footer.
            EXPECT_FALSE(std::dynamic_pointer_cast<zova::AlsoFeaturedInFooterView>(shownFooter));
            EXPECT_EQ(shownFooter->frame().size.height, 0);
        }
    }
}

// The screen with section headers 30 points high, so that "as tall as section 0's header" cannot
// be 0 by chance.
class TallSectionHeadersScreen : public CollectionDetailViewController {
public:
    static constexpr double HeaderHeight = 30;
    // Gives the same height for each section whatever the screen shows. The sectioned case thus
    // has a header of 30 as well, and its expected 0 comes from the screen's choice and not from a
    // missing header.
    std::optional<double> heightForHeader(platform::ListView&, std::size_t) override { return HeaderHeight; }
};

// A sectioned collection shows real section headers, so nothing hides; otherwise the hiding view
// is as tall as the blank header of section 0.
TEST_F(CollectionDetailWiringTest, TheHidingViewCoversTheBlankFirstSectionHeaderOnly) {
    enum class Kind { Sectioned, Flat, Task };
    struct Case {
        const char* name;
        Kind kind;
        double height;
    };
    const Case cases[] = {
        {"sectioned collection", Kind::Sectioned, 0},
        {"sections off", Kind::Flat, TallSectionHeadersScreen::HeaderHeight},
        {"task", Kind::Task, TallSectionHeadersScreen::HeaderHeight},
    };
    std::int64_t id = 9800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        id += 10;
        asset(id + 1);
        // `open` makes the plain screen class, so its steps are repeated here for the subclass:
        // set the record, load the sections, then show. The order matters, because the screen must
        // know its sections before its view is laid out.
        auto screen = std::make_shared<TallSectionHeadersScreen>();
        if (c.kind == Kind::Task) {
            screen->task = task(id, section(nullptr, {.id = id * 10, .entities = {entry("ASSET", id + 1)}}));
            save();
            screen->loadTaskSections();
        } else {
            auto shown = collection({.id = id, .sectionEnabled = c.kind == Kind::Sectioned});
            section(shown, {.id = id * 10, .entities = {entry("ASSET", id + 1)}});
            save();
            screen->collection = shown;
            screen->configureForCollection();
        }
        show(screen);
        ASSERT_TRUE(screen->headerView);
        auto constraint = screen->headerView->blankSectionHeaderHidingViewHeightConstraint();
        ASSERT_TRUE(constraint);
        auto table = screen->listView();
        ASSERT_GE(table->numberOfSections(), 1u);
        // Confirms that the table really took the 30 from the override; the expected heights below
        // rest on it.
        ASSERT_EQ(table->rectForHeaderInSection(0).size.height, TallSectionHeadersScreen::HeaderHeight);
        EXPECT_EQ(constraint->constant(), c.height) << "after the screen's own layout passes";
        // A value that no case expects. Whatever layout left behind is wiped out, so the last
        // check passes only if the update itself writes the height, 0 included.
        constraint->setConstant(-7);
        screen->updateBlankSectionHeaderHidingView();
        EXPECT_EQ(constraint->constant(), c.height);
    }
}

// The header takes its fitted height, the footer's cards their rows' heights, and the back menu
// of the screens opened from here names the collection.
TEST_F(CollectionDetailWiringTest, HeaderAndFooterAreFittedToTheTable) {
    // The collection's own badge gives the footer something to show; no other collection lists
    // 9901.
    auto shown = collection({.id = 9901, .badgeIDs = {9}});
    asset(9902);
    section(shown, {.id = 99011, .entities = {entry("ASSET", 9902)}});
    badge(9);
    save();
    auto screen = open(shown);
    auto header = screen->headerView;
    auto footer = screen->footerView;
    ASSERT_TRUE(header);
    ASSERT_TRUE(footer);
    auto table = screen->listView();
    EXPECT_EQ(table->tableHeaderView(), header);

    const auto frame = header->frame();
    EXPECT_GT(frame.size.height, 0);
    EXPECT_EQ(frame.size.width, table->bounds().size.width);
    // Measures the header again at the width it has, with the width required and the height free
    // to shrink. Getting the same height back shows that the frame is the fitted one and not a
    // size left over from the layout resource.
    EXPECT_EQ(header->systemLayoutSizeFitting({frame.size.width, 0}, platform::LayoutPriority::Required,
                                              platform::LayoutPriority::FittingSizeLevel)
                  .height,
              frame.size.height);

    auto height = footer->collectionHeightContraint();
    ASSERT_TRUE(height);
    // The constraint has to hold the sum of both sections, so a section left out or counted twice
    // shows here.
    EXPECT_DOUBLE_EQ(height->constant(), footer->collectionsSectionHeight() + footer->badgesSectionHeight());
    EXPECT_GT(footer->frame().size.height, 1);

    auto item = screen->navigationItem();
    EXPECT_EQ(item->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Minimal);
    // Set on this screen's own item, because a back menu takes its entries from the screens one
    // can go back to.
    EXPECT_EQ(item->backButtonTitle(), std::optional<std::string>("Collection 9901"));
}

// The description link of the header opens the whole text of what was opened, titled by the
// collection, or by the program a task or sublevel belongs to.
TEST_F(CollectionDetailWiringTest, TheDescriptionLinkOpensTheWholeTextOfWhatWasOpened) {
    enum class Kind { Collection, Task, Sublevel };
    struct Case {
        Kind kind;
        const char* text;
        const char* title;
    };
    // The texts and titles are those the fixture's makers give their records. A task reaches its
    // program directly, a sublevel through its level, so the last two rows cover two different
    // paths to the title.
    const Case cases[] = {
        {Kind::Collection, "About collection 9951", "Collection 9951"},
        {Kind::Task, "About task 9961", "Program of task 9961"},
        {Kind::Sublevel, "About sublevel 9971", "Program of sublevel 9971"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::shared_ptr<CollectionDetailViewController> screen;
        if (c.kind == Kind::Collection) {
            auto shown = collection({.id = 9951});
            asset(9952);
            section(shown, {.id = 99511, .entities = {entry("ASSET", 9952)}});
            save();
            screen = open(shown);
        } else if (c.kind == Kind::Task) {
            asset(9962);
            auto made = task(9961, section(nullptr, {.id = 99611, .entities = {entry("ASSET", 9962)}}));
            save();
            screen = open(made);
        } else {
            asset(9972);
            auto made = sublevel(9971, section(nullptr, {.id = 99711, .entities = {entry("ASSET", 9972)}}));
            save();
            screen = open(made);
        }
        ASSERT_TRUE(screen->headerView);
        // The header reports a tap through this block, and calling it stands in for the tap. It is
        // checked first because an empty block cannot be called.
        ASSERT_TRUE(screen->headerView->showDescriptionBlock);
        screen->headerView->showDescriptionBlock();
        // Lets the presentation finish before the presented controller is read.
        advance(1);
        // What is presented is a navigation controller with the description as its top screen, so
        // two casts are needed to reach the text.
        auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
        ASSERT_TRUE(sheet);
        auto description = std::dynamic_pointer_cast<zova::DescriptionViewController>(sheet->topViewController());
        ASSERT_TRUE(description);
        EXPECT_EQ(description->text(), std::optional<std::string>(c.text));
        EXPECT_EQ(description->navigationItem()->title(), std::optional<std::string>(c.title));
        // Closes the sheet and lets that finish, so each case ends with nothing presented.
        screen->dismiss(false);
        advance(1);
        EXPECT_FALSE(screen->presentedViewController());
    }
}

// A layout resource that does not give the expected view leaves that part out; the other part
// is still filled.
TEST_F(CollectionDetailWiringTest, AResourceOfTheWrongKindLeavesItsPartOut) {
    struct Case {
        const char* name;
        const char* layout;
        bool header;
        bool footer;
    };
    // Each row spoils one layout. The flags say which part must then be missing and which must
    // still be there.
    const Case cases[] = {
        {"header", zova::CollectionDetailHeaderView::LayoutName, false, true},
        {"footer", zova::AlsoFeaturedInFooterView::LayoutName, true, false},
    };
    badge(6);
    std::int64_t id = 9980;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        id += 5;
        // Both regular layouts are put back in each round, because the round before replaced one
        // of them. Without this the second case would have lost its header as well as its footer.
        zova::registerCollectionDetailHeaderLayouts();
        zova::registerAlsoFeaturedInLayouts();
        // Registered after the regular ones so that it takes over the name. It builds a plain
        // view, which is neither of the two expected types.
        platform::LayoutResource::registerLayout(c.layout, [](platform::LayoutBuilder& build) {
            build.makeTopLevel<platform::View>(platform::Rect{0, 0, 375, 40});
        });
        // The badge gives the footer a reason to exist, so a missing footer can only come from its
        // layout. The progress starts at 0.25, apart from the 0.5 expected later.
        auto shown = collection({.id = id, .badgeIDs = {6}, .progress = 0.25});
        asset(id + 1, true);
        asset(id + 2);
        // One of the two entries is completed and both are required, so the progress to keep is
        // 1/2.
        section(shown, {.id = id * 10, .entities = {entry("ASSET", id + 1), entry("ASSET", id + 2)}, .required = 2});
        save();
        auto screen = open(shown);
        auto table = screen->listView();
        EXPECT_EQ(screen->headerView != nullptr, c.header);
        EXPECT_EQ(screen->footerView != nullptr, c.footer);
        // The table is checked besides the screen's own field, and by type, since it may hold some
        // other view in that place.
        EXPECT_EQ(std::dynamic_pointer_cast<zova::CollectionDetailHeaderView>(table->tableHeaderView()) != nullptr, c.header);
        EXPECT_EQ(std::dynamic_pointer_cast<zova::AlsoFeaturedInFooterView>(table->tableFooterView()) != nullptr, c.footer);
        if (c.footer) {
            EXPECT_TRUE(screen->footerView->isConfigured());
        }
        // The progress is kept whether or not a header shows it.
        auto stored = storedProgress(id);
        // The collection was saved above, so a record is expected here even when the header is
        // missing.
        ASSERT_TRUE(stored);
        EXPECT_NEAR(*stored, 0.5, 1e-6);
    }
}

}  // namespace
}  // namespace wiringtest
