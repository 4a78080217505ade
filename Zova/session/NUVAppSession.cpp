#include "Zova/session/NUVAppSession.hpp"

#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

NUVAppSession& NUVAppSession::sharedSession() {
    static NUVAppSession session;
    return session;
}

std::shared_ptr<NUVLearnerDetails> NUVAppSession::learnerDetails() const {
    std::lock_guard guard(mutex_);
    return learnerDetails_;
}

void NUVAppSession::setLearnerDetails(std::shared_ptr<NUVLearnerDetails> details) {
    std::lock_guard guard(mutex_);
    learnerDetails_ = std::move(details);
}

std::optional<std::int64_t> NUVAppSession::learnerID() const {
    auto details = learnerDetails();
    if (!details) return std::nullopt;
    return details->learnerID;
}

bool NUVAppSession::isCorpUser() const {
    std::lock_guard guard(mutex_);
    return corpUser_;
}

void NUVAppSession::setCorpUser(bool corpUser) {
    std::lock_guard guard(mutex_);
    corpUser_ = corpUser;
}

}  // namespace zova
