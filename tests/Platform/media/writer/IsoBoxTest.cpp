/*
 * Builds box trees and movies in memory, writes them out, parses them again and checks that the
 * edits made in between survive. The movie tests start from the fixture clip, read afresh through
 * clipMovie, change it, and mostly compare the result of a serialise and parse with values taken
 * before the change. Refused edits and damaged bytes are checked for a failed result, in many
 * places along with the reason in the error string. The last test runs the fuzz target's exercise
 * over a small copy of the clip with repeatable random damage.
 */
#include <gtest/gtest.h>

#include <random>

#include "Platform/media/iso/IsoBox.hpp"
#include "Platform/media/iso/IsoBytes.hpp"
#include "Platform/media/iso/IsoFile.hpp"
#include "Platform/media/iso/IsoMovie.hpp"
#include "Platform/media/samples/FormatDescription.hpp"
#include "tests/Platform/media/writer/MediaFilesTest.hpp"
#include "tools/fuzz/isoboxes/IsoBoxExercise.hpp"

namespace {

using platform::FormatDescription;
using platform::IsoBox;
using platform::IsoFile;
using platform::IsoMovie;
using platform::MetadataItem;

// Takes ints so that numbers and character literals can stand in one list without narrowing
// errors; the cast keeps the low eight bits of each value.
std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// The fixture clip as a small file: its file type and movie boxes, and a media data box of 16 bytes.
std::vector<std::uint8_t> clipWithoutMedia() {
    auto bytes = zovatest::media::fileBytes(zovatest::media::fixtureClip());
    auto boxes = IsoBox::parseAll(bytes.data(), bytes.size());
    // EXPECT and not ASSERT, since an ASSERT leaves with a plain return, which does not compile in
    // a function that returns a value.
    EXPECT_TRUE(boxes);
    std::vector<std::uint8_t> small;
    // The movie box is copied as it stands, so its chunk offsets still name places in the full
    // clip, not in this small file.
    for (const auto& box : *boxes)
        if (box.type == "ftyp" || box.type == "moov") box.serializeTo(small);
    // With its 8-byte header this box adds 24 bytes, so the result still has a media data box
    // after the movie.
    IsoBox::leaf("mdat", std::vector<std::uint8_t>(16, 0xAB)).serializeTo(small);
    return small;
}

// Reads the clip again on each call, so a test can edit its movie without affecting another test.
IsoMovie clipMovie() {
    std::string error;
    auto movie = IsoFile::readMovie(zovatest::media::fixtureClip(), &error);
    EXPECT_TRUE(movie) << error;
    return *movie;
}

TEST(IsoBoxTest, ParsesContainersAndWritesSizesAnewAfterEdits) {
    IsoBox moov = IsoBox::node("moov", {IsoBox::node("trak", {IsoBox::leaf("tkhd", bytesOf({1, 2, 3}))}),
                                        IsoBox::node("udta", {IsoBox::leaf("tagc", bytesOf({'x'}))})});
    auto bytes = moov.serialized();
    // 44 bytes: the moov header of 8, then trak with its header of 8 and a tkhd of 8 + 3, then
    // udta with its header of 8 and a tagc of 8 + 1.
    ASSERT_EQ(bytes.size(), 8u + (8 + 11) + (8 + 9));
    auto parsed = IsoBox::parseAll(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 1u);
    // The path starts below the box it is asked of, so moov itself is not part of it.
    const IsoBox* tkhd = (*parsed)[0].find("trak/tkhd");
    ASSERT_NE(tkhd, nullptr);
    EXPECT_EQ(tkhd->payload, bytesOf({1, 2, 3}));

    (*parsed)[0].find("trak/tkhd")->payload.resize(300);
    // Only the payload was resized, no size was touched: the sizes of tkhd, trak and moov have to
    // be worked out from the contents while writing.
    auto grown = (*parsed)[0].serialized();
    EXPECT_EQ(platform::IsoBytes::read(grown, 0, 4), grown.size());
    // The trak begins right after the 8-byte moov header, so its size field is at offset 8. It now
    // counts its own header, the tkhd header and 300 bytes of payload: 316.
    EXPECT_EQ(platform::IsoBytes::read(grown, 8, 4), 8u + 8 + 300);

    // A user-data box that ends in a 32-bit zero, as older writers leave it.
    auto udta = bytesOf({0, 0, 0, 21, 'u', 'd', 't', 'a', 0, 0, 0, 9, 't', 'a', 'g', 'c', 'x', 0, 0, 0, 0});
    auto withTerminator = IsoBox::parseAll(udta.data(), udta.size());
    ASSERT_TRUE(withTerminator);
    EXPECT_EQ((*withTerminator)[0].children.size(), 1u);
}

TEST(IsoBoxTest, DamagedBoxesGiveAReasonNotACrash) {
    std::vector<std::uint8_t> deep;
    // Each round wraps what was built so far in another trak, from the inside out. Two levels more
    // than MaximumDepth put the nesting past the limit while every size is still right, so depth
    // is the one thing left to refuse.
    for (int i = 0; i < IsoBox::MaximumDepth + 2; ++i) {
        std::vector<std::uint8_t> outer = bytesOf({0, 0, 0, 0, 't', 'r', 'a', 'k'});
        platform::IsoBytes::put(outer, 0, 4, 8 + deep.size());
        outer.insert(outer.end(), deep.begin(), deep.end());
        deep = std::move(outer);
    }
    // Each case breaks one rule. A size counts its own header, so 4 is too small. A size of 1
    // means that a 64-bit size follows the type; in the fifth case that is 2^32 for a file of 16
    // bytes. In the child case moov fits the data exactly, but its child claims 9 bytes where 8
    // are left.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"size past the end", bytesOf({0, 0, 0, 0x20, 'm', 'o', 'o', 'v'}), "does not fit"},
        {"size below the header", bytesOf({0, 0, 0, 4, 'f', 'r', 'e', 'e'}), "does not fit"},
        {"header cut short", bytesOf({0, 0, 0, 8, 'f', 'r', 'e'}), "cut short"},
        {"64-bit size cut short", bytesOf({0, 0, 0, 1, 'm', 'd', 'a', 't', 0, 0}), "64-bit"},
        {"64-bit size past the end", bytesOf({0, 0, 0, 1, 'm', 'd', 'a', 't', 0, 0, 0, 1, 0, 0, 0, 0}), "does not fit"},
        {"child past its parent", bytesOf({0, 0, 0, 16, 'm', 'o', 'o', 'v', 0, 0, 0, 9, 't', 'r', 'a', 'k'}), "does not fit"},
        {"nested too deep", deep, "deeper"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(IsoBox::parseAll(c.bytes.data(), c.bytes.size(), &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // Serves the same bytes through the callback form of readMovie. The first test keeps the
        // subtraction in the second from wrapping round, as it would for an offset past the end.
        auto read = [&](std::uint64_t at, std::uint8_t* into, std::size_t n) {
            if (at > c.bytes.size() || c.bytes.size() - at < n) return false;
            std::copy_n(c.bytes.begin() + static_cast<std::ptrdiff_t>(at), n, into);
            return true;
        };
        // The file reader has to refuse these bytes too, not just the parser that works on a whole
        // buffer.
        EXPECT_FALSE(IsoFile::readMovie(read, c.bytes.size())) << c.name;
    }
}

TEST(IsoMovieTest, EditsOfTheMovieBoxReadBackAfterASerialiseAndParse) {
    IsoMovie movie = clipMovie();
    auto tracks = movie.tracks();
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[2].handlerType, "sbtl");
    EXPECT_EQ(tracks[2].language, "eng");
    // The IDs are kept now because the edits name tracks by ID, not by their place in the list,
    // and the same IDs are looked for after the parse.
    std::uint32_t video = tracks[0].trackID, text = tracks[2].trackID;

    EXPECT_TRUE(movie.setAlternateGroup(text, 7));
    EXPECT_TRUE(movie.setTrackEnabled(text, false));
    EXPECT_TRUE(movie.setExtendedLanguageTag(text, "en-GB"));
    EXPECT_TRUE(movie.setExtendedLanguageTag(text, "en-US"));  // replaces, never a second box
    EXPECT_TRUE(movie.addTrackReference(text, "folw", video));
    // A second reference of the same type joins the first: read back there is one folw entry with
    // two track IDs, in the order they were added.
    EXPECT_TRUE(movie.addTrackReference(text, "folw", tracks[1].trackID));
    EXPECT_TRUE(movie.addUserData(text, MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound)));
    // Track ID 0 addresses the movie's own user data, which is read back through userData() on the
    // movie and not on a track.
    EXPECT_TRUE(movie.addUserData(0, MetadataItem::userData("\xC2\xA9nam", "A title")));
    std::string error;
    EXPECT_FALSE(movie.addUserData(0, MetadataItem{"mdta", "title", "x"}, &error));
    EXPECT_NE(error.find("mdta"), std::string::npos);
    EXPECT_FALSE(movie.addUserData(0, MetadataItem::userData("title", "x"), &error));
    // An ID that no track carries gives false.
    EXPECT_FALSE(movie.setAlternateGroup(99, 1));

    // From here on the checks use the parsed copy, so they show what was really written and not
    // just what the edited object remembers.
    auto bytes = movie.box().serialized();
    auto back = IsoMovie::parse(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(back) << error;
    auto read = back->tracks();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].alternateGroup, 7);
    EXPECT_FALSE(read[2].enabled());
    EXPECT_TRUE(read[0].enabled());
    EXPECT_EQ(read[2].extendedLanguageTag, "en-US");
    ASSERT_EQ(read[2].references.size(), 1u);
    EXPECT_EQ(read[2].references[0].first, "folw");
    EXPECT_EQ(read[2].references[0].second, (std::vector<std::uint32_t>{video, tracks[1].trackID}));
    EXPECT_EQ(read[2].userData,
              std::vector<MetadataItem>{MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound)});
    auto movieData = back->userData();
    // Searched for and not compared as a whole list, so other items in the movie's user data do
    // not matter.
    EXPECT_NE(std::find(movieData.begin(), movieData.end(), MetadataItem::userData("\xC2\xA9nam", "A title")), movieData.end());

    // A track removed takes the references to it along.
    EXPECT_TRUE(back->removeTrack(video));
    auto left = back->tracks();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(left[1].references.size(), 1u);
    // With the video gone the sound track is at 0 and the text track at 1. Its folw entry shrinks
    // from two IDs to the sound track's alone.
    EXPECT_EQ(left[1].references[0].second, std::vector<std::uint32_t>{tracks[1].trackID});
}

