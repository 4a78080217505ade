/*
 * Prepares a world for tests of path views and takes it down again. SetUp swaps the bundle, signs
 * a learner in and builds a fresh store that the discover and achievement services use through a
 * raw pointer; TearDown releases these in an order that keeps the pointer valid while work can
 * still run. In between, a test inserts records with asset, collection and badge, wraps one with
 * entry, and puts a cell in the window with shownCell. What the views fetched is then read back
 * through imageRequests and stored.
 */
#pragma once
// The learning path cell and header in a window on the manual clock, with the app's own texts,
// colours and pictures, the programs' layout files, a signed-in learner's store (learn,
// achievement and saved-content records) and the local back end answering pictures under "/img/".
// Records are made here the way the imports leave them; entries as the path data makes them.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace pathcelltest {

using zova::AssetType;
using zova::LearningPathCell;
using zova::ZOVAEntity;

// The record and entry fields a test sets; the rest keep these.
struct AssetFields {
    // An empty title gives a record without one, which is a different case from leaving the field
    // alone.
    std::optional<std::string> title = std::string("Greeting customers");
    bool completed = false;
    // Paths on the back end such as "/img/a.png", made into full addresses by url(). Left empty,
    // the record's address is never set.
    std::optional<std::string> imagePath{}, darkImagePath{};
    std::vector<std::int64_t> badges{};
};

// The optionals for completion, progress, change time and kind go to the record as they are, so an
// empty completed makes a record that doesn't say, distinct from one that says false.
struct CollectionFields {
    std::optional<std::string> title = std::string("Store safety");
    std::optional<bool> completed = false;
    std::optional<double> progress{};
    std::optional<std::int64_t> changed{};
    std::optional<std::string> kind{};
    std::optional<std::string> imagePath{}, darkImagePath{};
    std::vector<std::int64_t> badges{};
};

// Mandatory, locked and gate have three states, since an entry can lack the answer; showBadge is
// plain yes or no.
struct EntryFlags {
    std::optional<bool> mandatory = false, locked = false, gate = false;
    bool showBadge = false;
};

