/*
 * Collects the collection and section IDs named by a received list, then answers look-ups from
 * maps that are filled on first use. The constructor only walks the list; a look-up of sections,
 * learner records or the collections category starts the read of its own kind, and later look-ups
 * of that kind come from memory. The add methods append inserted records to a kind that has been
 * read and do nothing before that, because the read still to come goes to the context itself.
 * Deleted records stay in the maps and are left out when an answer is copied from them.
 */
#include "Zova/learn/data/internal/GuidedLearningImportIndex.hpp"

#include <algorithm>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"

namespace zova {

namespace {

using IndexedSection = NUVGuidedLearningSection;
using IndexedLearner = NUVGuidedLearningUserData;
using IndexedCategory = NUVLearnAssetCategory;

// The store prepares an IN list in time quadratic in its length: long lists go in pieces.
constexpr std::size_t IndexChunk = 500;

// Keeps the order of first occurrence and drops repeats: 7, 3, 7 leaves 7, 3. A repeat that fell
// into another piece of the list would fetch its records twice and index them twice.
void addUniqueID(std::vector<std::int64_t>& IDs, std::unordered_set<std::int64_t>& seen, std::int64_t ID) {
    if (seen.insert(ID).second) IDs.push_back(ID);
}

// The records the condition selects whose key is one of the IDs, read in pieces.
template <class T, class Key>
bool fetchListed(const GuidedLearningImportIndex::Context& context, const Key& key, const std::vector<std::int64_t>& IDs,
                 const std::optional<platform::Where<T>>& also, std::vector<std::shared_ptr<T>>& into, platform::Error* error) {
    // 1200 IDs give pieces starting at 0, 500 and 1000, the last one 200 long. An empty list runs
    // no fetch and succeeds with nothing found.
    for (std::size_t start = 0; start < IDs.size(); start += IndexChunk) {
        std::vector<std::int64_t> piece(IDs.begin() + static_cast<std::ptrdiff_t>(start),
                                        IDs.begin() + static_cast<std::ptrdiff_t>(std::min(IDs.size(), start + IndexChunk)));
        auto listed = platform::in(key, piece);
        // The extra condition is joined to each piece, so a learner filter holds for the whole
        // list.
        auto found = context->fetch<T>(platform::Fetch<T>(also ? *also && listed : listed), error);
        // Records of earlier pieces are already in the output here. Callers pass a local vector
        // and drop it on failure, so a partial result does not reach the index.
        if (!found) return false;
        into.insert(into.end(), found->begin(), found->end());
    }
    return true;
}

// Deletion is checked at each answer and not while reading, because a record may be deleted after
// it was indexed. The result is a copy, so adding to the index does not disturb a caller that is
// still iterating.
template <class Record>
std::vector<Record> liveOnly(const std::vector<Record>& records) {
    std::vector<Record> live;
    for (const auto& record : records)
        if (!record->isDeleted()) live.push_back(record);
    return live;
}

}  // namespace

GuidedLearningImportIndex::GuidedLearningImportIndex(const platform::Array& items, Context context)
    : context_(std::move(context)) {
    // Needed only while collecting; for collections the set is a member, because learnerRecords
    // later asks whether an ID was listed.
    std::unordered_set<std::int64_t> sections;
    for (const auto& item : items) {
        const platform::Dictionary* entry = item.dictionary();
        if (!entry) continue;
        NUVJSONFields fields(*entry);
        // An entry without a collection ID still has its sections collected below.
        if (auto ID = fields.integer("recommendationID")) addUniqueID(collectionIDs_, listedCollections_, *ID);
        const platform::Array* list = fields.array("sections");
        if (!list) continue;
        for (const auto& section : *list) {
            const platform::Dictionary* named = section.dictionary();
            if (!named) continue;
            // One section without an ID is enough to make readSections also fetch the stored
            // sections that have none.
            if (auto ID = NUVJSONFields(*named).integer("sectionId")) addUniqueID(sectionIDs_, sections, *ID);
            else sectionWithoutID_ = true;
        }
    }
}

// Gathers both results in locals and stores them only after both fetches succeeded, so a failure
// leaves the read flag unset and the maps as they were.
bool GuidedLearningImportIndex::readSections(platform::Error* error) {
    if (sections_.read) return true;
    // Without a context there is no fetch to fill *error, so it is left untouched.
    if (!context_) return false;
    std::vector<Section> found;
    if (!fetchListed<IndexedSection>(context_, IndexedSection::sectionIDKey, sectionIDs_, std::nullopt, found, error))
        return false;
    std::vector<Section> withoutID;
    if (sectionWithoutID_) {
        auto unnamed =
            context_->fetch<IndexedSection>(platform::Fetch<IndexedSection>(platform::isNil(IndexedSection::sectionIDKey)), error);
        if (!unnamed) return false;
        withoutID = std::move(*unnamed);
    }
    sections_.records.clear();
    for (const auto& section : found)
        if (auto ID = section->sectionID()) sections_.records[*ID].push_back(section);
    sections_.withoutID = std::move(withoutID);
    sections_.read = true;
    return true;
}

// An ID the list did not name gets no fetch of its own: the answer is then only what addSection
// put there, usually an empty vector. The same holds for sections without an ID when the list had
// none.
std::optional<std::vector<GuidedLearningImportIndex::Section>> GuidedLearningImportIndex::sections(
    std::optional<std::int64_t> sectionID, platform::Error* error) {
    if (!readSections(error)) return std::nullopt;
    if (!sectionID) return liveOnly(sections_.withoutID);
    auto it = sections_.records.find(*sectionID);
    return it == sections_.records.end() ? std::vector<Section>{} : liveOnly(it->second);
}

// Files the section under the ID it has at this moment, so the ID must be set before the call;
// otherwise it joins those without one.
void GuidedLearningImportIndex::addSection(const Section& section) {
    if (!sections_.read || !section) return;
    if (auto ID = section->sectionID()) sections_.records[*ID].push_back(section);
    else sections_.withoutID.push_back(section);
}

// Holds one learner at a time, and a successful read for another learner replaces the map. If that
// read fails, the previous learner's records and learner_ stay together and still answer for that
// learner.
bool GuidedLearningImportIndex::readLearnerRecords(std::int64_t learnerID, platform::Error* error) {
    if (learnerRecords_.read && learner_ == learnerID) return true;
    if (!context_) return false;
    std::vector<LearnerRecord> found;
    if (!fetchListed<IndexedLearner>(context_, IndexedLearner::guidedLearningIDKey, collectionIDs_,
                                     IndexedLearner::learnerIDKey == learnerID, found, error))
        return false;
    learnerRecords_.records.clear();
    for (const auto& record : found)
        if (auto ID = record->guidedLearningID()) learnerRecords_.records[*ID].push_back(record);
    learner_ = learnerID;
    learnerRecords_.read = true;
    return true;
}

std::optional<std::vector<GuidedLearningImportIndex::LearnerRecord>> GuidedLearningImportIndex::learnerRecords(
    std::int64_t learnerID, std::int64_t collectionID, platform::Error* error) {
    // An ID outside the list was never read.
    if (!listedCollections_.count(collectionID)) {
        if (!context_) return std::nullopt;
        auto mine = IndexedLearner::learnerIDKey == learnerID && IndexedLearner::guidedLearningIDKey == collectionID;
        // This result is not added to the index, so each look-up of an unlisted ID costs a fetch.
        return context_->fetch<IndexedLearner>(platform::Fetch<IndexedLearner>(mine), error);
    }
    if (!readLearnerRecords(learnerID, error)) return std::nullopt;
    auto it = learnerRecords_.records.find(collectionID);
    return it == learnerRecords_.records.end() ? std::vector<LearnerRecord>{} : liveOnly(it->second);
}

// The map answers for learner_ alone, so a record of another learner is dropped. Learner and
// collection ID must both be set before the call.
void GuidedLearningImportIndex::addLearnerRecord(const LearnerRecord& record) {
    if (!learnerRecords_.read || !record || record->learnerID() != learner_) return;
    if (auto ID = record->guidedLearningID()) learnerRecords_.records[*ID].push_back(record);
}

std::optional<std::vector<GuidedLearningImportIndex::Category>> GuidedLearningImportIndex::collectionsCategories(
    platform::Error* error) {
    // The optional itself is the read flag: an empty vector means that the read found no category,
    // and it is not repeated.
    if (!categories_) {
        if (!context_) return std::nullopt;
        auto collections = IndexedCategory::principalCategoryIDKey == NUVGuidedLearningMetaData::CollectionsCategoryID;
        auto found = context_->fetch<IndexedCategory>(platform::Fetch<IndexedCategory>(collections), error);
        if (!found) return std::nullopt;
        categories_ = std::move(*found);
    }
    return liveOnly(*categories_);
}

void GuidedLearningImportIndex::addCollectionsCategory(const Category& category) {
    if (categories_ && category) categories_->push_back(category);
}

}  // namespace zova
