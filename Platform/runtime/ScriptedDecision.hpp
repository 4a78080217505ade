#pragma once
// A permission the user would be asked for, as a decision that tests (or a demo setting) script:
// undetermined until the first request, which counts as a prompt shown and takes the prompt's
// answer (the one a test set, else the default answer asked for then: a demo setting), kept as
// the decision; tests set the answer or the decision, count the prompts and reset it. Any thread.

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

template <class Status>
class ScriptedDecision {
public:
    ScriptedDecision(Status undetermined, std::function<Status()> defaultAnswer)
        : undetermined_(undetermined), status_(undetermined), defaultAnswer_(std::move(defaultAnswer)) {}

    Status status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    // The decision after a request: the prompt's answer when none was made yet.
    Status request() {
        std::lock_guard lock(mutex_);
        if (status_ == undetermined_) {
            ++prompts_;
            status_ = answer_ ? *answer_ : defaultAnswer_();
        }
        return status_;
    }
    void setPromptAnswer(Status answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    void setStatus(Status status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    int prompts() const {
        std::lock_guard lock(mutex_);
        return prompts_;
    }
    // Undetermined again, without a scripted answer or prompts shown.
    void reset() {
        std::lock_guard lock(mutex_);
        status_ = undetermined_;
        answer_.reset();
        prompts_ = 0;
    }

private:
    mutable std::mutex mutex_;
    const Status undetermined_;
    Status status_;
    std::optional<Status> answer_;
    std::function<Status()> defaultAnswer_;
    int prompts_ = 0;
};

}  // namespace platform
