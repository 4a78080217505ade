#pragma once
// Who is signed in, as every subsystem asks it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace zova {

struct NUVLearnerDetails;

class NUVAppSession {
public:
    static NUVAppSession& sharedSession();

    // Nothing while nobody is signed in.
    std::shared_ptr<NUVLearnerDetails> learnerDetails() const;
    void setLearnerDetails(std::shared_ptr<NUVLearnerDetails> details);
    // The learner ID of the learner details; nothing while nobody is signed in.
    std::optional<std::int64_t> learnerID() const;

    // Whether the learner signed in through the corporate sign-on (memory only).
    bool isCorpUser() const;
    void setCorpUser(bool corpUser);

private:
    NUVAppSession() = default;

    mutable std::mutex mutex_;
    std::shared_ptr<NUVLearnerDetails> learnerDetails_;
    bool corpUser_ = false;
};

}  // namespace zova
