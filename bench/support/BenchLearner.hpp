/*
 * Fills a learner's details with the caller's ID, a fixed token and the en_US locale, then sets
 * them on the shared session, where they stay.
 */
#pragma once
// The signed-in learner the benchmarks import for.

#include <cstdint>
#include <memory>

#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace benchsupport {

inline void signInBenchLearner(std::int64_t learnerID) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = learnerID;
    details->authToken = "bench-token";
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
}

}  // namespace benchsupport
