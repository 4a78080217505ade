#pragma once
// The loopback HTTP bridge of the GStreamer engine: one server per process on 127.0.0.1 (an
// ephemeral port), started on first use. GStreamer's HLS reader fetches only http(s), so an
// asset whose URL has a scheme of the app's own, or a local HLS file, plays from
// http://127.0.0.1:<port>/<token>/<host>/<path>: a request there becomes a loading request of the
// asset's resource loader for <scheme>://<host>/<path> (or the file under the registered
// folder). The delegate's response, bytes and finish become the reply (no response: 200; an error:
// 502); a client that goes away cancels the request. Tokens are random, 128 bits and more; an
// unknown token gets 404 and reaches no delegate. Relative URLs in playlists stay under the bridge.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class AssetResourceLoader;

namespace media_detail {

class LoopbackBridge {
public:
    // Seen once a reply's bytes are complete: the URL the client asked for (in the asset's own
    // scheme, or the file URL) and the body.
    using Observer = std::function<void(const URL& url, const Data& body)>;
    // The asset's own playlist as the client gets it: a reply to the asset's URL that starts as a
    // playlist ("#EXTM3U") waits for its whole body and goes out rewritten (the observer sees it
    // as it came); anything else is passed on as it comes.
    using Rewrite = std::function<std::string(std::string_view playlist)>;

    static LoopbackBridge& shared();

    // The bridge URL for `url` (a custom scheme through the loader, or a file URL), under a new
    // token; nothing when the server could not start or the URL has no host or path.
    [[nodiscard]] std::optional<URL> registerAsset(const URL& url, std::shared_ptr<AssetResourceLoader> loader,
                                                   Observer observer, Rewrite rewrite = nullptr);
    // Called when a loading request of the token finishes with an error (the delegate's own).
    void onLoadFailure(const std::string& token, std::function<void(const Error& error)> observer);
    // Cancels the token's running requests but those for the asset's own URL (which the client's
    // source cancels as it stops; answering one then is what this order avoids), and answers its
    // later ones but those 503 at once, reaching no delegate: a stopping demuxer's download ends
    // soon. The token stays.
    void cancelDependentRequests(const std::string& token);
    // Whether a reply of the token is still being served; `then` runs once none is (at once, or
    // on the bridge's thread as the last one is sent). The HLS demuxer aborted on a flushing seek
    // that restarted a track whose download ran.
    bool isServing(const std::string& token) const;
    void whenIdle(const std::string& token, std::function<void()> then);
    // Ends the token: later requests get 404, and the requests still running are cancelled.
    void unregister(const std::string& token);
    static std::string tokenOf(const URL& bridgeURL);

    int port() const;

    struct State;

private:
    LoopbackBridge();
    std::shared_ptr<State> state_;
};

}  // namespace media_detail
}  // namespace platform
