#pragma once
// The admin routes of a tenant, answered from one fixture object: "/NUVService/manual/search"
// (its "learners" filtered by "audienceID" among a learner's "audienceIDs", "country" and "text"
// in the names or the e-mail address, any case; then "offset" and "limit"),
// "/manual/countries" (its "countries"), "/learner/audiences/all" (its "audiences", with
// "country" those that list it under "countries", and its "geoLocales"), the view-as mapping
// GET "/manual/secure/viewas?viewAsLearner=<id>" (200 for a learner of the fixture, else 404) and
// its PUT (200), and "/feedback/supportcategories" (its "supportCategories": locale code to list).

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class AdminEndpoints {
public:
    // Throws std::runtime_error when the fixture is no object.
    explicit AdminEndpoints(platform::Value fixture);
    // The same from a JSON text.
    static AdminEndpoints fromJSON(const std::string& json);

    void install(LocalBackend& backend) const;

private:
    platform::Dictionary fixture_;
};

}  // namespace zova::backend
