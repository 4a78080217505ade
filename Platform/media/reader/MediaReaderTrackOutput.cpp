/*
 * Hands out one track's packets as samples, reading from the demuxer shared with the reader's
 * other outputs until that one lets this output go. From then on the output opens the file itself,
 * skips as many of its track's packets as it has already delivered and reads on alone. start must
 * come before the first read. The end, a failure or close drops the demuxers, after which reads
 * return nothing; lock_ covers start, close and each read.
 */
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/LibavSharedDemuxer.hpp"
#include "Platform/media/internal/LibavTime.hpp"
#include "Platform/media/internal/MediaReaderState.hpp"

namespace platform {

namespace media_detail {

// A demuxer of one file that keeps only one track's packets.
struct LibavTrackDemuxer {
    // Null while packets come from the shared demuxer; copyNextSampleBuffer chooses its route by
    // this.
    AVFormatContext* input = nullptr;
    AVPacket* packet = nullptr;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    ~LibavTrackDemuxer() {
        av_packet_free(&packet);
        if (input) avformat_close_input(&input);
    }
};

}  // namespace media_detail

std::shared_ptr<MediaReaderTrackOutput> MediaReaderTrackOutput::make(const MediaReaderTrack& track) {
    return std::make_shared<MediaReaderTrackOutput>(track);
}

MediaReaderTrackOutput::MediaReaderTrackOutput(const MediaReaderTrack& track) : track_(track) {}

// Defaulted here, where LibavTrackDemuxer is a complete type, because the unique_ptr member has to
// delete one.
MediaReaderTrackOutput::~MediaReaderTrackOutput() = default;

void MediaReaderTrackOutput::start(std::string path, std::shared_ptr<media_detail::MediaReaderState> state,
                                   std::shared_ptr<media_detail::LibavSharedDemuxer> shared) {
    std::lock_guard guard(lock_);
    path_ = std::move(path);
    state_ = std::move(state);
    shared_ = std::move(shared);
    demuxer_ = std::make_unique<media_detail::LibavTrackDemuxer>();
    demuxer_->packet = av_packet_alloc();
}

// Needs lock_ held and no input open yet. On false the caller fails the read, which also drops
// whatever was opened here.
bool MediaReaderTrackOutput::openOwnDemuxer() {
    auto& own = *demuxer_;
    if (avformat_open_input(&own.input, path_.c_str(), nullptr, nullptr) < 0) return false;
    for (unsigned i = 0; i < own.input->nb_streams; ++i) {
        AVStream* stream = own.input->streams[i];
        // For MP4 files libavformat uses the track ID as the stream's id, so the track is found
        // whatever its index.
        if (stream->id == track_.trackID) {
            own.streamIndex = static_cast<int>(i);
            own.timeBase = stream->time_base;
        } else {
            stream->discard = AVDISCARD_ALL;
        }
    }
    if (own.streamIndex < 0) return false;
    // With 120 samples delivered, 120 packets of this track are read and dropped, and the next
    // read gives the 121st. Running out of packets before that is a failure.
    for (std::uint64_t skipped = 0; skipped < delivered_;) {
        if (av_read_frame(own.input, own.packet) < 0) return false;
        if (own.packet->stream_index == own.streamIndex) ++skipped;
        av_packet_unref(own.packet);
    }
    return true;
}

void MediaReaderTrackOutput::close() {
    std::lock_guard guard(lock_);
    demuxer_.reset();
    shared_.reset();
}

std::optional<SampleBuffer> MediaReaderTrackOutput::copyNextSampleBuffer() {
    std::lock_guard guard(lock_);
    if (!demuxer_ || !demuxer_->packet || !state_ || !state_->isReading()) return std::nullopt;
    auto ended = [this] {
        demuxer_.reset();
        shared_.reset();
        state_->outputEnded();
        return std::nullopt;
    };
    auto failed = [this] {
        demuxer_.reset();
        shared_.reset();
        state_->fail(MediaError::make(MediaError::Decode, "Cannot read track " + std::to_string(track_.trackID)));
        return std::nullopt;
    };
    AVPacket* packet = demuxer_->packet;
    AVRational base = demuxer_->timeBase;
    if (!demuxer_->input) {
        switch (shared_->next(track_.trackID, packet, &base)) {
        case media_detail::LibavSharedDemuxer::Read::Packet: break;
        case media_detail::LibavSharedDemuxer::Read::End: return ended();
        case media_detail::LibavSharedDemuxer::Read::Failed: return failed();
        // Not an end: the output opens its own input and the branch below reads the sample in this
        // same call.
        case media_detail::LibavSharedDemuxer::Read::LetGo:
            shared_.reset();
            if (!openOwnDemuxer()) return failed();
            break;
        }
    }
    if (demuxer_->input) {
        base = demuxer_->timeBase;
        for (;;) {
            int read = av_read_frame(demuxer_->input, packet);
            if (read == AVERROR_EOF) return ended();
            if (read < 0) return failed();
            if (packet->stream_index == demuxer_->streamIndex) {
                if (packet->flags & AV_PKT_FLAG_CORRUPT) {
                    av_packet_unref(packet);
                    return failed();
                }
                break;
            }
            av_packet_unref(packet);
        }
    }
    SampleBuffer sample;
    std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    sample.presentationTime = media_detail::timeFromTicks(pts, base);
    sample.duration = media_detail::timeFromTicks(packet->duration, base);
    // With pts 3003 and dts 1001 both times are kept. With equal values, or a missing pts replaced
    // by dts, decodeTime stays unset and decodeTimeOrPresentation falls back to the presentation
    // time.
    if (packet->dts != AV_NOPTS_VALUE && packet->dts != pts) sample.decodeTime = media_detail::timeFromTicks(packet->dts, base);
    sample.isSync = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    // The bytes are copied before the unref below, which may free them.
    sample.data.assign(packet->data, packet->data + packet->size);
    if (!track_.formatDescriptions.empty()) sample.formatDescription = track_.formatDescriptions.front();
    av_packet_unref(packet);
    // Counts samples from either route, since openOwnDemuxer skips by this number.
    ++delivered_;
    return sample;
}

}  // namespace platform