TEST(IsoMovieTest, ChunkOffsetsMoveAndWidenPast4GiB) {
    IsoMovie movie = clipMovie();
    // Collects the type and the offsets of each track's chunk offset table, in track order. A trak
    // without mdia/minf/stbl would end in a null dereference, so this is for movies known to have
    // one.
    auto offsetsOf = [](const IsoMovie& m) {
        std::vector<std::pair<std::string, std::vector<std::uint64_t>>> tables;
        for (const IsoBox* trak : m.box().childrenOfType("trak"))
            for (const auto& table : trak->find("mdia/minf/stbl")->children)
                if (table.type == "stco" || table.type == "co64") {
                    // An stco table holds 32-bit offsets, a co64 table 64-bit ones.
                    std::size_t width = table.type == "co64" ? 8 : 4;
                    std::vector<std::uint64_t> values;
                    // The entries begin at byte 8 of the payload, after four bytes of version and
                    // flags and four of entry count.
                    for (std::size_t at = 8; at + width <= table.payload.size(); at += width)
                        values.push_back(*platform::IsoBytes::read(table.payload, at, width));
                    tables.emplace_back(table.type, values);
                }
        return tables;
    };
    auto before = offsetsOf(movie);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].first, "stco");

    // Every shift works on its own copy, so the results can all be compared with the same starting
    // offsets.
    IsoMovie moved = movie;
    ASSERT_TRUE(moved.shiftChunkOffsets(1000));
    IsoMovie far = movie;
    // 5,368,709,120, more than the 4,294,967,295 that 32 bits can hold, so even an offset of 0
    // needs the wide table after this shift. The LL matters: 5 << 30 overflows an int.
    const std::int64_t fiveGiB = 5LL << 30;
    ASSERT_TRUE(far.shiftChunkOffsets(fiveGiB));
    auto near = offsetsOf(moved), wide = offsetsOf(far);
    for (std::size_t t = 0; t < before.size(); ++t) {
        EXPECT_EQ(near[t].first, "stco");
        EXPECT_EQ(wide[t].first, "co64");
        ASSERT_EQ(wide[t].second.size(), before[t].second.size());
        for (std::size_t i = 0; i < before[t].second.size(); ++i) {
            EXPECT_EQ(near[t].second[i], before[t].second[i] + 1000);
            EXPECT_EQ(wide[t].second[i], before[t].second[i] + static_cast<std::uint64_t>(fiveGiB));
        }
    }
    // An offset that would leave the file: refused, nothing changed.
    std::string error;
    IsoMovie refused = movie;
    // One byte further back than the first chunk lies: an offset of 48 would be shifted by -49 and
    // land at -1.
    EXPECT_FALSE(refused.shiftChunkOffsets(-static_cast<std::int64_t>(before[0].second[0]) - 1, &error));
    EXPECT_NE(error.find("leaves the file"), std::string::npos);
    // Compares the tables of all tracks, types included, so a shift given up halfway would show.
    EXPECT_EQ(offsetsOf(refused), before);
}

