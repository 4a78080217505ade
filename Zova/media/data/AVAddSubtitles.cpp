/*
 * Copies the tracks of a media file into a new MP4 and adds a subtitle track for each usable
 * reader. writeSubtitles prepares the inputs, their alternate groups and associations, and only
 * then starts the writer and the reader. One pump per input moves samples on its own serial queue;
 * the pumps share an AddSubtitlesCopy, whose dispatch group empties once they have all left. The
 * calling thread waits for that, then for the writer to finish the file, and gives up on either
 * wait when it stalls.
 */
#include "Zova/media/data/AVAddSubtitles.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/reader/MediaReader.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"
#include "Platform/media/writer/MediaWriter.hpp"
#include "Platform/media/writer/MediaWriterInput.hpp"
#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/media/data/SubtitlesTextReader.hpp"

namespace zova {

namespace {

constexpr const char* AddSubtitlesLog = "media";

using platform::MediaReader;
using platform::MediaReaderTrack;
using platform::MediaReaderTrackOutput;
using platform::MediaWriter;
using platform::MediaWriterInput;

// Only "~" alone or a leading "~/" is expanded; "~other/x" stays as it is. With HOME set to
// /home/u, "~/a.mp4" gives "/home/u/a.mp4"; without HOME just the tilde goes, leaving "/a.mp4".
std::string addSubtitlesExpanded(const std::string& path) {
    if (path != "~" && path.rfind("~/", 0) != 0) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + path.substr(1);
}

// Decides which alternate group of the source can take the new subtitle tracks.
bool addSubtitlesIsLegible(const MediaReaderTrack& track) {
    return track.mediaType == "sbtl" || track.mediaType == "text" || track.mediaType == "clcp" || track.mediaType == "subt";
}

// A header line that names nothing leaves the track undetermined.
std::optional<std::string> addSubtitlesPresent(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// One writer input and where its samples come from: a source track's output or a reader.
struct AddSubtitlesPump {
    std::shared_ptr<MediaWriterInput> input;
    // One of output and subtitles is set, never both; the pump reads from output when it is there.
    std::shared_ptr<MediaReaderTrackOutput> output;
    std::shared_ptr<SubtitlesTextReader> subtitles;
    std::atomic<bool> left{false};
};

// What the pumps share. A pump leaves the group exactly once: when its source runs dry, or on
// its behalf when the copy is given up (a writer that failed or was cancelled calls no block
// again, so its pumps would never leave by themselves).
struct AddSubtitlesCopy {
    std::shared_ptr<platform::DispatchGroup> group = platform::DispatchGroup::create();
    std::vector<std::shared_ptr<AddSubtitlesPump>> pumps;
    std::atomic<int> running{0};
    // Samples appended by all pumps together. The waiting thread watches it to tell a slow copy
    // from a stalled one.
    std::atomic<std::uint64_t> appended{0};

    void leave(AddSubtitlesPump& pump) {
        // exchange returns the old value, so when a pump and a giveUp() on another thread both
        // leave for it, only one reaches the group.
        if (!pump.left.exchange(true)) group->leave();
    }
    // Can run on any pump's queue or the waiting thread, because the pumps vector no longer
    // changes once the pumps are started.
    void giveUp() {
        for (const auto& pump : pumps) leave(*pump);
    }
};

// Until the group empties or `done` holds; false once `stalled` says so. The main queue keeps
// running when this is the main thread: the writer's completions arrive there.
bool addSubtitlesWait(const std::shared_ptr<platform::DispatchGroup>& group, const std::function<bool()>& done,
                      const std::function<bool(double idleSeconds)>& stalled, const std::function<std::uint64_t()>& progress) {
    using Clock = std::chrono::steady_clock;
    // A zero timeout polls the group without blocking.
    auto finished = [&] { return group->wait(0.0) || (done && done()); };
    auto lastProgress = progress ? progress() : 0;
    // Idle time runs from the last change of progress. Without a progress function it never starts
    // over, so stalled is given the whole time waited.
    auto since = Clock::now();
    for (;;) {
        // Waiting in slices of 0.1 seconds lets the stall check below run between them.
        bool over = platform::isMainThread() ? platform::RunLoop::main().runUntil(finished, 0.1)
                                             : (group->wait(0.1) || (done && done()));
        if (over) return true;
        auto now = progress ? progress() : 0;
        if (now != lastProgress) {
            lastProgress = now;
            since = Clock::now();
        }
        // If the count last changed 3 seconds ago, stalled gets about 3, however long the copy has
        // been running.
        if (stalled(std::chrono::duration<double>(Clock::now() - since).count())) return false;
    }
}

// Runs on the pump's own queue when its input wants data, and feeds it until the input is full,
// the source ends or the copy fails. Leaving the loop because the input is full is not an end: the
// pump stays in the group and the block is called again later.
void addSubtitlesRunPump(const std::shared_ptr<AddSubtitlesCopy>& copy, const std::shared_ptr<AddSubtitlesPump>& pump,
                         const std::shared_ptr<MediaReader>& reader, const std::shared_ptr<MediaWriter>& writer) {
    while (pump->input->isReadyForMoreMediaData()) {
        auto sample = pump->output ? pump->output->copyNextSampleBuffer() : pump->subtitles->copyNextSampleBuffer();
        if (!sample) {
            // No sample means the end of the source or, for a source track, possibly a failed
            // reader; the reader's status tells them apart.
            pump->input->markAsFinished();
            if (pump->output && reader->status() == MediaReader::Status::Failed) {
                platform::Log::error(AddSubtitlesLog, "the reader failed: " +
                                                          (reader->error() ? reader->error()->localizedDescription() : std::string()));
                // A track cut short is no copy: the file goes.
                writer->cancelWriting();
                copy->giveUp();
                return;
            }
            if (copy->running.fetch_sub(1) <= 0 && pump->output) platform::Log::error(AddSubtitlesLog, "Subtitle write error");
            // Comes after markAsFinished, because the waiting thread may go on to finishWriting as
            // soon as the last pump has left.
            copy->leave(*pump);
            return;
        }
        if (!pump->input->append(std::move(*sample))) {
            // The writer failed (its error says why) or was stopped: no block is called again.
            copy->giveUp();
            return;
        }
        ++copy->appended;
    }
}

}  // namespace

// The percentages mark stages of writeSubtitles, not samples copied: nothing is posted between 50
// and 100 while the pumps run.
void AVAddSubtitles::updateProgress(float percent) {
    platform::NotificationCenter::defaultCenter().post(ProgressNotification, nullptr,
                                                       platform::Dictionary{{ProgressKey, static_cast<double>(percent)}});
}

// Blocks the calling thread until the file is complete or given up. Tracks and subtitle readers
// that cannot be carried over are logged and skipped; they do not make the call fail.
bool AVAddSubtitles::writeSubtitles(const std::string& inputPath, const std::string& outputPath,
                                    const std::vector<std::shared_ptr<SubtitlesTextReader>>& subtitleReaders) {
    updateProgress(0);
    platform::Error failure;
    auto reader = MediaReader::make(addSubtitlesExpanded(inputPath), &failure);
    if (!reader) {
        platform::Log::error(AddSubtitlesLog, "error creating asset reader. exiting: " + failure.localizedDescription());
        return false;
    }
    const std::string destination = addSubtitlesExpanded(outputPath);
    auto writer = MediaWriter::make(destination, MediaWriter::FileTypeMP4, &failure);
    if (!writer) {
        platform::Log::error(AddSubtitlesLog, "error creating asset writer. exiting: " + failure.localizedDescription());
        return false;
    }
    writer->setMetadata(reader->metadata());
    writer->setShouldOptimizeForNetworkUse(true);

    auto copy = std::make_shared<AddSubtitlesCopy>();
    // Source track ID to writer input. A skipped track has no entry, and the group and association
    // steps below pass over it.
    std::map<int, std::shared_ptr<MediaWriterInput>> inputOfTrack;
    for (const auto& track : reader->tracks()) {
        if (track.formatDescriptions.empty()) {
            platform::Log::info(AddSubtitlesLog, "skipping track on the assumption that there is no media data to carry over");
            continue;
        }
        // front() is valid because tracks without a format description were skipped above.
        auto input = MediaWriterInput::make(track.mediaType, track.formatDescriptions.front());
        input->setLanguageCode(track.languageCode);
        input->setExtendedLanguageTag(track.extendedLanguageTag);
        input->setMetadata(track.metadata);
        if (!writer->canAddInput(input)) {
            platform::Log::info(AddSubtitlesLog, "skipping input because it cannot be added to the asset writer");
            continue;
        }
        writer->addInput(input);
        // Only tracks that are copied get an output: one nobody reads would hold the others' samples.
        auto output = MediaReaderTrackOutput::make(track);
        reader->addOutput(output);
        auto pump = std::make_shared<AddSubtitlesPump>();
        pump->input = input;
        pump->output = output;
        copy->pumps.push_back(pump);
        inputOfTrack[track.trackID] = input;
    }
    updateProgress(10);

    std::vector<std::shared_ptr<MediaWriterInput>> subtitleInputs;
    for (const auto& subtitles : subtitleReaders) {
        // A null reader is treated like one without a format.
        auto format = subtitles ? subtitles->copyFormatDescription() : nullptr;
        if (!format) {
            platform::Log::info(AddSubtitlesLog, "skipping subtitles reader on the assumption that there is no media data to carry over");
            continue;
        }
        auto input = MediaWriterInput::make("sbtl", format);
        input->setLanguageCode(addSubtitlesPresent(subtitles->languageCode()));
        input->setExtendedLanguageTag(addSubtitlesPresent(subtitles->extendedLanguageTag()));
        input->setMetadata(subtitles->metadata());
        if (!writer->canAddInput(input)) {
            platform::Log::info(AddSubtitlesLog, "skipping subtitles input because it cannot be added to the asset writer");
            continue;
        }
        writer->addInput(input);
        auto pump = std::make_shared<AddSubtitlesPump>();
        pump->input = input;
        pump->subtitles = subtitles;
        copy->pumps.push_back(pump);
        subtitleInputs.push_back(input);
    }
    updateProgress(20);

    // The source's groups in the order their first track comes.
    std::vector<int> groupIDs;
    // A track with group ID 0 belongs to no group. Tracks with the IDs 2, 0, 1, 2 give the groups
    // 2, 1.
    for (const auto& track : reader->tracks())
        if (track.alternateGroupID != 0 && std::find(groupIDs.begin(), groupIDs.end(), track.alternateGroupID) == groupIDs.end())
            groupIDs.push_back(track.alternateGroupID);
    bool subtitlesPlaced = false;
    auto addGroup = [&](const platform::MediaWriterInputGroup& group) {
        if (writer->canAddInputGroup(group)) writer->addInputGroup(group);
        else platform::Log::info(AddSubtitlesLog, "cannot add asset writer group");
    };
    for (int groupID : groupIDs) {
        platform::MediaWriterInputGroup group;
        // The new subtitles join the first group in which nothing else follows the legible tracks.
        // The types "soun", "sbtl", "text" qualify; "sbtl", "soun" do not, nor does "soun" alone.
        // Skipped tracks count here too, since the type is judged before the input is looked up.
        bool sawLegible = false, allLegibleAfter = true;
        for (const auto& track : reader->tracks()) {
            if (track.alternateGroupID != groupID) continue;
            if (addSubtitlesIsLegible(track)) sawLegible = true;
            else if (sawLegible) allLegibleAfter = false;
            auto found = inputOfTrack.find(track.trackID);
            if (found == inputOfTrack.end()) continue;
            group.inputs.push_back(found->second);
            // The first enabled track that was copied becomes the default; with none enabled the
            // group has no default. New subtitles are added after this loop and so never become
            // it.
            if (!group.defaultInput && track.enabled) group.defaultInput = found->second;
        }
        if (sawLegible && allLegibleAfter && !subtitlesPlaced) {
            group.inputs.insert(group.inputs.end(), subtitleInputs.begin(), subtitleInputs.end());
            subtitlesPlaced = true;
        }
        if (!group.inputs.empty()) addGroup(group);
    }
    updateProgress(30);
    // No source group qualified, so the subtitles form a group of their own without a default.
    if (!subtitlesPlaced && !subtitleInputs.empty()) addGroup({subtitleInputs, nullptr});

    std::map<int, std::map<std::string, std::vector<int>>> associations;
    for (const auto& track : reader->tracks())
        for (const auto& [type, ids] : track.associations)
            if (!ids.empty()) associations[track.trackID][type] = ids;
    // Runs after all inputs exist, so a track can refer to one that comes later in the file. An
    // association is carried over only when both tracks were copied and the input accepts it.
    for (const auto& [trackID, byType] : associations) {
        auto from = inputOfTrack.find(trackID);
        if (from == inputOfTrack.end()) continue;
        for (const auto& [type, ids] : byType)
            for (int id : ids)
                if (auto to = inputOfTrack.find(id); to != inputOfTrack.end() && from->second->canAddTrackAssociation(to->second, type))
                    from->second->addTrackAssociation(to->second, type);
    }
    updateProgress(40);

    if (!writer->startWriting()) {
        platform::Log::error(AddSubtitlesLog, "asset writer failed to start writing: " +
                                                  (writer->error() ? writer->error()->localizedDescription() : std::string()));
        return false;
    }
    writer->startSession(platform::MediaTime::zero());
    if (!reader->startReading()) {
        // Nothing could be copied: stopping here leaves no file.
        platform::Log::error(AddSubtitlesLog, "the reader failed: " +
                                                  (reader->error() ? reader->error()->localizedDescription() : std::string()));
        writer->cancelWriting();
        return false;
    }

    // The count and the group entries are complete before the first pump starts. Otherwise a short
    // track could leave while others had not yet entered, and the group would look empty too
    // early.
    copy->running = static_cast<int>(copy->pumps.size());
    for (std::size_t i = 0; i < copy->pumps.size(); ++i) copy->group->enter();
    for (const auto& pump : copy->pumps) {
        // A serial queue per pump keeps its block from overlapping itself, while a full input does
        // not hold up the other tracks.
        auto queue = platform::DispatchQueue::serial("request media data");
        // The captured shared pointers keep the copy, reader and writer alive for a block that
        // still runs after the wait has given up.
        pump->input->requestMediaDataWhenReady(queue, [copy, pump, reader, writer] { addSubtitlesRunPump(copy, pump, reader, writer); });
    }
    updateProgress(50);
    // The limit applies to the time without a new sample, not to the length of the copy.
    bool copied = addSubtitlesWait(
        copy->group, nullptr, [](double idle) { return idle > StalledCopySeconds; }, [&copy] { return copy->appended.load(); });
    if (!copied) {
        platform::Log::error(AddSubtitlesLog, "the copy stalled: giving up");
        writer->cancelWriting();
        // This thread no longer waits, but the group still needs a leave for each enter, and a
        // cancelled writer calls no pump again.
        copy->giveUp();
    }
    reader->cancelReading();

    auto finishing = platform::DispatchGroup::create();
    finishing->enter();
    // The group is captured by value, so a completion that arrives after the wait was given up
    // still has something to leave.
    writer->finishWriting([finishing] { finishing->leave(); });
    auto settled = [&writer] {
        auto status = writer->status();
        return status == MediaWriter::Status::Completed || status == MediaWriter::Status::Failed ||
               status == MediaWriter::Status::Cancelled;
    };
    // A settled status ends the wait even if the completion has not come. With no progress
    // function, StalledCopySeconds limits the whole finishing step.
    bool finished = addSubtitlesWait(finishing, settled, [](double idle) { return idle > StalledCopySeconds; }, nullptr);
    switch (writer->status()) {
    case MediaWriter::Status::Completed:
        platform::Log::info(AddSubtitlesLog, "writing success to " + platform::URL::fileURL(destination).absoluteString());
        break;
    case MediaWriter::Status::Failed:
        platform::Log::error(AddSubtitlesLog, "writer failed with error: " +
                                                  (writer->error() ? writer->error()->localizedDescription() : std::string()));
        break;
    // Reached when the writer was cancelled, or when it has still not settled after the wait gave
    // up; finished picks the matching message.
    default:
        platform::Log::error(AddSubtitlesLog, finished ? "writer stopped before the file was complete"
                                                       : "writer did not finish: giving up");
        writer->cancelWriting();
        break;
    }
    updateProgress(100);
    // Pumps return no result of their own: a reader failure cancels the writer, so it shows up
    // here through the writer's status.
    return writer->status() == MediaWriter::Status::Completed;
}

}  // namespace zova
