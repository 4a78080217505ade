#pragma once
// What the router's content links ask the in-process back end for: the asset list with assets of
// a test's choosing (shaped as the demo tenant's first asset, so the import takes them), the
// collection list of the recommendation fixture, and a 500 of either. Every route is under
// "/NUVService"; each setter replaces that route's earlier answer.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class DeepLinkContentRoutes {
public:
    static constexpr const char* AssetsPath = "/NUVService/assets";
    static constexpr const char* CollectionsPath = "/NUVService/recommendation/list";

    struct Asset {
        std::int64_t assetID;
        std::string partNumber;
        // None leaves the title out of the entry.
        std::optional<std::string> title;
    };

    explicit DeepLinkContentRoutes(zova::backend::LocalBackend& backend) : backend_(backend), learn_(backend) {}

    // The "/assets" reply listing just these assets, with no categories.
    static std::string assetsReply(const std::vector<Asset>& assets) {
        auto demo = platform::JSON::parse(LearnRoutes::demoAssetsReply());
        const platform::Array* demoAssets = demo ? (*demo)["assets"].array() : nullptr;
        if (!demoAssets || demoAssets->empty() || !demoAssets->front().dictionary())
            throw std::runtime_error("the demo assets reply has no asset to copy");
        platform::Array entries;
        for (const auto& asset : assets) {
            platform::Dictionary entry = *demoAssets->front().dictionary();
            entry.set("assetID", asset.assetID);
            entry.set("principalAssetID", asset.assetID);
            entry.set("partNumber", asset.partNumber);
            entry.set("principalCategoryIDs", platform::Array{});
            if (asset.title) entry.set("title", *asset.title);
            else entry.erase("title");
            entries.push_back(std::move(entry));
        }
        platform::Dictionary reply{{"assets", std::move(entries)},
                                   {"categories", platform::Array{}},
                                   {"newAssets", platform::Array{}},
                                   {"recentlyViewedAssets", platform::Array{}}};
        return platform::JSON::write(platform::Value(std::move(reply))).value_or("{}");
    }

    void assets(const std::vector<Asset>& assets) { learn_.assetsJSON(assetsReply(assets)); }
    void failingAssets() { learn_.assets(failure()); }
    // The fixture list: collections COL-8201 (ID 8201) and COL-8202, the wrapper WRP-8203 and more.
    void collections() { RecommendationRoutes(backend_).useFixtures(); }
    void failingCollections() { RecommendationRoutes(backend_).list(failure()); }

    // The requests to the path so far (of every method).
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : backend_.requests())
            if (request.path == path) ++count;
        return count;
    }

private:
    static zova::backend::BackendReply failure() {
        return zova::backend::BackendReply::json("{\"errorCode\":\"SERVER_ERROR\"}", 500);
    }

    zova::backend::LocalBackend& backend_;
    LearnRoutes learn_;
};

}  // namespace zovatest
