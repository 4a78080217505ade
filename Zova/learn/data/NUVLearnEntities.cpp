#include "Zova/learn/data/NUVLearnEntities.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/Model.hpp"
#include "Zova/learn/data/NUVAssesmentUserData.hpp"
#include "Zova/learn/data/NUVAssetScore.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVSearchedUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

bool registerLearnContentEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVLearnAssetMetaData>(), platform::entity<NUVLearnAssetUserData>(),
         platform::entity<NUVLearnAssetCategory>(), platform::entity<NUVLearnAssetCategorySection>(),
         platform::entity<NUVGuidedLearningMetaData>(), platform::entity<NUVGuidedLearningUserData>(),
         platform::entity<NUVGuidedLearningSection>()});
}

bool registerLearnEntities(platform::ManagedObjectModelBuilder& builder) {
    bool content = registerLearnContentEntities(builder);
    bool assessments = registerAssessmentEntities(builder);
    bool searches = registerLearnerSearchEntities(builder);
    bool scores = registerAssetScoreEntities(builder);
    return content && assessments && searches && scores;
}

void installLearnStoreHooks() {
    NUVPersistentStore::learnAssetSweepHook().install([] { return std::string(NUVLearnAssetMetaData::entityName()); });
    NUVLearnNetworkService::offlineRatingHook().install([](std::int64_t assetID, double rating) {
        NUVLearnPersistentService::updateUserAssetRating(assetID, rating, true, nullptr, nullptr);
    });
    NUVLearnNetworkContentFetcher::postDownloadHook().install(
        [](std::int64_t assetID, const std::string& path, NUVLearnNetworkContentFetcher::PostDownloadCompletion completion) {
            NUVLearnPersistentService::completeSilentDownload(
                assetID, path, [assetID, completion = std::move(completion)](const std::optional<platform::Error>& error) {
                    if (error)
                        platform::Log::error("learn", "The package of asset " + std::to_string(assetID) +
                                                          " was not recorded: " + error->localizedDescription());
                    if (completion) completion(error);
                });
        });
}

}  // namespace zova
