#pragma once
// A link run of a text: its address and the whole range the same link covers. Found under a
// point of a laid-out text by its characters' places. A plain value, usable on any thread.

#include <optional>
#include <string>

#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

class TextLayout;

struct TextLink {
    std::string url;
    TextRange range;
    // A link of a label's truncation token: the range is inside the token.
    bool inTruncationToken = false;
    bool operator==(const TextLink&) const = default;
};

// `layout` was made from `text`; the point is in the layout's space.
std::optional<TextLink> linkAt(const TextLayout& layout, const AttributedString& text, Point point);
// The first link run whose characters read `shown`, for the driver.
std::optional<TextLink> linkShowing(const AttributedString& text, const std::string& shown);
// The link of the truncation token the layout shows under the point, and the first one reading
// `shown` (both marked as the token's).
std::optional<TextLink> truncationTokenLinkAt(const TextLayout& layout, Point point);
std::optional<TextLink> truncationTokenLinkShowing(const TextLayout& layout, const std::string& shown);

}  // namespace platform
