/*
 * Carries a media engine's load of an app-defined scheme to the app's delegate, and the delegate's
 * answer back to the engine. Loading wraps the URL request and the engine's sink in a loading
 * request, hands it back at once and offers it to the delegate on the delegate's queue. Bytes pass
 * from the data request through the loading request to the sink, with the response ahead of the
 * first of them. A finish or a cancel, whichever comes first, drops the sink and ends the traffic.
 * Sink and delegate are called with no mutex held, so they may call back in.
 */
#include <limits>
#include <string>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/loading/AssetResourceLoaderDelegate.hpp"
#include "Platform/media/loading/AssetResourceLoadingDataRequest.hpp"
#include "Platform/media/loading/AssetResourceLoadingRequest.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

// The defaults describe the whole resource, so a fresh value is the answer to a header that can't
// be used. While toEnd is set, the largest length means "no end given"; adding a non-zero offset
// to it would overflow.
struct ByteRange {
    std::int64_t offset = 0;
    std::int64_t length = std::numeric_limits<std::int64_t>::max();
    bool toEnd = true;
};

// "bytes=a-b" or "bytes=a-"; anything else (suffix ranges, several ranges): the whole resource.
ByteRange rangeOfRequest(const URLRequest& request) {
    ByteRange range;
    auto header = request.valueForHTTPHeaderField("Range");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    if (!header || header->rfind("bytes=", 0) != 0) return range;
    std::string bounds = header->substr(6);
    std::size_t dash = bounds.find('-');
    if (dash == std::string::npos || dash == 0 || bounds.find(',') != std::string::npos) return range;
    try {
        std::size_t used = 0;
        long long first = std::stoll(bounds.substr(0, dash), &used);
        // stoll stops at the first character it can't use, so the count shows whether the whole
        // text was a number: "12x-" is turned down here.
        if (used != dash || first < 0) return range;
        range.offset = first;
        std::string last = bounds.substr(dash + 1);
        // For "bytes=100-" the offset is 100, while length and toEnd keep their defaults.
        if (last.empty()) return range;
        long long end = std::stoll(last, &used);
        // A fresh value, because the offset is already set by now: "bytes=500-100" has to give the
        // whole resource, not everything from 500 on.
        if (used != last.size() || end < first) return ByteRange{};
        // Both ends of an HTTP range are included: "bytes=100-199" gives offset 100 and length
        // 100.
        range.length = end - first + 1;
        range.toEnd = false;
    } catch (...) {
        // stoll throws for text without a number and for one too large for long long; a
        // half-filled range is thrown away here too.
        return ByteRange{};
    }
    return range;
}

}  // namespace

std::int64_t AssetResourceLoadingDataRequest::currentOffset() const {
    std::lock_guard lock(mutex_);
    return currentOffset_;
}

void AssetResourceLoadingDataRequest::respondWithData(const Data& data) {
    if (data.empty()) return;
    // Called without the mutex, since the sink may ask for currentOffset while it takes the bytes;
    // it then still reads the offset of these bytes. Refused bytes leave the offset where it was.
    if (!deliver_(data)) return;
    std::lock_guard lock(mutex_);
    currentOffset_ += static_cast<std::int64_t>(data.size());
}

std::shared_ptr<AssetResourceLoadingRequest> AssetResourceLoadingRequest::make(URLRequest request, Sink sink) {
    // Read before the request is moved from in the next statement.
    ByteRange range = rangeOfRequest(request);
    std::shared_ptr<AssetResourceLoadingRequest> made(new AssetResourceLoadingRequest(std::move(request), std::move(sink)));
    // The loading request owns the data request, which owns this callback; a strong pointer would
    // close a cycle and neither would be freed. A data request that outlives its loading request
    // has its bytes refused.
    std::weak_ptr<AssetResourceLoadingRequest> weak = made;
    made->dataRequest_ = std::make_shared<AssetResourceLoadingDataRequest>(
        range.offset, range.length, range.toEnd, [weak](const Data& bytes) {
            auto strong = weak.lock();
            return strong && strong->deliverData(bytes);
        });
    return made;
}

void AssetResourceLoadingRequest::setResponse(std::shared_ptr<const HTTPURLResponse> response) {
    std::lock_guard lock(mutex_);
    // The response may be replaced until it has gone to the engine; later ones are dropped, so
    // response() keeps returning the one the engine got.
    if (finished_ || cancelled_ || responseDelivered_) return;
    response_ = std::move(response);
}

std::shared_ptr<const HTTPURLResponse> AssetResourceLoadingRequest::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

