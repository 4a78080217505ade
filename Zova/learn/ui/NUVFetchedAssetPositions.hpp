#pragma once
// Where each asset ID first appears in a fetch: the screens put thousands of IDs in display order
// with it, so it is one sorted array (one allocation, no node per ID) searched by halves.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/store/ManagedObject.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

class NUVFetchedAssetPositions {
public:
    explicit NUVFetchedAssetPositions(const std::vector<std::shared_ptr<platform::ManagedObject>>& fetched) {
        byID_.reserve(fetched.size());
        for (std::size_t i = 0; i < fetched.size(); ++i) {
            auto* asset = dynamic_cast<NUVLearnAssetUserData*>(fetched[i].get());
            if (!asset) continue;
            if (auto id = asset->assetID()) byID_.emplace_back(*id, i);
        }
        // By ID, then by position: the first of an ID fetched twice comes first.
        std::sort(byID_.begin(), byID_.end());
    }

    std::optional<std::size_t> first(std::int64_t id) const {
        auto at = std::lower_bound(byID_.begin(), byID_.end(), std::pair<std::int64_t, std::size_t>{id, 0});
        if (at == byID_.end() || at->first != id) return std::nullopt;
        return at->second;
    }

private:
    std::vector<std::pair<std::int64_t, std::size_t>> byID_;
};

}  // namespace zova
