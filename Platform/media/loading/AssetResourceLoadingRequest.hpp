#pragma once
// One resource an engine needs through an asset's resource loader: the request (URL with the
// asset's own scheme, headers, Range), a response the delegate sets, the data request it answers
// bytes into, and the finish (with or without an error). Once finished or cancelled, nothing the
// delegate does reaches the engine any more. Any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {

class AssetResourceLoadingDataRequest;

class AssetResourceLoadingRequest : public std::enable_shared_from_this<AssetResourceLoadingRequest> {
public:
    // What the engine hears; each call at most once per request but onData, and none after the
    // finish or a cancel.
    struct Sink {
        std::function<void(const std::shared_ptr<const HTTPURLResponse>& response)> onResponse;
        std::function<void(const Data& bytes)> onData;
        // No error: finished loading.
        std::function<void(const std::optional<Error>& error)> onFinish;
    };

    // Engines make requests through AssetResourceLoader::load. The data request follows the
    // request's Range header (bytes=a-b, bytes=a-), else asks for the whole resource.
    [[nodiscard]] static std::shared_ptr<AssetResourceLoadingRequest> make(URLRequest request, Sink sink);

    std::string className() const { return "AssetResourceLoadingRequest"; }
    const URLRequest& request() const { return request_; }
    std::shared_ptr<AssetResourceLoadingDataRequest> dataRequest() const { return dataRequest_; }

    void setResponse(std::shared_ptr<const HTTPURLResponse> response);
    std::shared_ptr<const HTTPURLResponse> response() const;
    void finishLoading();
    void finishLoadingWithError(const Error& error);

    bool isFinished() const;
    bool isCancelled() const;

    // The engine's side: true when this call cancelled it (it was neither finished nor cancelled).
    bool cancel();

private:
    AssetResourceLoadingRequest(URLRequest request, Sink sink) : request_(std::move(request)), sink_(std::move(sink)) {}
    bool deliverData(const Data& bytes);
    void finish(const std::optional<Error>& error);

    URLRequest request_;
    std::shared_ptr<AssetResourceLoadingDataRequest> dataRequest_;
    mutable std::mutex mutex_;
    Sink sink_;
    std::shared_ptr<const HTTPURLResponse> response_;
    bool responseDelivered_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
};

}  // namespace platform
