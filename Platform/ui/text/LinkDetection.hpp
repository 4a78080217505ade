#pragma once
// Links found in plain text, of the kinds asked for. Web links: runs starting "http://",
// "https://" or "www." (any letter case) up to white space or a character that cannot be in an
// address, trailing punctuation left out; a "www." run is addressed as "http://" followed by it.
// Phone numbers: 7 to 15 digits, a leading "+" allowed, grouped by single blanks, dashes, dots
// or one pair of parentheses, standing apart from letters and digits and outside web links;
// digits grouped as a date (2024-01-15, 15.01.2024) are not a number. A number is addressed as
// "tel:" followed by its digits (and its "+"). Plain values, usable on any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

enum class LinkKind : unsigned { Web = 1u << 0, PhoneNumber = 1u << 1 };
// A set of kinds, bits of LinkKind.
using LinkKinds = unsigned;
constexpr LinkKinds WebLinks = static_cast<unsigned>(LinkKind::Web);
constexpr LinkKinds PhoneNumberLinks = static_cast<unsigned>(LinkKind::PhoneNumber);
constexpr LinkKinds AllLinkKinds = WebLinks | PhoneNumberLinks;

struct DetectedLink {
    // UTF-16, as the attributed text indexes.
    TextRange range;
    std::string url;
    LinkKind kind = LinkKind::Web;
    bool operator==(const DetectedLink&) const = default;
};

// In the order they stand in the text.
std::vector<DetectedLink> detectLinks(const std::u16string& text, LinkKinds kinds = WebLinks);
// The text with a link attribute over each detected run that has no link of its own yet.
AttributedString withDetectedLinks(const AttributedString& text, LinkKinds kinds = WebLinks);
// The phone number detection finds exactly over `range` of the text, as written there.
std::optional<std::string> detectedPhoneNumberAt(const AttributedString& text, TextRange range);
// The "tel:" address of a number as written ("+1 (555) 010-9999" → "tel:+15550109999") when the
// whole text is one number the detection finds; none otherwise.
std::optional<std::string> phoneNumberAddress(std::string_view written);

}  // namespace platform
