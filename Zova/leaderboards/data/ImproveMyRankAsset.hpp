#pragma once
// One entry of a leaderboard's improve-my-rank list: a learning item and the rank points it is
// worth. Two entries are the same item when their asset IDs are equal.

#include <cstdint>
#include <optional>
#include <string>

namespace zova {

struct ImproveMyRankAsset {
    std::string title{};
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::string imageURL{};
    std::optional<std::string> darkImageURL{};
    std::int64_t timeOnTask = 0;
    std::int64_t points = 0;

    friend bool operator==(const ImproveMyRankAsset& a, const ImproveMyRankAsset& b) { return a.assetID == b.assetID; }
};

}  // namespace zova
