#pragma once
// The catalogue's short-video entries read the learner's records: a learner signs in first unless
// one already has.

#include <cstdint>
#include <memory>

#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

inline void ensureShortVideoGalleryLearner(std::int64_t learnerID) {
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = learnerID;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

}  // namespace zova
