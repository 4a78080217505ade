/*
 * Maintains a learner's state of a communication, from the server's items and from download
 * changes. The in-place update does the work and expects to be on the context's queue already, as
 * it is inside the metadata import; the other update queues the same work and returns at once. A
 * download change looks up the existing state, sets its flag, links it to the shared record and
 * has the count derived from all flagged states. Results go to optional success and failure
 * callbacks, and nothing is saved here.
 */
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/CommunicationRules.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using UserData = NUVCommunicationAssetUserData;
using MetaData = NUVCommunicationAssetMetaData;

// Logs as well as building the error, so call it where the failure is really being reported.
platform::Error noLearnerError() {
    platform::Log::error("communications", "learnerID is nil");
    return NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil.");
}

std::optional<bool> presentFlag(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return NUVJSONFields::flagOf(*value);
}

}  // namespace

// Needs a context that is not null and a caller on its queue, since it fetches and inserts
// directly. One of the callbacks, if given, has run by the time it returns.
void NUVCommunicationAssetUserData::updateCommunicationUserDataInPlace(const platform::Dictionary& item,
                                                                       const Context& context,
                                                                       const UpdateSuccess& success,
                                                                       const Failure& failure) {
    NUVJSONFields in(item);
    auto ID = in.integer("assetID");
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Error error = noLearnerError();
        if (failure) failure(error);
        return;
    }
    platform::Error error;
    auto found = context->fetch<UserData>(
        platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == ID.value_or(0)), &error);
    if (!found) {
        if (failure) failure(error);
        return;
    }
    // Duplicates are reported and left unchanged, since neither can be preferred.
    if (found->size() > 1) {
        if (failure)
            failure(NUVErrorAdditions::errorWithCode(
                9000, "There can exactly be 0 or 1 communication user data for an asset ID (" + std::to_string(ID.value_or(0)) + ")"));
        return;
    }
    Record record = found->empty() ? nullptr : found->back();
    bool created = !record;
    if (created) {
        record = context->insert<UserData>(&error);
        if (!record) {
            if (failure) failure(error);
            return;
        }
        record->setAssetID(ID);
        record->setLearnerID(*learnerID);
        // Both change marks start as false, so the read and flagged values of the item are taken
        // over below for a new state too.
        record->setReadChanged(false);
        record->setFlagChanged(false);
        record->setMarkDeleted(false);
        record->setIsDownloaded(false);
        record->setIsCompleted(presentFlag(in, "isCompleted"));
    }
    // A change made on the device and not yet confirmed wins over the server's value.
    if (!record->readChanged().value_or(false)) record->setIsRead(presentFlag(in, "isRead"));
    // An absent key is written as well: with no local change pending, an item without "isFlagged"
    // clears the stored value.
    if (!record->flagChanged().value_or(false)) record->setIsFlagged(presentFlag(in, "isFlagged"));
    // Completion moves one way here. A stored true stays true when the item sends false or leaves
    // the key out, so a late server answer cannot undo it.
    if (presentFlag(in, "isCompleted").value_or(false)) record->setIsCompleted(true);
    // Called last, so the callback sees the finished fields and can add its own, as the import
    // does with the downloaded flag.
    if (success) success(record, created);
}

void NUVCommunicationAssetUserData::updateCommunicationUserData(const platform::Dictionary& item, const Context& context,
                                                                UpdateSuccess success, Failure failure) {
    // Without a context there is no queue to work on, and neither callback is called.
    if (!context) return;
    // The block outlives this call, so it holds its own copy of the item, a share in the context
    // and the moved callbacks, which later run on the context's queue.
    context->perform([item, context, success = std::move(success), failure = std::move(failure)] {
        updateCommunicationUserDataInPlace(item, context, success, failure);
    });
}

// Waits for the context, so the callbacks have run before it returns.
void NUVCommunicationAssetUserData::changeReferenceCountForCommunication(std::int64_t communicationID,
                                                                         std::optional<std::int64_t> learnerID,
                                                                         bool increase, const Context& context,
                                                                         const CountSuccess& success,
                                                                         const Failure& failure) {
    if (!learnerID) {
        platform::Error error = noLearnerError();
        if (failure) failure(error);
        return;
    }
    if (!context) return;
    context->performAndWait([&] {
        platform::Error error;
        auto found = context->fetch<UserData>(
            platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == communicationID),
            &error);
        if (!found) {
            if (failure) failure(error);
            return;
        }
        // No state at all is a failure too, unlike in the update above: this method marks an
        // existing state and never creates one.
        if (found->size() != 1) {
            if (failure)
                failure(NUVErrorAdditions::errorWithCode(
                    9000, "There can exactly be 1 communication for an asset ID (" + std::to_string(communicationID) + ")"));
            return;
        }
        const Record& state = found->front();
        // The count is the states marked downloaded, so a state that never downloaded lowers
        // nothing and one downloaded twice counts once.
        state->setIsDownloaded(increase);
        // With two learners' states downloaded, a decrease for one gives 1, and repeating that
        // decrease still gives 1.
        std::int64_t count = 0;
        auto record = context->first<MetaData>(MetaData::assetIDKey == communicationID);
        // The outer test covers a lookup without a result, the inner one a null record.
        if (record && *record) {
            // The count goes by asset ID and not by this link; the link is what lets the state
            // reach its metadata, as the viewed event does.
            if (state->metaData() != *record) (*record)->userData().add(state);
            count = communicationrules::recountDownloads(*context, communicationID, **record);
        } else {
            // Without a shared record there is nowhere to store the count, so it is taken with the
            // same condition and just reported. A failed count is reported as 0.
            auto downloads = context->count(platform::Fetch<UserData>(UserData::assetIDKey == communicationID &&
                                                                      UserData::isDownloadedKey == true));
            count = static_cast<std::int64_t>(downloads.value_or(0));
        }
        if (success) success(count);
    });
}

// The learner is read at the time of the call. With nobody signed in, the empty ID goes through to
// the check in the other overload and ends in the failure callback.
void NUVCommunicationAssetUserData::changeReferenceCountForCommunication(std::int64_t communicationID, bool increase,
                                                                         const Context& context,
                                                                         const CountSuccess& success,
                                                                         const Failure& failure) {
    changeReferenceCountForCommunication(communicationID, NUVAppSession::sharedSession().learnerID(), increase, context,
                                         success, failure);
}

}  // namespace zova
