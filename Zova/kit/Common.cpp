/*
 * Chooses which of the learner's names the initials are built from, asking the shared session
 * afresh on each call.
 */
#include "Zova/kit/Common.hpp"

#include "Zova/kit/String.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

std::optional<std::string> Common::learnerInitials() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return std::nullopt;
    // An empty name counts as missing, so a learner with only a first name falls through to the
    // preferred name.
    if (details->firstName && details->lastName && !details->firstName->empty() && !details->lastName->empty())
        return String::initialsFromNames(*details->firstName, *details->lastName, MaximumInitialsLength);
    if (details->preferredName && !details->preferredName->empty()) return String::initials(*details->preferredName);
    return std::nullopt;
}

}  // namespace zova
