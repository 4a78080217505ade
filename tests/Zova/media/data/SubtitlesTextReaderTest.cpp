/*
 * Checks SubtitlesTextReader, which turns subtitle text into cues and hands them out as samples.
 * Two inputs are covered: a text form with header lines, comma time codes and a " !!!" forced
 * mark, and WebVTT, whose language the caller passes in. Both fill the same cue list, which the
 * time range, the truncation and copyNextSampleBuffer then work on; the last of these moves an
 * index forward until the list is used up. Forced marks feed the display flags, and the header's
 * SDH mark feeds the metadata.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/RegularExpression.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Zova/media/data/SubtitlesTextReader.hpp"

namespace subtitlestextreadertest {
namespace {

using platform::MediaTime;
using platform::MetadataItem;
using platform::TimeRange;
using zova::Subtitle;
using zova::SubtitlesTextReader;

// A text with forced and unforced cues gives Some, one with forced cues alone Some | All, and one
// with unforced cues alone 0. The reader puts the same value on each of its cues, whether that cue
// is forced or not.
constexpr std::uint32_t Some = Subtitle::SomeForcedFlag;
constexpr std::uint32_t All = Subtitle::AllForcedFlag;

// Times are in seconds; end is a point in time, which expectCues turns into a duration.
struct Cue {
    std::string text;
    double start, end;
    bool forced = false;
};

// The fatal size check returns from this helper alone, before an index could run past expected;
// the calling test goes on. A cue given as {3, 4.25} expects start 1800 and duration 750 at
// timescale 600.
void expectCues(const SubtitlesTextReader& reader, const std::vector<Cue>& expected, const std::string& label) {
    const auto& cues = reader.subtitles();
    ASSERT_EQ(cues.size(), expected.size()) << label;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i].text, expected[i].text) << label << " #" << i;
        EXPECT_EQ(cues[i].timeRange.start, MediaTime::fromSeconds(expected[i].start, 600)) << label << " #" << i;
        EXPECT_EQ(cues[i].timeRange.duration, MediaTime::fromSeconds(expected[i].end - expected[i].start, 600))
            << label << " #" << i;
        EXPECT_EQ(cues[i].timeRange.start.timescale, 600) << label;
        EXPECT_EQ(cues[i].forced, expected[i].forced) << label << " #" << i;
    }
}

TEST(SubtitlesTextReaderTest, TextFormCuesForcedMarksAndDisplayFlags) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<Cue> cues;
        std::uint32_t flags;
    };
    // "0:00:01,000" lacks one digit, and the character before it is a line break, which cannot
    // stand in for it; the second cue there has points where commas are needed. The text is the
    // first line alone, so "zweite Zeile" is left out, while an empty line still makes a cue with
    // empty text.
    const Case cases[] = {
        {"the only cue, forced", "1\n00:00:01,000 --> 00:00:03,500 !!!\nAchtung\n", {{"Achtung", 1, 3.5, true}}, Some | All},
        {"one of two forced",
         "1\n00:00:01,000 --> 00:00:02,000\nEins\n\n2\n00:00:03,000 --> 00:00:04,250 !!!\nZwei\n",
         {{"Eins", 1, 2}, {"Zwei", 3, 4.25, true}},
         Some},
        {"none forced", "1\n01:02:03,004 --> 01:02:04,000\nText\n", {{"Text", 3723.004, 3724}}, 0},
        {"only the first text line", "1\n00:00:05,000 --> 00:00:06,000\nerste Zeile\nzweite Zeile\n\n",
         {{"erste Zeile", 5, 6}}, 0},
        {"a timing line that does not fit is no cue", "1\n0:00:01,000 --> 00:00:02,000\nkurz\n\n2\n00:00:01.000 --> 00:00:02.000\nPunkt\n",
         {}, Some | All},
        {"an empty text line is an empty cue", "1\n00:00:01,000 --> 00:00:02,000\n\n", {{"", 1, 2}}, 0},
        {"no cues at all", "language: de\n", {}, Some | All},
    };
    for (const Case& c : cases) {
        auto reader = SubtitlesTextReader::initWithText(c.text);
        expectCues(*reader, c.cues, c.label);
        for (const auto& cue : reader->subtitles()) EXPECT_EQ(cue.displayFlags, c.flags) << c.label;
    }

    // The forced sample ends in its modifier box, and the format says all are forced.
    auto reader = SubtitlesTextReader::subtitlesTextReaderWithText(std::string_view(cases[0].text));
    auto format = reader->copyFormatDescription();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->displayFlags, Some | All);
    auto sample = reader->copyNextSampleBuffer();
    ASSERT_TRUE(sample);
    // Length 7 for "Achtung", the text, then the eight-byte box that the length does not count.
    std::vector<std::uint8_t> expected{0, 7, 'A', 'c', 'h', 't', 'u', 'n', 'g', 0, 0, 0, 8, 'f', 'r', 'c', 'd'};
    EXPECT_EQ(sample->data, expected);
    EXPECT_EQ(sample->presentationTime, MediaTime::make(600, 600));
    EXPECT_EQ(sample->duration, MediaTime::make(1500, 600));
    EXPECT_FALSE(reader->copyNextSampleBuffer());
}

TEST(SubtitlesTextReaderTest, TextFormHeaderGivesLanguageExtendedTagAndSDH) {
    struct Case {
        const char* header;
        const char* language;
        const char* extended;
        bool sdh;
    };
    const Case cases[] = {
        {"language: de\nextended language: de-CH\ncharacteristics: public.accessibility (SDH)\n", "de", "de-CH", true},
        {"language: pt\ncharacteristics: (sdh)\n", "pt", "", true},
        {"language: fr\ncharacteristics: public.main-program-content\n", "fr", "", false},
        // The SDH mark must be on the characteristics line itself.
        {"characteristics: none\nSDH\n", "", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        std::string text = std::string(c.header) + "\n1\n00:00:01,000 --> 00:00:02,000\nHallo\n";
        auto reader = SubtitlesTextReader::initWithText(text);
        // A missing header line gives an empty string, not an absent value; absence is kept for a
        // reader made without text.
        ASSERT_TRUE(reader->languageCode()) << c.header;
        EXPECT_EQ(*reader->languageCode(), c.language) << c.header;
        ASSERT_TRUE(reader->extendedLanguageTag()) << c.header;
        EXPECT_EQ(*reader->extendedLanguageTag(), c.extended) << c.header;
        EXPECT_EQ(reader->wantsSDH(), c.sdh) << c.header;
        EXPECT_EQ(reader->subtitles().size(), 1u) << c.header;
    }

    // No text: nothing at all.
    auto none = SubtitlesTextReader::initWithText(std::nullopt);
    EXPECT_FALSE(none->languageCode());
    EXPECT_FALSE(none->extendedLanguageTag());
    EXPECT_FALSE(none->wantsSDH());
    EXPECT_TRUE(none->subtitles().empty());
    EXPECT_FALSE(none->copyFormatDescription());
    EXPECT_FALSE(none->copyNextSampleBuffer());
    EXPECT_EQ(none->index(), 0u);
}

TEST(SubtitlesTextReaderTest, TextFormFindsExactlyWhatThePatternFinds) {
    // The reader tries its cue pattern only where an arrow sits twelve characters in; these texts
    // put arrows and wide characters where that shortcut could go wrong.
    const std::string texts[] = {
        "00:00:01,000 --> 00:00:02,000\nA --> B\n00:00:03,000 --> 00:00:04,000\nC\n",
        "xx00:00:01,000 --> 00:00:02,000 --> 00:00:03,000,000\nD\n",
        "éé:00:01,000 --> 00:00:02,000\nwide\n",
        "00:00:01,00€ --> 00:00:02,000\neuro\n",
        " --> 00:00:01,000 --> 00:00:02,000\nE\n",
        "00:00:01,000 --> 00:00:02,000 !!!\n",
        "00:00:01,000 --> 00:00:02,000\n00:00:03,000 --> 00:00:04,000\nF\n",
        "00:00:01,000 -->  00:00:02,000\nG\n",
        // Not UTF-8: searched character by character.
        std::string("\xff\xfe") + "00:00:01,000 --> 00:00:02,000\nH\n",
        std::string("0\xff:00:01,000 --> 00:00:02,000\nI\n"),
        std::string("x0\x80:00:01,000 --> 00:00:02,000\nJ\n00:00:03,000 --> 00:00:04,000\nK\n"),
    };
    // The reference the reader must agree with. Before " --> " stand 2 + 1 + 2 + 1 + 2 + 1 + 3 =
    // 12 characters, the distance the shortcut relies on. Group 9 is the forced mark, if there is
    // one, and group 10 the line after the timing line, which may be empty but needs the line
    // break before it.
    auto pattern = platform::RegularExpression::make("(..):(..):(..),(...) --> (..):(..):(..),(...)( !!!)?\n(.*)");
    ASSERT_TRUE(pattern);
    for (const auto& text : texts) {
        auto matches = pattern->allMatches(text);
        auto reader = SubtitlesTextReader::initWithText(text);
        // Fatal, because the loop below indexes both lists by the same count.
        ASSERT_EQ(reader->subtitles().size(), matches.size()) << text;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            EXPECT_EQ(reader->subtitles()[i].text, matches[i].group(10)) << text << " #" << i;
            EXPECT_EQ(reader->subtitles()[i].forced, matches[i].group(9) == " !!!") << text << " #" << i;
        }
    }
    // And the counts are what a reader of the texts sees.
    EXPECT_EQ(SubtitlesTextReader::initWithText(texts[0])->subtitles().size(), 2u);
    // A timing line right after another is the first one's text line.
    ASSERT_EQ(SubtitlesTextReader::initWithText(texts[6])->subtitles().size(), 1u);
    // The text group takes in the second timing line, so the search goes on behind it and finds no
    // further cue; "F" belongs to none.
    EXPECT_EQ(SubtitlesTextReader::initWithText(texts[6])->subtitles()[0].text, "00:00:03,000 --> 00:00:04,000");
    // Stray bytes do not cost a cue. In text 8 they stand before a whole time code; in text 10 the
    // byte 0x80 counts as one of the two characters before the first colon, so J is found as well
    // as K.
    EXPECT_EQ(SubtitlesTextReader::initWithText(texts[8])->subtitles().size(), 1u);
    EXPECT_EQ(SubtitlesTextReader::initWithText(texts[10])->subtitles().size(), 2u);
}

TEST(SubtitlesTextReaderTest, WebVTTCuesFromTimingLinesAndTheirText) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<Cue> cues;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"two lines joined by a space", "WEBVTT\n\n00:01.000 --> 00:04.000\nHello\nworld\n\n", {{"Hello world", 1, 4}}, {}},
        {"a timing line then an empty line", "WEBVTT\n\n00:01.000 --> 00:02.000\n\n00:03.000 --> 00:04.000\nnext\n",
         {{" ", 1, 2}, {"next", 3, 4}}, {}},
        {"end not after start", "WEBVTT\n\n00:05.000 --> 00:05.000\nlost\n\n00:06.000 --> 00:07.500\nkept\n",
         {{"kept", 6, 7.5}}, {"Subtitle time code error at: line 3: 00:05.000 --> 00:05.000"}},
        {"end before start, on line 1", "00:09.000 --> 00:02.000\nlost\n", {}, {"Subtitle time code error at: line 1: 00:09.000 --> 00:02.000"}},
        {"cue settings after the time", "WEBVTT\n\n1\n01:00:00.000 --> 01:00:02.250 align:start line:0\nSettings\n",
         {{"Settings", 3600, 3602.25}}, {}},
        {"CR LF lines and a last cue without a blank line", "WEBVTT\r\n\r\n00:01.000 --> 00:02.000\r\nA\r\nB", {{"A B", 1, 2}}, {}},
        {"blank lines of spaces end a cue", "00:01.000 --> 00:02.000\nA\n   \nB\n", {{"A", 1, 2}}, {}},
        {"a timing line last", "00:01.000 --> 00:02.000\nA\n\n00:03.000 --> 00:04.000", {{"A", 1, 2}}, {}},
        {"no cues", "WEBVTT\n\nNOTE nothing here\n", {}, {}},
        {"empty", "", {}, {}},
    };
    for (const Case& c : cases) {
        // One capture per case, so that messages about one text are not counted for the next.
        platform::LogCapture log;
        auto reader = SubtitlesTextReader::initWithVTT(c.text, "pt-BR");
        expectCues(*reader, c.cues, c.label);
        for (const auto& cue : reader->subtitles()) EXPECT_EQ(cue.displayFlags, 0u) << c.label;
        std::vector<std::string> logged;
        for (const auto& entry : log.entries())
            if (entry.category == SubtitlesTextReader::LogCategory) logged.push_back(entry.text);
        EXPECT_EQ(logged, c.logged) << c.label;
        ASSERT_TRUE(reader->languageCode());
        // The language is the argument as given, region included; it is not split into a language
        // and an extended tag.
        EXPECT_EQ(*reader->languageCode(), "pt-BR");
        EXPECT_FALSE(reader->extendedLanguageTag());
        EXPECT_FALSE(reader->wantsSDH());
    }
}

TEST(SubtitlesTextReaderTest, SamplesAreHandedOutOnceInOrder) {
    auto reader = SubtitlesTextReader::initWithVTT("00:01.000 --> 00:02.000\nEins\n\n00:02.000 --> 00:03.000\nZwei\n", "de");
    auto format = reader->copyFormatDescription();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->displayFlags, 0u);
    std::vector<std::string> texts;
    while (auto sample = reader->copyNextSampleBuffer()) {
        ASSERT_GE(sample->data.size(), 2u);
        // Skips the two length bytes; as no cue here is forced, no box follows the text.
        texts.emplace_back(sample->data.begin() + 2, sample->data.end());
        // The samples share the description handed out before the loop.
        EXPECT_EQ(sample->formatDescription, format);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Eins", "Zwei"}));
    EXPECT_EQ(reader->index(), 2u);
    EXPECT_FALSE(reader->copyNextSampleBuffer());
    // Asking again past the end leaves the index at the number of cues.
    EXPECT_EQ(reader->index(), 2u);
}

TEST(SubtitlesTextReaderTest, MetadataTagsDialogAndWithSDHMusicAndSound) {
    auto dialog = MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog);
    auto sound = MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound);
    auto plain = SubtitlesTextReader::initWithText("language: de\n");
    EXPECT_EQ(plain->metadata(), (std::vector<MetadataItem>{dialog}));
    auto sdh = SubtitlesTextReader::initWithText("language: de\ncharacteristics: SDH\n");
    // The order counts in this comparison: dialog comes first, and sound is added behind it for
    // SDH.
    EXPECT_EQ(sdh->metadata(), (std::vector<MetadataItem>{dialog, sound}));
    for (const auto& item : sdh->metadata()) EXPECT_TRUE(item.isTaggedCharacteristic());
    EXPECT_EQ(SubtitlesTextReader::initWithVTT("", "en")->metadata(), (std::vector<MetadataItem>{dialog}));
}

TEST(SubtitlesTextReaderTest, TimeRangeAndTruncation) {
    const std::string text =
        "00:00:02,000 --> 00:00:04,000\nA\n\n"
        "00:00:05,000 --> 00:00:07,000\nB\n\n"
        "00:00:08,000 --> 00:00:10,000\nC\n";
    auto at = [](double seconds) { return MediaTime::fromSeconds(seconds, 600); };
    auto reader = SubtitlesTextReader::initWithText(text);
    // The duration is the last cue's end itself.
    EXPECT_EQ(reader->timeRange(), (TimeRange{at(2), at(10)}));
    // A reader without cues reports zero for both parts, not an invalid time.
    EXPECT_EQ(SubtitlesTextReader().timeRange(), (TimeRange{MediaTime::zero(), MediaTime::zero()}));

    struct Case {
        TimeRange range;
        std::vector<std::string> kept;
    };
    // The second value of a range is a length. A cue is kept when it ends no later than the range
    // does, and its start is not looked at: {3, 4} ends at 7 and keeps A, which starts at 2. {0,
    // 6.9} drops B, which ends at 7, while {0, 7} keeps it. The reader's own range runs 10 seconds
    // from 2, to 12, so C, ending at 10, stays.
    const Case cases[] = {
        {reader->timeRange(), {"A", "B", "C"}},
        {{at(0), at(7)}, {"A", "B"}},
        {{at(0), at(6.9)}, {"A"}},
        {{at(3), at(4)}, {"A", "B"}},
        {{at(0), at(3)}, {}},
        {{at(0), at(100)}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> kept;
        for (const auto& cue : reader->arrayforTimeRange(c.range)) kept.push_back(cue.text);
        EXPECT_EQ(kept, c.kept) << c.range.start.seconds() << "+" << c.range.duration.seconds();
    }

    // Changes the reader itself, so it has to follow the cases above, which select from three
    // cues. Afterwards the range has duration 7, the end of B, which is now the last cue.
    reader->truncateSubtitlesToTimeRange({at(0), at(7)});
    ASSERT_EQ(reader->subtitles().size(), 2u);
    EXPECT_EQ(reader->timeRange(), (TimeRange{at(2), at(7)}));
    int samples = 0;
    while (reader->copyNextSampleBuffer()) ++samples;
    EXPECT_EQ(samples, 2);
}

TEST(SubtitlesTextReaderTest, LineHelpers) {
    struct Split {
        std::string text;
        std::vector<std::string> lines;
    };
    // CR LF is one break, not two. A break closes a line and does not open another: "a\n\nb\n" has
    // three lines, "\n" one empty line and "" none. U+2028, U+2029 and U+0085 break lines as well.
    const Split splits[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\rc", {"a", "b", "c"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\u2028b\u2029c\u0085d", {"a", "b", "c", "d"}},
        {"\n", {""}},
        {"", {}},
        {"only", {"only"}},
    };
    for (const auto& s : splits) EXPECT_EQ(SubtitlesTextReader::newLineSegments(s.text), s.lines) << s.text;

    struct Empty {
        const char* line;
        bool empty;
    };
    // Blank reaches beyond ASCII: the no-break space U+00A0 and the ideographic space U+3000 count
    // too.
    const Empty empties[] = {{"", true}, {"  \t ", true}, {"\u00a0\u3000", true}, {" x ", false}, {"é", false}};
    for (const auto& e : empties) EXPECT_EQ(SubtitlesTextReader::isLineEmpty(e.line), e.empty) << e.line;

    EXPECT_TRUE(SubtitlesTextReader::containLineStart("00:01.000 --> 00:02.000"));
    // The arrow alone decides; what stands around it need not be a time.
    EXPECT_TRUE(SubtitlesTextReader::containLineStart("a-->b"));
    EXPECT_FALSE(SubtitlesTextReader::containLineStart("a -> b"));
    // Each break character gets its own space, so CR LF leaves two.
    EXPECT_EQ(SubtitlesTextReader::replaceNewlineCharactersWithSpace("a\nb\r\nc"), "a b  c");
}

}  // namespace
}  // namespace subtitlestextreadertest
