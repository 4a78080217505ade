#pragma once
// "/authentication" from a script of the test's own: a learner whose account is still being
// prepared ("currentStage" 0 of "totalStages" 3) for the first so many requests, then a full
// sign-in. Counts what it answered; safe from the server's threads.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class StagedSignInRoutes {
public:
    static constexpr const char* StagedReply = R"({"learnerID":1001,"authToken":"auth-1001","currentStage":0,"totalStages":3})";
    static constexpr const char* SignedInReply = R"({"learnerID":1001,"authToken":"auth-1001","isFirstTimeLogin":false})";

    // `path` is the route as the app asks for it (the API base name in front).
    StagedSignInRoutes(zova::backend::LocalBackend& backend, std::string path)
        : backend_(backend), path_(std::move(path)), state_(std::make_shared<State>()) {}

    // The next `stagedReplies` requests are staged; those after them sign in.
    void script(std::size_t stagedReplies) {
        {
            std::lock_guard lock(state_->mutex);
            state_->stagedLeft = stagedReplies;
            state_->answered = 0;
        }
        backend_.setHandler("POST", path_, [state = state_](const zova::backend::RecordedRequest&) {
            std::lock_guard lock(state->mutex);
            ++state->answered;
            if (state->stagedLeft > 0) {
                --state->stagedLeft;
                return zova::backend::BackendReply::json(StagedReply);
            }
            return zova::backend::BackendReply::json(SignedInReply);
        });
    }
    // Staged for good: the account never gets ready.
    void stayStaged() { script(static_cast<std::size_t>(-1)); }

    std::size_t answered() const {
        std::lock_guard lock(state_->mutex);
        return state_->answered;
    }

private:
    struct State {
        std::mutex mutex;
        std::size_t stagedLeft = 0;
        std::size_t answered = 0;
    };
    zova::backend::LocalBackend& backend_;
    std::string path_;
    std::shared_ptr<State> state_;
};

}  // namespace zovatest
