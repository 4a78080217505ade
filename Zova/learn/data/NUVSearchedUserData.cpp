/*
 * Keeps the signed-in learner's search history as records in an object context. The three
 * operations share one course: check the context, read the learner on the calling side, then do
 * the store work inside the context's perform block and answer through the success or failure
 * callback. A missing context is answered before any block is queued, while a missing learner is
 * reported from inside it. Adding a text again renews its date, which decides its place when the
 * history is listed.
 */
#include "Zova/learn/data/NUVSearchedUserData.hpp"

#include <optional>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Searched = NUVSearchedUserData;

// The signed-in learner, or the error each operation reports without one (the list's message is
// spelt differently, and callers may match on it).
std::optional<std::int64_t> searchingLearnerID(const char* missingMessage, std::optional<platform::Error>& missing) {
    // The error is filled in exactly when the result is empty, so a caller that finds no learner
    // may dereference it.
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        missing = NUVErrorAdditions::errorWithCode(9000, missingMessage);
    }
    return learnerID;
}

// Callers may pass an empty failure callback; the error is then dropped.
void reportSearchFailure(const Searched::FailureBlock& failure, const platform::Error& error) {
    if (failure) failure(error);
}

// Without a context there is no queue to answer on: the failure comes at once.
bool searchContextMissing(const Searched::Context& context, const Searched::FailureBlock& failure) {
    if (context) return false;
    platform::Log::error("learn", "searched texts need an object context");
    reportSearchFailure(failure, NUVErrorAdditions::errorWithCode(9000, "There is no object context."));
    return true;
}

}  // namespace

// Keeps one record per learner and text: a new text is inserted, a known one is only given a new
// date. Searching "algebra" twice leaves one record carrying the later time.
void NUVSearchedUserData::createSearchedData(const std::string& text, const Context& context,
                                             std::function<void(const std::string&)> success, FailureBlock failure) {
    if (searchContextMissing(context, failure)) return;
    std::optional<platform::Error> missing;
    // Read before the block is queued, so the record belongs to the learner who was signed in at
    // the call, even if the session changes before the block runs.
    auto learnerID = searchingLearnerID("LearnerId cannot be nil.", missing);
    // The block holds its own copies of the text, context and callbacks, so it does not rely on
    // this call's locals.
    context->perform([text, context, learnerID, missing, success = std::move(success), failure = std::move(failure)] {
        if (!learnerID) return reportSearchFailure(failure, *missing);
        platform::Error error;
        auto found = context->fetch<Searched>(platform::Fetch<Searched>(Searched::learnerIDKey == *learnerID &&
                                                                          Searched::textSearchedKey == text),
                                              &error);
        if (!found) return reportSearchFailure(failure, error);
        // Several matches leave no single record to renew, so the call fails before changing any
        // of them.
        if (found->size() > 1)
            return reportSearchFailure(
                failure, NUVErrorAdditions::errorWithCode(9000, "There can exactly be 0 or 1 searched text for user (" +
                                                                    std::to_string(*learnerID) + ")"));
        std::shared_ptr<Searched> record = found->empty() ? nullptr : found->front();
        if (!record) {
            record = context->insert<Searched>(&error);
            if (!record) return reportSearchFailure(failure, error);
            // Needed only for a new record; a fetched one matched on this learner already.
            record->setLearnerID(*learnerID);
        }
        record->setTextSearched(text);
        // The list is sorted by this date, so a repeated search moves back to the top.
        record->setDateSearched(platform::Clock::shared().now());
        if (success) success(text);
    });
}

// Deletes the records of the current learner and leaves other learners' history alone. With
// nothing to delete it still reports success.
void NUVSearchedUserData::clearSearchedDataUsingManagedObjectContext(const Context& context,
                                                                     std::function<void()> success,
                                                                     FailureBlock failure) {
    if (searchContextMissing(context, failure)) return;
    std::optional<platform::Error> missing;
    auto learnerID = searchingLearnerID("LearnerId cannot be nil.", missing);
    context->perform([context, learnerID, missing, success = std::move(success), failure = std::move(failure)] {
        if (!learnerID) return reportSearchFailure(failure, *missing);
        platform::Error error;
        auto found = context->fetch<Searched>(platform::Fetch<Searched>(Searched::learnerIDKey == *learnerID), &error);
        // A failed fetch ends here, before any record has been deleted.
        if (!found) return reportSearchFailure(failure, error);
        for (const auto& record : *found) context->deleteObject(record);
        if (success) success();
    });
}

// Hands over the texts alone, newest first, in one call. A learner without history gets an empty
// list through success, not a failure.
void NUVSearchedUserData::searchedDataUsingManagedObjectContext(
    const Context& context, std::function<void(const std::vector<std::string>&)> success, FailureBlock failure) {
    if (searchContextMissing(context, failure)) return;
    std::optional<platform::Error> missing;
    auto learnerID = searchingLearnerID("Learner ID cannot be nil.", missing);
    context->perform([context, learnerID, missing, success = std::move(success), failure = std::move(failure)] {
        if (!learnerID) return reportSearchFailure(failure, *missing);
        platform::Error error;
        auto found = context->fetch<Searched>(
            platform::Fetch<Searched>(Searched::learnerIDKey == *learnerID).sortedBy(Searched::dateSearchedKey.descending()),
            &error);
        if (!found) return reportSearchFailure(failure, error);
        std::vector<std::string> texts;
        texts.reserve(found->size());
        for (const auto& record : *found) {
            auto text = record->textSearched();
            // Records with a missing or empty text are passed over, so the list can be shorter
            // than the number of records fetched.
            if (text && !text->empty()) texts.push_back(*text);
        }
        if (success) success(texts);
    });
}

// Places the entity in the store's HistoryConfig and passes on whether registration succeeded.
bool registerLearnerSearchEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::HistoryConfig,
                                                {platform::entity<NUVSearchedUserData>()});
}

}  // namespace zova
