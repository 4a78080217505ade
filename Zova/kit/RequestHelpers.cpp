/*
 * Collects the command's parts in order (URL, method, headers, body) and joins them, one part to a
 * line.
 */
#include "Zova/kit/RequestHelpers.hpp"

#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/net/URLRequest.hpp"

namespace zova {

std::string RequestHelpers::curlDescription(const platform::URLRequest& request) {
    std::string url = request.url.absoluteString();
    if (url.empty()) return {};
    std::string first = "curl -v \"" + url + "\"";
    // HEAD has its own option because curl given -X HEAD would still wait for a body; the method
    // branch below therefore leaves it out.
    if (request.httpMethod == "HEAD") first += " --head";
    std::vector<std::string> parts{first};
    if (!request.httpMethod.empty() && request.httpMethod != "GET" && request.httpMethod != "HEAD") {
        parts.push_back("-X " + request.httpMethod);
    }
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        if (name == "Cookie") continue;
        parts.push_back("-H '" + name + ": " + value + "'");
    }
    if (request.httpBody) {
        if (auto body = platform::Text::fromData(*request.httpBody)) parts.push_back("--data-binary '" + *body + "'");
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A backslash before the newline continues the shell command, so it goes between parts and
        // never after the last.
        if (i > 0) joined += " \\\n\t";
        joined += parts[i];
    }
    return joined;
}

}  // namespace zova
