#pragma once
// The system's short sounds by number (1108 is the camera shutter). Linux plays none of them: each
// sound asked for is recorded with the clock's time, in order (the most recent 1000), for tests
// and a developer. Any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class SystemSound {
public:
    using SoundID = std::uint32_t;
    static constexpr SoundID CameraShutter = 1108;
    struct Played {
        SoundID sound;
        // Seconds since 1970 on the clock.
        double time;
    };
    static constexpr std::size_t RecordedLimit = 1000;

    static void play(SoundID sound);

    static std::vector<Played> played();
    static void clearRecords();
};

}  // namespace platform
