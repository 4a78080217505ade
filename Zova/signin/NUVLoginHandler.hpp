#pragma once
// The back-end step of a sign-in: posts the token of the sign-on step to the authentication
// endpoint (through NUVLearnerDetailsNetworkService, which stores the learner) with a number of
// attempts. A staged sign-in (8000) is never retried. The token and user name stay until a
// sign-in succeeds, so the maintenance and polling screens can run the step again.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace zova {

class NUVLoginHandler {
public:
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;

    static constexpr std::int64_t UnknownErrorCode = -1;
    static constexpr const char* UnknownErrorMessage = "Unknown error";

    static NUVLoginHandler& handlerInstance();

    // Stores both for the next step.
    void initToken(const std::string& token, const std::string& userName);
    [[nodiscard]] std::optional<std::string> token() const;
    [[nodiscard]] std::optional<std::string> userName() const;

    // At most attempts requests; the completion hears once: no error on success, else the last
    // failure. Below one attempt nothing is asked and nothing is called.
    void performLoginWithAttempts(std::int64_t attempts, bool isKeyloomLogin, Completion completion);

    // A failure the service reported without an error object, as an app error: callers must never
    // take a missing error for success.
    [[nodiscard]] static platform::Error failureError(const std::optional<platform::Error>& error);

private:
    NUVLoginHandler() = default;
    void performLoginWithAttempts(std::int64_t attempts, bool isKeyloomLogin, std::shared_ptr<const Completion> completion,
                                  std::optional<platform::Error> previous);

    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::optional<std::string> userName_;
};

}  // namespace zova
