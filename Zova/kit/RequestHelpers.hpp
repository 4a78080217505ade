#pragma once
// A request written as a command line for the curl tool, to paste from the debug console into a
// terminal. A debugging aid only: it quotes nothing and keeps header values as they are, so it
// must never go to the log (the request log writes its own masked form).

#include <string>

namespace platform {
struct URLRequest;
}

namespace zova {

struct RequestHelpers {
    // Empty for a request without a URL. A header named exactly "Cookie" is left out; a body
    // that is not UTF-8 is left out.
    static std::string curlDescription(const platform::URLRequest& request);
};

}  // namespace zova
