/*
 * Gives each test a fresh store with a signed-in learner, and helpers that carry data from plain
 * facts to what the screen shows. Tests insert records with asset(), commit them with save(), and
 * then either show a screen or build a data source directly. Results can be read at three depths:
 * what was fetched, what is listed after ordering and filtering, and which card titles are
 * realised. The session and the persistent service are shared by the whole process, so TearDown
 * has to undo what SetUp put there.
 */
#pragma once
// The collection screen over a store of its own: a signed-in learner's asset records with their
// shared records and categories, the screen's and the cards' layout files, and a window on the
// phone profile (or a tablet one) with the manual clock.

#include <cstdint>
#include <memory>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/LearnCollectionGallery.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionControllerTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace collectiontest {

using zova::NUVLearnAssetCategory;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;
using Screen = zova::NUVLearnMultipleAssetCollectionViewControllerTavix;
using Source = zova::NUVLearnMultipleAssetCollectionControllerTavix;
using Card = zova::NUVLearnMultipleAssetCollectionViewCellTavix;

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a field breaks their calls. The defaults describe an ordinary asset, visible everywhere and with
// no learner activity.
struct AssetFacts {
    std::int64_t id;
    std::vector<std::int64_t> categories = {};
    // Empty means that asset() uses titleOf, for example "Asset 7" for id 7.
    std::string title = {};
    std::string tags = {};
    std::string desc = {};
    // Used for both the published and the modified time.
    std::int64_t published = 0;
    bool favorite = false;
    bool viewed = false;
    bool downloaded = false;
    bool completed = false;
    bool whatsNew = true;
    bool inCategory = true;
    bool inTraining = true;
    bool certification = false;
    std::int64_t learner = 0;  // 0: the signed-in one
};

class CollectionTest : public UITest {
protected:
    // The owner given to records whose facts name no learner; a record for another learner needs a
    // different, non-zero id.
    static constexpr std::int64_t Learner = 601;

    // The entities must be registered in the builder before the store is made from it, and the
    // store must exist before the service is pointed at it. A failed ASSERT ends SetUp early,
    // leaving the later members null.
    void SetUp() override {
        UITest::SetUp();
        signIn();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        main_ = store_->mainObjectContext();
        ASSERT_TRUE(main_);
        // The service receives a raw pointer while the fixture keeps ownership, so TearDown clears
        // it before destroying the store.
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::registerLearnCollectionLayouts();
        zova::registerLearnCardLayouts();
        // The pager's scene joins the screen factory once a process.
        static const bool learnLayouts = (zova::registerLearnLayouts(), true);
        (void)learnLayouts;
    }
    // Takes things down from the screen inwards. The root controller goes first and pending work
    // is run, so that screens let go while the store still exists; then the service is detached,
    // and the context is released before the store. The session outlives the test, so training
    // mode and the learner are reset for the next one.
    void TearDown() override {
        driver->runUntilIdle();
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        zova::NUVLearnPersistentService::useStore(nullptr);
        main_.reset();
        store_.reset();
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        UITest::TearDown();
    }

    static void signIn() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    static std::string titleOf(std::int64_t id) { return "Asset " + std::to_string(id); }

    // Returns the same record for a repeated id, so the 25 assets a test puts in category 77 share
    // one category instead of getting 25. It knows only the categories made through this fixture
    // instance.
    std::shared_ptr<NUVLearnAssetCategory> category(std::int64_t principalID) {
        for (auto& [id, made] : categories_)
            if (id == principalID) return made;
        auto made = main_->insert<NUVLearnAssetCategory>();
        made->setPrincipalCategoryID(principalID);
        made->setCategoryID(principalID);
        categories_.emplace_back(principalID, made);
        return made;
    }

