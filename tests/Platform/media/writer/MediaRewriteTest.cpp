// The fixture clip rewritten with subtitle tracks added as the app adds them (SubtitleRewrite),
// written once for the suite and read back by the reader.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <optional>

#include "Platform/media/iso/IsoFile.hpp"
#include "Platform/media/reader/MediaReader.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"
#include "Platform/media/writer/MediaWriter.hpp"
#include "Platform/media/writer/MediaWriterInput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/media/writer/MediaFilesTest.hpp"
#include "tools/mediafixtures/SubtitleRewrite.hpp"

namespace {

using platform::FormatDescription;
using platform::MediaReader;
using platform::MediaReaderTrackOutput;
using platform::MediaWriter;
using platform::MediaWriterInput;
using platform::MetadataItem;
using platform::SampleBuffer;

using Rewrite = zova::mediafixtures::SubtitleRewrite;

// Serves both as the format handed to the rewrite through subtitleTracks and as the expected value
// when the track is read back, so a change here moves both sides of the comparison at once.
FormatDescription portugueseFormat() {
    FormatDescription format;
    format.displayFlags = FormatDescription::SomeSamplesAreForced;
    format.defaultStyle = {0, 0, 2, 1, 24, {255, 255, 0, 255}};
    format.fontTable = {{1, "Serif"}, {2, "Monospace"}};
    format.defaultTextBox = {0, 0, 60, 320};
    return format;
}

// German; Portuguese (Brazil) with a forced cue; French without cues, which adds no track.
std::vector<Rewrite::Track> subtitleTracks() {
    // The position in this list is the index the associations in SetUpTestSuite use: 0 is German,
    // 1 Portuguese, 2 French, so reordering the entries means changing those pairs too. The fourth
    // value of a cue marks it as forced, and the last Portuguese cue ends at 2.5, which a test
    // takes as the end of that track.
    return {
        {"deu", std::nullopt, {{0.2, 0.8, "Eins"}, {1.5, 2.0, "Zwei"}}, FormatDescription(),
         {MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog),
          MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound)}},
        {"por", "pt-BR", {{0.5, 1.0, "Um"}, {2.0, 2.5, "Placa: Saída", true}}, portugueseFormat(),
         {MetadataItem::taggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog),
          MetadataItem::userData("\xC2\xA9nam", "Português")}},
        {"fra", "fr-CA", {}, FormatDescription(), {}},
    };
}

// The rewrite runs once for the suite and its outcome stays in statics, while each test opens its
// own pair of readers in SetUp. A test may therefore add outputs and start reading without
// disturbing the next one, but must not change the rewritten file or its folder.
class MediaRewriteTest : public zovatest::media::MediaFilesTest {
protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // mutable buffer, and after the call the string holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-rewrite-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Has to be set before the rewrite, whose output path is built from it.
        suiteFolder = new std::string(pattern);
        // The full German subtitles point at the forced Portuguese ones, and at the French track
        // without cues: that reference goes with it.
        written = new Rewrite::Result(Rewrite::run(zovatest::media::fixtureClip(), *suiteFolder + "/rewritten.mp4", subtitleTracks(),
                                                   {{0, 1, "forc"}, {0, 2, "forc"}},
                                                   {MetadataItem::userData("\xC2\xA9nam", "Rewritten")}));
    }
    static void TearDownTestSuite() {
        // The folder goes before the string that names it is deleted.
        std::filesystem::remove_all(*suiteFolder);
        delete suiteFolder;
        delete written;
    }
    void SetUp() override {
        MediaFilesTest::SetUp();
        // A rewrite that failed is reported here, in each test, with the writer's own message. The
        // assertions are fatal, and gtest skips the test body after a fatal failure in SetUp, so
        // the bodies can use both readers without checking them.
        ASSERT_TRUE(written->completed);
        ASSERT_EQ(written->status, MediaWriter::Status::Completed) << (written->error ? written->error->localizedDescription() : "");
        platform::Error error;
        source = MediaReader::make(zovatest::media::fixtureClip(), &error);
        result = MediaReader::make(outputPath(), &error);
        ASSERT_TRUE(source && result) << error.localizedDescription();
    }
    static std::string outputPath() { return *suiteFolder + "/rewritten.mp4"; }
    std::vector<platform::MediaReaderTrack> textTracks() const { return result->tracksWithMediaType("sbtl"); }
    // Uses up the reader it is given, since it adds an output and starts reading, so a caller that
    // wants several tracks passes a new reader for each. The track must exist, as the lookup is
    // dereferenced unchecked. If reading does not start the result is empty, and callers have to
    // check the size for a failure to show.
    static std::vector<SampleBuffer> samplesOf(const std::shared_ptr<MediaReader>& reader, int trackID) {
        auto output = MediaReaderTrackOutput::make(*reader->trackWithID(trackID));
        reader->addOutput(output);
        std::vector<SampleBuffer> samples;
        if (!reader->startReading()) return samples;
        while (auto sample = output->copyNextSampleBuffer()) samples.push_back(std::move(*sample));
        return samples;
    }

    static std::string* suiteFolder;
    static Rewrite::Result* written;
    std::shared_ptr<MediaReader> source, result;
};

