/*
 * Takes the MP4 writer through its whole life: it is made for a path, gets inputs, groups and
 * associations, starts writing, opens a session, takes samples and is then finished or cancelled.
 * The order matters, because nothing can be added once writing has started and no input is ready
 * before the session starts. Samples go in either by direct appends or from blocks that the writer
 * runs on each input's queue. Results are judged by the writer's status and error, by what is left
 * in the test's folder, and by parsing the file or reading it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/media/reader/MediaReader.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"
#include "Platform/media/writer/MediaWriter.hpp"
#include "Platform/media/writer/MediaWriterInput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/media/writer/MediaFilesTest.hpp"

namespace {

using platform::FormatDescription;
using platform::MediaReader;
using platform::MediaWriter;
using platform::MediaWriterInput;
using platform::MetadataItem;

class MediaWriterTest : public zovatest::media::MediaFilesTest {
protected:
    // Checks with EXPECT, since gtest's fatal ASSERT macros work only in functions that return
    // void.
    std::shared_ptr<MediaWriter> writerAt(const std::string& name) {
        platform::Error error;
        auto writer = MediaWriter::make(pathIn(name), MediaWriter::FileTypeMP4, &error);
        EXPECT_TRUE(writer) << error.localizedDescription();
        return writer;
    }
    // Waits for the completion on the main queue.
    static void finish(const std::shared_ptr<MediaWriter>& writer) {
        // A plain bool is enough only because the handler runs on the main queue, which runUntil
        // is turning on this same thread. The outcome is not checked here, so tests that expect a
        // failure can use this too, and callers look at the status afterwards.
        bool done = false;
        writer->finishWriting([&done] { done = true; });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 30));
    }
};

TEST_F(MediaWriterTest, RefusesPathsAndTypesItCannotWrite) {
    // The stream is a temporary, closed at the end of the statement, so the file exists on disk
    // before any writer is made.
    std::ofstream(pathIn("taken.mp4")) << "x";
    // The reason is a fragment looked for in the message, so the wording around it may change.
    // Each row breaks one rule: the type, the folder, an existing file, and a path that ends in a
    // slash and so names no file.
    struct Case {
        std::string path, type, reason;
    } cases[] = {
        {pathIn("movie.mov"), "mov", "MP4"},
        {pathIn("missing/movie.mp4"), "mp4", "No folder"},
        {pathIn("taken.mp4"), "mp4", "already"},
        {folder + "/", "mp4", "No file name"},
    };
    for (const auto& c : cases) {
        platform::Error error;
        EXPECT_FALSE(MediaWriter::make(c.path, c.type, &error)) << c.path;
        EXPECT_NE(error.localizedDescription().find(c.reason), std::string::npos) << c.path << ": " << error.localizedDescription();
    }
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home);
    // A leading tilde stands for the home folder. Whether a file can be made there depends on the
    // machine, so a refusal skips the check instead of failing the test.
    if (auto writer = MediaWriter::make("~/zova-never-written.mp4", MediaWriter::FileTypeMP4)) {
        EXPECT_EQ(writer->path(), std::string(home) + "/zova-never-written.mp4");
    }
}

TEST_F(MediaWriterTest, InputsGroupsAndAssociationsItCanAdd) {
    auto writer = writerAt("movie.mp4");
    auto reader = MediaReader::make(zovatest::media::fixtureClip());
    ASSERT_TRUE(reader);
    auto video = reader->tracksWithMediaType("vide").front();
    // The format comes straight from a reader, so the samples would be copied and not encoded.
    auto copied = MediaWriterInput::make("vide", video.formatDescriptions.front());
    auto text = MediaWriterInput::make("sbtl");
    auto other = MediaWriterInput::make("sbtl", std::make_shared<FormatDescription>());

    // Works on a copy, because the format is shared with the reader's track and with the accepted
    // input above. Clearing the stream parameters is the one difference between the accepted and
    // the refused video.
    auto bareVideo = std::make_shared<FormatDescription>(*video.formatDescriptions.front());
    bareVideo->streamParameters.reset();
    struct InputCase {
        const char* name;
        std::shared_ptr<MediaWriterInput> input;
        bool accepted;
    } inputs[] = {
        {"video from a reader", copied, true},
        {"timed text", text, true},
        {"video to encode", MediaWriterInput::make("vide", bareVideo), false},
        {"video without a format", MediaWriterInput::make("vide"), false},
        {"video described as audio", MediaWriterInput::make("soun", video.formatDescriptions.front()), false},
        {"an unknown type", MediaWriterInput::make("meta"), false},
    };
    // canAddInput only asks, so every row meets a writer that has no inputs yet.
    for (const auto& c : inputs) EXPECT_EQ(writer->canAddInput(c.input), c.accepted) << c.name;
    writer->addInput(copied);
    writer->addInput(text);
    EXPECT_FALSE(writer->canAddInput(text)) << "added once";

    // Both ends of an association have to belong to the writer, so the same question gets a yes
    // once the other input is added.
    EXPECT_FALSE(text->canAddTrackAssociation(other, "forc")) << "the other input is not added";
    writer->addInput(other);
    EXPECT_TRUE(text->canAddTrackAssociation(other, "forc"));
    // A track cannot refer to itself, and a reference type is a four-character code, so "forced"
    // with its six letters is refused.
    EXPECT_FALSE(text->canAddTrackAssociation(text, "forc"));
    EXPECT_FALSE(text->canAddTrackAssociation(other, "forced"));
    text->addTrackAssociation(other, "forc");
    EXPECT_FALSE(text->canAddTrackAssociation(other, "forc")) << "each pair and type once";

    // The refused rows need text and other to be added already, so that each fails for the reason
    // it names and not for a missing input. The last row has the same two members in a valid
    // group.
    struct GroupCase {
        const char* name;
        platform::MediaWriterInputGroup group;
        bool accepted;
    } groups[] = {
        {"empty", {{}, nullptr}, false},
        {"mixed media types", {{copied, text}, text}, false},
        {"default not a member", {{text}, other}, false},
        {"an input twice", {{text, text}, text}, false},
        {"an input not added", {{text, MediaWriterInput::make("sbtl")}, text}, false},
        {"text tracks", {{text, other}, text}, true},
    };
    for (const auto& c : groups) EXPECT_EQ(writer->canAddInputGroup(c.group), c.accepted) << c.name;
    writer->addInputGroup({{text, other}, text});
    // The input was free until the group above took it.
    EXPECT_FALSE(writer->canAddInputGroup({{other}, nullptr})) << "an input in one group only";

    ASSERT_TRUE(writer->startWriting());
    // An input of this kind was accepted before the start, so only the writer's state can refuse
    // it here.
    EXPECT_FALSE(writer->canAddInput(MediaWriterInput::make("sbtl"))) << "nothing is added once writing";
    writer->cancelWriting();
}

// An input a window ahead of the slowest unfinished one waits until that one caught up with it;
// finishing the slow one frees it too.
TEST_F(MediaWriterTest, AnInputAheadOfTheOthersWaitsUntilTheyCatchUp) {
    // The times below are built from the constant, so the steps hold whatever length the window
    // has.
    const double window = MediaWriter::InterleavingWindowSeconds;
    auto writer = writerAt("movie.mp4");
    auto fast = MediaWriterInput::make("sbtl"), slow = MediaWriterInput::make("sbtl");
    writer->addInput(fast);
    writer->addInput(slow);
    ASSERT_TRUE(writer->startWriting());
    // startWriting alone is not enough: an input takes samples only after startSession has set the
    // time they count from.
    EXPECT_FALSE(fast->isReadyForMoreMediaData()) << "no session yet";
    writer->startSession(platform::MediaTime::zero());
    ASSERT_TRUE(fast->isReadyForMoreMediaData());
    auto cue = [](double start, double end) { return zovatest::media::textSampleBuffer(start, end, "x"); };

    // Fast now reaches 1 s while slow has nothing. An input without any samples holds the others
    // back, and it stays ready itself so that it can catch up.
    ASSERT_TRUE(fast->append(cue(0, 1)));
    EXPECT_FALSE(fast->isReadyForMoreMediaData()) << "the other input has nothing yet";
    EXPECT_TRUE(slow->isReadyForMoreMediaData());
    ASSERT_TRUE(slow->append(cue(0, 1)));
    EXPECT_TRUE(fast->isReadyForMoreMediaData()) << "level";
    EXPECT_TRUE(slow->isReadyForMoreMediaData());

    // Fast ends at 1 + window and slow at 1, exactly one window apart, so the limit itself is
    // still allowed.
    ASSERT_TRUE(fast->append(cue(1, 1 + window)));
    EXPECT_TRUE(fast->isReadyForMoreMediaData()) << "a window ahead, not more";
    // Fast now ends at 2 + window against 1, one second over the limit, and has to stop.
    ASSERT_TRUE(fast->append(cue(1 + window, 2 + window)));
    EXPECT_FALSE(fast->isReadyForMoreMediaData()) << "more than a window ahead";
    // Slow reaches 1 + window, which leaves fast just 1 s ahead. An input that was stopped is not
    // released by being back inside the window, only by the others drawing level, so it does not
    // flip between ready and waiting with each sample.
    ASSERT_TRUE(slow->append(cue(1, 1 + window)));
    EXPECT_FALSE(fast->isReadyForMoreMediaData()) << "within the window again, but still ahead";
    // Both inputs now end at 2 + window, which is the level that frees the waiting one.
    ASSERT_TRUE(slow->append(cue(1 + window, 2 + window)));
    EXPECT_TRUE(fast->isReadyForMoreMediaData()) << "caught up";

    // Fast jumps to 3 + 2 * window against 2 + window, again a second over the limit.
    ASSERT_TRUE(fast->append(cue(2 + window, 3 + 2 * window)));
    EXPECT_FALSE(fast->isReadyForMoreMediaData());
    // A finished input no longer counts as the slowest one. Its own late append is refused without
    // failing the writer, which still completes below.
    slow->markAsFinished();
    EXPECT_FALSE(slow->isReadyForMoreMediaData());
    EXPECT_FALSE(slow->append(cue(3 + window, 4 + window)));
    EXPECT_TRUE(fast->isReadyForMoreMediaData()) << "no unfinished input holds it back";
    // Fast was never marked as finished, and finishing the writer has to cope with that.
    finish(writer);
    EXPECT_EQ(writer->status(), MediaWriter::Status::Completed);
}

// The block of a waiting input runs again, on its own queue, when the others caught up; one
// block runs at a time.
TEST_F(MediaWriterTest, BlocksRunOnTheirQueuesUntilEveryInputIsFinished) {
    auto writer = writerAt("movie.mp4");
    constexpr int Inputs = 3, Cues = 40;
    std::vector<std::shared_ptr<MediaWriterInput>> inputs;
    for (int i = 0; i < Inputs; ++i) {
        inputs.push_back(MediaWriterInput::make("sbtl"));
        writer->addInput(inputs.back());
    }
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(platform::MediaTime::zero());
    // Atomics, because the blocks run on other threads than the checks at the end.
    std::atomic<int> finished{0}, wrongQueue{0}, running{0}, together{0};
    // Needs no lock: each element is touched only by the block of its own input, on that input's
    // serial queue.
    std::vector<int> written(Inputs, 0);
    for (int i = 0; i < Inputs; ++i) {
        auto queue = platform::DispatchQueue::serial("input " + std::to_string(i));
        auto input = inputs[i];
        // The index, the input and the queue are captured by value because they end with this loop
        // pass, while the block runs later and more than once. The counters are captured by
        // reference and live as long as the test.
        input->requestMediaDataWhenReady(queue, [&, i, input, queue] {
            if (!queue->isCurrent()) ++wrongQueue;
            // Counts the blocks inside at this moment across all inputs. A value above 1 means
            // that two of them overlapped.
            if (++running > 1) ++together;
            // A guard, because the block has several ways out: the loop ending, the return after
            // finishing, and the return hidden in ASSERT_TRUE. Missing one would leave the count
            // too high and report overlaps that never happened.
            struct Leave {
                std::atomic<int>& running;
                ~Leave() { --running; }
            } leave{running};
            // Leaving this loop without finishing means that the input has to wait, and the writer
            // runs the block again later. The block therefore keeps its progress in written and
            // not in a local variable.
            while (input->isReadyForMoreMediaData()) {
                // Checked only while the input is ready, so an input that waits after its last cue
                // finishes in a later run of the block.
                if (written[i] == Cues) {
                    input->markAsFinished();
                    ++finished;
                    return;
                }
                // Each input's cues twice as long as the one before: they drift apart, so each waits in turn.
                double length = 0.25 * (1 << i);
                // For input 2 the length is 0.25 * 4 = 1 s, so its fourth cue runs from 3 to 4 s.
                // With 40 cues each, the inputs end at 10, 20 and 40 s.
                ASSERT_TRUE(input->append(zovatest::media::textSampleBuffer(written[i] * length, (written[i] + 1) * length, "x")));
                ++written[i];
            }
        });
    }
    // Waits by turning the main run loop, not by sleeping, so work sent to the main queue still
    // gets done.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return finished == Inputs; }, 30));
    EXPECT_EQ(wrongQueue, 0);
    EXPECT_EQ(together, 0) << "one block runs at a time";
    finish(writer);
    ASSERT_EQ(writer->status(), MediaWriter::Status::Completed);
    auto reader = MediaReader::make(pathIn("movie.mp4"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->tracks().size(), static_cast<std::size_t>(Inputs));
}

TEST_F(MediaWriterTest, AFailureOrACancelLeavesNothingBehind) {
    // The run function gets a writer whose session has started and leaves it in the expected end
    // state. A null reason means that no error message is expected.
    struct Case {
        const char* name;
        std::function<void(MediaWriter&, MediaWriterInput&)> run;
        MediaWriter::Status status;
        const char* reason;
    } cases[] = {
        {"samples out of order",
         [](MediaWriter& writer, MediaWriterInput& input) {
             // The second cue starts at 0.5, before the first one at 1, so its append is refused.
             // Finishing afterwards still calls the handler and must not turn the failure into a
             // success.
             EXPECT_TRUE(input.append(zovatest::media::textSampleBuffer(1, 2, "b")));
             EXPECT_FALSE(input.append(zovatest::media::textSampleBuffer(0.5, 1, "a")));
             finish(writer.shared_from_this());
         },
         MediaWriter::Status::Failed, "decode order"},
        {"a sample without a time",
         [](MediaWriter&, MediaWriterInput& input) {
             // The bad sample alone fails the writer. finishWriting is never called here, so the
             // clean-up has to happen without it.
             auto sample = zovatest::media::textSampleBuffer(0, 1, "a");
             sample.presentationTime = platform::MediaTime::invalid();
             EXPECT_FALSE(input.append(sample));
         },
         MediaWriter::Status::Failed, "no usable time"},
        {"cancelled", [](MediaWriter& writer, MediaWriterInput& input) {
             EXPECT_TRUE(input.append(zovatest::media::textSampleBuffer(0, 1, "a")));
             writer.cancelWriting();
             // After a cancel an append is refused, and the status must stay Cancelled instead of
             // becoming Failed.
             EXPECT_FALSE(input.append(zovatest::media::textSampleBuffer(1, 2, "b")));
         },
         MediaWriter::Status::Cancelled, nullptr},
        {"a file put at the path meanwhile, never replaced",
         [](MediaWriter& writer, MediaWriterInput& input) {
             EXPECT_TRUE(input.append(zovatest::media::textSampleBuffer(0, 1, "a")));
             // The path was free when the writer was made and started, so the clash shows only
             // when the finished movie is put in place. That step has to fail and leave the other
             // file's content as it was.
             std::ofstream(writer.path()) << "mine";
             finish(writer.shared_from_this());
             std::ifstream back(writer.path());
             EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "mine");
             // Removes the test's own file, so that the check for an empty folder sees only what
             // the writer left.
             std::filesystem::remove(writer.path());
         },
         MediaWriter::Status::Failed, "File exists"},
    };
    for (const auto& c : cases) {
        // Each case uses the same name again. That works only if the case before left no file
        // there, since a writer is refused for an existing path.
        auto writer = writerAt("movie.mp4");
        auto input = MediaWriterInput::make("sbtl");
        writer->addInput(input);
        ASSERT_TRUE(writer->startWriting()) << c.name;
        writer->startSession(platform::MediaTime::zero());
        c.run(*writer, *input);
        EXPECT_EQ(writer->status(), c.status) << c.name;
        if (c.reason) {
            ASSERT_TRUE(writer->error()) << c.name;
            EXPECT_NE(writer->error()->localizedDescription().find(c.reason), std::string::npos)
                << c.name << ": " << writer->error()->localizedDescription();
        }
        EXPECT_TRUE(filesInFolder().empty()) << c.name;
    }
}

TEST_F(MediaWriterTest, MetadataItCannotWriteFailsTheStart) {
    // onMovie chooses whether the item is set on the writer or on its input. Setting it reports
    // nothing, and the refusal comes from startWriting.
    struct Case {
        const char* name;
        MetadataItem item;
        bool onMovie;
    } cases[] = {
        {"another key space on the movie", {"mdta", "com.example.title", "x"}, true},
        {"a long key on a track", MetadataItem::userData("title", "x"), false},
    };
    for (const auto& c : cases) {
        auto writer = writerAt("movie.mp4");
        auto input = MediaWriterInput::make("sbtl");
        writer->addInput(input);
        if (c.onMovie) writer->setMetadata({c.item});
        else input->setMetadata({c.item});
        EXPECT_FALSE(writer->startWriting()) << c.name;
        EXPECT_EQ(writer->status(), MediaWriter::Status::Failed) << c.name;
        ASSERT_TRUE(writer->error()) << c.name;
        EXPECT_NE(writer->error()->localizedDescription().find("metadata"), std::string::npos) << c.name;
        // The start fails before any sample, and even then no partly written file may remain.
        EXPECT_TRUE(filesInFolder().empty()) << c.name;
    }
}

TEST_F(MediaWriterTest, WithoutNetworkOptimisationTheMovieBoxFollowsTheMedia) {
    auto writer = writerAt("movie.mp4");
    auto input = MediaWriterInput::make("sbtl");
    writer->addInput(input);
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(platform::MediaTime::zero());
    // Starts half a second into the session, so the track opens with a gap that has to be kept.
    ASSERT_TRUE(input->append(zovatest::media::textSampleBuffer(0.5, 1, "late start")));
    finish(writer);
    ASSERT_EQ(writer->status(), MediaWriter::Status::Completed);
    auto bytes = zovatest::media::fileBytes(pathIn("movie.mp4"));
    auto boxes = platform::IsoBox::parseAll(bytes.data(), bytes.size());
    ASSERT_TRUE(boxes);
    std::vector<std::string> types;
    for (const auto& box : *boxes) types.push_back(box.type);
    // The top-level boxes in file order. The movie box comes last here because the writer was not
    // asked to optimise for network use.
    EXPECT_EQ(types, (std::vector<std::string>{"ftyp", "mdat", "moov"}));
    auto reader = MediaReader::make(pathIn("movie.mp4"));
    ASSERT_TRUE(reader);
    auto output = platform::MediaReaderTrackOutput::make(reader->tracks().front());
    reader->addOutput(output);
    ASSERT_TRUE(reader->startReading());
    std::vector<std::pair<double, std::vector<std::uint8_t>>> samples;
    while (auto sample = output->copyNextSampleBuffer()) samples.emplace_back(sample->presentationTime.seconds(), sample->data);
    // The time before the first cue is an empty sample: the cue keeps its time.
    ASSERT_EQ(samples.size(), 2u);
    // The filler covers 0 to 0.5 and holds an empty text. Without it the cue would move to the
    // start of the track.
    EXPECT_EQ(samples[0].second, zovatest::media::textSample(""));
    EXPECT_DOUBLE_EQ(samples[1].first, 0.5);
    EXPECT_EQ(samples[1].second, zovatest::media::textSample("late start"));
}

TEST_F(MediaWriterTest, LanguageCodesAreWrittenAsTheirThreeLetterForm) {
    // Readers of subtitle text name languages in two letters; the media header holds three.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"deu", "deu"}, {"de", "deu"}, {"pt", "por"}, {"ger", "deu"}, {"fre", "fra"}, {"tlh", "tlh"}, {"und", std::nullopt},
    };
    // One track per row, added in row order, so the index of a track read back is also the index
    // of its row. "ger" and "fre" are the older bibliographic codes and come back as "deu" and
    // "fra", "tlh" passes unchanged, and "und", which means undetermined, reads back as no
    // language.
    auto writer = writerAt("movie.mp4");
    std::vector<std::shared_ptr<MediaWriterInput>> inputs;
    for (const auto& c : cases) {
        inputs.push_back(MediaWriterInput::make("sbtl"));
        inputs.back()->setLanguageCode(c.first);
        writer->addInput(inputs.back());
    }
    ASSERT_TRUE(writer->startWriting());
    writer->startSession(platform::MediaTime::zero());
    for (const auto& input : inputs) ASSERT_TRUE(input->append(zovatest::media::textSampleBuffer(0, 1, "cue")));
    finish(writer);
    ASSERT_EQ(writer->status(), MediaWriter::Status::Completed);
    auto reader = MediaReader::make(pathIn("movie.mp4"));
    ASSERT_TRUE(reader);
    // Has to be fatal, because the loop below indexes the tracks by row.
    ASSERT_EQ(reader->tracks().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(reader->tracks()[i].languageCode, cases[i].second) << cases[i].first;
}

}  // namespace
