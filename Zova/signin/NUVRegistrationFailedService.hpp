#pragma once
// Tells the back end that a registration failed: POST "/log/registrationfailed" below the service
// base path with the session's sign-on token as "pdAuthToken".

#include <functional>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVRegistrationFailedService : public NUVNetworkService {
public:
    static constexpr const char* RegistrationFailedPath = "/log/registrationfailed";
    static constexpr const char* TokenKey = "pdAuthToken";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVRegistrationFailedService() = delete;

    // Either callback may be empty; one of them is called once.
    static void submitRegistrationFailedStatus(Done success, Failure failure);
};

}  // namespace zova
