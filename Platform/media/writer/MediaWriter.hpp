#pragma once
// Writes an MP4 file (ISO brand) at a path ("~" is the home folder): inputs' samples are copied
// into it unchanged by libavformat's muxer, then our own box pass writes what the muxer cannot —
// alternate groups and enabled flags per input group, track associations ('tref'), extended
// language tags ('elng'), user-data metadata of the movie and the tracks — and, when optimised for
// network use, the movie box before the media data, chunk offsets moved. The file is the user's
// alone (0600); nothing is at the path until writing completed.
//
// Inputs are added, configured and grouped before startWriting; samples are accepted after
// startSession. Each input's block runs on its own serial queue while the input is ready: an
// input that got more than InterleavingWindowSeconds ahead of the slowest input not yet finished
// waits until it is the slowest itself, so the muxer's interleaving buffer stays small. One block
// runs at a time (side by side they would only contend for the muxer), taking turns in the order
// the inputs became ready. A block is called again once it appended and the input is still
// ready, or when the input becomes ready again. An input that got no samples adds no track (its
// associations go with it). finishWriting marks every input finished; its completion runs on the
// main queue.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/samples/MetadataItem.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/media/writer/MediaWriterInputGroup.hpp"

namespace platform {

namespace media_detail {
struct LibavMuxer;
}
class DispatchQueue;
class IsoMovie;
class MediaWriterInput;
struct SampleBuffer;

class MediaWriter : public std::enable_shared_from_this<MediaWriter> {
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };
    static constexpr const char* FileTypeMP4 = "mp4";
    static constexpr double InterleavingWindowSeconds = 4.0;

    // Nothing and an error when the type is not "mp4", the folder is missing or a file is
    // already at the path.
    [[nodiscard]] static std::shared_ptr<MediaWriter> make(const std::string& path, const std::string& fileType,
                                                          Error* error = nullptr);
    ~MediaWriter();
    std::string className() const { return "MediaWriter"; }

    const std::string& path() const { return path_; }
    const std::vector<MetadataItem>& metadata() const { return metadata_; }
    void setMetadata(std::vector<MetadataItem> items) { metadata_ = std::move(items); }
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetworkUse_; }
    void setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetworkUse_ = optimize; }

    bool canAddInput(const std::shared_ptr<MediaWriterInput>& input) const;
    void addInput(const std::shared_ptr<MediaWriterInput>& input);
    const std::vector<std::shared_ptr<MediaWriterInput>>& inputs() const { return inputs_; }
    // Inputs of this writer, of one media type, in no other group; the default among them.
    bool canAddInputGroup(const MediaWriterInputGroup& group) const;
    void addInputGroup(const MediaWriterInputGroup& group);
    const std::vector<MediaWriterInputGroup>& inputGroups() const { return groups_; }

    // False (status failed, with the error) when the metadata cannot be written or the muxer
    // refuses an input.
    bool startWriting();
    // Source time `time` becomes the file's time 0; samples before it are refused.
    void startSession(const MediaTime& time);
    void finishWriting(std::function<void()> completion);
    void cancelWriting();

    Status status() const;
    std::optional<Error> error() const;

    MediaWriter(std::string path, std::string temporaryPrefix);

private:
    friend class MediaWriterInput;

    // With `takeBytes` (the sample's own), its bytes go to the muxer without a copy.
    bool append(const std::shared_ptr<MediaWriterInput>& input, const SampleBuffer& sample,
                std::vector<std::uint8_t>* takeBytes = nullptr);
    void markFinished(const std::shared_ptr<MediaWriterInput>& input);
    void requestMediaData(const std::shared_ptr<MediaWriterInput>& input, std::shared_ptr<DispatchQueue> queue,
                          std::function<void()> block);
    bool isReady(const MediaWriterInput& input) const;
    bool readyLocked(const MediaWriterInput& input) const;
    double slowestLocked() const;
    void holdOrReleaseLocked();
    void publishReadinessLocked();
    using Pump = std::pair<std::shared_ptr<MediaWriterInput>, std::shared_ptr<DispatchQueue>>;
    // Puts the inputs that may run now in line and returns the one whose turn it is, if no other
    // block runs, to be dispatched once the lock is let go.
    std::optional<Pump> wakeReadyLocked();
    std::optional<Pump> nextTurnLocked();
    void dispatchTurn(const std::optional<Pump>& turn, bool fromPump = false);
    void pump(const std::shared_ptr<MediaWriterInput>& input);
    void failLocked(const Error& failure);
    bool finishFile(Error* failure);
    static void dropMuxerEndSamples(IsoMovie& movie, const MediaWriterInput& input);
    void releaseLocked();

    std::string path_;
    std::string temporaryPrefix_;  // "<folder>/.<name>"
    std::string partialPath_;
    std::vector<MetadataItem> metadata_;
    bool optimizeForNetworkUse_ = false;
    std::vector<std::shared_ptr<MediaWriterInput>> inputs_;
    std::vector<MediaWriterInputGroup> groups_;

    mutable std::mutex lock_;
    Status status_ = Status::Unknown;
    std::optional<Error> error_;
    bool sessionStarted_ = false;
    MediaTime sessionStart_ = MediaTime::zero();
    bool finishing_ = false;
    std::unique_ptr<media_detail::LibavMuxer> muxer_;
    std::shared_ptr<DispatchQueue> finishQueue_;
    std::deque<std::shared_ptr<MediaWriterInput>> line_;  // inputs waiting for their block's turn
    bool turnTaken_ = false;  // a block runs
};

}  // namespace platform
