/*
 * Lets several tracks read from one open libav input, each at its own pace. A track asking for its
 * next packet first gets what is queued for it; otherwise the file is read forward and packets met
 * for other kept tracks are queued. When the queues together pass the byte limit, one track loses
 * its queue and is told to go on without this demuxer. The tracks to keep must be chosen before
 * the first read, and one lock guards all of this state.
 */
#include "Platform/media/internal/LibavSharedDemuxer.hpp"

namespace platform::media_detail {

LibavSharedDemuxer::~LibavSharedDemuxer() { close(); }

bool LibavSharedDemuxer::keep(const std::vector<int>& trackIDs, std::size_t limit) {
    std::lock_guard guard(lock_);
    limit_ = limit;
    if (!input_) return false;
    packet_ = av_packet_alloc();
    if (!packet_) return false;
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        AVStream* stream = input_->streams[i];
        bool kept = std::find(trackIDs.begin(), trackIDs.end(), stream->id) != trackIDs.end();
        // Streams nobody asked for are dropped inside libav, so they never fill the queues.
        stream->discard = kept ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        if (!kept) continue;
        tracks_[stream->id] = Track{static_cast<int>(i), stream->time_base, {}, 0, false};
        trackOfStream_[static_cast<int>(i)] = stream->id;
    }
    // Each ID must match its own stream: asking for {1, 1} leaves one entry for two IDs and
    // returns false.
    return tracks_.size() == trackIDs.size();
}

// The caller holds lock_. The track's bytes also leave the shared total.
void LibavSharedDemuxer::dropLocked(Track& track) {
    for (AVPacket* waiting : track.waiting) av_packet_free(&waiting);
    track.waiting.clear();
    buffered_ -= track.bytes;
    track.bytes = 0;
}

LibavSharedDemuxer::Read LibavSharedDemuxer::next(int trackID, AVPacket* packet, AVRational* timeBase) {
    std::lock_guard guard(lock_);
    auto found = tracks_.find(trackID);
    if (found == tracks_.end() || !input_) return Read::Failed;
    Track& track = found->second;
    if (track.letGo) return Read::LetGo;
    *timeBase = track.timeBase;
    // Queued packets come before the ended and failed checks, so a track still receives what was
    // read for it before the file ended or broke.
    if (!track.waiting.empty()) {
        AVPacket* waiting = track.waiting.front();
        track.waiting.pop_front();
        // The size is taken before the move, which resets the source packet.
        track.bytes -= static_cast<std::size_t>(waiting->size);
        buffered_ -= static_cast<std::size_t>(waiting->size);
        av_packet_move_ref(packet, waiting);
        spare_.push_back(waiting);
        return Read::Packet;
    }
    if (ended_) return Read::End;
    if (failed_) return Read::Failed;
    for (;;) {
        int read = av_read_frame(input_, packet_);
        if (read == AVERROR_EOF) {
            ended_ = true;
            return Read::End;
        }
        // A sample the file holds only part of (it was cut short) is damage, not a sample.
        if (read < 0 || (packet_->flags & AV_PKT_FLAG_CORRUPT)) {
            av_packet_unref(packet_);
            // Stays set, so the other tracks fail too once their queues are empty.
            failed_ = true;
            return Read::Failed;
        }
        auto owner = trackOfStream_.find(packet_->stream_index);
        if (owner == trackOfStream_.end()) {
            av_packet_unref(packet_);
            continue;
        }
        if (owner->second == trackID) {
            av_packet_move_ref(packet, packet_);
            return Read::Packet;
        }
        Track& other = tracks_[owner->second];
        if (other.letGo) {
            av_packet_unref(packet_);
            continue;
        }
        AVPacket* waiting = spare_.empty() ? av_packet_alloc() : spare_.back();
        if (!spare_.empty()) spare_.pop_back();
        if (!waiting) return Read::Failed;
        av_packet_move_ref(waiting, packet_);
        other.waiting.push_back(waiting);
        other.bytes += static_cast<std::size_t>(waiting->size);
        buffered_ += static_cast<std::size_t>(waiting->size);
        if (buffered_ > limit_) {
            // The track furthest behind goes its own way.
            Track* longest = &other;
            // The asking track is left out. With a limit of 10 and queues of 4 and 7 bytes, the
            // total of 11 lets the 7-byte track go.
            for (auto& [id, candidate] : tracks_)
                if (id != trackID && candidate.bytes > longest->bytes) longest = &candidate;
            dropLocked(*longest);
            longest->letGo = true;
            input_->streams[longest->streamIndex]->discard = AVDISCARD_ALL;
        }
    }
}

// Both libav calls null their pointers, so a second close finds nothing to free, and a later next
// returns Failed.
void LibavSharedDemuxer::close() {
    std::lock_guard guard(lock_);
    for (auto& [id, track] : tracks_) dropLocked(track);
    for (AVPacket* packet : spare_) av_packet_free(&packet);
    spare_.clear();
    av_packet_free(&packet_);
    if (input_) avformat_close_input(&input_);
}

}  // namespace platform::media_detail
