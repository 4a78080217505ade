#pragma once
// The back-end client of the learner's account: sign-in (account or directory), profile,
// preferred locale, server logout and the telemetry token. Callbacks run on the HTTP completion
// queue, or for the account sign-in on the account session's delegate queue. Every operation
// calls back exactly once; a request suppressed by cancel-all or a logout fails with
// NUVNetworkService::cancellationError().

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

struct NUVLearnerDetails;

class NUVLearnerDetailsNetworkService : public NUVNetworkService {
public:
    static constexpr std::int64_t StagedSignInErrorCode = 8000;
    // A reply that cannot be read (the directory sign-in's or the profile's is not a JSON object,
    // or the profile reply has no "profile" object): nothing is made or stored.
    static constexpr std::int64_t InvalidResponseErrorCode = 9000;
    static constexpr const char* InvalidResponseMessage = "Invalid response object";
    static constexpr std::int64_t DefaultRetryDuration = 300000;
    static constexpr std::int64_t DefaultRetryFrequency = 60000;
    // Bundle information key of the account service identifier (a build setting).
    static constexpr const char* KeyloomServiceIdentifierKey = "NUVKeyloomServiceIdentifier";

    using Done = std::function<void()>;
    using DetailsSuccess = std::function<void(const std::shared_ptr<NUVLearnerDetails>& details)>;
    using Failure = std::function<void(const platform::Error& error)>;
    // A missing error is a failure too (the account sign-in answered outside 200-299).
    using OptionalFailure = std::function<void(const std::optional<platform::Error>& error)>;
    using ErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    using ReplySuccess = std::function<void(const std::optional<platform::Value>& reply)>;

    NUVLearnerDetailsNetworkService() = delete;

    static void fetchLearnerDetails(const std::string& token, bool accountSignIn,
                                    const std::optional<std::string>& userName, Done success, OptionalFailure failure);
    static void authenticateUserWithKeyloomToken(const std::string& token, const std::optional<std::string>& userName,
                                                 DetailsSuccess success, OptionalFailure failure);
    static void authenticateUserWithPDToken(const std::string& token, const std::optional<std::string>& userName,
                                            DetailsSuccess success, Failure failure);
    static platform::URLRequest keyloomAuthenticationRequestWithToken(const std::string& token);
    static void handleAuthenticationResponse(const std::optional<platform::Value>& reply,
                                             const std::optional<std::string>& userName, const DetailsSuccess& success,
                                             const Failure& failure);
    static void fetchLearnerProfileDetailsSuccess(Done success, Failure failure);
    static void setPreferredLocale(const std::string& localeCode, Done success, Failure failure);
    static void logoutCompletion(ErrorCompletion completion);
    static void fetchPdT9Token(ReplySuccess success, Failure failure);

    // The account service identifier the sign-in sends as "X-Trelby-App-Info".
    static std::string keyloomServiceIdentifier();
};

}  // namespace zova
