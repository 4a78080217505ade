/*
 * Opens media files with MediaReader, attaches one output per track and pulls samples until an
 * output has no more. Outputs are added before startReading, and the reader's status then tells
 * whether the end of the samples meant completion, cancelling or failure. The tests check the
 * track descriptions, the error codes for files that do not open, the effect of the buffering
 * limit on the samples, and a clip whose media data ends early. Files made for a test go into the
 * temporary folder that the base class creates and removes.
 */
#include <gtest/gtest.h>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/reader/MediaReader.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"
#include "tests/Platform/media/writer/MediaFilesTest.hpp"

namespace {

using platform::MediaError;
using platform::MediaReader;
using platform::MediaReaderTrackOutput;

// TEST_F takes the suite's name from the class, so deriving gives these tests a name of their own
// while they keep the base's folder handling.
class MediaReaderTest : public zovatest::media::MediaFilesTest {};

TEST_F(MediaReaderTest, DescribesTheFixtureClipsTracks) {
    auto reader = MediaReader::make(zovatest::media::fixtureClip());
    ASSERT_TRUE(reader);
    const auto& tracks = reader->tracks();
    // The order video, sound, subtitles is relied on by the other tests, which pick tracks and
    // outputs by index.
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].mediaType, "vide");
    EXPECT_EQ(tracks[1].mediaType, "soun");
    EXPECT_EQ(tracks[2].mediaType, "sbtl");
    EXPECT_EQ(tracks[2].languageCode, "eng");
    for (const auto& track : tracks) {
        ASSERT_EQ(track.formatDescriptions.size(), 1u) << track.mediaType;
        EXPECT_TRUE(track.formatDescriptions[0]->streamParameters) << track.mediaType;
    }
    EXPECT_EQ(tracks[0].formatDescriptions[0]->mediaSubType, "mp4v");
    EXPECT_EQ(tracks[2].formatDescriptions[0]->fontTable, (std::vector<platform::FormatDescription::Font>{{1, "Serif"}}));
}

TEST_F(MediaReaderTest, FilesItCannotReadGiveAnError) {
    auto clip = zovatest::media::fileBytes(zovatest::media::fixtureClip());
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on file
    // before a reader opens it.
    std::ofstream(pathIn("notes.txt")) << "not a movie at all";
    // A plain cut through the middle: the box sizes still describe the whole clip, unlike in
    // writeCutShortClip, which mends the media data size so that the file opens.
    std::ofstream(pathIn("cut.mp4"), std::ios::binary).write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size() / 2));
    std::ofstream(pathIn("empty.mp4"));
    // A path that does not exist has its own code; a file that is there but holds no readable
    // movie, even an empty one, gives Unsupported.
    struct Case {
        std::string path;
        std::int64_t code;
    } cases[] = {
        {pathIn("missing.mp4"), MediaError::NotFound},
        {pathIn("notes.txt"), MediaError::Unsupported},
        {pathIn("cut.mp4"), MediaError::Unsupported},
        {pathIn("empty.mp4"), MediaError::Unsupported},
    };
    for (const auto& c : cases) {
        // A new error for each case, so nothing left from the one before can satisfy the checks.
        platform::Error error;
        EXPECT_FALSE(MediaReader::make(c.path, &error)) << c.path;
        EXPECT_EQ(error.domain, MediaError::Domain) << c.path;
        EXPECT_EQ(error.code, c.code) << c.path << ": " << error.localizedDescription();
    }
}

TEST_F(MediaReaderTest, ReadingToTheEndCompletesAndCancellingStopsEveryOutput) {
    auto reader = MediaReader::make(zovatest::media::fixtureClip());
    ASSERT_TRUE(reader);
    std::vector<std::shared_ptr<MediaReaderTrackOutput>> outputs;
    for (const auto& track : reader->tracks()) {
        // Added in track order, so outputs[i] belongs to tracks()[i] from here on.
        outputs.push_back(MediaReaderTrackOutput::make(track));
        ASSERT_TRUE(reader->canAddOutput(outputs.back()));
        reader->addOutput(outputs.back());
    }
    EXPECT_FALSE(reader->canAddOutput(outputs.front())) << "added once";
    ASSERT_TRUE(reader->startReading());
    EXPECT_FALSE(reader->canAddOutput(MediaReaderTrackOutput::make(reader->tracks().front()))) << "not while reading";
    std::vector<std::pair<double, std::string>> cues;
    // An empty result ends the loop, and it looks the same at the end of the track, after
    // cancelling and after a failure; only the status tells them apart.
    while (auto sample = outputs[2]->copyNextSampleBuffer()) {
        EXPECT_EQ(sample->formatDescription, reader->tracks()[2].formatDescriptions[0]);
        // A text sample starts with a 16-bit length: "One" is 0, 3 and its three letters, 5 bytes
        // in all. A sample of two bytes has no text, so it is not counted as a cue.
        if (sample->data.size() > 2) cues.emplace_back(sample->presentationTime.seconds(), std::string(sample->data.begin() + 2, sample->data.end()));
    }
    EXPECT_EQ(cues, (std::vector<std::pair<double, std::string>>{{0.2, "One"}, {1.2, "Two"}, {2.2, "Three"}}));
    EXPECT_EQ(reader->status(), MediaReader::Status::Reading) << "two outputs still read";
    // Shows that the video output still had samples to give, so its empty result after the cancel
    // comes from the cancel and not from the end of the track.
    ASSERT_TRUE(outputs[0]->copyNextSampleBuffer());
    reader->cancelReading();
    EXPECT_EQ(reader->status(), MediaReader::Status::Cancelled);
    EXPECT_FALSE(outputs[0]->copyNextSampleBuffer());
    EXPECT_FALSE(outputs[1]->copyNextSampleBuffer());

    // A second reader with the video output alone: the reader completes once the outputs it was
    // given are at their end, and the tracks nobody asked for do not hold it back.
    auto whole = MediaReader::make(zovatest::media::fixtureClip());
    auto video = MediaReaderTrackOutput::make(whole->tracks()[0]);
    whole->addOutput(video);
    ASSERT_TRUE(whole->startReading());
    int frames = 0;
    while (video->copyNextSampleBuffer()) ++frames;
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(whole->status(), MediaReader::Status::Completed);
    EXPECT_FALSE(whole->error());
}

