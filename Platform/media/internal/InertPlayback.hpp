#pragma once
// A playback that does nothing when told: the base of those that only report (an engine that is
// missing, a test's engine).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaPlayback.hpp"

namespace platform::media_detail {

class InertPlayback : public MediaPlayback {
public:
    void start() override {}
    void setRate(double) override {}
    void seek(std::uint64_t, const MediaTime&, const MediaTime&, const MediaTime&) override {}
    void selectLegible(const std::optional<std::string>&) override {}
    void setMarks(std::vector<MediaTime>) override {}
    void setLooping(bool) override {}
    void setMuted(bool) override {}
    void setVolume(float) override {}
    MediaTime currentTime() const override { return MediaTime::zero(); }
    void stop() override {}
};

}  // namespace platform::media_detail
