#pragma once
// Where each asset ID first appears in a fetch: the screens put thousands of IDs in display order
// with it, so it is one sorted array (one allocation, no node per ID) searched by halves.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObject.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

class NUVFetchedAssetPositions {
public:
    using Objects = std::vector<std::shared_ptr<platform::ManagedObject>>;

    // The controller's objects in fetch order: its one section's own list, else the sections
    // joined in `joined`.
    static const Objects& fetchedInOrder(const platform::FetchedResultsController* controller, Objects& joined) {
        if (controller && controller->sections().size() == 1) return controller->sections().front().objects;
        if (controller) joined = controller->fetchedObjects();
        return joined;
    }

    explicit NUVFetchedAssetPositions(const Objects& fetched) {
        byID_.reserve(fetched.size());
        for (std::size_t i = 0; i < fetched.size(); ++i) {
            const platform::ManagedObject* object = fetched[i].get();
            if (!object) continue;
            // The fetch's own entity's class needs no cast through the hierarchy.
            auto* asset = typeid(*object) == typeid(NUVLearnAssetUserData) ? static_cast<const NUVLearnAssetUserData*>(object)
                                                                            : dynamic_cast<const NUVLearnAssetUserData*>(object);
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
