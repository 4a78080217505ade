// Section lookups kept with the others for the screens that will ask for them.

#include <string>
#include <utility>

#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using LookupCollectionUser = NUVGuidedLearningUserData;
using LookupCollection = NUVGuidedLearningMetaData;

}  // namespace

bool NUVGuidedLearningSection::completed(const Infos& sections, std::ptrdiff_t index) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. An index outside the list answers false.
    if (index < 0 || static_cast<std::size_t>(index) >= sections.size()) return false;
    return sections[static_cast<std::size_t>(index)].completed();
}

// Filters the list, not the store: the completion gets the collections with at least one valid
// section, in the order given, and no collection record is deleted here.
void NUVGuidedLearningSection::removeEmptyCollections(const CollectionRecords& collections, const Context& context,
                                                      CollectionsCompletion completion) {
    Context on = context ? context : NUVLearnPersistentService::store().mainObjectContext();
    // With neither a given context nor a main one, the completion runs at once with an empty list.
    if (!on) {
        if (completion) completion({});
        return;
    }
    // The block holds its own copies of the list and the context pointer, so both outlive this
    // call.
    on->perform([collections, on, completion = std::move(completion)] {
        CollectionRecords kept;
        for (const auto& collection : collections) {
            auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
            // A null collection, or one without metadata, is dropped just like one without valid
            // sections.
            if (!meta) continue;
            Sections linked = meta->guidedLearningSections().objects();
            if (!fetchValidSections(linked, false, on).empty()) kept.push_back(collection);
        }
        if (completion) completion(kept);
    });
}

void NUVGuidedLearningSection::fetchGuidedLearningByPartNumber(const std::string& partNumber,
                                                               CollectionCompletion completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    const auto& main = NUVLearnPersistentService::store().mainObjectContext();
    if (!learner || !main) {
        if (completion) completion(nullptr);
        return;
    }
    // The part number is matched as a prefix through the linked metadata, so "AB" also finds
    // "AB12". Learner and training mode are read now, before the block is queued, and a later
    // change of session does not alter this lookup.
    platform::Where<LookupCollectionUser> where =
        LookupCollectionUser::learnerIDKey == *learner &&
        platform::beginsWith(LookupCollectionUser::guidedLearningMetaDataKey / LookupCollection::partNumberKey, partNumber);
    if (NUVAppSession::sharedSession().isTrainingMode())
        where = where && LookupCollectionUser::visibleInTrainingModeKey == true;
    main->perform([main, where = std::move(where), completion = std::move(completion)] {
        // A failed fetch and an empty result look the same to the caller: both hand over null.
        auto found = main->fetch<LookupCollectionUser>(platform::Fetch<LookupCollectionUser>(where).limit(1));
        std::shared_ptr<LookupCollectionUser> first = found && !found->empty() ? found->front() : nullptr;
        if (completion) completion(first);
    });
}

std::optional<std::vector<std::shared_ptr<platform::ManagedObject>>> NUVGuidedLearningSection::fetchCourses(
    const std::vector<std::int64_t>& courseIDs, const Context& context) {
    // No IDs or no context gives none without a fetch. The fetch below runs at once, not through
    // perform, so the caller must already be on the context's queue.
    if (courseIDs.empty() || !context) return std::nullopt;
    platform::Array IDs;
    for (auto ID : courseIDs) IDs.emplace_back(ID);
    return context->fetch(platform::FetchRequest("NUVTrainingCourse", platform::Key("courseID").in(std::move(IDs))));
}

}  // namespace zova
