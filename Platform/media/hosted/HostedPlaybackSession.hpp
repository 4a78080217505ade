#pragma once
// One video as a hosted playback controller plays it: the video, the source chosen, the player
// (ours; none when the video has no playable source) and why any of its text tracks was left
// out. Made by the controller. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/HostedVideo.hpp"

namespace platform {

class Player;

class HostedPlaybackSession {
public:
    HostedPlaybackSession(HostedVideo video, std::optional<HostedVideo::Source> source, std::shared_ptr<Player> player,
                          std::vector<Error> textTrackErrors)
        : video_(std::move(video)), source_(std::move(source)), player_(std::move(player)),
          textTrackErrors_(std::move(textTrackErrors)) {}

    std::string className() const { return "HostedPlaybackSession"; }
    const HostedVideo& video() const { return video_; }
    const std::optional<HostedVideo::Source>& source() const { return source_; }
    const std::shared_ptr<Player>& player() const { return player_; }
    // One error for each text track that could not be fetched or read (the others are offered).
    const std::vector<Error>& textTrackErrors() const { return textTrackErrors_; }

private:
    HostedVideo video_;
    std::optional<HostedVideo::Source> source_;
    std::shared_ptr<Player> player_;
    std::vector<Error> textTrackErrors_;
};

}  // namespace platform
