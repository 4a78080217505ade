#pragma once
// A pass-through output of one track of a media reader: its samples as the file stores them, in
// decode order, with the track's format description. Each output reads the file on its own, so
// outputs of one reader can be read on different threads at once (one thread per output).

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/media/reader/MediaReaderTrack.hpp"
#include "Platform/media/samples/SampleBuffer.hpp"

namespace platform {

namespace media_detail {
struct MediaReaderState;
struct LibavTrackDemuxer;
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
    bool open(const std::string& path, std::shared_ptr<media_detail::MediaReaderState> state, Error* error);
    void close();

    MediaReaderTrack track_;
    std::mutex lock_;
    std::shared_ptr<media_detail::MediaReaderState> state_;
    std::unique_ptr<media_detail::LibavTrackDemuxer> demuxer_;
    bool attached_ = false;
};

}  // namespace platform
