#pragma once
// What a hosted playback controller tells its delegate, on the main thread. Every call has a do-
// nothing default.

#include <memory>

#include "Platform/media/hosted/HostedLifecycleEvent.hpp"

namespace platform {

class HostedPlaybackController;
class HostedPlaybackSession;

class HostedPlaybackControllerDelegate {
public:
    virtual ~HostedPlaybackControllerDelegate() = default;
    // A new session is the current one (its player is made, its item loading).
    virtual void playbackControllerDidAdvanceToSession(HostedPlaybackController&,
                                                       const std::shared_ptr<HostedPlaybackSession>&) {}
    virtual void playbackControllerDidReceiveLifecycleEvent(HostedPlaybackController&,
                                                            const std::shared_ptr<HostedPlaybackSession>&,
                                                            const HostedLifecycleEvent&) {}
    // Playback moved to an external screen (true) or came back (false). Linux has none; only the
    // controller's test hook raises it.
    virtual void playbackControllerDidChangeExternalPlayback(HostedPlaybackController&, bool /*active*/) {}
};

}  // namespace platform
