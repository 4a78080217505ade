// The HTML importer: the text it makes of markup, the attributes of its runs, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace {

using platform::AttributedString;
using platform::Color;
namespace FontTrait = platform::FontTrait;
using platform::TextAttributes;

// Imports markup that is expected to be readable. A refusal is reported with the markup and gives
// an empty string, so the caller's own checks can go on.
AttributedString importHTML(const std::string& html) {
    auto text = AttributedString::fromHTML(platform::Text::data(html));
    EXPECT_TRUE(text) << html;
    return text.value_or(AttributedString());
}

// The attributes of the first character of `part`.
const TextAttributes& attributesOf(const AttributedString& text, const std::string& part) {
    // Attributes are indexed in UTF-16 units, so the search runs over that form. It finds the
    // first occurrence, so a part must not appear earlier inside another word.
    auto at = text.utf16().find(platform::Text::toUTF16(part));
    EXPECT_NE(at, std::u16string::npos) << part << " in " << text.string();
    // A part that is not found has already failed the test; falling back to index 0 avoids a
    // lookup beyond the end.
    return text.attributesAt(at == std::u16string::npos ? 0 : at);
}

TEST(AttributedStringHTML, TextOfTheMarkup) {
    struct Case {
        const char* html;
        const char* text;
    };
    // The table fixes the spacing rules. Runs of white space shrink to one space and vanish at the
    // start; a block ends its line, and text before it gets a line break of its own. Two blocks
    // ending together add one break, not two. List items are indented by four spaces a level.
    // Head, script and style contents are dropped, while unknown tags keep their text.
    const Case cases[] = {
        {"plain words", "plain words"},
        {"one<br>two<br/>three", "one\ntwo\nthree"},
        {"<p>first</p><p>second</p>", "first\nsecond\n"},
        {"before<p>inside</p>after", "before\ninside\nafter"},
        {"<div><p>nested</p></div><div>next</div>", "nested\nnext\n"},
        {"<h1>Title</h1>body", "Title\nbody"},
        {"  lots \n\t of   space  <b> here </b> ", "lots of space here "},
        {"<ul><li>a</li><li>b</li></ul>", "    \u2022 a\n    \u2022 b\n"},
        {"<ol><li>a</li><li>b</li></ol>after", "    1. a\n    2. b\nafter"},
        {"<ul><li>outer<ol><li>inner</li></ol></li></ul>", "    \u2022 outer\n        1. inner\n"},
        {"caf&eacute; &amp; &#x65E5;&#26412; &lt;tag&gt;", "caf\u00e9 & \u65e5\u672c <tag>"},
        {"<head><title>hidden</title><style>p{color:red}</style></head><body>shown</body>", "shown"},
        {"a<script>alert('x')</script>b<style>.c{}</style>c", "abc"},
        {"<img src=\"x.png\">picture<link rel=\"stylesheet\" href=\"s.css\">", "picture"},
        {"<p>unclosed <b>bold <i>both</p>rest", "unclosed bold both\nrest"},
        {"<unknown>kept</unknown> <span>too</span>", "kept too"},
        {"<!-- a comment -->text", "text"},
        {"<!DOCTYPE html><html><head><title>T</title><meta charset=\"utf-8\"></head><body><p>x</p></body></html>", "x\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(importHTML(c.html).string(), c.text) << c.html;
}

TEST(AttributedStringHTML, FontsOfTheRuns) {
    // The parts are separate words so that each can be looked up by its text. The last two show
    // that an inline style can add traits to a plain span and take bold away from a b element.
    auto text = importHTML("plain <b>bold</b> <strong>strong</strong> <i>italic</i> <em>em</em> "
                           "<b><i>both</i></b> <h2>heading</h2><h6>small</h6>"
                           "<span style=\"font-weight: 700; font-style: italic\">styled</span> "
                           "<b style=\"font-weight: normal\">unbolded</b>");
    struct Case {
        const char* part;
        unsigned traits;
        double size;
    };
    // 12 points is the base size. An h2 is scaled by 1.8 to 21.6 points, while an h6 stays at 12
    // and is only bold.
    const Case cases[] = {
        {"plain", 0, 12},
        {"bold", FontTrait::Bold, 12},
        {"strong", FontTrait::Bold, 12},
        {"italic", FontTrait::Italic, 12},
        {"em", FontTrait::Italic, 12},
        {"both", FontTrait::Bold | FontTrait::Italic, 12},
        {"heading", FontTrait::Bold, 12 * 1.8},
        {"small", FontTrait::Bold, 12},
        {"styled", FontTrait::Bold | FontTrait::Italic, 12},
        {"unbolded", 0, 12},
    };
    for (const auto& c : cases) {
        const auto& a = attributesOf(text, c.part);
        ASSERT_TRUE(a.font) << c.part;
        // Traits are compared as a whole set of bits, so an unwanted extra trait fails as well as
        // a missing one.
        EXPECT_EQ(a.font->symbolicTraits(), c.traits) << c.part;
        EXPECT_DOUBLE_EQ(a.font->pointSize(), c.size) << c.part;
    }
}

TEST(AttributedStringHTML, ColoursLinksAndLines) {
    // Property names are matched without regard to case, and both three-digit and six-digit hex
    // colours are read.
    auto text = importHTML("plain <span style=\"color: #f00\">short</span> <span style=\"COLOR: #00FF00;\">long</span> "
                           "<font color=\"navy\">named</font> <span style=\"color: rgb(1,2,3)\">unread</span> "
                           "<font color=\"#12345\">broken</font> <u>under</u> <s>s</s> <strike>strike</strike> "
                           "<del>deleted</del> <a href=\"https://example.com/a?b=1\">link</a>");
    struct Case {
        const char* part;
        Color colour;
    };
    // A colour that cannot be read, such as the rgb() form or a hex value of five digits, leaves
    // the text black and does not make the import fail.
    const Case colours[] = {
        {"plain", Color::black()},
        {"short", Color(1, 0, 0)},
        {"long", Color(0, 1, 0)},
        {"named", Color::fromHex(0x000080)},
        {"unread", Color::black()},
        {"broken", Color::black()},
    };
    for (const auto& c : colours) EXPECT_EQ(attributesOf(text, c.part).foregroundColor, c.colour) << c.part;
    EXPECT_EQ(attributesOf(text, "under").underlineStyle, platform::UnderlineStyle::Single);
    EXPECT_FALSE(attributesOf(text, "plain").underlineStyle);
    // The space after the single letter matters: a search for "s" alone would find the start of
    // "short" first.
    for (const char* struck : {"s ", "strike", "deleted"})
        EXPECT_EQ(attributesOf(text, struck).strikethroughStyle, platform::UnderlineStyle::Single) << struck;
    EXPECT_FALSE(attributesOf(text, "under").strikethroughStyle);
    EXPECT_EQ(attributesOf(text, "link").link, "https://example.com/a?b=1");
    EXPECT_FALSE(attributesOf(text, "deleted").link);
}

TEST(AttributedStringHTML, RefusesWhatItCannotRead) {
    // 0xE9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that never follows here,
    // so the data is not valid text.
    platform::Data latin1{'c', 'a', 'f', 0xE9};
    EXPECT_FALSE(AttributedString::fromHTML(latin1));
    // One byte over the limit; the content is harmless ASCII, so only the size can be the reason
    // for the refusal.
    platform::Data tooLarge(AttributedString::MaximumHTMLBytes + 1, 'a');
    EXPECT_FALSE(AttributedString::fromHTML(tooLarge));
    // Nesting far deeper than any page ends the document at the parser's depth limit.
    std::string deep = "kept";
    for (int i = 0; i < 20000; ++i) deep += "<span>";
    deep += "lost";
    // Reaching the limit is not a refusal: the import still succeeds with the text before the
    // nesting, and what lies beyond it is dropped.
    EXPECT_EQ(importHTML(deep).string(), "kept");
}

}  // namespace
