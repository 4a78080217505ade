#pragma once
// The errors of the web view's own kinds. A load fails with URL loading's errors (URLError.hpp:
// cancelled, timed out, unsupported URL, a missing or unreadable file ...), as an HTTP request
// would.

#include <cstdint>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLError.hpp"

namespace platform {

namespace WebError {
inline constexpr const char* Domain = "platform.web";
enum Code : std::int64_t {
    // The engine's content process went away.
    ContentProcessTerminated = -2001,
    // No engine can load the page (the scripted engine's automatic mode, for network pages).
    NoEngine = -2002,
    // A script threw, or its result could not be brought over.
    JavaScriptException = -3001,
    JavaScriptResultUnsupported = -3002,
};
Error make(Code code, std::string text);
// A load's failure, in URL loading's domain.
Error loadFailure(URLError::Code code, std::string text, const URL& url);
}  // namespace WebError

}  // namespace platform
