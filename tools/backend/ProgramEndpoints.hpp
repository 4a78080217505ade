#pragma once
// The demo tenant's programs area, from data/programs.json: the program list (all programs, or
// one program with the tree items, for the store given or any), the level journeys, each
// program's history, the history summary, opt-in and opt-out (answered with the time of the
// request), the staging list (only with "Scope: BOTH" and "Stage: true") and the monthly streaks
// of the programs asked for. Only requests with the learner's auth token are taken; others get
// 401.

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class ProgramEndpoints {
public:
    // Throws std::runtime_error when the file is missing or not a JSON object.
    explicit ProgramEndpoints(const std::string& dataDirectory);
    void install(LocalBackend& backend, const std::string& authToken) const;

private:
    platform::Dictionary data_;
};

}  // namespace zova::backend
