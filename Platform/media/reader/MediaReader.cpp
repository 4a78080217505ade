/*
 * Opens an ISO media file and hands its samples to track outputs. The file is examined twice: the
 * ISO parser supplies the tracks and their sample entries, libav supplies the stream parameters,
 * and the two are joined by track ID. Outputs are added while the status is Unknown; starting then
 * tells the shared demuxer which tracks to keep and gives each output the path, the common state
 * and that demuxer. Status and error live in the common state under its lock.
 */
#include "Platform/media/reader/MediaReader.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/LibavSharedDemuxer.hpp"
#include "Platform/media/internal/LibavStreamParameters.hpp"
#include "Platform/media/internal/MediaReaderState.hpp"
#include "Platform/media/iso/IsoFile.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"

namespace platform {

namespace {

using ReaderStatus = media_detail::MediaReaderState::Status;

// Lets unique_ptr close the input on an early return. The call nulls only this local copy of the
// pointer.
struct ReaderInputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// A "tx3g" entry is parsed for its text settings; if that fails, the default description stands.
// Other entries get an empty font table.
std::shared_ptr<const FormatDescription> describeEntry(const IsoTrack& track, const IsoTrack::SampleEntry& entry) {
    FormatDescription description;
    if (entry.type == "tx3g") {
        if (auto text = FormatDescription::fromTextSampleEntry(entry.body.data(), entry.body.size())) description = std::move(*text);
    } else {
        description.fontTable.clear();
    }
    // Set after the parse, because the move above replaces the whole description.
    description.mediaType = track.handlerType;
    description.mediaSubType = entry.type;
    return std::make_shared<FormatDescription>(std::move(description));
}

}  // namespace

std::shared_ptr<MediaReader> MediaReader::make(const std::string& path, Error* error) {
    auto fail = [error](MediaError::Code code, const std::string& text) -> std::shared_ptr<MediaReader> {
        if (error) *error = MediaError::make(code, text);
        return nullptr;
    };
    struct stat info {};
    // Checked first, so that a missing file is reported as NotFound and not as an unreadable one.
    if (::stat(path.c_str(), &info) != 0) return fail(MediaError::NotFound, "No file at " + path);
    std::string why;
    auto movie = IsoFile::readMovie(path, &why);
    if (!movie) return fail(MediaError::Unsupported, "Not a readable ISO media file (" + why + "): " + path);

    // The demuxer's view of each track, for pass-through.
    std::map<int, std::shared_ptr<const media_detail::LibavStreamParameters>> parametersByTrack;
    AVFormatContext* raw = nullptr;
    // A failed open leaves no context behind, so ownership is taken only afterwards.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return fail(MediaError::Decode, "Cannot open " + path);
    std::unique_ptr<AVFormatContext, ReaderInputCloser> input(raw);
    // Some sample entries leave parameters to the bit stream (an MPEG-4 picture's size): the muxer needs them.
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return fail(MediaError::Decode, "Cannot read " + path);
    // For ISO files libav puts the track ID in the stream's id, which lets the parser's tracks
    // find their parameters below.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        parametersByTrack[input->streams[i]->id] =
            std::make_shared<media_detail::LibavStreamParameters>(input->streams[i]->codecpar, input->streams[i]->time_base);

    // Probed already: the outputs read on with this demuxer.
    auto demuxer = std::make_shared<media_detail::LibavSharedDemuxer>(input.release());

    std::vector<MediaReaderTrack> tracks;
    for (const auto& iso : movie->tracks()) {
        MediaReaderTrack track;
        track.trackID = static_cast<int>(iso.trackID);
        track.mediaType = iso.handlerType;
        track.enabled = iso.enabled();
        // "und" is the standard code for an undetermined language, so it is treated like no
        // language and the field stays unset.
        if (!iso.language.empty() && iso.language != "und") track.languageCode = iso.language;
        track.extendedLanguageTag = iso.extendedLanguageTag;
        track.metadata = iso.userData;
        track.alternateGroupID = iso.alternateGroup;
        for (const auto& [type, ids] : iso.references)
            for (auto id : ids) track.associations[type].push_back(static_cast<int>(id));
        auto parameters = parametersByTrack.find(track.trackID);
        for (const auto& entry : iso.sampleEntries) {
            auto description = describeEntry(iso, entry);
            // Only a track's first description receives libav's parameters, since a stream has one
            // set of them; further sample entries go without.
            if (track.formatDescriptions.empty() && parameters != parametersByTrack.end()) {
                // describeEntry returns a const description, so the parameters go into a copy.
                auto withParameters = std::make_shared<FormatDescription>(*description);
                withParameters->streamParameters = parameters->second;
                description = withParameters;
            }
            track.formatDescriptions.push_back(std::move(description));
        }
        tracks.push_back(std::move(track));
    }
    return std::make_shared<MediaReader>(path, std::move(tracks), movie->userData(), std::move(demuxer));
}

MediaReader::MediaReader(std::string path, std::vector<MediaReaderTrack> tracks, std::vector<MetadataItem> metadata,
                         std::shared_ptr<media_detail::LibavSharedDemuxer> demuxer)
    : path_(std::move(path)), tracks_(std::move(tracks)), metadata_(std::move(metadata)),
      state_(std::make_shared<media_detail::MediaReaderState>()), demuxer_(std::move(demuxer)) {}

MediaReader::~MediaReader() {
    // The outputs share the demuxer, so they are closed before it.
    for (const auto& output : outputs_) output->close();
    if (demuxer_) demuxer_->close();
}

std::vector<MediaReaderTrack> MediaReader::tracksWithMediaType(const std::string& mediaType) const {
    std::vector<MediaReaderTrack> found;
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(found), [&](const auto& t) { return t.mediaType == mediaType; });
    return found;
}

