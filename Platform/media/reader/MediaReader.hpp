#pragma once
// Reads an MP4 (ISO) file: its tracks as our box code finds them in the movie box (IDs, types,
// enabled, languages with 'elng' tags, user-data metadata and tagged characteristics, format
// descriptions, alternate groups, associations from 'tref'), and their samples through pass-through
// outputs over libavformat's demuxer. Outputs are added before reading starts; cancelReading
// stops every output. The status and error may be read on any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/reader/MediaReaderTrack.hpp"
#include "Platform/media/samples/MetadataItem.hpp"

namespace platform {

namespace media_detail {
struct MediaReaderState;
class LibavSharedDemuxer;
}
class MediaReaderTrackOutput;

class MediaReader {
public:
    enum class Status { Unknown, Reading, Completed, Failed, Cancelled };

    // Nothing and an error (domain "platform.media": not found, unsupported for a file that is
    // no ISO media file or whose boxes are damaged).
    [[nodiscard]] static std::shared_ptr<MediaReader> make(const std::string& path, Error* error = nullptr);
    ~MediaReader();
    std::string className() const { return "MediaReader"; }

    const std::string& path() const { return path_; }
    const std::vector<MediaReaderTrack>& tracks() const { return tracks_; }
    std::vector<MediaReaderTrack> tracksWithMediaType(const std::string& mediaType) const;
    std::optional<MediaReaderTrack> trackWithID(int trackID) const;
    // The movie's own user data.
    const std::vector<MetadataItem>& metadata() const { return metadata_; }

    // An output of one of this reader's tracks, added once, before reading starts.
    bool canAddOutput(const std::shared_ptr<MediaReaderTrackOutput>& output) const;
    void addOutput(const std::shared_ptr<MediaReaderTrackOutput>& output);
    const std::vector<std::shared_ptr<MediaReaderTrackOutput>>& outputs() const { return outputs_; }

    // The outputs share one demuxer: the samples one output passes of the others wait for them, up
    // to this many bytes in all (64 MiB unless set before reading starts); past it the output
    // furthest behind reads the file on its own from where it was.
    void setMaximumBufferedBytes(std::size_t bytes) { maximumBufferedBytes_ = bytes; }

    // False (status failed, with the error) when the file cannot be opened.
    bool startReading();
    void cancelReading();
    Status status() const;
    std::optional<Error> error() const;

    MediaReader(std::string path, std::vector<MediaReaderTrack> tracks, std::vector<MetadataItem> metadata,
                std::shared_ptr<media_detail::LibavSharedDemuxer> demuxer);

private:
    std::string path_;
    std::vector<MediaReaderTrack> tracks_;
    std::vector<MetadataItem> metadata_;
    std::vector<std::shared_ptr<MediaReaderTrackOutput>> outputs_;
    std::shared_ptr<media_detail::MediaReaderState> state_;
    std::shared_ptr<media_detail::LibavSharedDemuxer> demuxer_;
    std::size_t maximumBufferedBytes_ = 64u << 20;
};

}  // namespace platform
