#pragma once
// The device token a registration for remote notifications answers with. Linux has no push
// service, so the token is 32 random bytes made on first use and kept for the installation in
// "<application support>/PushToken" (0600): the same on every later run, a new one after a
// re-install (which removes Library). A test may set the token or a failure instead. Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class RemoteNotificationRegistration {
public:
    static constexpr const char* ErrorDomain = "platform.RemoteNotificationRegistrationError";
    // The token file holds anything but one token; it is removed, so the next registration makes
    // a new token.
    static constexpr std::int64_t ErrorDamagedToken = 1;
    static constexpr std::int64_t ErrorNotStored = 2;
    static constexpr const char* TokenFileName = "PushToken";
    static constexpr std::size_t TokenSize = 32;

    // The set failure, else the set token, else the installation's token (made when missing).
    // Nothing, with the error, when the file is damaged or the token cannot be stored.
    [[nodiscard]] static std::optional<Data> deviceToken(Error* error = nullptr);

    // For tests: what registrations answer with instead of the file's token (the failure wins).
    static void setToken(std::optional<Data> token);
    static void setFailure(std::optional<Error> failure);
    // Back to the file's token.
    static void reset();
};

}  // namespace platform
