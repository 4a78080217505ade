/*
 * Builds an origin from a URL's parts; with no port in the URL, http gets 80 and https 443, so
 * both spellings compare equal.
 */
#include "Platform/web/SecurityOrigin.hpp"

namespace platform {

SecurityOrigin SecurityOrigin::of(const URL& url) {
    SecurityOrigin origin;
    origin.scheme = url.scheme().value_or("");
    origin.host = url.host().value_or("");
    if (auto port = url.port()) origin.port = *port;
    else if (origin.scheme == "http") origin.port = 80;
    else if (origin.scheme == "https") origin.port = 443;
    return origin;
}

}  // namespace platform
