#pragma once
// The one network thread: a single libcurl multi handle that runs every transfer of every
// session. Private to Platform/net.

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
};

struct TransferResult {
    std::optional<Error> error;
    std::shared_ptr<const HTTPURLResponse> response;
    Data body;                     // memory transfers
    std::int64_t bytesOnDisk = 0;  // downloads: size of the file at the end
};

// Called on the network thread; they must only record or hand work to a queue.
struct TransferEvents {
    // Each header block; final is false for the replies that lead to a redirect.
    std::function<void(const HTTPURLResponse&, bool final)> onHeaders;
    std::function<void(std::int64_t sent, std::int64_t toSend, std::int64_t received, std::int64_t toReceive)> onProgress;
    // Exactly once per started transfer.
    std::function<void(TransferResult)> onFinish;
};

class NetworkThread {
public:
    using TransferID = std::uint64_t;

    static NetworkThread& shared();

    TransferID start(TransferSetup setup, TransferEvents events);
    // The transfer finishes with URLError::Cancelled, unless it has finished already.
    void cancel(TransferID id);

private:
    NetworkThread();
    struct State;
    State* state_;  // lives for the process, as the thread does
};

}  // namespace platform::net
