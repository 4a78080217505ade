/*
 * Swaps a link's scheme by way of its separate parts, then prints and parses the result again to
 * prove that it holds. The text overload parses first and hands over to the URL one, so both share
 * that check.
 */
#include "Zova/kit/URLAdditions.hpp"

#include <string>

namespace zova {

std::optional<platform::URL> URLAdditions::ensuringScheme(const platform::URL& url, std::string_view scheme,
                                                          const std::optional<platform::URL>& base) {
    // Resolving comes first so that a relative link gains the base's host; the scheme inherited
    // from the base is then replaced too.
    platform::URLComponents components(base ? url.resolvedAgainst(*base) : url);
    components.setScheme(std::string(scheme));
    auto formed = components.url();
    if (!formed) return std::nullopt;
    // What the parts form must read back as the same URL: a bad scheme does not.
    auto reread = platform::URL::parse(formed->absoluteString());
    if (!reread || reread->scheme() != std::optional<std::string>(std::string(scheme))) return std::nullopt;
    return reread;
}

std::optional<platform::URL> URLAdditions::ensuringScheme(std::string_view text, std::string_view scheme,
                                                          const std::optional<platform::URL>& base) {
    auto url = platform::URL::parse(text);
    if (!url) return std::nullopt;
    return ensuringScheme(*url, scheme, base);
}

}  // namespace zova
