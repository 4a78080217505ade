#include "Zova/discover/data/DiscoverShortVideoHooks.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

void installShortVideoHooks() {
    using ShortVideos = NUVZovaPlusPersistentService;
    ShortVideos::savedContentsHook().install([]() -> std::optional<ShortVideos::SavedRows> {
        auto rows = DiscoverPersistentService::fetchSavedContents();
        if (!rows) return std::nullopt;
        ShortVideos::SavedRows values;
        auto main = DiscoverPersistentService::store().mainObjectContext();
        if (!main) return std::nullopt;
        main->performAndWait([&] {
            for (const auto& row : *rows) values.push_back({row->assetID(), row->assetType()});
        });
        return values;
    });
    ShortVideos::likeStateHook().install([](const std::vector<ShortVideos::LikeState>& states) {
        std::vector<Asset> assets;
        for (const auto& state : states) {
            Asset value = Asset::keyForm(AssetType::ZovaPlus, state.assetID, state.principalAssetID, state.partNumber);
            value.isLiked = state.liked;
            assets.push_back(std::move(value));
        }
        DiscoverPersistentService::updateLikeState(assets);
    });
}

}  // namespace zova
