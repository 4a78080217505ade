/*
 * Turns cue markup into plain text plus styled byte ranges, and those ranges into an attributed
 * string. fromMarkup walks the markup once, copying text and decoding entities, while a list of
 * open tags remembers where each one began; a close tag, or the end of the input, turns its entry
 * into a span. attributedString later cuts the text at the span edges and converts the byte
 * offsets to UTF-16 ones. Spans may nest or overlap.
 */
#include "Platform/media/text/MediaCue.hpp"

#include <algorithm>
#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

// The size captions are styled at; the player layer scales them to its height.
constexpr double CueFontSize = 17;

struct Entity {
    std::string_view name;
    std::string_view text;
};
// Each name runs from the ampersand to the semicolon, so none is a prefix of another and the order
// of the table does not matter.
constexpr Entity CueEntities[] = {
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\xC2\xA0"}, {"&lrm;", "\xE2\x80\x8E"},
    {"&rlm;", "\xE2\x80\x8F"}, {"&quot;", "\""}, {"&apos;", "'"},
};

// The style bit a tag opens or closes; 0 for tags that carry none.
unsigned styleOfTag(std::string_view tag) {
    // A dot ends the name as well, so a b tag with a class still counts as bold.
    std::string_view name = tag.substr(0, tag.find_first_of(" \t.>"));
    if (name == "b") return MediaCue::Span::Bold;
    if (name == "i") return MediaCue::Span::Italic;
    if (name == "u") return MediaCue::Span::Underline;
    if (name == "span") {
        unsigned style = 0;
        if (tag.find("weight=\"bold\"") != std::string_view::npos || tag.find("weight='bold'") != std::string_view::npos)
            style |= MediaCue::Span::Bold;
        if (tag.find("style=\"italic\"") != std::string_view::npos ||
            tag.find("style='italic'") != std::string_view::npos)
            style |= MediaCue::Span::Italic;
        return style;
    }
    return 0;
}

}  // namespace

MediaCue MediaCue::fromMarkup(MediaTime start, MediaTime end, std::string_view markup) {
    MediaCue cue;
    cue.start = start;
    cue.end = end;
    // Open tags with the text offset they began at and the style they set.
    struct Open {
        std::string name;
        std::size_t at;
        unsigned style;
    };
    std::vector<Open> open;
    std::size_t i = 0;
    while (i < markup.size()) {
        char c = markup[i];
        if (c == '<') {
            std::size_t close = markup.find('>', i);
            if (close == std::string_view::npos) break;  // an unclosed tag ends the text
            std::string_view tag = markup.substr(i + 1, close - i - 1);
            i = close + 1;
            if (!tag.empty() && tag.front() == '/') {
                // Without a blank or dot the search gives npos, and npos - 1 is still more than
                // what is left, so substr takes the whole name after the slash.
                std::string name(tag.substr(1, tag.find_first_of(" \t.", 1) - 1));
                // Searches from the innermost open tag outwards. A close tag that matches nothing
                // is dropped, and tags closed in crossed order still find their own entries.
                for (std::size_t k = open.size(); k-- > 0;) {
                    if (open[k].name != name) continue;
                    if (open[k].style && cue.text.size() > open[k].at)
                        cue.spans.push_back({open[k].at, cue.text.size(), open[k].style});
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            } else if (!tag.empty() && !(tag.front() >= '0' && tag.front() <= '9')) {
                std::string name(tag.substr(0, tag.find_first_of(" \t.")));
                // Tags without a style are kept too: a plain span inside a bold one has to take
                // the inner close tag, or the bold would end there.
                open.push_back({name, cue.text.size(), styleOfTag(tag)});
            }
            continue;
        }
        // An ampersand that starts no known entity falls through and is copied as ordinary text.
        if (c == '&') {
            bool matched = false;
            for (const auto& entity : CueEntities) {
                if (markup.substr(i, entity.name.size()) == entity.name) {
                    cue.text += entity.text;
                    // Stepping past the whole entity keeps its output from being decoded again: an
                    // escaped ampersand followed by "lt;" stays the text "&lt;".
                    i += entity.name.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        cue.text += c;
        ++i;
    }
    // Tags still open at the end style everything up to the end of the text.
    for (const auto& o : open)
        if (o.style && cue.text.size() > o.at) cue.spans.push_back({o.at, cue.text.size(), o.style});
    // Spans were added in the order their tags closed, inner before outer. Operator== compares
    // them in sequence, so their order counts.
    std::sort(cue.spans.begin(), cue.spans.end(),
              [](const Span& a, const Span& b) { return a.start != b.start ? a.start < b.start : a.end < b.end; });
    return cue;
}

AttributedString MediaCue::attributedString() const {
    TextAttributes base;
    base.font = Font::systemFont(CueFontSize);
    AttributedString out(text, base);
    // Byte offsets to UTF-16 offsets, through the UTF-16 length of each prefix.
    auto utf16At = [this](std::size_t byte) {
        // spans is a public field, so an offset past the end is clamped to the length of the text.
        return Text::utf16Length(std::string_view(text).substr(0, std::min(byte, text.size())));
    };
    // Styles combine: each piece between span edges gets the union of the spans over it.
    std::vector<std::size_t> edges;
    for (const auto& span : spans) {
        edges.push_back(span.start);
        edges.push_back(span.end);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Bold over bytes 0 to 8 and italic over 4 to 8 give the edges 0, 4 and 8: the piece 0 to 4 is
    // bold, the piece 4 to 8 both. With every edge a cut, a span covers a piece whole or not at
    // all.
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        unsigned style = 0;
        for (const auto& span : spans)
            if (span.start <= edges[e] && edges[e + 1] <= span.end) style |= span.style;
        // A gap between two spans is also a piece, and keeps the base attributes.
        if (!style) continue;
        TextAttributes attributes;
        unsigned traits = 0;
        if (style & Span::Bold) traits |= FontTrait::Bold;
        if (style & Span::Italic) traits |= FontTrait::Italic;
        if (traits) attributes.font = Font::systemFont(CueFontSize).withSymbolicTraits(traits);
        if (style & Span::Underline) attributes.underlineStyle = UnderlineStyle::Single;
        std::size_t from = utf16At(edges[e]);
        out.addAttributes(attributes, {from, utf16At(edges[e + 1]) - from});
    }
    return out;
}

}  // namespace platform
