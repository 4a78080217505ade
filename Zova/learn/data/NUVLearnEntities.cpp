/*
 * Registers the learn record types with a store model and fills the hooks through which lower
 * layers reach learn records without knowing their types. Registration hands entity lists to a
 * model builder and passes back whether that worked. The hooks are shared objects that hold a
 * function, so they have to be installed before a sign-in, a failed rating or a download relies on
 * them. The downloader's three hooks answer through a callback instead of a return value, because
 * their store work ends later.
 */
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
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

// All seven types go into one configuration in one call. They refer to each other, as a learner
// record does to its metadata through metaData, so a new related type belongs in this list too.
bool registerLearnContentEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVLearnAssetMetaData>(), platform::entity<NUVLearnAssetUserData>(),
         platform::entity<NUVLearnAssetCategory>(), platform::entity<NUVLearnAssetCategorySection>(),
         platform::entity<NUVGuidedLearningMetaData>(), platform::entity<NUVGuidedLearningUserData>(),
         platform::entity<NUVGuidedLearningSection>()});
}

bool registerLearnEntities(platform::ManagedObjectModelBuilder& builder) {
    // Each result is kept in a variable first, so a failed group does not stop the later ones from
    // being registered. Joining the calls themselves with && would end at the first false.
    bool content = registerLearnContentEntities(builder);
    bool assessments = registerAssessmentEntities(builder);
    bool searches = registerLearnerSearchEntities(builder);
    bool scores = registerAssetScoreEntities(builder);
    return content && assessments && searches && scores;
}

void installLearnStoreHooks() {
    NUVPersistentStore::learnAssetSweepHook().install([] { return std::string(NUVLearnAssetMetaData::entityName()); });
    NUVLearnBadgeIDs::learnBadgeIDsHook().install(
        [](NUVLearnBadgeIDs::Question question, const NUVLearnBadgeIDs::Context& context) {
            return NUVLearnPersistentService::learnBadgeIDs(question, context);
        });
    // The true marks the rating as offline, waiting to be sent. Both callbacks are null because
    // rateAsset reports its own network error and does not wait for this store step.
    NUVLearnNetworkService::offlineRatingHook().install([](std::int64_t assetID, double rating) {
        NUVLearnPersistentService::updateUserAssetRating(assetID, rating, true, nullptr, nullptr);
    });
    // The downloader's store steps: unpacking (or renaming) for the signed-in learner's record,
    // recording the download for the learner who started it, and whether anyone holds a package.
    NUVLearnNetworkContentFetcher::postDownloadHook().install(
        [](std::int64_t assetID, const std::string& path, NUVLearnNetworkContentFetcher::StepCompletion completion) {
            // The lookup yields exactly one record or an error, so the unpacking below never has
            // to choose between records. A failed lookup ends the step with that error.
            NUVLearnAssetUserData::assetUserData(
                assetID, NUVLearnPersistentService::store().mainObjectContext(),
                [path, assetID, completion](const NUVLearnAssetUserData::Record& record) {
                    NUVLearnPersistentService::performPostLearnAssetDownloadSuccessTasks(
                        path, record, [completion] { completion(std::nullopt); },
                        [completion, assetID](const std::optional<platform::Error>& error) {
                            // An empty optional given to completion means success, so a failure
                            // that brings no error needs one made here. For asset 42 the text
                            // reads "The download of asset 42 holds no content".
                            completion(error ? *error
                                             : NUVErrorAdditions::errorWithCode(9000, "The download of asset " +
                                                                                          std::to_string(assetID) +
                                                                                          " holds no content"));
                        });
                },
                [completion](const platform::Error& error) { completion(error); });
        });
    NUVLearnNetworkContentFetcher::recordDownloadHook().install(
        [](std::int64_t assetID, std::int64_t learnerID, const std::optional<std::string>& path,
           const std::optional<std::string>& contentType, NUVLearnNetworkContentFetcher::StepCompletion completion) {
            // The learner ID comes from the caller, since another learner may have signed in while
            // the download ran. With a path the content type is worked out from the file; without
            // one the caller's type is used. The new status and count are dropped, as the step
            // reports only done or failed.
            NUVLearnPersistentService::changeAssetDownloadStatusAndReferenceCountForLearner(
                assetID, learnerID, path ? std::optional(NUVLearnPersistentService::assetContentType(*path)) : contentType,
                true, [completion](bool, std::int32_t) { completion(std::nullopt); },
                [completion](const platform::Error& error) { completion(error); });
        });
    NUVLearnNetworkContentFetcher::packageHeldHook().install([](std::int64_t assetID, std::function<void(bool)> answer) {
        const auto& main = NUVLearnPersistentService::store().mainObjectContext();
        // The lambda holds its own copy of the context pointer, so the context lives until the
        // lookup has run on its queue.
        main->perform([main, assetID, answer = std::move(answer)] {
            auto meta = main->first(NUVLearnAssetMetaData::assetIDKey == assetID);
            // The count sits on the metadata, which learners share, so 1 or more means someone
            // holds the package. No record, or a record without a count, answers false.
            answer(meta && *meta && (*meta)->referenceCount().value_or(0) >= 1);
        });
    });
}

}  // namespace zova
