/*
 * Finds the link run under a point or reading a given string, in a text or in the truncation token
 * its layout shows. A point first becomes a character index through the layout, then the run
 * holding that index is looked up; a string is compared with the characters of each run. The token
 * lookups reuse both searches on the token as shown and mark the result, because its range counts
 * from the token's start.
 */
#include "Platform/ui/text/TextLink.hpp"

#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

std::optional<TextLink> linkRunAround(const AttributedString& text, std::size_t index) {
    std::optional<TextLink> found;
    text.enumerate(TextAttribute::Link, {0, text.length()}, false, [&](const TextAttributes& attributes, TextRange range, bool& stop) {
        // The end is exclusive: for a link over 3 to 7, index 6 is inside and index 7 belongs to
        // the next run.
        if (index < range.location || index >= range.end()) return;
        if (attributes.link) found = TextLink{*attributes.link, range};
        stop = true;
    });
    return found;
}

}  // namespace

std::optional<TextLink> linkAt(const TextLayout& layout, const AttributedString& text, Point point) {
    auto index = layout.characterIndexAt(point);
    if (!index || *index >= text.length()) return std::nullopt;
    return linkRunAround(text, *index);
}

std::optional<TextLink> linkShowing(const AttributedString& text, const std::string& shown) {
    std::optional<TextLink> found;
    text.enumerate(TextAttribute::Link, {0, text.length()}, false, [&](const TextAttributes& attributes, TextRange range, bool& stop) {
        if (attributes.link && text.substring(range).string() == shown) {
            found = TextLink{*attributes.link, range};
            stop = true;
        }
    });
    return found;
}

std::optional<TextLink> truncationTokenLinkAt(const TextLayout& layout, Point point) {
    auto token = layout.shownTruncationToken();
    auto index = layout.truncationTokenIndexAt(point);
    if (!token || !index) return std::nullopt;
    auto link = linkRunAround(*token, *index);
    if (link) link->inTruncationToken = true;
    return link;
}

std::optional<TextLink> truncationTokenLinkShowing(const TextLayout& layout, const std::string& shown) {
    auto token = layout.shownTruncationToken();
    if (!token) return std::nullopt;
    auto link = linkShowing(*token, shown);
    if (link) link->inTruncationToken = true;
    return link;
}

}  // namespace platform
