// The fixture clip (video, tone and an English text track in a group of its own) rewritten with
// subtitle readers, read back with the media reader.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/iso/IsoFile.hpp"
#include "Platform/media/iso/IsoMovie.hpp"
#include "Platform/media/reader/MediaReader.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Zova/media/data/AVAddSubtitles.hpp"
#include "Zova/media/data/SubtitlesTextReader.hpp"
#include "tests/Platform/media/writer/MediaFilesTest.hpp"

namespace {

using platform::MediaReader;
using platform::MediaReaderTrack;
using platform::MetadataItem;
using platform::SampleBuffer;
using zova::AVAddSubtitles;
using zova::SubtitlesTextReader;
using Readers = std::vector<std::shared_ptr<SubtitlesTextReader>>;

// German in the numbered-cue form: its header names the language, the tag and SDH; one of the
// two cues is forced.
constexpr const char* GermanText =
    "language: de\n"
    "extended language: de-DE\n"
    "characteristics: SDH\n"
    "\n"
    "1\n00:00:00,200 --> 00:00:00,800\nEins\n\n"
    "2\n00:00:01,500 --> 00:00:02,000 !!!\nZwei\n\n";
// The times leave out the hours, so 00:00.500 is half a second. The second cue carries a setting
// after its times and two lines of text, which the muxed sample joins with a space: "Dois e três".
constexpr const char* PortugueseVTT =
    "WEBVTT\n\n"
    "00:00.500 --> 00:01.000\nUm\n\n"
    "00:02.000 --> 00:02.500 align:start\nDois\ne três\n";

std::shared_ptr<SubtitlesTextReader> german() { return SubtitlesTextReader::subtitlesTextReaderWithText(GermanText); }
// The WebVTT text used here names no language, so the caller supplies it.
std::shared_ptr<SubtitlesTextReader> webVTT(const std::string& text, const std::string& language) {
    return SubtitlesTextReader::initWithVTT(text, language);
}
std::shared_ptr<SubtitlesTextReader> portuguese() { return webVTT(PortugueseVTT, "pt"); }

// Reads one track from start to end. A file that can't be opened, an unknown track or a reader
// that won't start all give an empty list, so callers check the size before they trust a
// comparison.
std::vector<SampleBuffer> samplesOf(const std::string& path, int trackID) {
    auto reader = MediaReader::make(path);
    std::vector<SampleBuffer> samples;
    if (!reader || !reader->trackWithID(trackID)) return samples;
    // The output has to be attached before startReading(), because reading serves the outputs
    // added by then.
    auto output = platform::MediaReaderTrackOutput::make(*reader->trackWithID(trackID));
    reader->addOutput(output);
    if (!reader->startReading()) return samples;
    while (auto sample = output->copyNextSampleBuffer()) samples.push_back(std::move(*sample));
    return samples;
}

// A text track as written: the cues, without the empty samples the muxer puts in the gaps.
std::vector<std::pair<double, std::vector<std::uint8_t>>> cuesOf(const std::vector<SampleBuffer>& samples) {
    // Keeps each cue as its time in seconds and its raw bytes. A sample of two bytes or fewer
    // counts as an empty one and is dropped.
    std::vector<std::pair<double, std::vector<std::uint8_t>>> cues;
    for (const auto& sample : samples)
        if (sample.data.size() > 2) cues.emplace_back(sample.presentationTime.seconds(), sample.data);
    return cues;
}

// Applies the same filter to what a reader hands out, so muxed and original cues compare directly.
// It runs the reader to its end, which is why the tests pass a newly requested reader and not the
// one given to the muxer.
std::vector<std::pair<double, std::vector<std::uint8_t>>> cuesOf(const std::shared_ptr<SubtitlesTextReader>& reader) {
    std::vector<SampleBuffer> samples;
    while (auto sample = reader->copyNextSampleBuffer()) samples.push_back(*sample);
    return cuesOf(samples);
}

// Records each progress notification together with the thread it was posted on. The two lists grow
// in step and are not emptied between the cases of one test, so tests with several cases remember
// the size before a run and look only at what follows.
class AVAddSubtitlesTest : public zovatest::media::MediaFilesTest {
protected:
    void SetUp() override {
        MediaFilesTest::SetUp();
        observation_ = platform::NotificationCenter::defaultCenter().observe(
            AVAddSubtitles::ProgressNotification, nullptr, nullptr, [this](const platform::Notification& note) {
                // One test runs the muxer on a worker thread, so the lists are guarded.
                std::lock_guard guard(lock_);
                // A notification without a usable number is stored as -1, which matches no
                // expected step and so fails the comparison instead of going unnoticed.
                progress_.push_back(note.userInfo[AVAddSubtitles::ProgressKey].realValue().value_or(-1));
                progressThreads_.push_back(std::this_thread::get_id());
            });
    }
    void TearDown() override {
        // The callback points at this fixture, so the observation ends before the base class takes
        // the rest down.
        observation_.reset();
        MediaFilesTest::TearDown();
    }