    // Inserts two linked records: the shared metadata, and the learner's own record that points to
    // it. Nothing is committed until save() is called. Existing ids are not looked up, so a second
    // call with the same id inserts a second pair.
    std::shared_ptr<NUVLearnAssetUserData> asset(const AssetFacts& facts) {
        auto meta = main_->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(facts.id);
        meta->setPrincipalAssetID(facts.id);
        meta->setTitle(facts.title.empty() ? titleOf(facts.id) : facts.title);
        meta->setSearchTags(facts.tags);
        meta->setDesc(facts.desc);
        meta->setPublishedTimestamp(facts.published);
        meta->setModifiedTimestamp(facts.published);
        meta->setAssetContentType("VIDEO");
        meta->setVisibleInWhatsNew(facts.whatsNew);
        meta->setVisibleInCategory(facts.inCategory);
        meta->setVisibleInTrainingMode(facts.inTraining);
        meta->setIsCertificationContent(facts.certification);
        for (auto id : facts.categories) meta->categories().add(category(id));
        auto user = main_->insert<NUVLearnAssetUserData>();
        // Zero stands for the signed-in learner, so 0 itself cannot be stored as an owner.
        user->setLearnerID(facts.learner ? facts.learner : Learner);
        user->setAssetID(facts.id);
        user->setIsFavorite(facts.favorite);
        // The favourite and viewed times are taken from the id, so a higher id counts as marked or
        // viewed later. They are set even when the flags are false; the flags alone tell whether
        // the mark applies.
        user->setFavoriteMarkedTimestamp(facts.id);
        user->setIsRecentlyViewed(facts.viewed);
        user->setRecentlyViewedTimestamp(facts.id);
        user->setIsDownloaded(facts.downloaded);
        user->setIsCompleted(facts.completed);
        user->setMetaData(meta);
        return user;
    }

    void save() {
        store_->saveContext(main_);
        // Lets work queued by the save finish, so the caller does not go on with half-delivered
        // changes.
        driver->runUntilIdle();
    }

    // The profile applied through the driver, the window following it.
    void useProfile(const platform::DeviceProfile& profile) {
        driver->applyProfile(profile);
        driver->runUntilIdle();
    }
    static platform::DeviceProfile landscapeTablet1024() { return platform::DeviceProfile::tablet(); }

    // The screen at the root of a navigation stack in the window, appeared and laid out.
    std::shared_ptr<platform::NavigationController> show(const std::shared_ptr<Screen>& screen) {
        auto stack = platform::NavigationController::withRoot(screen);
        window->setRootViewController(stack);
        // Run once so that work started by the new root is done before the layout, and again
        // afterwards for whatever the layout itself queued.
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return stack;
    }

    // The asset IDs a data source lists, in item order.
    static std::vector<std::int64_t> listedIDs(Source& source) {
        std::vector<std::int64_t> ids;
        auto grid = source.collectionView();
        // A source without a collection view yields an empty list. The section is asked of the
        // source, because its assets need not be in section 0.
        const std::size_t count = grid ? source.numberOfItems(*grid, source.sectionWithData()) : 0;
        for (std::size_t row = 0; row < count; ++row) {
            auto listed = source.assetForIndexPath({source.sectionWithData(), row});
            // An item without an asset gives -1 and an asset without an id gives 0, so a hole in
            // the list shows up in the comparison instead of shortening it.
            ids.push_back(listed ? listed->assetID().value_or(0) : -1);
        }
        return ids;
    }

    // The asset IDs the data source's list fetched, in fetch order.
    static std::vector<std::int64_t> fetchedIDs(const Source& source) {
        std::vector<std::int64_t> ids;
        // An unbuilt controller and a fetch without results both give an empty list; a test that
        // must tell them apart checks the controller itself.
        if (!source.fetchedResultsController()) return ids;
        for (auto& object : source.fetchedResultsController()->fetchedObjects())
            if (auto listed = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object)) ids.push_back(listed->assetID().value_or(0));
        return ids;
    }

    // The realised cards' titles, in item order.
    static std::vector<std::string> shownTitles(const platform::GridView& grid, std::size_t section) {
        std::vector<std::string> titles;
        auto paths = grid.indexPathsForVisibleItems();
        // Sorted by index path so that the titles come out in item order, whatever order the grid
        // reports its visible items in.
        std::sort(paths.begin(), paths.end());
        for (auto& path : paths) {
            if (path.section != section) continue;
            // Cells that are not cards are passed over, and a card scrolled out of sight is not
            // among the visible paths, so the result can be shorter than the list.
            if (auto card = std::dynamic_pointer_cast<Card>(grid.cellForItem(path)))
                if (auto label = card->assetTitleLabel()) titles.push_back(label->text().value_or(""));
        }
        return titles;
    }

    // Declared before the store and the context, so it is destroyed after them.
    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> main_;
    // Pairs of principal id and record, searched from the front by category(); the handful of
    // categories a test makes needs no map.
    std::vector<std::pair<std::int64_t, std::shared_ptr<NUVLearnAssetCategory>>> categories_;
};

}  // namespace collectiontest
