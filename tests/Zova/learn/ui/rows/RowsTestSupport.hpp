/*
 * Gives each test a fresh store and a signed-in learner, then helpers for the three steps of a row
 * test. First asset() and collection() insert linked record pairs into the main context, and
 * save() commits them; configure() and writePicture() put files in place. Next show() puts a grid
 * in the window and lets the loop settle. Last, shownTitles() and shownImageName() turn what is on
 * screen into plain strings to compare. The session, the configuration and the service's store are
 * shared by the whole process, so TearDown has to put them back.
 */
#pragma once
// The learn rows over a store of their own: a signed-in learner's asset and collection records
// (with their shared records), the rows' layout files, a host that records what the rows hand
// it, and a window on the phone profile with the manual clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"
#include "Zova/learn/ui/NUVLearnViewDelegate.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace rowstest {

using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningUserData;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;

// What the rows handed their host, one line per call.
class RecordingHost : public zova::NUVLearnViewDelegate {
public:
    // Defaulted equality lets a test compare whole recorded calls, field by field, in the order
    // they came.
    struct Detail {
        std::int64_t categoryID, index;
        std::string title;
        std::int64_t assetID;
        bool operator==(const Detail&) const = default;
    };
    struct All {
        std::int64_t categoryID;
        std::string title;
        bool operator==(const All&) const = default;
    };
    std::vector<Detail> details;
    std::vector<All> all;
    // Holds the very records passed in, so a test can check identity, and they stay alive as long
    // as the host does.
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> collections;

    void showAssetDetail(std::int64_t id, std::int64_t index, const std::string& title, std::int64_t assetID) override {
        details.push_back({id, index, title, assetID});
    }
    void showAssetDetailAll(std::int64_t id, const std::string& title) override { all.push_back({id, title}); }
    void showRecommendationDetail(const std::shared_ptr<NUVGuidedLearningUserData>& collection) override {
        collections.push_back(collection);
    }
};

// Designated initialisers must follow the order of these fields, so a new field's position matters
// to callers. An entry such as {.id = 51} leaves the rest at their defaults: not favourite, not
// viewed, not completed, but visible in training.
struct AssetFacts {
    std::int64_t id;
    bool favorite = false;
    std::int64_t favoriteMarked = 0;
    bool recentlyViewed = false;
    std::int64_t viewed = 0;
    bool isNew = false;
    bool completed = false;
    bool visibleInTraining = true;
    std::int64_t published = 0;
};

// The facts are split over two records by collection(): visible, completed and visibleInTraining
// go to the learner's own record, the featured, published and hiddenInResources values to the
// shared one.
struct CollectionFacts {
    std::int64_t id;
    bool completed = false;
    bool featured = false;
    std::int64_t published = 0;
    bool visible = true;
    bool hiddenInResources = false;
    bool visibleInTraining = true;
};

class RowsTest : public UITest {
protected:
    // Used both for the session and for the records' learner ID, so inserted records belong to
    // whoever is signed in.
    static constexpr std::int64_t Learner = 501;

    void SetUp() override {
        UITest::SetUp();
        signIn();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Both sets of entities must be in the builder before the store is made from it.
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        main_ = store_->mainObjectContext();
        ASSERT_TRUE(main_);
        // The service gets a bare pointer while the fixture keeps ownership, so TearDown must take
        // it back before the store goes.
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVConfiguration::sharedConfiguration().clear();
        zova::registerLearnRowLayouts();
    }
    void TearDown() override {
        // Lets pending work finish while the store and context still exist. Then the service lets
        // go of the store, the context is released, and the store goes last.
        driver->runUntilIdle();
        zova::NUVLearnPersistentService::useStore(nullptr);
        main_.reset();
        store_.reset();
        // SetUp doesn't touch training mode, so a test that switches it on relies on this line to
        // keep it from leaking into the next.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVConfiguration::sharedConfiguration().clear();
        UITest::TearDown();
    }

    static void signIn() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    static std::string titleOf(std::int64_t id) { return "Asset " + std::to_string(id); }

