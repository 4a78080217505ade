#pragma once
// A pass-through output of one track of a media reader: its samples as the file stores them, in
// decode order, with the track's format description. Outputs of one reader share one demuxer
// (what one passes of another's waits for it, bounded: see MediaReader) and may be read on
// different threads at once.

#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/media/reader/MediaReaderTrack.hpp"
#include "Platform/media/samples/SampleBuffer.hpp"

namespace platform {

namespace media_detail {
struct MediaReaderState;
struct LibavTrackDemuxer;
class LibavSharedDemuxer;
}  // namespace media_detail

class MediaReaderTrackOutput {
public:
    [[nodiscard]] static std::shared_ptr<MediaReaderTrackOutput> make(const MediaReaderTrack& track);
    ~MediaReaderTrackOutput();
    std::string className() const { return "MediaReaderTrackOutput"; }

    const MediaReaderTrack& track() const { return track_; }
    // The next sample; nothing at the end, after a failure (the reader's status and error say
    // which) or once reading was cancelled.
    std::optional<SampleBuffer> copyNextSampleBuffer();

    explicit MediaReaderTrackOutput(const MediaReaderTrack& track);

private:
    friend class MediaReader;
    void start(std::string path, std::shared_ptr<media_detail::MediaReaderState> state,
               std::shared_ptr<media_detail::LibavSharedDemuxer> shared);
    // A demuxer of this track's own, past the samples already handed out.
    bool openOwnDemuxer();
    void close();

    MediaReaderTrack track_;
    std::mutex lock_;
    std::string path_;
    std::shared_ptr<media_detail::MediaReaderState> state_;
    std::shared_ptr<media_detail::LibavSharedDemuxer> shared_;
    std::unique_ptr<media_detail::LibavTrackDemuxer> demuxer_;  // its own once let go of; its packet always
    std::uint64_t delivered_ = 0;
    bool attached_ = false;
};

}  // namespace platform
