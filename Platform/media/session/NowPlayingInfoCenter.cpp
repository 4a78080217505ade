/*
 * Hands out the running application's own holder of the now-playing map, or one shared by the
 * process when no application owns one, and replaces its map whole; both calls demand the main
 * thread, so info_ needs no lock.
 */
#include "Platform/media/session/NowPlayingInfoCenter.hpp"

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/ui/internal/ApplicationOwned.hpp"

namespace platform {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    media_detail::requireMainThread("NowPlayingInfoCenter::defaultCenter");
    if (auto center = ui_detail::applicationOwned<NowPlayingInfoCenter>("platform.media.nowPlayingInfoCenter"))
        return *center;
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static NowPlayingInfoCenter* process = new NowPlayingInfoCenter();
    return *process;
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<Dictionary> info) {
    media_detail::requireMainThread("NowPlayingInfoCenter::setNowPlayingInfo");
    info_ = std::move(info);
}

}  // namespace platform