std::string* MediaRewriteTest::suiteFolder = nullptr;
Rewrite::Result* MediaRewriteTest::written = nullptr;

TEST_F(MediaRewriteTest, AllTextTracksShareOneGroupWithTheSourcesTheDefault) {
    auto texts = textTracks();
    // One text track comes from the source and two from the list, German and Portuguese.
    ASSERT_EQ(texts.size(), 3u) << "the reader without cues adds no track";
    EXPECT_EQ(result->tracks().size(), source->tracks().size() + 2);
    // In the track header a group of 0 means that the track belongs to no group, so equal values
    // alone would not prove a shared one.
    EXPECT_NE(texts[0].alternateGroupID, 0);
    for (const auto& track : texts) EXPECT_EQ(track.alternateGroupID, texts[0].alternateGroupID) << track.trackID;
    EXPECT_TRUE(texts[0].enabled);
    EXPECT_EQ(texts[0].languageCode, "eng");
    EXPECT_FALSE(texts[1].enabled);
    EXPECT_FALSE(texts[2].enabled);
    // Tracks of one alternate group stand in for each other. Video or audio in the subtitles'
    // group would make a player choose between picture and text.
    for (const auto& track : result->tracks())
        if (track.mediaType != "sbtl") {
            EXPECT_TRUE(track.enabled) << track.mediaType;
            EXPECT_NE(track.alternateGroupID, texts[0].alternateGroupID) << track.mediaType;
        }
}

TEST_F(MediaRewriteTest, LanguagesTagsAndCharacteristicsOfTheAddedTracks) {
    auto texts = textTracks();
    ASSERT_EQ(texts.size(), 3u);
    // The source's own text track comes first and the added ones follow in list order, so list
    // index 0 is found at texts[1] and index 1 at texts[2].
    const auto& german = texts[1];
    const auto& portuguese = texts[2];
    EXPECT_EQ(german.languageCode, "deu");
    // Given without an extended tag, so none may be derived from "deu" on the way.
    EXPECT_EQ(german.extendedLanguageTag, std::nullopt);
    EXPECT_EQ(portuguese.languageCode, "por");
    EXPECT_EQ(portuguese.extendedLanguageTag, "pt-BR");
    EXPECT_TRUE(german.hasTaggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog));
    EXPECT_TRUE(german.hasTaggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound));
    EXPECT_TRUE(portuguese.hasTaggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog));
    EXPECT_FALSE(portuguese.hasTaggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound));
    EXPECT_NE(std::find(portuguese.metadata.begin(), portuguese.metadata.end(), MetadataItem::userData("\xC2\xA9nam", "Português")),
              portuguese.metadata.end());
    // Metadata of the added tracks and of the movie must not end up on the track copied from the
    // source.
    EXPECT_TRUE(texts[0].metadata.empty());
    auto movie = result->metadata();
    EXPECT_NE(std::find(movie.begin(), movie.end(), MetadataItem::userData("\xC2\xA9nam", "Rewritten")), movie.end());
}