// Samples dropped from a track: the others keep their bytes (offsets, sizes) and durations, a
// chunk that lost a sample in its middle is split. Video (sync samples) is refused.
TEST(IsoMovieTest, KeepingSomeSamplesRebuildsTheTables) {
    IsoMovie movie = clipMovie();
    for (const auto& track : movie.tracks()) {
        // Taken before this track is edited, as the list that the rebuilt tables are measured
        // against.
        auto before = movie.samples(track.trackID);
        ASSERT_TRUE(before) << track.handlerType;
        // With more than four samples, the two dropped ones are apart and have kept samples on
        // both sides. Of five samples, 1 and 3 go and 0, 2 and 4 stay.
        ASSERT_GT(before->size(), 4u);
        std::vector<bool> keep(before->size(), true);
        keep[1] = keep[before->size() - 2] = false;
        if (track.handlerType == "vide") {
            EXPECT_FALSE(movie.keepSamples(track.trackID, keep)) << "a sync-sample table is not rebuilt";
            continue;
        }
        ASSERT_TRUE(movie.keepSamples(track.trackID, keep)) << track.handlerType;
        auto bytes = movie.box().serialized();
        auto back = IsoMovie::parse(bytes.data(), bytes.size());
        ASSERT_TRUE(back);
        auto after = back->samples(track.trackID);
        ASSERT_TRUE(after);
        std::vector<IsoMovie::Sample> expected;
        for (std::size_t i = 0; i < before->size(); ++i)
            if (keep[i]) expected.push_back((*before)[i]);
        // The count is asserted first because the loop below indexes both lists together.
        ASSERT_EQ(after->size(), expected.size()) << track.handlerType;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*after)[i].offset, expected[i].offset) << track.handlerType << " " << i;
            EXPECT_EQ((*after)[i].size, expected[i].size) << track.handlerType << " " << i;
            EXPECT_EQ((*after)[i].duration, expected[i].duration) << track.handlerType << " " << i;
        }
    }
    std::vector<bool> wrongLength(3, true);
    EXPECT_FALSE(movie.keepSamples(movie.tracks()[0].trackID, wrongLength));

    // One fixed sample size and a count of four billion: refused, nothing allocated for it.
    IsoBox moov = clipMovie().box();
    // A reference into moov, so the writes below change the tree itself; they have to come before
    // the movie is built from it.
    auto& stsz = moov.childrenOfType("trak").back()->find("mdia/minf/stbl/stsz")->payload;
    // Bytes 4 to 7 of the payload are the common sample size and bytes 8 to 11 the count. A common
    // size other than 0 means there is no list of sizes, so the payload's length cannot show that
    // the count is absurd.
    platform::IsoBytes::put(stsz, 4, 4, 100);
    platform::IsoBytes::put(stsz, 8, 4, 0xFFFFFFFFu);
    IsoMovie hostile(moov);
    EXPECT_FALSE(hostile.samples(hostile.tracks().back().trackID));
}