    static std::string clip() { return zovatest::media::fixtureClip(); }
    // The clip with its movie box edited, in the test's folder.
    std::string editedClip(const std::string& name, const std::function<void(platform::IsoMovie&)>& edit) {
        // Makes a variant of the clip by reading its movie box, letting the caller change it and
        // writing the file out again under the new name. The fixture clip itself is only read.
        auto movie = platform::IsoFile::readMovie(clip());
        EXPECT_TRUE(movie);
        if (!movie) return {};
        edit(*movie);
        std::string path = pathIn(name);
        int source = ::open(clip().c_str(), O_RDONLY);
        // O_EXCL makes the open fail if the name is already taken, so a test that builds the same
        // variant twice has to empty the folder in between.
        int destination = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        std::string why;
        EXPECT_TRUE(platform::IsoFile::rewrite(source, destination, *movie, true, &why)) << why;
        ::close(source);
        ::close(destination);
        return path;
    }
    // Returns a copy made under the lock, so a test can go through it while notifications might
    // still come in.
    std::vector<double> progress() {
        std::lock_guard guard(lock_);
        return progress_;
    }
    std::vector<std::thread::id> progressThreads() {
        std::lock_guard guard(lock_);
        return progressThreads_;
    }

    platform::LogCapture log;

private:
    std::mutex lock_;
    std::vector<double> progress_;
    std::vector<std::thread::id> progressThreads_;
    platform::NotificationCenter::Observation observation_;
};

// The values posted by a run that gets as far as copying. The last one, 100, marks the end and not
// success: runs that fail during the copy post it too, while runs that fail to open the reader or
// the writer stop after 0.
const std::vector<double> EveryStep = {0, 10, 20, 30, 40, 50, 100};

TEST_F(AVAddSubtitlesTest, RewritesTheClipWithATextFormAndAWebVTTTrack) {
    const std::string out = pathIn("subtitled.mp4");
    ASSERT_TRUE(AVAddSubtitles::writeSubtitles(clip(), out, {german(), portuguese()}));
    EXPECT_EQ(progress(), EveryStep);
    // Success is logged once, with the output as a file URL and not as the plain path that was
    // passed in.
    EXPECT_EQ(log.countContaining("writing success to " + platform::URL::fileURL(out).absoluteString()), 1u);

    auto source = MediaReader::make(clip());
    auto result = MediaReader::make(out);
    ASSERT_TRUE(source && result);
    // Both readers have cues, so each adds one track to those of the source.
    ASSERT_EQ(result->tracks().size(), source->tracks().size() + 2);
    auto texts = result->tracksWithMediaType("sbtl");
    // The clip's own English track plus the two new ones. The source's comes first and the others
    // follow in the order of the readers, which the indexes below rely on.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].languageCode, "eng");
    // Languages are stored as three-letter codes: "de" from the text header becomes "deu" and "pt"
    // becomes "por". The extended tag is there only where one was given, so the WebVTT track has
    // none.
    EXPECT_EQ(texts[1].languageCode, "deu");
    EXPECT_EQ(texts[1].extendedLanguageTag, "de-DE");
    EXPECT_EQ(texts[2].languageCode, "por");
    EXPECT_EQ(texts[2].extendedLanguageTag, std::nullopt);

    // One group, the source's track its default.
    EXPECT_NE(texts[0].alternateGroupID, 0);
    // Tracks sharing a non-zero group number are alternatives to each other, so a player offers
    // one of the three at a time.
    for (const auto& track : texts) EXPECT_EQ(track.alternateGroupID, texts[0].alternateGroupID) << track.trackID;
    EXPECT_TRUE(texts[0].enabled);
    EXPECT_FALSE(texts[1].enabled);
    EXPECT_FALSE(texts[2].enabled);
    // Picture and sound stay switched on and outside the subtitle group; inside it they would
    // become alternatives to the subtitles.
    for (const auto& track : result->tracks())
        if (track.mediaType != "sbtl") {
            EXPECT_TRUE(track.enabled) << track.mediaType;
            EXPECT_NE(track.alternateGroupID, texts[0].alternateGroupID) << track.mediaType;
        }

    // The SDH mark in the German header gives both characteristics. A track without the mark gets
    // only the one for spoken dialog.
    EXPECT_TRUE(texts[1].hasTaggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog));
    EXPECT_TRUE(texts[1].hasTaggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound));
    EXPECT_TRUE(texts[2].hasTaggedCharacteristic(MetadataItem::CharacteristicTranscribesSpokenDialog));
    EXPECT_FALSE(texts[2].hasTaggedCharacteristic(MetadataItem::CharacteristicDescribesMusicAndSound));
    ASSERT_FALSE(texts[1].formatDescriptions.empty());
    // One of the two German cues is forced, so the flag is the one for some samples, not for all.
    EXPECT_EQ(texts[1].formatDescriptions[0]->displayFlags, platform::FormatDescription::SomeSamplesAreForced);
    // Looks for each source item in the result and ignores the order; further items in the result
    // would not fail this.
    for (const auto& item : source->metadata())
        EXPECT_NE(std::find(result->metadata().begin(), result->metadata().end(), item), result->metadata().end()) << item.key;

    // The readers' samples as they hand them out, at their times (the forced cue with its box).
    auto germanCues = cuesOf(samplesOf(out, texts[1].trackID));
    EXPECT_EQ(germanCues, cuesOf(german()));
    ASSERT_EQ(germanCues.size(), 2u);
    // The forced cue starts at 00:00:01,500, and its time survives the trip through the file's
    // time scale exactly.
    EXPECT_DOUBLE_EQ(germanCues[1].first, 1.5);
    EXPECT_EQ(germanCues[1].second, zovatest::media::textSample("Zwei", true));
    auto portugueseCues = cuesOf(samplesOf(out, texts[2].trackID));
    EXPECT_EQ(portugueseCues, cuesOf(portuguese()));
    ASSERT_EQ(portugueseCues.size(), 2u);
    // The line break between "Dois" and "e três" has become a space, and the cue setting has left
    // no trace in the text.
    EXPECT_EQ(portugueseCues[1].second, zovatest::media::textSample("Dois e três"));
}

