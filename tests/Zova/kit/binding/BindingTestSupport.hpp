#pragma once
// One learner's five asset records in a store over a fresh container, a window on the phone
// profile and the manual clock; lists bound to a fetch of them sorted by asset ID (optionally in
// sections by the favourite flag), and the texts the bound lists show.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace bindingtest {

using zova::NUVLearnAssetUserData;

// The row and item text: the asset ID, starred when a favourite.
inline std::string assetText(const std::shared_ptr<platform::ManagedObject>& object) {
    auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object);
    if (!asset) return "?";
    return "asset " + std::to_string(asset->assetID().value_or(-1)) + (asset->isFavorite().value_or(false) ? " *" : "");
}

class TextCell : public platform::GridCell {
public:
    TextCell() {
        label = std::make_shared<platform::Label>();
        label->setFrame({0, 0, 300, 40});
        contentView()->addSubview(label);
    }
    std::shared_ptr<platform::Label> label;
};

// Full-width rows of 44, as a list of assets shows them.
inline std::shared_ptr<platform::GridLayout> rowsLayout() {
    auto layout = std::make_shared<platform::FlowLayout>();
    layout->setItemSize({375, 44});
    layout->setMinimumLineSpacing(0);
    return layout;
}

class BindingTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 501;
    static constexpr std::int64_t OtherLearner = 502;

    void SetUp() override {
        UITest::SetUp();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        main_ = store_->mainObjectContext();
        ASSERT_TRUE(main_);
        for (std::int64_t id = 1; id <= 5; ++id) insert(id);
        insert(100, OtherLearner);
        save();
    }
    void TearDown() override {
        driver->runUntilIdle();
        main_.reset();
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        UITest::TearDown();
    }

    std::shared_ptr<NUVLearnAssetUserData> insert(std::int64_t assetID, std::int64_t learner = Learner) {
        auto asset = main_->insert<NUVLearnAssetUserData>();
        asset->setLearnerID(learner);
        asset->setAssetID(assetID);
        asset->setIsFavorite(false);
        return asset;
    }
    std::shared_ptr<NUVLearnAssetUserData> find(std::int64_t assetID) {
        return main_->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == Learner)
            .value_or(nullptr);
    }
    void remove(std::int64_t assetID) { main_->deleteObject(find(assetID)); }
    // A real save of the main context, then the turn's end (layout, animations).
    void save() {
        store_->saveContext(main_);
        driver->runUntilIdle();
    }

    // The learner's records by asset ID; in sections by the favourite flag when asked.
    std::shared_ptr<platform::FetchedResultsController> fetch(bool sectioned = false, std::int64_t learner = Learner) {
        auto request = platform::Fetch<NUVLearnAssetUserData>(NUVLearnAssetUserData::learnerIDKey == learner);
        if (sectioned)
            request.sortedBy(NUVLearnAssetUserData::isFavoriteKey.ascending(), NUVLearnAssetUserData::assetIDKey.ascending());
        else
            request.sortedBy(NUVLearnAssetUserData::assetIDKey.ascending());
        request.limit(50);
        return platform::FetchedResultsController::make(request, main_,
                                                        sectioned ? std::optional<std::string>("isFavorite") : std::nullopt);
    }

    // What a realised list shows, section by section, in path order.
    static std::vector<std::string> shownRows(const platform::ListView& list) {
        std::vector<std::string> rows;
        for (auto& path : list.indexPathsForVisibleRows())
            if (auto cell = list.cellForRow(path)) rows.push_back(cell->textLabel()->text().value_or(""));
        return rows;
    }
    static std::vector<std::string> shownItems(const platform::GridView& grid) {
        std::vector<std::string> items;
        for (auto& path : grid.indexPathsForVisibleItems())
            if (auto cell = std::dynamic_pointer_cast<TextCell>(grid.cellForItem(path)))
                items.push_back(cell->label->text().value_or(""));
        return items;
    }
    static std::vector<std::string> texts(std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int id : ids) out.push_back("asset " + std::to_string(id));
        return out;
    }

    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> main_;
};

}  // namespace bindingtest
