// The learner's asset and collection records by ID, on the main context.

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Gives the first match or null; null also stands for a missing context or a failed fetch. No
// order is asked for, so which of several matches comes first is open.
template <class T>
std::shared_ptr<T> firstOnMain(const platform::Where<T>& where) {
    const auto& main = NUVLearnPersistentService::store().mainObjectContext();
    if (!main) return nullptr;
    std::shared_ptr<T> found;
    // Waits for the block, which is why it may fill the local variable by reference.
    main->performAndWait([&] {
        auto first = main->first(where);
        if (first) found = *first;
    });
    return found;
}

}  // namespace

// The ID may be the record's own asset ID or the principal ID in its metadata. Null when nobody is
// signed in.
std::shared_ptr<NUVLearnAssetUserData> NUVLearnPersistentService::fetchAssetForAssetID(std::int64_t ID) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return nullptr;
    using Record = NUVLearnAssetUserData;
    return firstOnMain<Record>(Record::learnerIDKey == *learnerID &&
                               (Record::assetIDKey == ID || Record::metaDataKey / NUVLearnAssetMetaData::principalAssetIDKey == ID));
}

// Same double match for collections: the record's own ID, or the principal ID of the collection it
// points to.
std::shared_ptr<NUVGuidedLearningUserData> NUVLearnPersistentService::fetchRecommendationForID(std::int64_t ID) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return nullptr;
    using Record = NUVGuidedLearningUserData;
    return firstOnMain<Record>(Record::learnerIDKey == *learnerID &&
                               (Record::guidedLearningIDKey == ID ||
                                Record::guidedLearningMetaDataKey / NUVGuidedLearningMetaData::principalIDKey == ID));
}

}  // namespace zova
