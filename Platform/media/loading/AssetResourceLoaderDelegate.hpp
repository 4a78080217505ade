#pragma once
// What an app gives an asset's resource loader to answer the resources of schemes the engines do
// not load. Called on the queue given with the delegate.

#include <memory>

namespace platform {

class AssetResourceLoader;
class AssetResourceLoadingRequest;

class AssetResourceLoaderDelegate {
public:
    virtual ~AssetResourceLoaderDelegate() = default;
    // True: the delegate takes the request over and finishes it later (finish loading, or with an
    // error). False: refused, and that load fails.
    virtual bool shouldWaitForLoadingOfRequestedResource(AssetResourceLoader& loader,
                                                         const std::shared_ptr<AssetResourceLoadingRequest>& request) = 0;
    // The request is no longer wanted (its item was replaced or released, or the connection that
    // asked for it went). Finishing it afterwards does nothing.
    virtual void didCancelLoadingRequest(AssetResourceLoader& loader,
                                         const std::shared_ptr<AssetResourceLoadingRequest>& request) {
        (void)loader;
        (void)request;
    }
};

}  // namespace platform
