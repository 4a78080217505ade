/*
 * Adds the stored game result entity to a model being built, under HistoryConfig, and hands back
 * whether the store's registration succeeded.
 */
#include "Zova/learn/data/NUVAssetScore.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

bool registerAssetScoreEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::HistoryConfig,
                                                {platform::entity<NUVAssetScore>()});
}

}  // namespace zova
