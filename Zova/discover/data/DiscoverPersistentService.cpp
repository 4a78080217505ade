/*
 * Reads, prunes and imports the signed-in learner's spotlights, and holds the store and the
 * background context that Discover works with. Reads and deletions go through the main-queue
 * helpers, which supply the learner's ID and a context, while imports run on the background
 * context. The fetches pass their rows through isSpotlightVisible before handing them out.
 */
#include "Zova/discover/data/DiscoverPersistentService.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/store/LazyContext.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/discover/data/internal/DiscoverRunning.hpp"
#include "Zova/discover/data/internal/SavedIdentitySet.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

namespace zova {

namespace {

using Service = DiscoverPersistentService;

// Null means that no store was set and the shared one applies. Atomic, so store() can be called on
// other threads while useStore changes it.
std::atomic<NUVPersistentStore*> discoverStore{nullptr};

// The context is made on demand from the store in use at that moment. With nobody signed in the
// factory gives nullptr, so callers of backgroundContext() must expect null.
platform::LazyContext& discoverBackground() {
    static auto* context = new platform::LazyContext([]() -> Service::Context {  // lives for the process
        if (!NUVAppSession::sharedSession().learnerID()) return nullptr;
        return Service::store().newBackgroundContext();
    });
    return *context;
}

// Absent values first; the plain comparison otherwise.
template <class T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b) {
    // An absent a against a present b gives 0 - 1 = -1, the reverse gives 1, and two absent values
    // give 0. Past this line both are present, so 3 against 5 gives -1.
    if (!a || !b) return int(bool(a)) - int(bool(b));
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

}  // namespace

// The new store is set before the old context is dropped, so a context made after that comes from
// the new store. The saved identities go too, since they must not outlive a change of store.
void DiscoverPersistentService::useStore(NUVPersistentStore* store) {
    discoverStore = store;
    discoverBackground().setContext(nullptr);
    SavedIdentitySet::shared().drop();
}

// The pointer is loaded once, so the null test and the dereference see the same store.
NUVPersistentStore& DiscoverPersistentService::store() {
    NUVPersistentStore* store = discoverStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

Service::Context DiscoverPersistentService::backgroundContext() { return discoverBackground().context(); }

// A missing visible flag counts as hidden. Staging looks at the flag alone, and so does a row that
// lacks either timestamp.
bool DiscoverPersistentService::isSpotlightVisible(const NUVSpotlight& spotlight, std::int64_t now, bool staging) {
    bool visible = spotlight.visible().value_or(false);
    if (staging) return visible;
    auto expiration = spotlight.expirationTimestamp();
    auto published = spotlight.publishedTimestamp();
    if (!expiration || !published) return visible;
    // Kept as the back end's rule stands: seconds against stored values as received.
    return visible && now < *expiration && *published >= now;
}

// A failed read gives an empty list, while nullopt is the fallback handed to onMain.
std::optional<Service::Spotlights> DiscoverPersistentService::fetchSpotlights() {
    return discoverrunning::onMain<std::optional<Spotlights>>(
        std::nullopt, [](std::int64_t learnerID, const Context& context) -> std::optional<Spotlights> {
            auto rows = context->all<NUVSpotlight>(NUVSpotlight::learnerIDKey == learnerID,
                                                   NUVSpotlight::displayPositionKey.ascending());
            if (!rows) return Spotlights{};
            bool staging = NUVAppSession::sharedSession().isStagingOn();
            // Staging shows every visible row; otherwise the limit is 14 in a regular width and 13
            // elsewhere.
            std::size_t limit = staging ? rows->size()
                                : platform::TraitCollection::current().horizontalSizeClass == platform::SizeClass::Regular
                                    ? 14
                                    : 13;
            std::int64_t now = NUVDateAdditions::currentTimeInSeconds();
            Spotlights shown;
            // Hidden rows do not use up the limit. With 20 visible rows and a limit of 13, the 13
            // lowest display positions are taken, before the sort below, so completion affects a
            // row's order but not whether it is chosen.
            for (const auto& row : *rows) {
                if (shown.size() == limit) break;
                if (isSpotlightVisible(*row, now, staging)) shown.push_back(row);
            }
            // Rows without a completed value lead, then lower values, with ties settled by
            // position and then title. The stable sort keeps the fetched order for rows equal in
            // all three.
            std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
                if (int c = compareOptional(a->completed(), b->completed())) return c < 0;
                if (int c = compareOptional(a->displayPosition(), b->displayPosition())) return c < 0;
                return compareOptional<std::string>(a->title(), b->title()) < 0;
            });
            return shown;
        });
}

std::shared_ptr<NUVSpotlight> DiscoverPersistentService::fetchSpotlightWithPartNumber(const std::string& partNumber) {
    return discoverrunning::onMain<std::shared_ptr<NUVSpotlight>>(
        nullptr, [&](std::int64_t learnerID, const Context& context) -> std::shared_ptr<NUVSpotlight> {
            // A prefix match that ignores case and accents, so "ab" finds "ABC-1". Only the first
            // match is tested for visibility, and staging is passed as false, so the timestamps
            // count here even when staging is on.
            auto row = context->first<NUVSpotlight>(
                NUVSpotlight::learnerIDKey == learnerID &&
                platform::beginsWith(NUVSpotlight::partNumberKey, partNumber,
                                     platform::CompareOptions(platform::CaseInsensitive | platform::DiacriticInsensitive)));
            if (!row || !*row) return nullptr;
            return isSpotlightVisible(**row, NUVDateAdditions::currentTimeInSeconds(), false) ? *row : nullptr;
        });
}

// Keeps only the listed spotlights of this learner; other learners' rows are untouched. An empty
// list spares none of them. All deletions go into one save after the loop.
void DiscoverPersistentService::deleteSpotlightsNotIn(const std::vector<std::int64_t>& spotlightIDs) {
    discoverrunning::onMainDo([&](std::int64_t learnerID, const Context& context) {
        auto rows = context->all<NUVSpotlight>(NUVSpotlight::learnerIDKey == learnerID &&
                                               platform::notIn(NUVSpotlight::spotlightIDKey, spotlightIDs));
        if (!rows) return;
        for (const auto& row : *rows) context->deleteObject(row);
        store().saveContext(context);
    });
}

// The import runs later, so its callable owns the array and a copy of the completion. The second
// callable imports nothing and just answers with nullopt; it holds the completion by reference, so
// it may run only before this method returns.
void DiscoverPersistentService::importSpotlights(platform::Array spotlights, NUVSpotlight::Completion completion) {
    discoverrunning::inBackground(
        [spotlights = std::move(spotlights), completion](const Context& context, NUVPersistentStore* store) {
            NUVSpotlight::saveFromJSON(spotlights, context, store, context, completion);
        },
        [&completion] {
            if (completion) completion(std::nullopt);
        });
}

}  // namespace zova
