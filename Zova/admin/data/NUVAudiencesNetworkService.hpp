#pragma once
// The staging audiences of every region: fetched whole and archived, replacing the previous list
// only when a readable one came.

#include <functional>

#include "Platform/foundation/Error.hpp"

namespace zova {

class NUVAudiencesNetworkService {
public:
    static constexpr const char* AudiencesPath = "/learner/audiences/all";
    static constexpr const char* SaveErrorMessage = "Audiences could not be saved!";

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    // A failed request hands its error on (with its HTTP response); a reply without a readable
    // "audiences" list, or one that could not be archived, fails with NUVDomain 9000. Either
    // callback may be empty.
    static void fetchAudiencesSuccess(Success success, Failure failure);
};

}  // namespace zova
