#pragma once
// The one network loop: a single libcurl multi handle, driven through curl's socket interface by
// one network thread that waits on epoll. Private to Platform/net.
//
// start() only queues; its caller then calls kick(), which runs the queue on the calling thread
// when no transfer runs and the multi handle is free (so a request is sent without waiting for
// the network thread to wake), and otherwise wakes the network thread to do it. cancel() queues
// and kicks. Everything after that first step runs on the network thread. Callers of kick() and
// cancel() must hold no lock a transfer's events take.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform::net {

struct TransferSetup {
    // Headers final: nothing is added here but Host, Accept-Encoding and the body's length.
    URLRequest request;
    double inactivityTimeout = 60;
    double resourceTimeout = 7 * 24 * 3600;
    std::optional<std::string> certificateAuthorityFile;
    std::optional<std::string> bodyFile;      // upload body streamed from this file
    std::optional<std::string> downloadPath;  // body written here instead of memory
    std::int64_t resumeOffset = 0;            // bytes already in downloadPath
    // Memory transfers: the most body bytes (decoded) kept; past it the transfer ends with
    // URLError::DataLengthExceedsMaximum.
    std::int64_t maximumBodySize = 8 * 1024 * 1024;
    // The HTTP/2 stream weight, 1 to 256 (16 is curl's and the protocol's default).
    long streamWeight = 16;
};

struct TransferResult {
    std::optional<Error> error;
    std::shared_ptr<const HTTPURLResponse> response;
    Data body;                     // memory transfers
    std::int64_t bytesOnDisk = 0;  // downloads: size of the file at the end
};

// Called while the loop is driven (on the network thread or a kicking caller), one at a time;
// they must only record or hand work to a queue.
struct TransferEvents {
    // Each header block; final is false for the replies that lead to a redirect.
    std::function<void(const HTTPURLResponse&, bool final)> onHeaders;
    std::function<void(std::int64_t sent, std::int64_t toSend, std::int64_t received, std::int64_t toReceive)> onProgress;
    // Exactly once per started transfer, after the loop let go of the multi handle.
    std::function<void(TransferResult)> onFinish;
};

class NetworkThread {
public:
    using TransferID = std::uint64_t;

    static NetworkThread& shared();

    TransferID start(TransferSetup setup, TransferEvents events);
    // The transfer finishes with URLError::Cancelled, unless it has finished already.
    void cancel(TransferID id);
    // Runs what start() and cancel() queued, here if the multi handle is free.
    void kick();

private:
    NetworkThread();
    struct State;
    State* state_;  // lives for the process, as the thread does
};

}  // namespace platform::net