TEST_F(AVAddSubtitlesTest, EverySourcePacketIsCopiedByteForByteIntoAPrivateFileWithTheMovieBoxFirst) {
    const std::string out = pathIn("subtitled.mp4");
    ASSERT_TRUE(AVAddSubtitles::writeSubtitles(clip(), out, {german(), portuguese()}));
    auto source = MediaReader::make(clip());
    auto result = MediaReader::make(out);
    ASSERT_TRUE(source && result);
    ASSERT_EQ(source->tracks().size(), 3u);
    // Source and result tracks are paired by position, which works because the source's tracks
    // come first in the output. The track ids are taken from each file separately, so they need
    // not agree.
    for (std::size_t t = 0; t < source->tracks().size(); ++t) {
        const auto& from = source->tracks()[t];
        const auto& to = result->tracks()[t];
        EXPECT_EQ(to.mediaType, from.mediaType);
        EXPECT_EQ(to.languageCode, from.languageCode);
        auto original = samplesOf(clip(), from.trackID);
        auto copied = samplesOf(out, to.trackID);
        // Two empty lists would compare as equal, so a source track that yields nothing has to
        // fail here.
        ASSERT_FALSE(original.empty()) << from.mediaType;
        ASSERT_EQ(copied.size(), original.size()) << from.mediaType;
        for (std::size_t i = 0; i < original.size(); ++i) {
            // Stops at the first differing packet; otherwise one shift in the data would report
            // each packet after it as well.
            ASSERT_EQ(copied[i].data, original[i].data) << from.mediaType << " sample " << i;
            EXPECT_EQ(copied[i].presentationTime, original[i].presentationTime) << from.mediaType << " sample " << i;
            EXPECT_EQ(copied[i].decodeTimeOrPresentation(), original[i].decodeTimeOrPresentation()) << from.mediaType << " " << i;
            // The sync flags tell a player where it may start decoding, so a lost or added one
            // would break seeking even with identical data.
            EXPECT_EQ(copied[i].isSync, original[i].isSync) << from.mediaType << " sample " << i;
        }
    }

    int fd = ::open(out.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ::fstat(fd, &info);
    std::string error;
    // Lists the top-level boxes through a callback that reads at a given offset. It reports
    // success only if all n bytes arrived, so a short read counts as a failure.
    auto entries = platform::IsoFile::scan(
        [fd](std::uint64_t at, std::uint8_t* into, std::size_t n) { return ::pread(fd, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n); },
        static_cast<std::uint64_t>(info.st_size), &error);
    ::close(fd);
    ASSERT_TRUE(entries) << error;
    std::vector<std::string> types;
    for (const auto& entry : *entries) types.push_back(entry.type);
    // With the movie box ahead of the media data, a player can learn the tracks before it has the
    // whole file.
    EXPECT_EQ(types, (std::vector<std::string>{"ftyp", "moov", "mdat"}));
    // Only the owner may read or write the result.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"subtitled.mp4"}) << "no temporary file stays behind";
}

TEST_F(AVAddSubtitlesTest, TheNewTracksJoinTheSourcesSubtitleGroupOrFormOneWithoutADefault) {
    struct Case {
        const char* name;
        std::function<void(platform::IsoMovie&)> edit;
        // Says whether the English track is expected in the group of the new tracks. If not, it
        // must still be in group 0, meaning no group.
        bool joinsTheSourcesGroup;
    } cases[] = {
        {"the clip's text track in a group of its own", [](platform::IsoMovie&) {}, true},
        {"no groups at all",
         [](platform::IsoMovie& movie) {
             // Takes each track out of its group, so there is no existing subtitle group for the
             // new tracks to join.
             for (const auto& track : movie.tracks()) movie.setAlternateGroup(track.trackID, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        // Both cases use the same file names, and neither editedClip() nor the muxer writes over
        // an existing file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        std::string from = editedClip("source.mp4", c.edit), out = pathIn("subtitled.mp4");
        ASSERT_TRUE(AVAddSubtitles::writeSubtitles(from, out, {german(), portuguese()})) << c.name;
        auto result = MediaReader::make(out);
        ASSERT_TRUE(result) << c.name;
        auto texts = result->tracksWithMediaType("sbtl");
        ASSERT_EQ(texts.size(), 3u) << c.name;
        const auto& english = texts[0];
        EXPECT_EQ(english.languageCode, "eng") << c.name;
        EXPECT_TRUE(english.enabled) << c.name << ": the source's track stays on";
        // The new tracks belong to a group even if the source had none, so they remain
        // alternatives to each other.
        EXPECT_NE(texts[1].alternateGroupID, 0) << c.name;
        EXPECT_EQ(texts[2].alternateGroupID, texts[1].alternateGroupID) << c.name;
        EXPECT_FALSE(texts[1].enabled) << c.name;
        EXPECT_FALSE(texts[2].enabled) << c.name << ": the default, if any, is the source's";
        // With a source group all three numbers agree. Without one the English track stays at 0
        // while the two new tracks share a number of their own.
        EXPECT_EQ(english.alternateGroupID, c.joinsTheSourcesGroup ? texts[1].alternateGroupID : 0) << c.name;
        for (const auto& track : result->tracks()) {
            if (track.mediaType != "sbtl") {
                EXPECT_NE(track.alternateGroupID, texts[1].alternateGroupID) << c.name;
            }
        }
        EXPECT_EQ(log.countContaining("cannot add asset writer group"), 0u) << c.name;
    }
}

// The French text has a header but no cue, and the Italian WebVTT ends after its signature. Both
// are passed over with a log line, and the run still counts as a success.
TEST_F(AVAddSubtitlesTest, AReaderWithoutCuesAddsNoTrack) {
    struct Case {
        const char* name;
        Readers readers;
        std::size_t added;
    } cases[] = {
        {"beside one with cues",
         {SubtitlesTextReader::subtitlesTextReaderWithText("language: fr\n"), german(), webVTT("WEBVTT\n\n", "it")}, 1},
        {"alone", {webVTT("WEBVTT\n", "fr")}, 0},
    };
    for (const auto& c : cases) {
        // A file left by the previous case would make the writer refuse, and its log lines would
        // spoil the count below.
        std::filesystem::remove(pathIn("subtitled.mp4"));
        log.clear();
        ASSERT_TRUE(AVAddSubtitles::writeSubtitles(clip(), pathIn("subtitled.mp4"), c.readers)) << c.name;
        auto result = MediaReader::make(pathIn("subtitled.mp4"));
        ASSERT_TRUE(result) << c.name;
        auto texts = result->tracksWithMediaType("sbtl");
        // The 1 is the clip's own English track, which is there in both cases.
        ASSERT_EQ(texts.size(), 1 + c.added) << c.name;
        if (c.added) {
            EXPECT_EQ(texts[1].languageCode, "deu") << c.name;
        }
        // One line for each reader passed over: three readers with one added give two lines, and
        // the single empty reader gives one.
        EXPECT_EQ(log.countContaining("skipping subtitles reader on the assumption that there is no media data to carry over"),
                  c.readers.size() - c.added)
            << c.name;
    }
}

TEST_F(AVAddSubtitlesTest, TrackAssociationsOfTheSourceSurvive) {
    // The English text follows the tone; the picture names the text as its chapters.
    std::string from = editedClip("source.mp4", [](platform::IsoMovie& movie) {
        // The numbers are the clip's track ids: 1 is the picture, 2 the tone and 3 the English
        // text.
        movie.addTrackReference(3, "folw", 2);
        movie.addTrackReference(1, "chap", 3);
    });
    ASSERT_TRUE(AVAddSubtitles::writeSubtitles(from, pathIn("subtitled.mp4"), {german()}));
    auto source = MediaReader::make(from);
    auto result = MediaReader::make(pathIn("subtitled.mp4"));
    ASSERT_TRUE(source && result);
    // Checks first that the edit reached the source file; without the reference there, the
    // comparison with the result would prove nothing.
    ASSERT_EQ(source->tracks()[2].associatedTrackIDs("folw"), std::vector<int>{source->tracks()[1].trackID});
    const auto& tracks = result->tracks();
    ASSERT_EQ(tracks.size(), 4u);
    // The expected ids come from the result's own tracks, so the references have to point to the
    // right tracks of the new file, whatever their numbers.
    EXPECT_EQ(tracks[2].associatedTrackIDs("folw"), std::vector<int>{tracks[1].trackID});
    EXPECT_EQ(tracks[0].associatedTrackIDs("chap"), std::vector<int>{tracks[2].trackID});
    EXPECT_TRUE(tracks[1].associations.empty());
    EXPECT_TRUE(tracks[3].associations.empty()) << "the added track had none";
}

TEST_F(AVAddSubtitlesTest, AFailureAnswersFalseAndLeavesNothingAtTheOutput) {
    // One way to fail per row. prepare, if set, puts files in the emptied folder first. An empty
    // input stands for the fixture clip, and both other inputs and the output are names inside the
    // folder. logged must appear exactly once, and progress tells how far the run came: {0} for a
    // failure before copying, EveryStep for one during it.
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> prepare;
        std::string input, output;
        // A function and not a list, so the readers are made when the case runs.
        std::function<Readers()> readers;
        const char* logged;
        std::vector<double> progress;
    } cases[] = {
        {"no movie at the input", nullptr, "missing.mp4", "subtitled.mp4", [] { return Readers{german()}; },
         "error creating asset reader. exiting: ", {0}},
        {"a text file for a movie",
         [](const std::string& in) { std::ofstream(in + "/notes.mp4") << "not a movie"; }, "notes.mp4",
         "subtitled.mp4", [] { return Readers{german()}; }, "error creating asset reader. exiting: ", {0}},
        {"a file already at the output",
         [](const std::string& in) { std::ofstream(in + "/subtitled.mp4") << "mine"; }, "", "subtitled.mp4",
         [] { return Readers{german()}; }, "error creating asset writer. exiting: ", {0}},
        {"no folder for the output", nullptr, "", "none/subtitled.mp4", [] { return Readers{german()}; },
         "error creating asset writer. exiting: ", {0}},
        // The source's last samples are missing: a copy without them is no copy.
        {"a source cut short in its media data",
         [](const std::string& in) { ASSERT_TRUE(zovatest::media::writeCutShortClip(in + "/cut.mp4")); }, "cut.mp4",
         "subtitled.mp4", [] { return Readers{german()}; }, "the reader failed: ", EveryStep},
        // The writer fails on the second cue, after the copy began: every pump still leaves.
        {"cues that go back in time", nullptr, "", "subtitled.mp4",
         [] { return Readers{portuguese(), webVTT("WEBVTT\n\n00:02.000 --> 00:03.000\nlater\n\n00:00.500 --> 00:01.000\nearlier\n", "fr")}; },
         "writer failed with error: ", EveryStep},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        log.clear();
        // Progress builds up over all cases, so this marks where the current one begins.
        auto before = progress().size();
        if (c.prepare) c.prepare(folder);
        // Taken after prepare, so files the case put there itself are expected to remain, while
        // anything the failed run leaves behind shows as a difference.
        auto existing = filesInFolder();
        std::string input = c.input.empty() ? clip() : pathIn(c.input);
        EXPECT_FALSE(AVAddSubtitles::writeSubtitles(input, pathIn(c.output), c.readers())) << c.name;
        EXPECT_EQ(log.countContaining(c.logged), 1u) << c.name;
        EXPECT_EQ(log.countContaining("the copy stalled"), 0u) << c.name << ": given up at once, not after waiting";
        auto seen = progress();
        // Compares only the values posted since before; the earlier ones belong to the previous
        // cases.
        EXPECT_EQ(std::vector<double>(seen.begin() + static_cast<std::ptrdiff_t>(before), seen.end()), c.progress) << c.name;
        EXPECT_EQ(filesInFolder(), existing) << c.name << ": no partial file";
        // True only for the case with a file already at the output: the others have no prepare
        // step or name their own input. That file must keep its content, since a failed run may
        // not remove or overwrite what it did not create.
        if (c.prepare && c.output == "subtitled.mp4" && c.input.empty()) {
            std::ifstream back(pathIn("subtitled.mp4"));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "mine") << c.name;
        }
    }
}

TEST_F(AVAddSubtitlesTest, HomeRelativePathsAndACallerOffTheMainThread) {
    struct Case {
        const char* name;
        bool offMain;
        std::string input, output;
    } cases[] = {
        {"paths from the home folder, on the main thread", false, "~/clip.mp4", "~/subtitled.mp4"},
        // The main thread does not run meanwhile: nothing the copy waits for may need it.
        {"another thread, the main thread blocked", true, "", ""},
    };
    // Kept as an optional so that a HOME that was not set at all can be told from an empty one and
    // unset again afterwards.
    std::optional<std::string> home;
    if (const char* value = std::getenv("HOME")) home = value;
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        // The input has to lie in the folder that HOME is about to name, so that "~/clip.mp4"
        // leads to it.
        std::filesystem::copy_file(clip(), pathIn("clip.mp4"));
        ::setenv("HOME", folder.c_str(), 1);
        std::string input = c.input.empty() ? pathIn("clip.mp4") : c.input;
        std::string output = c.output.empty() ? pathIn("subtitled.mp4") : c.output;
        // The thread list grows together with the progress list, so this size also marks where
        // this case's threads begin.
        auto before = progress().size();
        bool written = false;
        std::thread::id caller = std::this_thread::get_id();
        if (c.offMain) {
            std::thread worker([&] { written = AVAddSubtitles::writeSubtitles(input, output, {portuguese()}); });
            // Read before join(), because a joined thread object no longer has the id of the
            // thread it ran. The join then blocks the main thread until the muxer returns.
            caller = worker.get_id();
            worker.join();
        } else {
            written = AVAddSubtitles::writeSubtitles(input, output, {portuguese()});
        }
        // HOME is put back before the first assertion, since a failing ASSERT leaves the test at
        // once and would pass the changed folder on to later tests.
        if (home) ::setenv("HOME", home->c_str(), 1);
        else ::unsetenv("HOME");
        EXPECT_TRUE(written) << c.name;
        // Read by its full path, which also proves for the first case that "~" was expanded and no
        // folder of that name was used.
        auto result = MediaReader::make(pathIn("subtitled.mp4"));
        ASSERT_TRUE(result) << c.name;
        // The clip's English track and the added Portuguese one.
        EXPECT_EQ(result->tracksWithMediaType("sbtl").size(), 2u) << c.name;
        auto threads = progressThreads();
        ASSERT_EQ(threads.size() - before, EveryStep.size()) << c.name;
        // Notifications come on the thread that called the muxer, even while the main thread is
        // blocked, so observers can't count on being on the main thread.
        for (std::size_t i = before; i < threads.size(); ++i) EXPECT_EQ(threads[i], caller) << c.name << ": posted on the calling thread";
    }
}

}  // namespace
