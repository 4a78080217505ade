/*
 * Checks Subtitle from both ends: time codes are read into ticks at timescale 600 and printed
 * back, and cues are turned into samples. A cue is made from a text, a time range and a forced
 * mark; sampleBytes lays out a two-byte length, the UTF-8 text and, when forced, an eight-byte
 * box. copySampleBuffer puts those bytes together with the cue's times and a format description
 * that carries its displayFlags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/media/samples/FormatDescription.hpp"
#include "Zova/media/data/Subtitle.hpp"

namespace subtitletest {
namespace {

using platform::MediaTime;
using platform::TimeRange;
using zova::Subtitle;

// Takes an end but stores a length: range(1, 3.5) is start 600 and duration 1500 ticks.
TimeRange range(double start, double end) {
    return {MediaTime::fromSeconds(start, 600), MediaTime::fromSeconds(end - start, 600)};
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(SubtitleTest, TimeCodesReadFromTheRightAtTimescale600) {
    struct Case {
        const char* text;
        std::int64_t value;  // at 600
    };
    // "1:2:3.5" is 3723.5 seconds, or 7447 halves of 300 ticks each, 2234100 together. In
    // "9:01:00:00.000" the fourth field from the right is dropped, which leaves one hour. The long
    // number is held at 10,000,000,000 seconds.
    const Case cases[] = {
        {"01:00:00.000", 3600 * 600},
        {"00:01.000", 600},
        {"00:00:04.500", 2700},
        {"1:2:3.5", (3723 * 2 + 1) * 300},
        {"7", 7 * 600},
        // Cue settings after the time, and the space the arrow leaves before it.
        {"00:04.000 align:start position:10%", 2400},
        {" 00:04.000", 2400},
        {"", 0},
        {"xx:yy", 0},
        // Only seconds, minutes and hours count.
        {"9:01:00:00.000", 3600 * 600},
        // Out-of-range numbers are held, never overflowing a time.
        {"99999999999999999999999999999999999", 10'000'000'000LL * 600},
    };
    for (const Case& c : cases) {
        MediaTime t = Subtitle::stringToCMTime(c.text);
        // Empty and unreadable texts must give a real zero too, not an invalid time.
        EXPECT_TRUE(t.isNumeric()) << c.text;
        EXPECT_EQ(t.timescale, 600) << c.text;
        EXPECT_EQ(t.value, c.value) << c.text;
    }
}

TEST(SubtitleTest, TimesPrintAsWholeHoursMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // Fractions are cut, not rounded: 3725.9 is 1 hour, 2 minutes and 5 seconds. Hours get no
    // padding, and a negative time prints as zero.
    const Case cases[] = {
        {3725.9, "1:02:05"}, {0, "0:00:00"}, {59.999, "0:00:59"}, {36000, "10:00:00"}, {-5, "0:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Subtitle::timeToString(MediaTime::fromSeconds(c.seconds, 600)), c.expected) << c.seconds;
    EXPECT_EQ(Subtitle::timeToString(MediaTime::invalid()), "0:00:00");

    // The second half prints the end, not the length: this range lasts 3664.9 seconds, which would
    // read 1:01:04.
    auto cue = Subtitle::subtitleWithText("Hallo", range(61, 3725.9), false);
    EXPECT_EQ(cue.timeString(), "0:01:01-1:02:05");
    EXPECT_EQ(cue.description(), "0:01:01-1:02:05:Subtitle:Hallo]");
}

TEST(SubtitleTest, SamplesCarryTheLengthTheTextAndTheForcedBox) {
    struct Case {
        std::string text;
        bool forced;
        std::vector<std::uint8_t> expected;
    };
    // The box opens with its own size in four bytes, high byte first; the 8 counts those four and
    // the four of "frcd".
    std::vector<std::uint8_t> forcedBox = {0, 0, 0, 8, 'f', 'r', 'c', 'd'};
    auto join = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The length counts bytes, not characters, and leaves the box out: "Grüße" has five characters
    // but 7 bytes, and 300 is written 1, 44 because 1 * 256 + 44 = 300.
    const Case cases[] = {
        {"Hi", false, {0, 2, 'H', 'i'}},
        {"Hi", true, join({0, 2, 'H', 'i'}, forcedBox)},
        {"Grüße", false, join({0, 7}, bytesOf("Grüße"))},
        {"", false, {0, 0}},
        {std::string(300, 'x'), false, join({1, 44}, std::vector<std::uint8_t>(300, 'x'))},
    };
    for (const Case& c : cases) {
        auto cue = Subtitle::subtitleWithText(c.text, range(1, 3.5), c.forced);
        // Forcing a cue does not touch its display flags; they stay 0 until they are assigned.
        EXPECT_EQ(cue.displayFlags, 0u);
        EXPECT_EQ(cue.sampleBytes(), c.expected) << c.text.substr(0, 20) << (c.forced ? " forced" : "");
    }
}

TEST(SubtitleTest, AnOverlongTextIsCutAtACharacterBoundaryWithinTheLength) {
    struct Case {
        std::string text;
        std::size_t kept;
    };
    // 65535 is the most that two length bytes can hold. After 65533 letters two bytes are free,
    // too few for the three of "€", so it is dropped whole; after 65532 it fits exactly.
    const Case cases[] = {
        {std::string(65535, 'a'), 65535},
        {std::string(70000, 'a'), 65535},
        // "€" is three bytes and would straddle the limit: it goes whole.
        {std::string(65534, 'a') + "€", 65534},
        {std::string(65533, 'a') + "€", 65533},
        {std::string(65532, 'a') + "€", 65535},
        {std::string(65534, 'a') + "é", 65534},
    };
    for (const Case& c : cases) {
        for (bool forced : {false, true}) {
            auto bytes = Subtitle::subtitleWithText(c.text, range(0, 1), forced).sampleBytes();
            ASSERT_EQ(bytes.size(), 2 + c.kept + (forced ? 8 : 0)) << c.text.size();
            EXPECT_EQ((std::size_t{bytes[0]} << 8) | bytes[1], c.kept) << c.text.size();
            EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 2 + static_cast<std::ptrdiff_t>(c.kept)),
                      c.text.substr(0, c.kept));
            if (forced) {
                EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "frcd");
            }
        }
    }
}

TEST(SubtitleTest, TheSampleAndItsFormatDescription) {
    auto cue = Subtitle::subtitleWithText("Olá", range(1, 3.5), true);
    cue.displayFlags = Subtitle::SomeForcedFlag | Subtitle::AllForcedFlag;

    auto format = cue.copyFormatDescription();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->mediaType, "sbtl");
    EXPECT_EQ(format->mediaSubType, "tx3g");
    // Both flags together are the top two bits; they reach the description from the cue's
    // displayFlags set above.
    EXPECT_EQ(format->displayFlags, 0xC0000000u);
    EXPECT_EQ(format->horizontalJustification, 0);
    EXPECT_EQ(format->verticalJustification, 0);
    EXPECT_EQ(format->backgroundColour, (platform::FormatDescription::Colour{0, 0, 0, 255}));
    EXPECT_EQ(format->defaultTextBox, (platform::FormatDescription::TextBox{0, 0, 0, 0}));
    platform::FormatDescription::Style style;
    style.startCharacter = 0;
    style.endCharacter = 0;
    // Refers to entry 1 of the font table checked below, "Sans-Serif".
    style.fontID = 1;
    style.faceStyleFlags = 0;
    style.fontSize = 255;
    style.textColour = {255, 255, 255, 255};
    EXPECT_EQ(format->defaultStyle, style);
    EXPECT_EQ(format->fontTable, (std::vector<platform::FormatDescription::Font>{{1, "Sans-Serif"}}));
    // What a file stores reads back as the same description.
    auto entry = format->textSampleEntry();
    auto back = platform::FormatDescription::fromTextSampleEntry(entry.data(), entry.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameText(*format));

    auto sample = cue.copySampleBuffer();
    EXPECT_EQ(sample.presentationTime, MediaTime::make(600, 600));
    EXPECT_EQ(sample.duration, MediaTime::make(1500, 600));
    EXPECT_FALSE(sample.decodeTime.isValid());
    EXPECT_EQ(sample.data, cue.sampleBytes());
    // Two length bytes, four for "Olá" (its "á" takes two) and eight for the box.
    EXPECT_EQ(sample.data.size(), 2u + 4u + 8u);
    ASSERT_TRUE(sample.formatDescription);
    EXPECT_EQ(sample.formatDescription->displayFlags, 0xC0000000u);

    // A shared description is carried as given.
    auto shared = cue.copyFormatDescription();
    EXPECT_EQ(cue.copySampleBuffer(shared).formatDescription, shared);
}

TEST(SubtitleTest, ReverseArrayReversesInPlace) {
    std::vector<int> list{1, 2, 3};
    auto& same = Subtitle::reverseArray(list);
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    std::vector<int> none;
    EXPECT_TRUE(Subtitle::reverseArray(none).empty());
}

}  // namespace
}  // namespace subtitletest