    // Inserts the shared record and the learner's record under the same asset ID and links them.
    // Nothing is committed until save(), so several records can be inserted first and saved
    // together.
    std::shared_ptr<NUVLearnAssetUserData> asset(const AssetFacts& facts) {
        auto meta = main_->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(facts.id);
        meta->setTitle(titleOf(facts.id));
        meta->setIsNew(facts.isNew);
        meta->setVisibleInTrainingMode(facts.visibleInTraining);
        meta->setPublishedTimestamp(facts.published);
        // Modified equals published, so an asset never looks changed after publication.
        meta->setModifiedTimestamp(facts.published);
        meta->setAssetContentType("VIDEO");
        auto user = main_->insert<NUVLearnAssetUserData>();
        user->setLearnerID(Learner);
        user->setAssetID(facts.id);
        user->setIsFavorite(facts.favorite);
        user->setFavoriteMarkedTimestamp(facts.favoriteMarked);
        user->setIsRecentlyViewed(facts.recentlyViewed);
        user->setRecentlyViewedTimestamp(facts.viewed);
        user->setIsCompleted(facts.completed);
        user->setIsDownloaded(false);
        user->setMetaData(meta);
        return user;
    }

    // Unlike asset(), training visibility sits on the learner's record here, not on the shared
    // one.
    std::shared_ptr<NUVGuidedLearningUserData> collection(const CollectionFacts& facts) {
        auto meta = main_->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(facts.id);
        meta->setTitle("Collection " + std::to_string(facts.id));
        meta->setFeatured(facts.featured);
        meta->setPublishedTimestamp(facts.published);
        meta->setHiddenInResources(facts.hiddenInResources);
        auto user = main_->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(Learner);
        user->setGuidedLearningID(facts.id);
        user->setIsCompleted(facts.completed);
        user->setIsVisible(facts.visible);
        user->setVisibleInTrainingMode(facts.visibleInTraining);
        user->setGuidedLearningMetaData(meta);
        return user;
    }

    // Drains the loop after saving, so work the save has queued is done before the test goes on.
    void save() {
        store_->saveContext(main_);
        driver->runUntilIdle();
    }

    void configure(const platform::Dictionary& values) {
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(), values,
                                                      platform::PropertyList::Format::Binary));
        // Clears after the write, so values held from before the new file don't linger.
        zova::NUVConfiguration::sharedConfiguration().clear();
    }

    // A picture file of that colour at the path, its folders made.
    static void writePicture(const std::string& path, std::uint32_t side = 8) {
        // Four bytes a pixel: the default side of 8 gives 8 * 8 * 4 = 256 bytes. The loop steps by
        // 4, setting the first and last byte of each pixel and leaving the middle two at 0.
        platform::Data pixels(side * side * 4, 0);
        for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 200, pixels[i + 3] = 255;
        auto image = platform::Image::withPixels(side, side, pixels);
        ASSERT_TRUE(image);
        auto png = image->pngData();
        ASSERT_TRUE(png);
        // The path needs a slash: "a/b.png" gives the folder "a", but without one rfind finds
        // nothing and the whole path would be taken as the folder.
        auto folder = path.substr(0, path.rfind('/'));
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        ASSERT_TRUE(platform::writeFileAtomically(path, *png, 0600));
    }

    // The grid in the window, laid out.
    void show(const std::shared_ptr<platform::GridView>& grid, platform::Rect frame = {0, 100, 375, 180}) {
        grid->setFrame(frame);
        window->addSubview(grid);
        driver->runUntilIdle();
    }

    // The realised cells' titles in item order.
    template <class Cell>
    static std::vector<std::string> shownTitles(const platform::GridView& grid) {
        // Visible cells of another class are skipped, so the list can be shorter than the visible
        // items. A cell with no label or no text still adds an empty string.
        std::vector<std::string> titles;
        for (auto& path : grid.indexPathsForVisibleItems())
            if (auto cell = std::dynamic_pointer_cast<Cell>(grid.cellForItem(path))) {
                auto label = titleLabelOf(*cell);
                titles.push_back(label ? label->text().value_or("") : "");
            }
        return titles;
    }
    // Picks the accessor at compile time, since cells name their label differently: the single row
    // cells have cellTitleLabel(), the multi row cell titleLabel(). The branch not taken isn't
    // instantiated, so a cell needs only one of them.
    template <class Cell>
    static auto titleLabelOf(const Cell& cell) {
        if constexpr (requires { cell.cellTitleLabel(); }) return cell.cellTitleLabel();
        else return cell.titleLabel();
    }

    // Bundled images such as placeholders answer with their name; a picture read from a file is
    // expected to have none and becomes "(picture)". A null view and a view without an image both
    // give "(none)".
    static std::string shownImageName(const std::shared_ptr<platform::ImageView>& view) {
        if (!view || !view->image()) return "(none)";
        return view->image()->name().empty() ? "(picture)" : view->image()->name();
    }

    // Declared before the store, so it is destroyed after it.
    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> main_;
};

}  // namespace rowstest
