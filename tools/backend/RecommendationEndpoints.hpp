#pragma once
// The demo tenant's collections, from data/recommendations.json: the recommendation list and the
// true positions of the learning paths asked for (those the file knows, in its order). Only
// requests with the learner's auth token are taken; others get 401.

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class RecommendationEndpoints {
public:
    // Throws std::runtime_error when the file is missing or not a JSON object.
    explicit RecommendationEndpoints(const std::string& dataDirectory);
    void install(LocalBackend& backend, const std::string& authToken) const;

private:
    platform::Dictionary data_;
};

}  // namespace zova::backend
