#pragma once
// A track's codec parameters and time base as libavformat's demuxer found them, owned: what a
// reader's format description carries so that a writer can copy the track's packets unchanged.

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/rational.h>
}

namespace platform::media_detail {

struct LibavStreamParameters {
    AVCodecParameters* parameters = nullptr;
    AVRational timeBase{1, 1000};

    LibavStreamParameters(const AVCodecParameters* from, AVRational base);
    ~LibavStreamParameters();
    LibavStreamParameters(const LibavStreamParameters&) = delete;
    LibavStreamParameters& operator=(const LibavStreamParameters&) = delete;
};

}  // namespace platform::media_detail
