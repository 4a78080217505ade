#pragma once
// The sign-on wrapper's facade, as far as the app's HTTP layer uses it so far.

#include <memory>

#include "Platform/net/URLSessionConfiguration.hpp"

namespace platform {
class URLSession;
}

namespace opmobile {

class OPKTrelbyConnect {
public:
    // A new session on configuration whose account context is a new OPKTrelbyIDSession; no
    // delegate, the session's default queue.
    [[nodiscard]] static std::shared_ptr<platform::URLSession> createURLSessionWith(platform::URLSessionConfiguration configuration);
};

}  // namespace opmobile
