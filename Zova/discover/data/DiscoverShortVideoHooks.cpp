/*
 * Connects the short-video service to the learner's saved and liked content through two hooks. The
 * first answers with the IDs and types of the saved rows, read on the main context while the
 * caller waits. The second turns like states into assets and passes them to the Discover service's
 * like update. Neither has an effect until the install function has run.
 */
#include "Zova/discover/data/DiscoverShortVideoHooks.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/discover/data/internal/DiscoverRunning.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

void installShortVideoHooks() {
    using ShortVideos = NUVZovaPlusPersistentService;
    // The rows fetchSavedContents gives, read as plain values: the feed only compares their IDs
    // and types, and the learner may have saved thousands.
    ShortVideos::savedContentsHook().install([]() -> std::optional<ShortVideos::SavedRows> {
        return discoverrunning::onMain<std::optional<ShortVideos::SavedRows>>(
            std::nullopt, [](std::int64_t learnerID, const DiscoverPersistentService::Context& context) {
                using Saved = NUVSavedContent;
                // A failed fetch returns this list empty; no value at all is kept for a missing
                // learner or main context.
                ShortVideos::SavedRows values;
                auto rows = context->fetchDictionaries(
                    platform::Fetch<Saved>(Saved::learnerIDKey == learnerID && Saved::isSavedKey == true)
                        .properties(Saved::assetIDKey, Saved::assetTypeKey));
                if (rows)
                    for (const platform::Dictionary& row : *rows)
                        values.push_back({row["assetID"].integerValue(), row["assetType"].textValue()});
                return std::optional<ShortVideos::SavedRows>(std::move(values));
            });
    });
    ShortVideos::likeStateHook().install([](const std::vector<ShortVideos::LikeState>& states) {
        std::vector<Asset> assets;
        for (const auto& state : states) {
            Asset value = Asset::keyForm(AssetType::ZovaPlus, state.assetID, state.principalAssetID, state.partNumber);
            // The dislike flag stays as keyForm sets it, and updateLikeState writes it along with
            // the like.
            value.isLiked = state.liked;
            assets.push_back(std::move(value));
        }
        DiscoverPersistentService::updateLikeState(assets);
    });
}

}  // namespace zova
