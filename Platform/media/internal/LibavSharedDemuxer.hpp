#pragma once
// One demuxer of a file shared by a reader's outputs: each read takes the next packet of one
// track, and the packets of the other tracks it passes wait in their track's queue. What waits is
// bounded: past the limit the track with the longest queue is let go (its queue dropped), and its
// output goes on with a demuxer of its own. Any thread; one lock.

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::media_detail {

class LibavSharedDemuxer {
public:
    enum class Read { Packet, End, Failed, LetGo };

    // Takes over a demuxer the reader opened (and probed) already.
    explicit LibavSharedDemuxer(AVFormatContext* opened) : input_(opened) {}
    ~LibavSharedDemuxer();
    LibavSharedDemuxer(const LibavSharedDemuxer&) = delete;
    LibavSharedDemuxer& operator=(const LibavSharedDemuxer&) = delete;

    // Keeps the tracks given (by track ID), the others' packets dropped; false when a track is not in the file.
    bool keep(const std::vector<int>& trackIDs, std::size_t limit);
    // The next packet of the track, moved into `packet`, and the track's time base.
    Read next(int trackID, AVPacket* packet, AVRational* timeBase);
    void close();

private:
    struct Track {
        int streamIndex = -1;
        AVRational timeBase{1, 1};
        std::deque<AVPacket*> waiting;
        std::size_t bytes = 0;
        bool letGo = false;
    };
    void dropLocked(Track& track);

    std::mutex lock_;
    AVFormatContext* input_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::map<int, Track> tracks_;
    std::map<int, int> trackOfStream_;
    std::vector<AVPacket*> spare_;  // emptied packets, used again for what waits
    std::size_t buffered_ = 0;
    std::size_t limit_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace platform::media_detail
