#pragma once
// The signed-in learner's account record, as far as the app reads it so far.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVLocation.hpp"

namespace zova {

struct NUVLearnerDetails {
    std::optional<std::int64_t> learnerID;
    std::optional<std::string> preferredLocaleCode;
    std::optional<std::string> countryCode;
    // In the back end's order.
    std::vector<std::shared_ptr<NUVLearnerProgram>> learnerPrograms;
    bool isExternalUser = false;
    std::vector<std::shared_ptr<NUVLocation>> locations;
    bool corpUser = false;
};

}  // namespace zova
