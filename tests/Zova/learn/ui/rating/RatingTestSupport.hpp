#pragma once
// The rating row over the learn store with real records: an asset imported for the signed-in
// learner, then given the rating facts a case needs (and saved), and the row filled for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRatingTableViewCell.hpp"
#include "Zova/learn/ui/NUVStarRatingView.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace ratingtest {

struct AssetFacts {
    std::string contentType = "HTML";
    double learnerRating = 0;
    double averageRating = 0;
    double totalRating = 0;
    bool certification = false;
    bool downloaded = false;
    bool streamed = false;
    bool completed = false;
    bool viewed = false;
};

// The principal asset the fixture gives an asset.
inline std::int64_t principalOf(std::int64_t assetID) { return assetID + 100000; }

class RatingStoreTest : public learntest::LearnStoreTest {
protected:
    void SetUp() override {
        LearnStoreTest::SetUp();
        zova::NUVLearnAssetDetailRatingTableViewCell::registerLayout();
    }

    // The learner's record of a fresh asset with those facts, saved.
    std::shared_ptr<zova::NUVLearnAssetUserData> storedAsset(std::int64_t id, const AssetFacts& facts) {
        auto fields = learntest::asset(id);
        fields.set("assetContentType", facts.contentType);
        auto outcome = import(platform::Array{platform::Value(fields)});
        EXPECT_TRUE(outcome.errors.empty());
        auto record = learnerRecord(id, LearnerA);
        EXPECT_TRUE(record && record->metaData()) << "asset " << id;
        if (!record || !record->metaData()) return record;
        auto meta = record->metaData();
        meta->setAssetContentType(facts.contentType);
        meta->setPrincipalAssetID(principalOf(id));
        meta->setAverageRating(facts.averageRating);
        meta->setTotalRating(facts.totalRating);
        meta->setIsCertificationContent(facts.certification);
        record->setLearnerRating(facts.learnerRating);
        record->setIsDownloaded(facts.downloaded);
        record->setIsStreamed(facts.streamed);
        record->setIsCompleted(facts.completed);
        record->setIsRecentlyViewed(facts.viewed);
        store_->saveContext(main());
        drain();
        return record;
    }

    static std::shared_ptr<zova::NUVLearnAssetDetailRatingTableViewCell> filledRow(
        const std::shared_ptr<zova::NUVLearnAssetUserData>& asset, double width = 375, double height = 154) {
        auto row = zova::NUVLearnAssetDetailRatingTableViewCell::make();
        EXPECT_TRUE(row);
        if (!row) return row;
        row->setFrame({0, 0, width, height});
        row->initCell(asset, nullptr);
        row->layoutIfNeeded();
        return row;
    }
};

}  // namespace ratingtest
