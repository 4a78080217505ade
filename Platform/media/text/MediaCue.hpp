#pragma once
// One timed text cue as the engines deliver it: its times on the item's timeline, the plain text
// and the styled spans (bold, italic, underline) over it, in UTF-8 byte offsets.

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/media/time/MediaTime.hpp"

namespace platform {

class AttributedString;

struct MediaCue {
    struct Span {
        enum Style : unsigned { Bold = 1, Italic = 2, Underline = 4 };
        std::size_t start = 0;  // byte offsets into text
        std::size_t end = 0;
        unsigned style = 0;
        bool operator==(const Span&) const = default;
    };

    MediaTime start;
    MediaTime end;
    std::string text;
    std::vector<Span> spans;

    bool isActiveAt(const MediaTime& time) const { return start <= time && time < end; }
    // The text with bold, italic and underline as attributes (system font, bold and italic traits).
    AttributedString attributedString() const;
    bool operator==(const MediaCue& other) const {
        return start == other.start && end == other.end && text == other.text && spans == other.spans;
    }

    // Text with <b>, <i>, <u> (and their close tags) and the entities &amp; &lt; &gt; &nbsp;
    // &lrm; &rlm; into text and spans; every other tag (<c.x>, <v Name>, <ruby>, timestamps) is
    // dropped, its content kept. Pango markup's <b>, <i>, <u> read the same way, also
    // <span weight="bold"> and <span style="italic">.
    static MediaCue fromMarkup(MediaTime start, MediaTime end, std::string_view markup);
};

}  // namespace platform