TEST(IsoMovieTest, TheFixtureTimedTextEntryAndOurOwnReadBack) {
    auto tracks = clipMovie().tracks();
    ASSERT_EQ(tracks[2].sampleEntries.size(), 1u);
    const auto& entry = tracks[2].sampleEntries[0];
    EXPECT_EQ(entry.type, "tx3g");
    auto fixture = FormatDescription::fromTextSampleEntry(entry.body.data(), entry.body.size());
    ASSERT_TRUE(fixture);
    // In 3GPP timed text 1 is centred and -1 is right or bottom, so this text sits centred at the
    // bottom.
    EXPECT_EQ(fixture->horizontalJustification, 1);
    EXPECT_EQ(fixture->verticalJustification, -1);
    EXPECT_EQ(fixture->defaultStyle.fontSize, 0x12);
    EXPECT_EQ(fixture->defaultStyle.textColour, (FormatDescription::Colour{255, 255, 255, 255}));
    EXPECT_EQ(fixture->fontTable, (std::vector<FormatDescription::Font>{{1, "Serif"}}));

    FormatDescription ours;
    ours.displayFlags = FormatDescription::SomeSamplesAreForced | FormatDescription::FillTextRegion;
    ours.horizontalJustification = -1;
    ours.verticalJustification = 0;
    ours.backgroundColour = {10, 20, 30, 128};
    // The negative coordinate shows that the sign survives writing and reading.
    ours.defaultTextBox = {0, 0, 60, -320};
    ours.defaultStyle = {0, 0, 2, 3, 24, {255, 255, 0, 255}};
    ours.fontTable = {{1, "Serif"}, {2, "Monospace"}};
    auto bytes = ours.textSampleEntry();
    auto back = FormatDescription::fromTextSampleEntry(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameText(ours));

    // keep is the length the entry is cut to; a fontNameLength of -1 leaves the name alone. The
    // style record starts at byte 18, after flags, justification, colour and text box (4 + 2 + 4 +
    // 8), so a cut at 20 leaves 2 of its 12 bytes.
    struct Case {
        const char* name;
        std::size_t keep;
        int fontNameLength;
    } damaged[] = {{"cut in the style", 20, -1}, {"font name past its box", bytes.size(), 200}};
    for (const auto& c : damaged) {
        auto copy = bytes;
        copy.resize(c.keep);
        // The fixed fields take 30 bytes, then come the font table's 8-byte header, a 2-byte count
        // and a 2-byte font ID. Byte 42 is thus the length of the first name: 5 for "Serif",
        // overwritten with 200.
        if (c.fontNameLength >= 0) copy[30 + 8 + 2 + 2] = static_cast<std::uint8_t>(c.fontNameLength);
        std::string error;
        EXPECT_FALSE(FormatDescription::fromTextSampleEntry(copy.data(), copy.size(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// The same code the fuzz target runs, over the clip's boxes damaged in a seeded, repeatable way:
// bytes flipped, sizes and counts set to extremes, the file cut short.
TEST(IsoDamagedFilesTest, DamagedClipsNeverCrashTheBoxCode) {
    const auto clip = clipWithoutMedia();
    // The undamaged bytes must pass first, or the count of movies read below would say nothing
    // about the damage.
    ASSERT_TRUE(zova::fuzz::exerciseIsoBytes(clip.data(), clip.size()));
    // The standard fixes the sequence of mt19937 for a given seed, and plain remainders are used
    // instead of the library's distributions, whose results may differ between implementations. A
    // failing round can therefore be repeated.
    std::mt19937 random(20261219);
    int moviesRead = 0;
    for (int round = 0; round < 1500; ++round) {
        auto bytes = clip;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Drawn from the current size, which an earlier edit in the same round may have cut
            // down.
            std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            case 1: platform::IsoBytes::put(bytes, at & ~std::size_t(3), 4, 0xFFFFFFFFu); break;
            // Small values from 0 to 63 give sizes below a header's 8 bytes as well as sizes that
            // are plausible but wrong.
            case 2: platform::IsoBytes::put(bytes, at & ~std::size_t(3), 4, random() % 64); break;
            // At least one byte is kept, as the next edit takes a remainder by bytes.size() and
            // must not divide by zero.
            default: bytes.resize(std::max<std::size_t>(1, at)); break;
            }
        }
        if (zova::fuzz::exerciseIsoBytes(bytes.data(), bytes.size())) ++moviesRead;
    }
    // Most damage leaves a movie box to read and edit: the edits ran on damaged tracks too.
    EXPECT_GT(moviesRead, 100);
}

}  // namespace