std::optional<MediaReaderTrack> MediaReader::trackWithID(int trackID) const {
    for (const auto& track : tracks_)
        if (track.trackID == trackID) return track;
    return std::nullopt;
}

// An output can be attached once, only before reading starts or is cancelled, and only for a track
// this file has.
bool MediaReader::canAddOutput(const std::shared_ptr<MediaReaderTrackOutput>& output) const {
    if (!output || output->attached_ || status() != Status::Unknown) return false;
    return trackWithID(output->track().trackID).has_value();
}

void MediaReader::addOutput(const std::shared_ptr<MediaReaderTrackOutput>& output) {
    // A refused output is ignored without a report; callers who need to know ask canAddOutput
    // first.
    if (!canAddOutput(output)) return;
    output->attached_ = true;
    outputs_.push_back(output);
}

bool MediaReader::startReading() {
    {
        std::lock_guard guard(state_->lock);
        // The status leaves Unknown under the lock, so a second call returns false and the reader
        // can be started only once.
        if (state_->status != ReaderStatus::Unknown) return false;
        state_->status = ReaderStatus::Reading;
        state_->outputsReading = static_cast<int>(outputs_.size());
        // With no outputs there is nothing to wait for: the reader completes at once and closes
        // its demuxer below.
        if (outputs_.empty()) state_->status = ReaderStatus::Completed;
    }
    if (outputs_.empty()) {
        if (demuxer_) demuxer_->close();
        return true;
    }
    std::vector<int> trackIDs;
    // Two outputs on the same track would put its ID in twice, which keep refuses, so the start
    // would fail.
    for (const auto& output : outputs_) trackIDs.push_back(output->track().trackID);
    // Has to come before the outputs start, because next answers Failed for a track that keep has
    // not registered.
    if (!demuxer_ || !demuxer_->keep(trackIDs, maximumBufferedBytes_)) {
        state_->fail(MediaError::make(MediaError::Decode, "Cannot read " + path_));
        if (demuxer_) demuxer_->close();
        return false;
    }
    for (const auto& output : outputs_) output->start(path_, state_, demuxer_);
    return true;
}

void MediaReader::cancelReading() {
    {
        std::lock_guard guard(state_->lock);
        // A reader that has completed, failed or been cancelled keeps that status, and nothing is
        // closed again.
        if (state_->status != ReaderStatus::Reading && state_->status != ReaderStatus::Unknown) return;
        // Set before the closing, so status() already says Cancelled while the outputs shut down.
        // The lock is released before they are called.
        state_->status = ReaderStatus::Cancelled;
    }
    for (const auto& output : outputs_) output->close();
    if (demuxer_) demuxer_->close();
}

MediaReader::Status MediaReader::status() const {
    std::lock_guard guard(state_->lock);
    // The cast goes by number, so the two enumerations must keep matching values.
    return static_cast<Status>(state_->status);
}

std::optional<Error> MediaReader::error() const {
    // The error is copied out while the lock is held.
    std::lock_guard guard(state_->lock);
    return state_->error;
}

}  // namespace platform