class PathCellTest : public UITest {
protected:
    // The signed-in learner and the user records made below share this number, so the records
    // belong to whoever is signed in.
    static constexpr std::int64_t Learner = 7501;
    // 24 × 60 × 60 × 1000, in the same unit as nowMs(), so nowMs() - 2 * DayMs is two days ago.
    static constexpr std::int64_t DayMs = 86'400'000;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these views read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        // Cleared after the path has changed, so texts looked up under the other bundle are not
        // kept.
        zova::NUVLocalization::sharedLocalizer().clear();
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Removes pictures left by an earlier test, which would otherwise still lie at the path
        // for the same type and id.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        // The entity kinds have to be registered before the store is built from the builder. A
        // failed ASSERT ends SetUp with store_ still null; TearDown runs even so and copes with
        // that.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get a bare pointer while the fixture stays the owner, so TearDown must take
        // it back before the store goes.
        zova::DiscoverPersistentService::useStore(store_.get());
        zova::NUVAchievementPersistentService::setStore(store_.get());
        zova::registerKitLayouts();
        zova::registerProgramsLayouts();
        // Comes last, so imageRequests() counts from the start of the test body and not from the
        // setup.
        backend().clearRequests();
    }
    // The order matters: running fetches are cancelled and queued work is drained while the store
    // still exists, then the services let go of it, and only then is it destroyed. The saved
    // bundle path is put back before the base fixture finishes.
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        zova::DiscoverPersistentService::useStore(nullptr);
        zova::NUVAchievementPersistentService::setStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    const std::shared_ptr<platform::ManagedObjectContext>& main() { return store_->mainObjectContext(); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width, int height) {
        // Building the string from a pair of iterators keeps the zero bytes of the picture, where
        // a C string would end at the first one.
        auto bytes = zovatest::testPNG(seed, width, height);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // Repeats are kept, so a test can tell one fetch from two. Searching backwards from position 0
    // matches only at the start: "/img/a.png" counts, "/x/img/a.png" doesn't.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // Empty when the fetcher has no path for that type and id.
    static std::string stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id).value_or("");
    }
    // A picture of that width already on disk for the kind and item.
    static void onDisk(std::int64_t type, std::int64_t id, int width, std::uint8_t seed = 1) {
        // The height is fixed at 3, so the width is what tells pictures apart. A failed ASSERT
        // leaves only this function and the calling test goes on.
        ASSERT_TRUE(platform::writeFileAtomically(stored(type, id), zovatest::testPNG(seed, width, 3)));
    }
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
    // The condition never holds, so the wait runs its full 0.3 seconds. It suits checks that
    // nothing more arrives, where there is no event to wait for.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.3); }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    static std::int64_t nowMs() { return platform::Clock::shared().now().millisecondsSince1970(); }

    // Inserts a pair: the metadata holds the content, the user record holds the learner's state
    // and points to it. The principal id differs from the asset id (12 gets 90012), so mixing them
    // up shows. A second call with the same id inserts a second pair, and nothing is saved here.
    std::shared_ptr<zova::NUVLearnAssetUserData> asset(std::int64_t id, const AssetFields& fields = {}) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        meta->setPrincipalAssetID(id + 90000);
        meta->setTitle(fields.title);
        if (fields.imagePath) meta->setAssetImageURL(url(*fields.imagePath));
        if (fields.darkImagePath) meta->setDarkImageURL(url(*fields.darkImagePath));
        // With no badges the field stays unset instead of holding an empty list.
        if (!fields.badges.empty()) meta->setBadgeIDs(idList(fields.badges));
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setLearnerID(Learner);
        user->setAssetID(id);
        user->setIsCompleted(fields.completed);
        user->setMetaData(meta);
        return user;
    }
    // Built as a pair like asset(), with principal ids offset by 80000 (12 gets 80012). The light
    // picture goes into the portrait address, the dark one into its own.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(std::int64_t id, const CollectionFields& fields = {}) {
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(id);
        meta->setPrincipalID(id + 80000);
        meta->setTitle(fields.title);
        meta->setRecommendationType(fields.kind);
        if (fields.imagePath) meta->setPortraitImageURL(url(*fields.imagePath));
        if (fields.darkImagePath) meta->setDarkImageURL(url(*fields.darkImagePath));
        if (!fields.badges.empty()) meta->setBadgeIDs(idList(fields.badges));
        auto user = main()->insert<zova::NUVGuidedLearningUserData>();
        user->setLearnerID(Learner);
        user->setGuidedLearningID(id);
        user->setIsCompleted(fields.completed);
        user->setProgress(fields.progress);
        user->setCompletionChangeTime(fields.changed);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    // Tied to an asset or collection only by number: the same id has to stand in that record's
    // badges field, as nothing here links them. The badge is always visible and never a program
    // badge.
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(std::int64_t id, bool earned, std::optional<std::string> imagePath,
                                                            std::string title = "Safety star") {
        auto meta = main()->insert<zova::NUVAchievementBadgeMetaData>();
        meta->setBadgeID(id);
        meta->setTitle(title);
        meta->setIsProgramBadge(false);
        if (imagePath) meta->setBadgeImageURL(url(*imagePath));
        auto user = main()->insert<zova::NUVAchievementBadgeUserData>();
        user->setLearnerID(Learner);
        user->setBadgeID(id);
        user->setEarnedBadge(earned);
        user->setIsVisibleToUser(true);
        user->setMetaData(meta);
        return user;
    }
    // The second number is the id plus 1000, so entry 5 carries 1005. The record isn't checked
    // against the type or id, so the caller has to pass ones that match; a null record gives an
    // entry without one.
    static std::shared_ptr<ZOVAEntity> entry(AssetType type, std::shared_ptr<platform::ManagedObject> record, std::int64_t id,
                                             const EntryFlags& flags = {}) {
        auto made = std::make_shared<ZOVAEntity>(id, id + 1000, type);
        made->entity = std::move(record);
        made->isMandatory = flags.mandatory;
        made->isLocked = flags.locked;
        made->isGatingItem = flags.gate;
        made->showBadge = flags.showBadge;
        return made;
    }

    // A cell from the layout in the window, at the phone's width.
    std::shared_ptr<LearningPathCell> shownCell(double width = 375) {
        auto cell = LearningPathCell::loadFromLayout();
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // The caller gets null and has to check for it.
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 80, width, 110});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // The way the path screen numbers an entry before configuring it.
    static void number(LearningPathCell& cell, int index) {
        // Pads to two digits, so 7 becomes "07" and 12 stays "12". The buffer holds seven
        // characters and the terminator; snprintf cuts off anything longer.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", index);
        cell.numberLabel()->setAttributedText(platform::AttributedString(digits));
    }
    // The cell is marked first so that layoutIfNeeded has a pass to do even when nothing else
    // asked for one; work queued by the pass is then run.
    void layOut(LearningPathCell& cell) {
        cell.setNeedsLayout();
        cell.layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Joins the words a view reports about itself with single spaces, giving an empty string when
    // it reports none.
    static std::string described(const platform::View& view) {
        platform::DescribeNode node;
        view.describeInto(node);
        std::string line;
        for (const auto& word : node.words) line += (line.empty() ? "" : " ") + word;
        return line;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    // Keeps the order and any duplicates of the ids.
    static platform::Value idList(const std::vector<std::int64_t>& ids) {
        platform::Array list;
        for (auto id : ids) list.push_back(platform::Value(id));
        return platform::Value(list);
    }
    // Taken in SetUp before the back end's world is first touched, as afterwards the original path
    // could no longer be read.
    std::string savedBundle_;
};

}  // namespace pathcelltest
