/*
 * Copies catalogue and state values from back-end fields into a record, and answers whether the
 * learner holds any content that a list of references names. For that question, each JSON element
 * becomes a kind and an ID, one fetch collects the matching records into three ID sets, and the
 * references are looked up in those sets. A result read ahead for many lists can be put on a
 * per-thread stack of scopes. The question takes its answer from the innermost scope opened for
 * the same context and fetches for its own list when there is none.
 */
#include "Zova/programs/data/NUVProgramCollection.hpp"

#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/internal/ProgramAvailability.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Record = NUVLearnAssetUserData;
using Meta = NUVLearnAssetMetaData;

constexpr const char* CourseType = "COURSE";
constexpr const char* RecommendationType = "RECOMMENDATION";

enum class ReferenceKind { Asset, Course, Collection };

// A reference with a number "entityId" and a kind this rule knows; none otherwise.
std::optional<std::pair<ReferenceKind, std::int64_t>> referenceOf(const platform::Value& element) {
    const platform::Dictionary* reference = element.dictionary();
    if (!reference) return std::nullopt;
    NUVJSONFields fields(*reference);
    auto entityID = fields.number("entityId");
    const std::string* type = (*reference)["entityType"].text();
    if (!entityID || !type) return std::nullopt;
    if (*type == "ASSET") return std::pair(ReferenceKind::Asset, *entityID);
    if (*type == CourseType) return std::pair(ReferenceKind::Course, *entityID);
    if (*type == RecommendationType) return std::pair(ReferenceKind::Collection, *entityID);
    return std::nullopt;
}

// The innermost open scope of this thread. A scope opened on one thread is not seen from another.
thread_local programfields::AvailabilityScope* currentScope = nullptr;

}  // namespace

namespace programfields {

HeldEntities HeldEntities::read(std::int64_t learnerID, const std::vector<const platform::Array*>& lists,
                                const std::shared_ptr<platform::ManagedObjectContext>& context) {
    HeldEntities held;
    std::vector<std::int64_t> assetIDs, principalIDs;
    // Assets and courses share one ID list because both are matched by asset ID; the record's
    // metadata type separates them below. A "COURSE" reference with entityId 7 fetches any record
    // with asset ID 7, but only one typed COURSE puts 7 into courses_.
    for (const platform::Array* list : lists)
        for (const platform::Value& element : *list)
            if (auto reference = referenceOf(element))
                (reference->first == ReferenceKind::Collection ? principalIDs : assetIDs).push_back(reference->second);
    if (assetIDs.empty() && principalIDs.empty()) return held;
    auto request = platform::Fetch<Record>(Record::learnerIDKey == learnerID &&
                                           (platform::in(Record::assetIDKey, assetIDs) ||
                                            platform::in(Record::metaDataKey / Meta::principalAssetIDKey, principalIDs)));
    // The loop below reads metaData of each record, so it is fetched along with them instead of
    // one by one.
    request.relationshipKeyPathsForPrefetching = {"metaData"};
    auto records = context->fetch<Record>(request);
    if (!records) {
        held.failed_ = true;
        return held;
    }
    for (const auto& record : *records) {
        auto meta = record->metaData();
        std::optional<std::string> type = meta ? std::optional<std::string>(meta->resourceAssetType()) : std::nullopt;
        // A record without metadata has no type, which differs from both constants, so its asset
        // ID lands in assets_.
        if (auto assetID = record->assetID()) {
            if (type == CourseType) held.courses_.insert(*assetID);
            else if (type != RecommendationType) held.assets_.insert(*assetID);
        }
        // meta needs no null check here: type can equal RecommendationType only when meta exists.
        if (type == RecommendationType)
            if (auto principalID = meta->principalAssetID()) held.collections_.insert(*principalID);
    }
    return held;
}

bool HeldEntities::anyHeld(const platform::Array& entities) const {
    // Keeps a list without one usable reference unavailable even after a failed fetch.
    bool named = false;
    for (const platform::Value& element : entities) {
        auto reference = referenceOf(element);
        if (!reference) continue;
        named = true;
        const auto& held = reference->first == ReferenceKind::Asset    ? assets_
                           : reference->first == ReferenceKind::Course ? courses_
                                                                       : collections_;
        if (held.count(reference->second)) return true;
    }
    return named && failed_;
}

// outer_ takes the previous scope before the body replaces it, so scopes nest. They must end in
// reverse order on the thread that opened them, and a scope must stay at its address while open.
AvailabilityScope::AvailabilityScope(HeldEntities held, const platform::ManagedObjectContext* context)
    : held_(std::move(held)), context_(context), outer_(currentScope) {
    currentScope = this;
}

AvailabilityScope::~AvailabilityScope() { currentScope = outer_; }

// The pointer leads into the scope and is valid only while that scope lives. Its sets know only
// the IDs of the lists they were read for, so those lists must include the ones asked about later.
const HeldEntities* AvailabilityScope::heldFor(const platform::ManagedObjectContext* context) {
    for (const AvailabilityScope* scope = currentScope; scope; scope = scope->outer_)
        if (scope->context_ == context) return &scope->held_;
    return nullptr;
}

}  // namespace programfields

void NUVProgramCollection::updateCatalogueDetails(const NUVJSONFields& fields) {
    setTitle(fields.htmlDecodedText("title"));
    setTitleDesc(fields.htmlDecodedText("desc"));
    setPartNumber(fields.text("partNumber"));
    setPublishDate(fields.number("publishDate"));
    setExpirationDate(fields.number("expirationDate"));
    setPrincipalID(fields.number("principalID"));
    setRecommedationtype(fields.text("recommendationType"));
    setPortraitImageURL(programfields::encodedURL(fields, "portraitImageURL"));
    setLandscapeImageURL(programfields::encodedURL(fields, "landscapeImageURL"));
    setFeatured(fields.numberFlag("featured"));
    setProgramEntryDate(fields.number("programEntryDate"));
}

void NUVProgramCollection::updateItemState(const NUVJSONFields& fields, std::int64_t imageKind) {
    // The comparison must come before setModifiedDate, which overwrites the stored time. The image
    // is dropped by recommendationID, so that must already be set; without it 0 is used.
    auto modified = fields.number("modifiedDate");
    if (programfields::modifiedDateChanged(modifiedDate(), modified))
        programfields::dropCachedImage(imageKind, recommendationID().value_or(0));
    setModifiedDate(modified);
    setCompleted(fields.numberFlag("completed"));
    setIsViewed(fields.numberFlag("isViewed"));
    setUlmarCompletion(fields.numberFlag("ulmarCompletion"));
}

bool NUVProgramCollection::hasAvailableEntities(const platform::Array& entities,
                                                const std::shared_ptr<platform::ManagedObjectContext>& context) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // Checked before the scope lookup, so without a learner the answer is false even inside an
    // open scope.
    if (!learnerID || !context) return false;
    if (const auto* held = programfields::AvailabilityScope::heldFor(context.get())) return held->anyHeld(entities);
    return programfields::HeldEntities::read(*learnerID, {&entities}, context).anyHeld(entities);
}

}  // namespace zova
