/*
 * Checks how spotlight rows are imported, shown, ordered, looked up and deleted for the signed-in
 * learner. Tests seed the store by importing dictionaries or by inserting rows in the main context
 * and saving, then read the rows back. The import answers from its own queue, so the fixture's
 * helper keeps the main run loop turning until the completion has run and drains before it
 * returns. Results also depend on the signed-in learner, the staging switch and the shared
 * application's profile, which tests change along the way.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVCommonMedia.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "tests/Zova/discover/data/DiscoverTestSupport.hpp"

namespace spotlighttest {
namespace {

using namespace discovertest;
using zova::NUVSpotlight;

class NUVSpotlightTest : public DiscoverTest {
protected:
    // The imported rows' spotlight IDs, read on the import's queue.
    std::vector<std::int64_t> import(const Array& list) {
        std::vector<std::int64_t> IDs;
        // The completion fills the IDs on another thread while this one polls. Setting the atomic
        // flag last makes the finished list visible here once the flag reads true.
        std::atomic<bool> done{false};
        Discover::importSpotlights(list, [&](const auto& imported) {
            // A row without an ID is recorded as -1, so it shows up as a mismatch instead of
            // vanishing from the list.
            if (imported)
                for (const auto& row : *imported) IDs.push_back(row->spotlightID().value_or(-1));
            done = true;
        });
        // Runs the main loop instead of blocking, so work posted to the main thread can go on
        // during the wait.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        drain();
        return IDs;
    }
    // Searches the rows without regard to their learner and gives null when no row has the ID.
    std::shared_ptr<NUVSpotlight> stored(std::int64_t ID) {
        for (const auto& row : all<NUVSpotlight>())
            if (row->spotlightID() == ID) return row;
        return nullptr;
    }
    // Creates the parent folder first, found by cutting the path at its last slash. The content
    // does not matter, as the tests only ask whether the file exists.
    static bool writeFile(const std::optional<std::string>& path) {
        if (!path) return false;
        auto folder = path->substr(0, path->rfind('/'));
        (void)platform::FileManager::defaultManager().createDirectory(folder, true);
        return platform::writeFileAtomically(*path, platform::Data{1, 2, 3});
    }
    static bool fileExists(const std::optional<std::string>& path) {
        return path && platform::FileManager::defaultManager().fileExists(*path);
    }
};

TEST_F(NUVSpotlightTest, TheImportResolvesAssetsAndCollectionsOfTheLearner) {
    // The second number is the one an entityId is matched against: entity 1100 finds this asset,
    // while the 11 shows up in its title and image URL.
    auto asset = learnAsset(11, 1100);
    asset->setIsCompleted(true);
    asset->metaData()->setDarkImageURL("https://img/asset-11-dark.png");
    (void)learnAsset(12, 1200, OtherLearner);
    (void)collection(21, 2100);
    saveMain();

    // Rows whose ID is a text or missing are skipped, which leaves 1 to 4. The entity type is
    // matched without regard to case: row 2 ends up hidden, whereas the uncheckable "program" of
    // row 4 is visible, so "ASSET" was recognised as an asset.
    auto rows = import(Array{
        Dictionary{{"spotlightId", 1}, {"entityType", "Asset"}, {"entityId", 1100}, {"title", "One"}},
        Dictionary{{"spotlightId", 2}, {"entityType", "ASSET"}, {"entityId", 1200}},
        Dictionary{{"spotlightId", 3}, {"entityType", "recommendation"}, {"entityId", 2100}, {"displayPosition", 4}},
        Dictionary{{"spotlightId", 4}, {"entityType", "program"}, {"entityId", 9}},
        Dictionary{{"spotlightId", "5"}, {"title", "skipped: text id"}},
        Dictionary{{"title", "skipped: no id"}},
        Dictionary{},
    });
    EXPECT_EQ(rows, (std::vector<std::int64_t>{1, 2, 3, 4}));

    auto one = stored(1);
    EXPECT_EQ(one->learnerID(), Learner);
    EXPECT_EQ(one->visible(), true);
    // Completion state and the alternate title and images are taken over from the resolved asset,
    // not from the imported dictionary.
    EXPECT_EQ(one->completed(), true);
    EXPECT_EQ(one->alternateTitle(), "Asset 11");
    EXPECT_EQ(one->alternateImageURL(), "https://img/asset-11.png");
    EXPECT_EQ(one->alternateDarkImageURL(), "https://img/asset-11-dark.png");
    EXPECT_EQ(stored(2)->visible(), false) << "another learner's asset does not resolve";
    EXPECT_EQ(stored(3)->alternateTitle(), "Collection 21");
    EXPECT_EQ(stored(3)->visible(), true);
    EXPECT_EQ(stored(4)->visible(), true) << "a new row of a kind the import cannot check can show";
    EXPECT_EQ(all<NUVSpotlight>().size(), 4u);

    // Again: the asset is gone, the program row was hidden meanwhile, the title is null, and one
    // id comes twice.
    stored(4)->setVisible(false);
    // Saved so that the import finds the hidden state in the store; the deletion below is saved
    // for the same reason.
    saveMain();
    main()->deleteObject(asset);
    saveMain();
    rows = import(Array{
        Dictionary{{"spotlightId", 1}, {"entityType", "asset"}, {"entityId", 1100}, {"title", Value()}},
        Dictionary{{"spotlightId", 4}, {"entityType", "program"}, {"entityId", 9}},
        Dictionary{{"spotlightId", 9}, {"title", "first"}},
        Dictionary{{"spotlightId", 9}, {"title", "second"}},
    });
    // The completion lists one entry for each accepted dictionary, so 9 appears twice although
    // both share one row and the later title wins. Rows 2 and 3 are not in this list and remain,
    // which makes five rows in all: an import does not delete.
    EXPECT_EQ(rows, (std::vector<std::int64_t>{1, 4, 9, 9}));
    EXPECT_EQ(all<NUVSpotlight>().size(), 5u) << "one row per id and learner";
    EXPECT_EQ(stored(9)->title(), "second");
    one = stored(1);
    EXPECT_EQ(one->visible(), false);
    EXPECT_EQ(one->alternateTitle(), "Asset 11") << "kept when the entity is not found";
    EXPECT_FALSE(one->title()) << "a null clears";
    EXPECT_EQ(stored(4)->visible(), false) << "a program keeps what it had";
}

// The imports build on each other's stored time: 100 is stored, repeated, cleared by the text
// "200", stored again, and only then replaced by 200. Files are dropped when a stored time and a
// new one both exist and differ, so an order change would alter the expectations.
TEST_F(NUVSpotlightTest, AChangedModificationDropsTheCachedMedia) {
    const char* oldVideo = "https://cdn/spot-7.mp4";
    import(Array{Dictionary{{"spotlightId", 7}, {"imageURL", oldVideo}, {"modifiedDate", 100}}});
    auto light = zova::NUVImageFiles::imagePathForType(0, 7);
    auto dark = zova::NUVImageFiles::imagePathForType(1, 7);
    // The path depends on the URL, so the file can be found only through the old one; the last
    // import puts a .png address in its place.
    auto video = zova::NUVCommonMedia::videoPathForType(0, 7, oldVideo);
    ASSERT_TRUE(writeFile(light) && writeFile(dark) && writeFile(video));

    // True only while all three files exist, so the loss of any one fails the check.
    auto kept = [&] { return fileExists(light) && fileExists(dark) && fileExists(video); };
    import(Array{Dictionary{{"spotlightId", 7}, {"imageURL", oldVideo}, {"modifiedDate", 100}}});
    EXPECT_TRUE(kept()) << "the same time";
    import(Array{Dictionary{{"spotlightId", 7}, {"imageURL", oldVideo}, {"modifiedDate", "200"}}});
    EXPECT_TRUE(kept()) << "no number (it clears the stored time)";
    import(Array{Dictionary{{"spotlightId", 7}, {"imageURL", oldVideo}, {"modifiedDate", 100}}});
    EXPECT_TRUE(kept()) << "no stored time to differ from";
    import(Array{Dictionary{{"spotlightId", 7}, {"imageURL", "https://cdn/new.png"}, {"modifiedDate", 200}}});
    EXPECT_FALSE(fileExists(light));
    EXPECT_FALSE(fileExists(dark));
    EXPECT_FALSE(fileExists(video)) << "the old URL named a video";
    EXPECT_EQ(stored(7)->imageURL(), "https://cdn/new.png");
    EXPECT_EQ(stored(7)->modifiedTimestamp(), 200);
}

TEST_F(NUVSpotlightTest, TheEyebrowTitleComesFromTheLearnersCategories) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    // The new details replace the signed-in learner's, so they need the same ID for the imported
    // rows to belong to that learner.
    details->learnerID = Learner;
    auto category = [](std::string type, std::int64_t code, std::optional<std::string> title) {
        auto c = std::make_shared<zova::NUVCategory>();
        c->categoryType = std::move(type);
        c->categoryCode = code;
        c->categoryTitle = std::move(title);
        return std::shared_ptr<const zova::NUVCategory>(c);
    };
    // The first entry has code 3 but another type. Matching by code alone would give "Wrong type",
    // so the expected "New" shows that type and code must both fit.
    details->categories = {category("Other", 3, "Wrong type"), category("SpotlightEyebrow", 3, "New"),
                           category("SpotlightEyebrow", 4, std::nullopt)};
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);

    import(Array{Dictionary{{"spotlightId", 1}, {"eyebrow", 3}}, Dictionary{{"spotlightId", 2}, {"eyebrow", 4}}});
    EXPECT_EQ(stored(1)->eyeBrowTitle(), "New");
    EXPECT_EQ(stored(2)->eyeBrowTitle(), "") << "a match without a title";
    import(Array{Dictionary{{"spotlightId", 1}, {"eyebrow", 99}}, Dictionary{{"spotlightId", 2}}});
    EXPECT_EQ(stored(1)->eyeBrowTitle(), "New") << "no match leaves it";
    // A row imported without an eyebrow keeps its title, as does one whose code matches no
    // category.
    EXPECT_EQ(stored(2)->eyeBrowTitle(), "");
}

TEST_F(NUVSpotlightTest, TheVisibilityRule) {
    auto row = main()->insert<NUVSpotlight>();
    // In staging only the visible flag counts: the last column is true exactly where that flag is
    // true, whatever the times say. An unset flag is treated as hidden in both columns.
    struct Case {
        const char* name;
        std::optional<bool> visible;
        std::optional<std::int64_t> published, expiration;
        bool shown, shownInStaging;
    } cases[] = {
        {"no visibility", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"visible without times", true, std::nullopt, NowSeconds + 10, true, true},
        {"published exactly now", true, NowSeconds, NowSeconds + 10, true, true},
        {"published before now", true, NowSeconds - 1, NowSeconds + 10, false, true},
        {"expiry 0", true, NowSeconds + 5, 0, false, true},
        {"milliseconds pass", true, 1784000000000, 1785000000000, true, true},
        {"hidden", false, NowSeconds, NowSeconds + 10, false, false},
    };
    // One row serves all cases, so the three values are set each time, absent ones included, and
    // nothing carries over from the case before.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->setVisible(c.visible);
        row->setPublishedTimestamp(c.published);
        row->setExpirationTimestamp(c.expiration);
        EXPECT_EQ(Discover::isSpotlightVisible(*row, NowSeconds, false), c.shown);
        EXPECT_EQ(Discover::isSpotlightVisible(*row, NowSeconds, true), c.shownInStaging);
    }
}

TEST_F(NUVSpotlightTest, DiscoverShowsTheFirstVisibleByPositionThenOrdersThem) {
    // Rows added here have no times, so their visible flag alone lets them show.
    auto add = [&](std::int64_t ID, std::int64_t position, bool completed, std::int64_t learner = Learner) {
        auto row = main()->insert<NUVSpotlight>();
        row->setSpotlightID(ID);
        row->setLearnerID(learner);
        row->setDisplayPosition(position);
        row->setCompleted(completed);
        row->setVisible(true);
        row->setTitle("T" + std::to_string(ID));
    };
    for (int i = 1; i <= 20; ++i) add(i, i, i == 1);
    // Position 0 would put this row first if the learner were not part of the selection.
    add(100, 0, false, OtherLearner);
    // Shares position 2 with a visible row, which shows that a hidden row does not use up a place
    // in the cut.
    auto expired = main()->insert<NUVSpotlight>();
    expired->setSpotlightID(50);
    expired->setLearnerID(Learner);
    expired->setDisplayPosition(2);
    expired->setVisible(true);
    expired->setPublishedTimestamp(NowSeconds - 100);
    expired->setExpirationTimestamp(NowSeconds - 10);
    saveMain();

    // Despite its name this collects spotlight IDs in row order; for the rows numbered 1 to 20, ID
    // and position are the same.
    auto positions = [](const NUVSpotlight::Spotlights& rows) {
        std::vector<std::int64_t> out;
        for (const auto& row : rows) out.push_back(row->spotlightID().value_or(-1));
        return out;
    };
    // The first 13 visible rows by position are 1 to 13, and the completed row 1 then moves to the
    // end. Moving it before the cut would have given 2 to 14 instead.
    auto compact = Discover::fetchSpotlights();
    ASSERT_TRUE(compact);
    EXPECT_EQ(positions(*compact), (std::vector<std::int64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1}))
        << "cut at 13 before the completed one is moved last";

    // The tablet profile in landscape raises the limit from 13 to 14. The shared application is
    // taken away again right after the fetch, before any check can end the test.
    auto app = std::make_shared<platform::Application>();
    app->applyProfile(platform::DeviceProfile::tablet());
    app->setInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft);
    platform::Application::setShared(app);
    auto regular = Discover::fetchSpotlights();
    platform::Application::setShared(nullptr);
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->size(), 14u);

    // Staging lifts the cut as well as the time check: 20 rows plus the expired one make 21, with
    // the other learner's row still left out.
    setStaging(true, std::nullopt);
    auto staging = Discover::fetchSpotlights();
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->size(), 21u) << "every visible row, the expired one too";
    setStaging(false, std::nullopt);

    // Signed out, the fetch gives no value at all, which differs from an empty list.
    signOut();
    EXPECT_FALSE(Discover::fetchSpotlights());
    EXPECT_FALSE(Discover::fetchSpotlightWithPartNumber("x"));
}

TEST_F(NUVSpotlightTest, PartNumberLookupAndSyncDeletion) {
    import(Array{Dictionary{{"spotlightId", 1}, {"partNumber", "ÁB123"}},
                 Dictionary{{"spotlightId", 2}, {"partNumber", "XB123"}}});
    // The lookup ignores case and accents and matches from the start: "ab" finds "ÁB123", while
    // "b1" occurs inside both part numbers but begins neither.
    auto found = Discover::fetchSpotlightWithPartNumber("ab");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->spotlightID(), 1);
    EXPECT_FALSE(Discover::fetchSpotlightWithPartNumber("b1"));

    auto others = main()->insert<NUVSpotlight>();
    others->setSpotlightID(3);
    others->setLearnerID(OtherLearner);
    saveMain();
    Discover::deleteSpotlightsNotIn({2});
    EXPECT_FALSE(stored(1));
    EXPECT_TRUE(stored(2));
    // An empty list of IDs to keep is not a no-op: it deletes all rows of the signed-in learner.
    // The other learner's row was in neither list and survives both calls.
    Discover::deleteSpotlightsNotIn({});
    ASSERT_EQ(all<NUVSpotlight>().size(), 1u);
    EXPECT_EQ(all<NUVSpotlight>()[0]->learnerID(), OtherLearner);
}

TEST_F(NUVSpotlightTest, WithoutALearnerTheImportStillCompletesAndTheContextComesLater) {
    signOut();
    // The store is handed over while nobody is signed in, so no import context exists when the
    // first import is called.
    Discover::useStore(store_.get());
    bool called = false;
    // Starts with an empty list instead of no value, so the check below can tell that the
    // completion really delivered nothing.
    std::optional<NUVSpotlight::Spotlights> rows{NUVSpotlight::Spotlights{}};
    Discover::importSpotlights(Array{Dictionary{{"spotlightId", 1}}}, [&](const auto& imported) {
        rows = imported;
        called = true;
    });
    EXPECT_TRUE(called) << "no context yet: at once";
    EXPECT_FALSE(rows);
    signIn(Learner);
    EXPECT_EQ(import(Array{Dictionary{{"spotlightId", 1}}}).size(), 1u) << "made on the first use with a learner";
    // A context made, then no learner: saved and completed with nothing.
    signOut();
    // The context now exists, so the completion may arrive later from the import's queue. That
    // calls for an atomic flag and a wait, where the first import could use a plain bool.
    std::atomic<bool> done{false};
    Discover::importSpotlights(Array{Dictionary{{"spotlightId", 2}}}, [&](const auto& imported) {
        rows = imported;
        done = true;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
    EXPECT_FALSE(rows);
    signIn(Learner);
    // Only row 1 is stored; the dictionary with ID 2, imported without a learner, left no row
    // behind.
    EXPECT_EQ(all<NUVSpotlight>().size(), 1u);
}

}  // namespace
}  // namespace spotlighttest
