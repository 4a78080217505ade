#pragma once
// An asset's resource loader: the delegate (held weakly) and the queue it is called on. Engines
// hand it every resource of the asset whose URL has a scheme they cannot load; it makes the
// loading request and asks the delegate on its queue. Several requests run at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/media/loading/AssetResourceLoadingRequest.hpp"

namespace platform {

class AssetResourceLoaderDelegate;
class DispatchQueue;

class AssetResourceLoader : public std::enable_shared_from_this<AssetResourceLoader> {
public:
    [[nodiscard]] static std::shared_ptr<AssetResourceLoader> make();
    std::string className() const { return "AssetResourceLoader"; }

    // No queue: the main queue.
    void setDelegate(const std::shared_ptr<AssetResourceLoaderDelegate>& delegate, std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<AssetResourceLoaderDelegate> delegate() const;
    std::shared_ptr<DispatchQueue> delegateQueue() const;

    // The engine's side. `request` carries the URL in the asset's scheme and any Range header; the
    // data request follows that header (bytes=a-b, bytes=a-). Without a delegate, or when it
    // refuses, the sink hears the finish with MediaError::LoaderRefused (on the delegate's queue).
    std::shared_ptr<AssetResourceLoadingRequest> load(URLRequest request, AssetResourceLoadingRequest::Sink sink);
    // Cancels a request the engine no longer wants: the delegate hears of it on its queue, once.
    void cancel(const std::shared_ptr<AssetResourceLoadingRequest>& request);

private:
    AssetResourceLoader() = default;
    std::pair<std::weak_ptr<AssetResourceLoaderDelegate>, std::shared_ptr<DispatchQueue>> delegateAndQueue() const;
    mutable std::mutex mutex_;
    std::weak_ptr<AssetResourceLoaderDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
