/*
 * Feeds WebVTT to the reader at two levels and checks what comes out. Whole documents go through
 * WebVTTDocument::parse, which yields cues with times, plain text and style spans, and the
 * timestamp map. Single cue texts go through MediaCue::fromMarkup and then attributedString, where
 * the spans turn into fonts and underlines.
 */
#include <gtest/gtest.h>

#include "Platform/media/text/MediaCue.hpp"
#include "Platform/media/text/WebVTTDocument.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace webvttreadertest {
namespace {

using platform::MediaCue;
using platform::MediaTime;
using platform::WebVTTDocument;

TEST(WebVTTReaderTest, CuesKeepTheirTimingsAndTheirSettingsAreIgnored) {
    // Two of the four cue-like blocks survive: the numbered one with settings and the one whose
    // times have no hours. The cue that ends before it starts and the block with a wrong arrow are
    // dropped without failing the document.
    const char* text =
        "WEBVTT - a title\r\nX-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000\r\n\r\n"
        "NOTE a comment\r\nover two lines\r\n\r\n"
        "STYLE\r\n::cue { color: red }\r\n\r\n"
        "1\r\n00:00:00.200 --> 00:00:01.000 line:0 position:20% align:start\r\n<v Anna>Hello &amp; <b>welcome</b></v>\r\n\r\n"
        "01:02.500 --> 01:03.000\r\nTwo\r\nlines\r\n\r\n"
        "00:00:05.000 --> 00:00:04.000\r\nends before it starts\r\n\r\n"
        "00:00:06.000 -> 00:00:07.000\r\nnot a timing line\r\n";
    auto document = WebVTTDocument::parse(text);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->cues.size(), 2u);
    const auto& first = document->cues[0];
    EXPECT_EQ(first.start, MediaTime::make(200, 1000));
    EXPECT_EQ(first.end, MediaTime::make(1, 1));
    EXPECT_EQ(first.text, "Hello & welcome");
    ASSERT_EQ(first.spans.size(), 1u);
    // Offsets count in the decoded text, with the end exclusive: the voice tag is gone and &amp;
    // is one character, so "Hello & " fills 0 to 7 and "welcome" 8 to 14.
    EXPECT_EQ(first.spans[0], (MediaCue::Span{8, 15, MediaCue::Span::Bold}));
    // 01:02.500 is 62.5 s, or 62500 thousandths.
    EXPECT_EQ(document->cues[1].start, MediaTime::make(62500, 1000));
    EXPECT_EQ(document->cues[1].text, "Two\nlines");
    ASSERT_TRUE(document->timestampMap);
    EXPECT_EQ(document->timestampMap->mpegts, 126000);
    // A segment stamped 1.4 s into a stream that starts at 0: its cues move by 1.4 s.
    EXPECT_DOUBLE_EQ(document->offsetSeconds(0), 1.4);
    // The argument is the stream's start in the same 90 kHz ticks as the map: (126000 - 0) / 90000
    // is 1.4 s, and a stream that itself starts at 126000 leaves no offset.
    EXPECT_DOUBLE_EQ(document->offsetSeconds(126000), 0);
    // The signature must stand alone as a word; a longer word that begins with it is no header.
    EXPECT_FALSE(WebVTTDocument::parse("WEBVTTX\n"));
    EXPECT_FALSE(WebVTTDocument::parse("1\n00:00.000 --> 00:01.000\nno header\n"));
}

// Bold, italic and underline from WebVTT and from pango markup become attributes of the text.
TEST(WebVTTReaderTest, StyledCueTextBecomesAttributes) {
    struct Case {
        const char* markup;
        const char* text;
        unsigned style;  // of the word "b"
    } cases[] = {
        {"a <b>b</b> c", "a b c", MediaCue::Span::Bold},
        {"a <i>b</i> c", "a b c", MediaCue::Span::Italic},
        {"<u>a <b><i>b</i></b></u> c", "a b c",
         MediaCue::Span::Bold | MediaCue::Span::Italic | MediaCue::Span::Underline},
        {"a <span weight=\"bold\">b</span> c", "a b c", MediaCue::Span::Bold},
        {"a <c.yellow>b</c> &lt;c&gt;", "a b <c>", 0},
        {"a <b>b c", "a b c", MediaCue::Span::Bold},  // left open: to the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        MediaCue cue = MediaCue::fromMarkup(MediaTime::zero(), MediaTime::make(1, 1), c.markup);
        EXPECT_EQ(cue.text, c.text);
        auto attributed = cue.attributedString();
        EXPECT_EQ(attributed.string(), c.text);
        // In each case the plain text starts with "a ", so index 2 is the "b", however much markup
        // stood before it.
        const auto& at = attributed.attributesAt(2);
        ASSERT_TRUE(at.font);
        unsigned traits = at.font->symbolicTraits();
        // Font traits and span styles are separate sets of bits, so each is reduced to a yes or no
        // before they are compared.
        EXPECT_EQ((traits & platform::FontTrait::Bold) != 0, (c.style & MediaCue::Span::Bold) != 0);
        EXPECT_EQ((traits & platform::FontTrait::Italic) != 0, (c.style & MediaCue::Span::Italic) != 0);
        // Underline is an attribute of its own beside the font, not one of the font's traits.
        EXPECT_EQ(at.underlineStyle.has_value(), (c.style & MediaCue::Span::Underline) != 0);
        // The first word stays plain.
        ASSERT_TRUE(attributed.attributesAt(0).font);
        // Only boldness is checked here, because the case with the outer <u> underlines the first
        // word too.
        EXPECT_EQ(attributed.attributesAt(0).font->symbolicTraits() & platform::FontTrait::Bold, 0u);
    }
}

}  // namespace
}  // namespace webvttreadertest
