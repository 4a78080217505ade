#pragma once
// Web links found in plain text: runs starting "http://", "https://" or "www." (any letter case)
// up to white space or a character that cannot be in an address, trailing punctuation left out.
// A "www." run is addressed as "http://" followed by it. A plain value, usable on any thread.

#include <string>
#include <vector>

#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

struct DetectedLink {
    // UTF-16, as the attributed text indexes.
    TextRange range;
    std::string url;
    bool operator==(const DetectedLink&) const = default;
};

std::vector<DetectedLink> detectLinks(const std::u16string& text);
// The text with a link attribute over each detected run that has no link of its own yet.
AttributedString withDetectedLinks(const AttributedString& text);

}  // namespace platform