TEST_F(MediaRewriteTest, TheForcedTracksFormatAndCuesReadBack) {
    auto texts = textTracks();
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(texts[2].formatDescriptions.size(), 1u);
    const auto& format = *texts[2].formatDescriptions[0];
    // Written as a raw bit, so the check does not lean on the constant that portugueseFormat uses.
    EXPECT_TRUE(format.displayFlags & (1u << 30));
    EXPECT_TRUE(format.sameText([] {
        auto expected = portugueseFormat();
        return expected;
    }())) << "flags, justification, colours, box, style and font table";
    // The German track was given a default format and no forced cue, so the flag must not spread
    // from one text track to another.
    EXPECT_FALSE(texts[1].formatDescriptions[0]->displayFlags & (1u << 30));

    // The cues as given, the gaps between them filled with empty samples by the muxer.
    auto samples = samplesOf(result, texts[2].trackID);
    std::vector<std::pair<double, std::vector<std::uint8_t>>> cues;
    // A timed text sample starts with a two-byte length, so an empty one is exactly 2 bytes long
    // and the size test keeps the real cues. With cues at 0.5 to 1.0 and 2.0 to 2.5, the fillers
    // cover 0 to 0.5 and 1.0 to 2.0.
    for (const auto& s : samples)
        if (s.data.size() > 2) cues.emplace_back(s.presentationTime.seconds(), s.data);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_DOUBLE_EQ(cues[0].first, 0.5);
    EXPECT_EQ(cues[0].second, zovatest::media::textSample("Um"));
    EXPECT_DOUBLE_EQ(cues[1].first, 2.0);
    EXPECT_EQ(cues[1].second, zovatest::media::textSample("Placa: Saída", true));
    // The last cue starts at 2.0 and lasts 0.5, so nothing may be added after it.
    EXPECT_DOUBLE_EQ(samples.back().presentationTime.seconds() + samples.back().duration.seconds(), 2.5);
}

TEST_F(MediaRewriteTest, SourcePacketsAreCopiedByteForByte) {
    // The loop pairs tracks by index, which works because the copied tracks keep their order and
    // come before the added ones.
    ASSERT_EQ(source->tracks().size(), 3u);
    for (std::size_t t = 0; t < source->tracks().size(); ++t) {
        const auto& from = source->tracks()[t];
        const auto& to = result->tracks()[t];
        EXPECT_EQ(to.mediaType, from.mediaType);
        // Opens both files again for each track, because samplesOf uses a reader up. The readers
        // of the fixture only supply the track lists.
        auto original = samplesOf(MediaReader::make(source->path()), from.trackID);
        auto copied = samplesOf(MediaReader::make(result->path()), to.trackID);
        // Without this, two tracks that both failed to read would pass as equal with no samples at
        // all.
        ASSERT_FALSE(original.empty()) << from.mediaType;
        ASSERT_EQ(copied.size(), original.size()) << from.mediaType;
        for (std::size_t i = 0; i < original.size(); ++i) {
            ASSERT_EQ(copied[i].data, original[i].data) << from.mediaType << " sample " << i;
            EXPECT_EQ(copied[i].presentationTime, original[i].presentationTime) << from.mediaType << " sample " << i;
            // Compared besides the presentation time, since the two differ where video frames are
            // stored in another order than they are shown.
            EXPECT_EQ(copied[i].decodeTimeOrPresentation(), original[i].decodeTimeOrPresentation()) << from.mediaType << " " << i;
            EXPECT_EQ(copied[i].isSync, original[i].isSync) << from.mediaType << " sample " << i;
        }
    }
}

TEST_F(MediaRewriteTest, TheMovieBoxComesFirstAndTheFileIsPrivate) {
    std::string error;
    int fd = ::open(outputPath().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ::fstat(fd, &info);
    // The callback counts a short read as a failure, so a box reaching past the end of the file
    // cannot pass as read. The descriptor is closed right after the scan, and the entries are used
    // without it.
    auto entries = platform::IsoFile::scan(
        [fd](std::uint64_t at, std::uint8_t* into, std::size_t n) { return ::pread(fd, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n); },
        static_cast<std::uint64_t>(info.st_size), &error);
    ::close(fd);
    ASSERT_TRUE(entries) << error;
    std::vector<std::string> types;
    for (const auto& entry : *entries) types.push_back(entry.type);
    // With the movie box ahead of the media, a player can start before the whole file has arrived.
    EXPECT_EQ(types, (std::vector<std::string>{"ftyp", "moov", "mdat"}));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The folder belongs to this suite and holds nothing but the rewrite's output, so any second
    // name is a leftover of the writer.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(*suiteFolder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"rewritten.mp4"}) << "no temporary file stays behind";
}

TEST_F(MediaRewriteTest, TheTrackAssociationIsKept) {
    auto texts = textTracks();
    ASSERT_EQ(texts.size(), 3u);
    // The pair {0, 1} from SetUpTestSuite arrives as a reference from texts[1] to the track ID of
    // texts[2]. Comparing the whole list also proves that the pair {0, 2}, whose target got no
    // track, left no entry behind.
    EXPECT_EQ(texts[1].associatedTrackIDs("forc"), std::vector<int>{texts[2].trackID});
    // The reference runs one way, so its target does not point back.
    EXPECT_TRUE(texts[2].associations.empty());
    EXPECT_TRUE(texts[0].associations.empty());
}

}  // namespace