bool AssetResourceLoadingRequest::deliverData(const Data& bytes) {
    // Callbacks are copied out under the lock and called after it: the mutex isn't recursive, and
    // a sink that cancels or finishes from inside a callback would deadlock.
    std::function<void(const std::shared_ptr<const HTTPURLResponse>&)> onResponse;
    std::function<void(const Data&)> onData;
    std::shared_ptr<const HTTPURLResponse> response;
    {
        std::lock_guard lock(mutex_);
        if (finished_ || cancelled_) return false;
        if (!responseDelivered_) {
            // Set under the lock, so one caller alone takes the response callback. With no
            // response set, the engine gets null.
            responseDelivered_ = true;
            onResponse = sink_.onResponse;
            response = response_;
        }
        onData = sink_.onData;
    }
    // The engine hears the response before the first bytes: the delegate sets it first.
    if (onResponse) onResponse(response);
    if (onData) onData(bytes);
    return true;
}

// The first finish wins and one after a cancel does nothing. A success without any bytes still
// delivers the response before onFinish; an error skips a response that hasn't gone out.
void AssetResourceLoadingRequest::finish(const std::optional<Error>& error) {
    std::function<void(const std::shared_ptr<const HTTPURLResponse>&)> onResponse;
    std::function<void(const std::optional<Error>&)> onFinish;
    std::shared_ptr<const HTTPURLResponse> response;
    {
        std::lock_guard lock(mutex_);
        if (finished_ || cancelled_) return;
        finished_ = true;
        if (!responseDelivered_ && !error) {
            responseDelivered_ = true;
            onResponse = sink_.onResponse;
            response = response_;
        }
        onFinish = std::move(sink_.onFinish);
        // Lets go of what the callbacks captured. A sink may own the object that owns this
        // request, and that cycle ends here or in cancel.
        sink_ = {};
    }
    if (onResponse) onResponse(response);
    if (onFinish) onFinish(error);
}

void AssetResourceLoadingRequest::finishLoading() { finish(std::nullopt); }

void AssetResourceLoadingRequest::finishLoadingWithError(const Error& error) { finish(error); }

bool AssetResourceLoadingRequest::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool AssetResourceLoadingRequest::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool AssetResourceLoadingRequest::cancel() {
    // Declared outside the locked block so that the captures are destroyed after the mutex is
    // released; their destructors may run other code.
    Sink dropped;
    {
        std::lock_guard lock(mutex_);
        if (finished_ || cancelled_) return false;
        cancelled_ = true;
        dropped = std::move(sink_);
        sink_ = {};
    }
    return true;
}

std::shared_ptr<AssetResourceLoader> AssetResourceLoader::make() {
    return std::shared_ptr<AssetResourceLoader>(new AssetResourceLoader());
}

void AssetResourceLoader::setDelegate(const std::shared_ptr<AssetResourceLoaderDelegate>& delegate,
                                      std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    // Held weakly: the app must keep its delegate alive, and one that is gone counts as a refusal
    // in load.
    delegate_ = delegate;
    queue_ = queue ? std::move(queue) : DispatchQueue::main();
}

std::shared_ptr<AssetResourceLoaderDelegate> AssetResourceLoader::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::shared_ptr<DispatchQueue> AssetResourceLoader::delegateQueue() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

std::pair<std::weak_ptr<AssetResourceLoaderDelegate>, std::shared_ptr<DispatchQueue>> AssetResourceLoader::delegateAndQueue()
    const {
    // One lock for both, so a concurrent setDelegate can't pair the old delegate with the new
    // queue.
    std::lock_guard lock(mutex_);
    return {delegate_, queue_ ? queue_ : DispatchQueue::main()};
}

std::shared_ptr<AssetResourceLoadingRequest> AssetResourceLoader::load(URLRequest request,
                                                                        AssetResourceLoadingRequest::Sink sink) {
    auto loading = AssetResourceLoadingRequest::make(std::move(request), std::move(sink));
    auto [delegate, queue] = delegateAndQueue();
    auto self = shared_from_this();
    // The block uses the delegate and queue of the moment of the call, whatever setDelegate does
    // later, and keeps the loader alive until it has run.
    queue->async([self, delegate, loading] {
        // A request cancelled while it waited in the queue is not offered to the delegate.
        if (loading->isCancelled()) return;
        auto strong = delegate.lock();
        bool taken = strong && strong->shouldWaitForLoadingOfRequestedResource(*self, loading);
        if (!taken)
            loading->finishLoadingWithError(MediaError::make(
                MediaError::LoaderRefused, "The resource loader did not load " + loading->request().url.absoluteString()));
    });
    return loading;
}

void AssetResourceLoader::cancel(const std::shared_ptr<AssetResourceLoadingRequest>& request) {
    // Marks the request first, so the engine hears nothing more even before the delegate's queue
    // gets to the news. A null, finished or already cancelled request goes no further, which keeps
    // didCancelLoadingRequest to one call per request.
    if (!request || !request->cancel()) return;
    auto [delegate, queue] = delegateAndQueue();
    auto self = shared_from_this();
    queue->async([self, delegate, request] {
        if (auto strong = delegate.lock()) strong->didCancelLoadingRequest(*self, request);
    });
}

}  // namespace platform
