#include "Platform/media/reader/MediaReaderTrackOutput.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/LibavTime.hpp"
#include "Platform/media/internal/MediaReaderState.hpp"

namespace platform {

namespace media_detail {

// A demuxer of one file that keeps only one track's packets.
struct LibavTrackDemuxer {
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

MediaReaderTrackOutput::~MediaReaderTrackOutput() = default;

bool MediaReaderTrackOutput::open(const std::string& path, std::shared_ptr<media_detail::MediaReaderState> state,
                                  Error* error) {
    std::lock_guard guard(lock_);
    state_ = std::move(state);
    auto demuxer = std::make_unique<media_detail::LibavTrackDemuxer>();
    if (avformat_open_input(&demuxer->input, path.c_str(), nullptr, nullptr) < 0) {
        if (error) *error = MediaError::make(MediaError::Decode, "Cannot open " + path);
        return false;
    }
    for (unsigned i = 0; i < demuxer->input->nb_streams; ++i) {
        AVStream* stream = demuxer->input->streams[i];
        if (stream->id == track_.trackID) {
            demuxer->streamIndex = static_cast<int>(i);
            demuxer->timeBase = stream->time_base;
        } else {
            stream->discard = AVDISCARD_ALL;
        }
    }
    demuxer->packet = av_packet_alloc();
    if (demuxer->streamIndex < 0 || !demuxer->packet) {
        if (error) *error = MediaError::make(MediaError::Decode, "No track " + std::to_string(track_.trackID) + " in " + path);
        return false;
    }
    demuxer_ = std::move(demuxer);
    return true;
}

void MediaReaderTrackOutput::close() {
    std::lock_guard guard(lock_);
    demuxer_.reset();
}

std::optional<SampleBuffer> MediaReaderTrackOutput::copyNextSampleBuffer() {
    std::lock_guard guard(lock_);
    if (!demuxer_ || !state_ || !state_->isReading()) return std::nullopt;
    AVPacket* packet = demuxer_->packet;
    for (;;) {
        int read = av_read_frame(demuxer_->input, packet);
        if (read == AVERROR_EOF) {
            demuxer_.reset();
            state_->outputEnded();
            return std::nullopt;
        }
        if (read < 0) {
            demuxer_.reset();
            state_->fail(MediaError::make(MediaError::Decode, "Cannot read track " + std::to_string(track_.trackID)));
            return std::nullopt;
        }
        if (packet->stream_index == demuxer_->streamIndex) break;
        av_packet_unref(packet);
    }
    SampleBuffer sample;
    AVRational base = demuxer_->timeBase;
    std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    sample.presentationTime = media_detail::timeFromTicks(pts, base);
    sample.duration = media_detail::timeFromTicks(packet->duration, base);
    if (packet->dts != AV_NOPTS_VALUE && packet->dts != pts) sample.decodeTime = media_detail::timeFromTicks(packet->dts, base);
    sample.isSync = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    sample.data.assign(packet->data, packet->data + packet->size);
    if (!track_.formatDescriptions.empty()) sample.formatDescription = track_.formatDescriptions.front();
    av_packet_unref(packet);
    return sample;
}

}  // namespace platform
