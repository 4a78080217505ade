// A communication is completed once the learner completed every learn asset it points to. The
// learn store answers that through a hook (it sits above this library).

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

// Function-local static, so the hook exists from its first use on and callers share the one
// instance, whatever order the libraries start in.
platform::Hook<bool(const std::vector<std::int64_t>& assetIDs)>& NUVCommunicationPersistentService::assetsCompletedHook() {
    static platform::Hook<bool(const std::vector<std::int64_t>&)> hook;
    return hook;
}

// Asks the hook about each open state of the learner and marks those it confirms. Without a
// learner the completion runs at once on the caller's thread; otherwise it runs in the context's
// queue, after the save.
void NUVCommunicationPersistentService::updateCommunicationCompletionStatus(ErrorCompletion completion) {
    using CompletionState = NUVCommunicationAssetUserData;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error("communications", "learnerID is nil");
        if (completion) completion(NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil."));
        return;
    }
    auto context = store().mainObjectContext();
    // The learner ID is copied into the block, so a sign-out before the block runs does not change
    // whose states are looked at.
    context->perform([context, learnerID = *learnerID, completion = std::move(completion)] {
        platform::Error error;
        auto states = context->fetch<CompletionState>(
            platform::Fetch<CompletionState>(CompletionState::learnerIDKey == learnerID && CompletionState::isCompletedKey != true),
            &error);
        if (states)
            for (const auto& state : *states) {
                auto communication = state->metaData();
                // A state without its communication record has no asset list to judge by, so it
                // stays open.
                if (!communication || state->isCompleted().value_or(false)) continue;
                auto relation = communication->assetRelation();
                if (!relation || !relation->array()) continue;
                std::vector<std::int64_t> related;
                // Only entries that read as integers reach the hook: a relation of 4, "x" and 9
                // that yields two integers is judged on 4 and 9.
                for (const auto& value : *relation->array())
                    if (auto ID = NUVJSONFields::integerOf(value)) related.push_back(*ID);
                // No answer from the hook counts as not completed, so a state is never closed on a
                // guess.
                if (!assetsCompletedHook()(related).value_or(false)) continue;
                state->setIsCompleted(true);
                NUVMetricsEvent::captureEvent(1, platform::Dictionary{{"assetID", state->assetID().value_or(0)},
                                                                      {"principalAssetID", communication->principalAssetID().value_or(0)},
                                                                      {"systemGenerated", true}});
            }
        // One save covers the states changed in the loop, and it comes before the completion so
        // that the caller finds the marks stored.
        store().saveContext(context);
        if (completion) completion(states ? std::nullopt : std::optional<platform::Error>(error));
    });
}

}  // namespace zova