// The outputs share a demuxer; read one after another, what one passes of the others waits for
// them, and past the limit the one furthest behind reads on its own from where it was: the
// samples are the same either way.
TEST_F(MediaReaderTest, OutputsReadOneAfterAnotherGiveTheSameSamples) {
    using Samples = std::vector<std::vector<std::pair<platform::MediaTime, std::vector<std::uint8_t>>>>;
    // `turns` samples of each output in turn, then each output to its end, one after another.
    auto readAll = [](std::size_t limit, int turns) {
        auto reader = MediaReader::make(zovatest::media::fixtureClip());
        std::vector<std::shared_ptr<MediaReaderTrackOutput>> outputs;
        for (const auto& track : reader->tracks()) {
            outputs.push_back(MediaReaderTrackOutput::make(track));
            reader->addOutput(outputs.back());
        }
        // A limit of 0 here means that the reader's own default stays in force.
        if (limit) reader->setMaximumBufferedBytes(limit);
        Samples samples(outputs.size());
        EXPECT_TRUE(reader->startReading());
        // With 1000 turns the video runs out after 90. Asking an output again after its end is
        // allowed and simply gives nothing.
        for (int turn = 0; turn < turns; ++turn)
            for (std::size_t i = 0; i < outputs.size(); ++i)
                if (auto sample = outputs[i]->copyNextSampleBuffer()) samples[i].emplace_back(sample->presentationTime, sample->data);
        // The first output is drained before the second is touched, which makes the samples of the
        // others pile up or, past the limit, be read separately.
        for (std::size_t i = 0; i < outputs.size(); ++i)
            while (auto sample = outputs[i]->copyNextSampleBuffer()) samples[i].emplace_back(sample->presentationTime, sample->data);
        // Completed is expected only here, after every output has been read to its end.
        EXPECT_EQ(reader->status(), MediaReader::Status::Completed);
        return samples;
    };
    // The reference takes the outputs in turn, so little has to wait; the cases below must give
    // the same times and bytes.
    const Samples reference = readAll(0, 1000);
    ASSERT_EQ(reference.size(), 3u);
    EXPECT_EQ(reference[0].size(), 90u);
    // The limit decides how much may wait, and turns how far the outputs have come before they are
    // drained one by one. With 10 turns an output may have handed out samples before it goes on
    // alone, and it must then neither repeat nor skip one.
    struct Case {
        const char* name;
        std::size_t limit;
        int turns;
    } cases[] = {
        {"everything waits", 0, 0},
        {"nothing may wait", 1, 0},
        {"some of it waits", 20000, 0},
        {"let go after samples were read", 1, 10},
        {"let go later, after samples were read", 20000, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.limit, c.turns), reference) << c.name;
}

// A sample the file holds only part of fails the reader where the cut is, whichever demuxer the
// output reads from; the samples before it are handed out.
TEST_F(MediaReaderTest, MediaDataCutShortFailsTheReaderAtTheCut) {
    ASSERT_TRUE(zovatest::media::writeCutShortClip(pathIn("cut.mp4")));
    // A limit of 0 keeps the default, so the outputs share a demuxer; a limit of 1 byte is passed
    // at once and parts them.
    struct Case {
        const char* name;
        std::size_t limit;
    } cases[] = {
        {"the shared demuxer", 0},
        {"each output on its own", 1},
    };
    for (const auto& c : cases) {
        auto reader = MediaReader::make(pathIn("cut.mp4"));
        ASSERT_TRUE(reader) << c.name;
        std::vector<std::shared_ptr<MediaReaderTrackOutput>> outputs;
        for (const auto& track : reader->tracks()) {
            outputs.push_back(MediaReaderTrackOutput::make(track));
            reader->addOutput(outputs.back());
        }
        if (c.limit) reader->setMaximumBufferedBytes(c.limit);
        ASSERT_TRUE(reader->startReading()) << c.name;
        int frames = 0;
        while (outputs[0]->copyNextSampleBuffer()) ++frames;
        // The other outputs are drained as well, so the status below is checked after nothing is
        // left to read.
        for (std::size_t i = 1; i < outputs.size(); ++i)
            while (outputs[i]->copyNextSampleBuffer()) {
            }
        EXPECT_GT(frames, 0) << c.name;
        // Between 1 and 89 frames: those before the cut are handed out, and the full 90 would mean
        // that the cut missed the video.
        EXPECT_LT(frames, 90) << c.name;
        EXPECT_EQ(reader->status(), MediaReader::Status::Failed) << c.name;
        ASSERT_TRUE(reader->error()) << c.name;
        // The file opened without trouble, so the error belongs to reading the samples: Decode,
        // not the Unsupported of a file that cannot be opened.
        EXPECT_EQ(reader->error()->code, MediaError::Decode) << c.name;
    }
}

}  // namespace
