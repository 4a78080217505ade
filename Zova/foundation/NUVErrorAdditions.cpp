/*
 * Builds errors in the app's one domain, from a message or from a finished user-info dictionary.
 */
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

platform::Error NUVErrorAdditions::errorWithCode(std::int64_t code, const std::optional<std::string>& message) {
    return platform::Error(NUVDomain, code,
                           platform::Dictionary{{platform::Error::LocalizedDescriptionKey, message.value_or("")}});
}

// The message is ignored, so a caller that wants a description puts it into userInfo itself.
platform::Error NUVErrorAdditions::errorWithCodeUserInfo(std::int64_t code, const std::optional<std::string>&,
                                                         platform::Dictionary userInfo) {
    return platform::Error(NUVDomain, code, std::move(userInfo));
}

}  // namespace zova
