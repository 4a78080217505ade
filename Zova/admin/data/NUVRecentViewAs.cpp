/*
 * Stores which learners were recently viewed as, one record for each pair of owner and viewed
 * learner, and reads them back newest first. Writes go from addToViewAsRecents onto the background
 * context's queue, where saveRecentViewAs updates the records, saves and then calls the
 * completion. Reads use the main context and wait for the result. Both sides take the owner from
 * ownerLearnerID, so they address the same set of records.
 */
#include "Zova/admin/data/NUVRecentViewAs.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

std::size_t maxViewAsRecents() {
    auto configured = NUVConfiguration::sharedConfiguration().valueForKey(NUVRecentViewAs::MaxRecentsKey);
    auto limit = configured ? NUVJSONFields::integerOf(*configured) : std::nullopt;
    // A missing, non-integer or negative setting falls back to the default. The sign has to be
    // tested before the cast, which would turn -1 into a huge limit; 0 is kept as configured.
    if (!limit || *limit < 0) return static_cast<std::size_t>(NUVRecentViewAs::DefaultMaxRecents);
    return static_cast<std::size_t>(*limit);
}

// Updates or inserts, using a single fetch for all the viewed IDs. It touches the context
// directly, so it has to run on that context's queue.
void writeRecents(const platform::Array& entries, platform::ManagedObjectContext& context, std::int64_t owner) {
    std::vector<std::int64_t> viewedIDs;
    for (const platform::Value& element : entries)
        if (const platform::Dictionary* entry = element.dictionary())
            if (auto viewed = NUVJSONFields(*entry).integer("viewAsLearnerID")) viewedIDs.push_back(*viewed);
    // Limited to the owner's records, so another owner's record for the same viewed learner is not
    // changed.
    auto fetched = context.all<NUVRecentViewAs>(NUVRecentViewAs::learnerIDKey == owner &&
                                                platform::in(NUVRecentViewAs::viewAsLearnerIDKey, viewedIDs));
    // A failed fetch would insert every learner again.
    if (!fetched) return;
    NUVRecentViewAs::Recents records = std::move(*fetched);
    for (const platform::Value& element : entries) {
        const platform::Dictionary* entry = element.dictionary();
        if (!entry) continue;
        NUVJSONFields in(*entry);
        auto viewed = in.integer("viewAsLearnerID");
        // An entry without a viewed learner ID has nothing to be matched by and is skipped; the
        // rest are still written.
        if (!viewed) continue;
        std::shared_ptr<NUVRecentViewAs> record;
        for (const auto& candidate : records)
            if (candidate->viewAsLearnerID() == *viewed) {
                record = candidate;
                break;
            }
        if (!record) {
            record = context.insert<NUVRecentViewAs>();
            if (!record) continue;
            record->setViewAsLearnerID(*viewed);
            record->setLearnerID(owner);
            // Makes the new record visible to later entries: if ID 7 comes twice, the second entry
            // updates the record the first one inserted.
            records.push_back(record);
        }
        record->setFirstName(in.text("firstName"));
        record->setLastName(in.text("lastName"));
        record->setEmail(in.text("email"));
        record->setTimestamp(in.number("timestamp"));
    }
}

}  // namespace

// While viewing as someone else, the owner is the principal learner and not the one being viewed,
// so the list stays the same in both modes. Without learner details there is no owner.
std::optional<std::int64_t> NUVRecentViewAs::ownerLearnerID() {
    NUVAppSession& session = NUVAppSession::sharedSession();
    if (session.isViewAsMode()) {
        auto details = session.learnerDetails();
        return details ? details->principalLearnerID : std::nullopt;
    }
    return session.learnerID();
}

void NUVRecentViewAs::saveRecentViewAs(const platform::Array& entries, const Context& context,
                                       NUVPersistentStore* store, const Completion& completion) {
    // Without an owner nothing is written, but the save and the completion below still run. The
    // completion carries no result, so it does not tell whether records were stored.
    if (auto owner = ownerLearnerID(); owner && context) writeRecents(entries, *context, *owner);
    if (store && context) store->saveContext(context);
    if (completion) completion();
}

void NUVRecentViewAs::addToViewAsRecents(platform::Array entries, Completion completion) {
    Context context = DiscoverPersistentService::backgroundContext();
    // The completion is called here as well, directly on the caller's thread, so a caller waiting
    // for it is not left hanging.
    if (!context) {
        if (completion) completion();
        return;
    }
    context->perform([context, entries = std::move(entries), completion = std::move(completion)] {
        saveRecentViewAs(entries, context, &DiscoverPersistentService::store(), completion);
    });
}

NUVRecentViewAs::Recents NUVRecentViewAs::fetchViewAsRecents() {
    auto owner = ownerLearnerID();
    Context context = DiscoverPersistentService::store().mainObjectContext();
    if (!owner || !context) return {};
    std::size_t limit = maxViewAsRecents();
    Recents recents;
    // Blocks until the fetch is done, which is what makes capturing the locals by reference valid.
    // With a limit of 2, timestamps 10, 40 and 30 give 40, 30. A failed fetch leaves the list
    // empty.
    context->performAndWait([&] {
        auto found = context->fetch<NUVRecentViewAs>(platform::Fetch<NUVRecentViewAs>(learnerIDKey == *owner)
                                                         .sortedBy(timestampKey.descending())
                                                         .limit(limit));
        if (found) recents = std::move(*found);
    });
    return recents;
}

}  // namespace zova
