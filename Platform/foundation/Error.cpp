/*
 * Builds errors and their readable text: makeError stores the description under the key that
 * localizedDescription looks up first, before falling back to domain and code, as in
 * "(POSIXErrorDomain error 2.)".
 */
#include "Platform/foundation/Error.hpp"

namespace platform {

std::string Error::localizedDescription() const {
    if (auto text = userInfo[LocalizedDescriptionKey].text()) return *text;
    return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

}  // namespace platform

namespace platform {

Error makeError(std::string domain, std::int64_t code, std::string description) {
    return Error(std::move(domain), code, Dictionary{{Error::LocalizedDescriptionKey, std::move(description)}});
}

}  // namespace platform
