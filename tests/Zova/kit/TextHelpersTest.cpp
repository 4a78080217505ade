// Fonts, styled formats, label parts, links and the text operations screens share.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/URLAdditions.hpp"

namespace {

using platform::AttributedString;
using platform::Color;
using platform::ContentSizeCategory;
using platform::Font;
namespace FontTrait = platform::FontTrait;
using platform::FontWeight;
using platform::TextAttributes;
using platform::TextStyle;

// Five samples, not the full range: both ends, the default Large, the largest ordinary size and
// one accessibility size between.
constexpr ContentSizeCategory everyCategory[] = {
    ContentSizeCategory::ExtraSmall, ContentSizeCategory::Large, ContentSizeCategory::ExtraExtraExtraLarge,
    ContentSizeCategory::AccessibilityMedium, ContentSizeCategory::AccessibilityExtraExtraExtraLarge,
};

TEST(FontHelpers, UnscaledStaysAtTheDefaultSizeScaledFollowsTheCategory) {
    for (auto style : {TextStyle::Body, TextStyle::Title1, TextStyle::Caption2}) {
        // Large is the reference: an unscaled font must keep this size whichever category is
        // passed in.
        double large = platform::textSize(style, ContentSizeCategory::Large);
        for (auto category : everyCategory) {
            auto fixed = zova::FontHelpers::preferredFontForTextStyle(style, FontWeight::Bold, false, category);
            EXPECT_DOUBLE_EQ(fixed.pointSize(), large);
            EXPECT_EQ(fixed.weight(), FontWeight::Bold);
            EXPECT_FALSE(fixed.followsContentSizeCategory());
            // The scaled font differs in two ways that must go together: its size is the one for
            // the category passed in, and it is marked to follow later changes of category.
            auto scaled = zova::FontHelpers::preferredFontForTextStyle(style, FontWeight::Regular, true, category);
            EXPECT_DOUBLE_EQ(scaled.pointSize(), platform::textSize(style, category)) << platform::textStyleName(style);
            EXPECT_TRUE(scaled.followsContentSizeCategory());
        }
    }
    // A semibold style's default weight is not taken over: the weight asked for is.
    EXPECT_EQ(zova::FontHelpers::preferredFontForTextStyle(TextStyle::Headline, FontWeight::Regular, true,
                                                           ContentSizeCategory::Large)
                  .symbolicTraits(),
              0u);
}

TEST(FontHelpers, RoundedFontIsTheBoldSystemFont) {
    for (double size : {11.0, 17.0, 34.0}) {
        auto font = zova::FontHelpers::roundedFontOfSize(size);
        EXPECT_EQ(font, Font::boldSystemFont(size));
        // The traits are a bit mask, so the bold bit is picked out and not compared with the whole
        // value.
        EXPECT_TRUE(font.symbolicTraits() & FontTrait::Bold);
    }
}

// Makes a text whose one set attribute is its colour, so that after formatting the colour tells
// which input a character came from.
AttributedString styled(const std::string& text, const Color& colour) {
    TextAttributes a;
    a.foregroundColor = colour;
    return AttributedString(text, a);
}

TEST(AttributedTextHelpers, ArgumentsFillPlaceholdersInOrder) {
    struct Case {
        const char* format;
        std::vector<const char*> arguments;
        const char* result;
    };
    // Surplus arguments are dropped and surplus placeholders stay as text. Inserted text is not
    // searched again: "%@ then %@" with "%@" and "x" gives "%@ then x", whereas a second search
    // from the start would have put the "x" into the inserted placeholder.
    const Case cases[] = {
        {"%@ of %@", {"3", "5"}, "3 of 5"},
        {"%@ of %@", {"3", "5", "7"}, "3 of 5"},
        {"%@ of %@", {"3"}, "3 of %@"},
        {"no placeholder", {"3"}, "no placeholder"},
        {"%@%@", {"a", "b"}, "ab"},
        // A title from the server that holds a placeholder of its own is kept whole.
        {"%@ of %@", {"Save 50%@ today", "5"}, "Save 50%@ today of 5"},
        {"%@ then %@", {"%@", "x"}, "%@ then x"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<AttributedString> arguments;
        for (const char* a : c.arguments) arguments.emplace_back(a);
        EXPECT_EQ(zova::AttributedTextHelpers::formatWithAttributedArguments(AttributedString(c.format), arguments).string(),
                  c.result)
            << c.format;
    }
    // Each argument keeps its own attributes; the format's stay around them.
    auto format = styled("%@ of %@", Color::blue());
    // The format is blue and the arguments red and green, so each part of the result has a colour
    // of its own.
    auto result = zova::AttributedTextHelpers::formatWithAttributedArguments(format, {styled("3", Color::red()), styled("5", Color::green())});
    // The positions below depend on this exact text: 0 is the first argument, 2 is the "o" of the
    // format and 5 is the second argument. A different text ends the test before they are read.
    ASSERT_EQ(result.string(), "3 of 5");
    EXPECT_EQ(result.attributesAt(0).foregroundColor, Color::red());
    EXPECT_EQ(result.attributesAt(2).foregroundColor, Color::blue());
    EXPECT_EQ(result.attributesAt(5).foregroundColor, Color::green());
}

TEST(StringListAdditions, KeepsTheTextsThatAreNotBlankUntrimmed) {
    using Texts = std::vector<std::optional<std::string>>;
    struct Case {
        Texts texts;
        std::vector<std::string> kept;
    };
    // Missing, empty and whitespace-only texts are left out, the wide space U+3000 included. The
    // others keep their order and their outer spaces: " padded " comes back with both.
    const Case cases[] = {
        {{"Title", std::nullopt, "  ", "\n", "Subtitle"}, {"Title", "Subtitle"}},
        {{" padded ", "\t\r\n", "\u3000"}, {" padded "}},
        {{}, {}},
        {{"", std::nullopt}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(zova::StringListAdditions::nonBlankStrings(c.texts), c.kept);
}

TEST(URLAdditions, EnsuringASchemeReplacesResolvesAndRefuses) {
    // The base has the scheme http and sits in /videos/, so a relative row shows both steps:
    // "../up.mp4" resolves to /up.mp4 on the base's host and then gets https.
    auto base = platform::URL::parse("http://media.example.com/videos/list.html");
    ASSERT_TRUE(base);
    struct Case {
        const char* text;
        bool withBase;
        const char* scheme;
        std::optional<std::string> result;
    };
    // Whatever scheme a URL has is replaced, ftp as well as http, while host, path, query and
    // fragment stay. A text that starts with "//" has its host already and needs no base. An
    // invalid scheme, a text that is no URL and an empty text each give no result.
    const Case cases[] = {
        {"http://media.example.com/a.m3u8?x=1#t", false, "https", "https://media.example.com/a.m3u8?x=1#t"},
        {"https://media.example.com/a", false, "https", "https://media.example.com/a"},
        {"//cdn.example.com/b.mp4", false, "https", "https://cdn.example.com/b.mp4"},
        {"clip.mp4", true, "https", "https://media.example.com/videos/clip.mp4"},
        {"../up.mp4", true, "https", "https://media.example.com/up.mp4"},
        {"ftp://files.example.com/x", false, "https", "https://files.example.com/x"},
        {"http://media.example.com/a", false, "not a scheme", std::nullopt},
        {"not a url", false, "https", std::nullopt},
        {"", false, "https", std::nullopt},
    };
    for (const auto& c : cases) {
        // The base is passed only for rows that ask for it, so the other rows show what happens
        // without one.
        auto url = zova::URLAdditions::ensuringScheme(std::string_view(c.text), c.scheme,
                                                      c.withBase ? base : std::optional<platform::URL>());
        // Keeping the text optional lets one comparison cover both outcomes: a refusal stays empty
        // and matches the rows that expect none.
        std::optional<std::string> text;
        if (url) text = url->absoluteString();
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(String, WordsAsTheTokenizerFindsThem) {
    // Punctuation and spaces separate words and are never words themselves, so a text of only
    // those gives an empty list. An apostrophe inside a word stays, while a hyphen splits.
    EXPECT_EQ(zova::String::words("learn, grow"), (std::vector<std::string>{"learn", "grow"}));
    EXPECT_EQ(zova::String::words(""), std::vector<std::string>{});
    EXPECT_EQ(zova::String::words("  ...  "), std::vector<std::string>{});
    EXPECT_EQ(zova::String::words("don't stop-now"), (std::vector<std::string>{"don't", "stop", "now"}));
    // A sentence without spaces is cut by the dictionary into several words, none lost.
    std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x82\x92\xE5\x8B\x89\xE5\xBC\xB7\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99";
    // A closing punctuation mark is added for the call only. The joined words must equal the text
    // without it, which shows that the mark is dropped and nothing else is.
    auto words = zova::String::words(japanese + "\xE3\x80\x82");
    // A lower bound and not an exact count, because where the cuts fall depends on the dictionary.
    EXPECT_GE(words.size(), 3u);
    std::string joined;
    for (auto& w : words) joined += w;
    EXPECT_EQ(joined, japanese);
}

// The order of initials depends on the current locale, which is shared by the whole process. Each
// test starts in en_US and the setting is undone afterwards, so a test may change the locale
// midway.
class InitialsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Locale::setCurrent("en_US"); }
    void TearDown() override { platform::Locale::resetCurrent(); }
};

TEST_F(InitialsTest, FullNames) {
    struct Case {
        const char* name;
        std::optional<std::string> initials;
    };
    // A name of two or more parts gives at most two letters, in upper case. One part gives a
    // letter only if it reads as a name, so "Jane" has one and "R2-D2" has none. Empty and blank
    // names give no result, not an empty text.
    const Case cases[] = {
        {"Jane Doe", "JD"},
        {"jane doe", "JD"},
        {"Jane", "J"},
        {"Jane Quinn Doe", "JD"},          // middle names are left out
        {"Seán O'Brien", "SO"},
        {"R2 D2", "RD"},                   // not a name, but two parts
        {"R2-D2", std::nullopt},           // not a name, one part
        {"A B C", "AC"},
        {"1 2 3", std::nullopt},           // not a name, three parts
        {"Jane \xF0\x9F\x98\x80", "J\xF0\x9F\x98\x80"},  // two parts give their initials whatever they are
        {"", std::nullopt},
        {" ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(zova::String::initials(c.name), c.initials) << c.name;
    // This locale puts the family name first, so the letters of "Taro Yamada" change places.
    platform::Locale::setCurrent("ja_JP");
    EXPECT_EQ(zova::String::initials("Taro Yamada"), "YT");
}

TEST_F(InitialsTest, FromNamesWithinAMaximum) {
    struct Case {
        const char* given;
        const char* family;
        std::size_t maximum;
        std::optional<std::string> initials;
    };
    // The maximum refuses and does not cut: "Mary Ann" and "Lee" make three letters, so a maximum
    // of 2 gives nothing, not "MA", and 3 gives "MAL". Here every part of the given name counts,
    // unlike the middle names of a full name. One empty name is passed over; two leave no result.
    const Case cases[] = {
        {"Jane", "Doe", 2, "JD"},
        {"Mary Ann", "Lee", 2, std::nullopt},
        {"Mary Ann", "Lee", 3, "MAL"},
        {"Élodie", "Ørsted", 2, "ÉØ"},
        {"Jane", "", 2, "J"},
        {"", "", 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zova::String::initialsFromNames(c.given, c.family, c.maximum), c.initials) << c.given << " " << c.family;
}

// A listener on the loopback that counts the connections made to it.
class LoopbackListener {
public:
    // Opens a listening socket on a free port of this machine. Any failure leaves the port at 0,
    // which the caller must check before using it.
    LoopbackListener() {
        // Non-blocking, so that accepting with no connection waiting returns at once; otherwise
        // connections() would hang when nothing has connected.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // Zeroed, so the port is 0 and the system chooses a free one at bind time.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The steps run in this order and stop at the first failure. The last one reads the
        // address back, because only after binding is the chosen port known.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // The port arrives in network byte order and is turned round for use in a URL.
        port_ = ntohs(address.sin_port);
    }
    // A socket that was opened but could not be bound or listened on is closed here too; only one
    // that never opened is skipped.
    ~LoopbackListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    // Takes the waiting connections off the queue and closes them, so each is counted once and a
    // second call counts only newer ones. The system completes connections in the background, so
    // one made before this call is already waiting.
    int connections() {
        int count = 0;
        // The count rises only after a successful accept; the first negative result, as from an
        // empty queue, ends the loop.
        for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0; ++count) ::close(client);
        return count;
    }

private:
    // -1 means that no socket is open.
    int fd_ = -1;
    // 0 means that the listener is not ready.
    int port_ = 0;
};

TEST(String, HTMLDescriptionsBecomeStyledText) {
    auto list = zova::String::htmlAttributedString("<p>Agenda</p><ul><li>Welcome</li><li>Tour</li></ul>");
    ASSERT_TRUE(list);
    // An item is four spaces, its marker, a space and its text, and ends with a line break. The
    // end of the list adds one more, hence the two after "Tour".
    EXPECT_EQ(list->string(), "Agenda\n    \u2022 Welcome\n    \u2022 Tour\n\n") << "a line break follows the list";
    auto ordered = zova::String::htmlAttributedString("<ol><li>One</li></ol>Next");
    ASSERT_TRUE(ordered);
    // The same extra break leaves an empty line between the list and the text after it.
    EXPECT_EQ(ordered->string(), "    1. One\n\nNext");

    auto runs = zova::String::htmlAttributedString("<b>Bold</b> <i>tilted</i> <span style=\"color:#336699\">blue</span>");
    ASSERT_TRUE(runs);
    // The positions below count along this text: "Bold" starts at 0, the plain space is at 4,
    // "tilted" starts at 5 and "blue" at 12.
    ASSERT_EQ(runs->string(), "Bold tilted blue");
    EXPECT_EQ(runs->attributesAt(0).font->symbolicTraits(), FontTrait::Bold);
    EXPECT_EQ(runs->attributesAt(5).font->symbolicTraits(), FontTrait::Italic);
    EXPECT_EQ(runs->attributesAt(12).foregroundColor, Color::fromHex(0x336699));
    // The space lies outside the styled elements, so it shows the defaults: black and the 12-point
    // system font.
    EXPECT_EQ(runs->attributesAt(4).foregroundColor, Color::black());
    EXPECT_EQ(runs->attributesAt(4).font, Font::systemFont(12));

    // The last byte on its own is not valid UTF-8, so the whole text is refused and not converted
    // in part.
    EXPECT_FALSE(zova::String::htmlAttributedString(std::string("caf\xE9")));
}

TEST(String, HTMLLoadsNothing) {
    // The listener must exist first, because its port goes into every address of the page.
    LoopbackListener backEnd;
    ASSERT_GT(backEnd.port(), 0);
    std::string address = "http://127.0.0.1:" + std::to_string(backEnd.port());
    // Six references point at the listener: the document type, a style sheet, a script, an image,
    // a frame and an object. A request for any of them would show up as a connection.
    std::string html = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"" + address + "/strict.dtd\">"
                       "<html><head><link rel=\"stylesheet\" href=\"" + address + "/style.css\">"
                       "<script src=\"" + address + "/app.js\"></script></head><body>"
                       "<img src=\"" + address + "/banner.png\"><iframe src=\"" + address + "/frame\"></iframe>"
                       "<object data=\"" + address + "/o\"></object><p>Welcome</p></body></html>";
    auto text = zova::String::htmlAttributedString(html);
    ASSERT_TRUE(text);
    // Shows that the page really was converted; without this, a count of zero would prove little.
    EXPECT_EQ(text->string(), "Welcome\n");
    EXPECT_EQ(backEnd.connections(), 0);
}

TEST(AttributedText, FontsFollowTheStyleAndPureBlackTakesTheColour) {
    // Covers nested, single and missing styles, a colour of its own, and black both by default and
    // by an explicit style.
    auto html = zova::String::htmlAttributedString(
        "plain <b><i>both</i></b> <i>tilted</i> <b>bold</b> <font color=\"#333333\">grey</font> "
        "<span style=\"color: black\">black</span>");
    ASSERT_TRUE(html);
    // Neither shade of this colour is pure black or the grey of the page, so a replaced colour
    // cannot be mistaken for a kept one.
    const Color colour = Color::dynamic(Color::fromHex(0x101010), Color::fromHex(0xF0F0F0));
    for (auto category : {ContentSizeCategory::Large, ContentSizeCategory::AccessibilityExtraLarge}) {
        // Each category starts from a fresh copy, since the call changes its argument; otherwise
        // the second round would begin with fonts and colours already replaced.
        auto text = *html;
        auto& same = zova::AttributedText::applyingDynamicTypeFonts(text, TextStyle::Body, colour, category);
        EXPECT_EQ(&same, &text) << "changed in place";
        double size = platform::textSize(TextStyle::Body, category);
        struct Run {
            const char* part;
            unsigned traits;
            Color colour;
        };
        // Bold and italic survive the change of font. The explicit black is replaced just like the
        // default one, while the grey stays.
        const Run runs[] = {
            {"plain", 0, colour},
            {"both", FontTrait::Bold | FontTrait::Italic, colour},
            {"tilted", FontTrait::Italic, colour},
            {"bold", FontTrait::Bold, colour},
            {"grey", 0, Color::fromHex(0x333333)},
            {"black", 0, colour},
        };
        for (const auto& run : runs) {
            // Attributes are looked up by UTF-16 position, so the search runs on the UTF-16 text.
            // The first match is taken, which works because each part occurs once.
            auto at = text.utf16().find(platform::Text::toUTF16(run.part));
            ASSERT_NE(at, std::u16string::npos);
            const auto& a = text.attributesAt(at);
            ASSERT_TRUE(a.font);
            EXPECT_EQ(a.font->symbolicTraits(), run.traits) << run.part;
            EXPECT_DOUBLE_EQ(a.font->pointSize(), size) << run.part;
            EXPECT_TRUE(a.font->followsContentSizeCategory()) << run.part;
            EXPECT_EQ(a.foregroundColor, run.colour) << run.part;
        }
    }
    // Runs without a font or a colour stay without.
    AttributedString bare("bare");
    zova::AttributedText::applyingDynamicTypeFonts(bare, TextStyle::Body, colour, ContentSizeCategory::Large);
    EXPECT_FALSE(bare.attributesAt(0).font);
    EXPECT_FALSE(bare.attributesAt(0).foregroundColor);
}

TEST(String, BoundingHeightIsWholeLines) {
    auto font = Font::systemFont(17);
    // The reference is one line measured with ample width and no limit on lines, then rounded up.
    double line = std::ceil(platform::boundingRect("Short", font, {1000, platform::TextLayoutOptions::Unlimited}).height());
    EXPECT_EQ(zova::String::boundingHeight("Short", font, 300), line);
    // A number equal to its own ceiling is whole, so this checks the rounding without naming a
    // height.
    EXPECT_EQ(zova::String::boundingHeight("Short", font, 300), std::ceil(zova::String::boundingHeight("Short", font, 300)));
    EXPECT_GE(line, std::floor(font.ascender() - font.descender()));
    double three = zova::String::boundingHeight("one two three four five six", font, 90);
    // The reference line is rounded up before it is tripled, the real height only once. If a line
    // measured 20.3, that would be 63 against 61; the gap stays below 3.
    EXPECT_NEAR(three, 3 * line, 3);
    // An empty text takes no height at all, not that of one line.
    EXPECT_EQ(zova::String::boundingHeight("", font, 300), 0);
}

TEST(String, DocumentIconOfAPath) {
    // The test creates neither file, so the extension in the path is what tells the two icons
    // apart. The root and an empty path name no file and get no icon.
    auto pdf = zova::String::documentIcon("/var/mobile/Agenda.pdf");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->name(), "doc.pdf");
    auto text = zova::String::documentIcon("notes.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name(), "doc.plaintext");
    EXPECT_FALSE(zova::String::documentIcon("/"));
    EXPECT_FALSE(zova::String::documentIcon(""));
}

TEST(String, SingleByteTexts) {
    struct Case {
        const char* text;
        bool single;
    };
    // A text passes when all its bytes are at most 0x7F, control characters included. A line break
    // of "\r\n" passes although Unicode counts the pair as one character, and the empty text
    // passes because nothing in it fails. Characters of several bytes and invalid bytes do not.
    const Case cases[] = {
        {"abc", true},
        {"line\r\nbreak", true},
        {"\r\n", true},
        {"", true},
        {"tab\tand ~", true},
        {"\xC3\xA9", false},               // é as one scalar
        {"e\xCC\x81", false},              // e and a combining accent
        {"\xE6\x97\xA5\xE6\x9C\xAC", false},
        {"\xF0\x9F\x91\x8D", false},
        {"ok\xFF", false},                 // not UTF-8
        {"\x7F", true},
    };
    for (const auto& c : cases) EXPECT_EQ(zova::String::isSingleByte(c.text), c.single) << c.text;
}

}  // namespace
