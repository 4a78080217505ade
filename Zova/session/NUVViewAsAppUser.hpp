#pragma once
// One learner found by the view-as search, which fills it (no JSON reading or archive of its own).

#include <cstdint>
#include <optional>
#include <string>

namespace zova {

struct NUVViewAsAppUser {
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    // Starts view-as.
    std::optional<std::int64_t> learnerID;
    std::optional<std::string> country;
    std::optional<std::string> email;
    bool active = false;

    bool isActive() const { return active; }
};

}  // namespace zova
