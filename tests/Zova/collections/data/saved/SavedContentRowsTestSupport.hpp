/*
 * Builds saved records, learn assets, collections and short videos for the saved-row cases, and
 * turns lists of rows into short strings a case can compare. The builders hand back the record
 * they made, so a case can change further fields before it asks for rows. The fixture lends its
 * store to the two services for the length of a case, which ties set-up and tear-down into a fixed
 * order.
 */
#pragma once
// The Discover test store with the learn and short-video services pointed at it too, so the saved
// rows are built from what a case stores: the learner's saved records and the content they name.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Zova/collections/data/SavedContentRows.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "tests/Zova/discover/data/DiscoverTestSupport.hpp"

namespace savedrowstest {

using zova::AssetType;
using zova::SavedAsset;
using zova::SavedContentRows;
using zova::SortByType;

class SavedRowsTest : public discovertest::DiscoverTest {
protected:
    void SetUp() override {
        DiscoverTest::SetUp();
        // store_.get() lends the store without giving up ownership, so the services must let go of
        // it in TearDown.
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVZovaPlusPersistentService::useStore(store_.get());
    }
    void TearDown() override {
        // Both services drop the store before the base class tears down, so neither is left
        // holding a pointer to a store that has gone.
        zova::NUVZovaPlusPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        DiscoverTest::TearDown();
    }

    std::shared_ptr<zova::NUVSavedContent> savedRecord(std::int64_t assetID, std::optional<std::string> kind,
                                                       std::int64_t timestamp = 1000, bool isSaved = true,
                                                       std::int64_t learner = discovertest::Learner) {
        auto row = main()->insert<zova::NUVSavedContent>();
        row->setAssetID(assetID);
        // Asset 7 gets principal 10007, so a row that mixes up the two IDs shows a wrong number.
        row->setPrincipalAssetID(assetID + 10000);
        row->setAssetType(std::move(kind));
        row->setTimestamp(timestamp);
        row->setLearnerID(learner);
        row->setIsSaved(isSaved);
        row->setOffline(false);
        return row;
    }
    std::shared_ptr<zova::NUVZovaPlusAsset> shortVideo(std::int64_t assetID, std::optional<std::string> title,
                                                       std::int64_t learner = discovertest::Learner) {
        auto video = main()->insert<zova::NUVZovaPlusAsset>();
        video->setAssetID(assetID);
        video->setLearnerID(learner);
        video->setTitle(std::move(title));
        return video;
    }
    // A learn asset titled `title` (the fixture's "Asset <id>" otherwise).
    std::shared_ptr<zova::NUVLearnAssetUserData> titledAsset(std::int64_t assetID, std::optional<std::string> title) {
        // The same number serves as both of the fixture's IDs; the title is then overwritten, and
        // an empty optional clears it.
        auto user = learnAsset(assetID, assetID);
        user->metaData()->setTitle(std::move(title));
        return user;
    }
    std::shared_ptr<zova::NUVGuidedLearningUserData> titledCollection(std::int64_t id, std::optional<std::string> title) {
        auto user = collection(id, id);
        user->guidedLearningMetaData()->setTitle(std::move(title));
        return user;
    }

    // "kind:id" of each row in order ("R" resource, "C" collection, "Z" short video).
    static std::string listed(const std::vector<SavedAsset>& rows) {
        // A resource 5 followed by a short video 9 reads "R:5 Z:9"; no rows read as an empty
        // string.
        std::string text;
        for (const auto& row : rows) {
            if (!text.empty()) text += " ";
            text += row.assetType == AssetType::Resource ? "R" : row.assetType == AssetType::ZovaPlus ? "Z" : "C";
            text += ":" + std::to_string(row.assetID);
        }
        return text;
    }
    static std::string titles(const std::vector<SavedAsset>& rows) {
        std::string text;
        // An untitled row adds no text of its own: "A" followed by an untitled row reads "A,".
        for (const auto& row : rows) text += (text.empty() ? "" : ",") + row.title.value_or("");
        return text;
    }
};

}  // namespace savedrowstest
