#pragma once
// The local back end: a real HTTP(S) server on loopback, on a port the system picks. Tests give it
// a reply per route and read back every request exactly as it arrived; a program can register a
// handler per route instead.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zova::backend {

struct BackendState;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server read it off the wire.
struct RecordedRequest {
    std::string method;
    std::string path;   // percent-encoded, without the query
    std::string query;  // percent-encoded, without the "?"; empty when there was none
    HeaderList headers; // in the order they arrived, names as sent
    std::string body;   // the bytes after the header block (de-chunked when sent chunked)

    // The first value of a header, any case of its name.
    std::optional<std::string> header(std::string_view name) const;
    std::vector<std::string> headerNames() const;
};

struct BackendReply {
    enum class Ending {
        Complete,       // status, headers and the whole body
        Drop,           // the connection is closed before anything is written
        Truncated,      // Content-Length promises twice the body, then the connection closes
        NeverEnds,      // the headers and the body as a first chunk, then silence until stop()
    };

    int status = 200;
    HeaderList headers;
    std::string body;
    double delaySeconds = 0;  // before anything is written
    // pieceIntervalSeconds > 0: the body goes chunked, pieceSize bytes at a time, that far apart.
    std::size_t pieceSize = 0;
    double pieceIntervalSeconds = 0;
    Ending ending = Ending::Complete;

    static BackendReply json(std::string body, int status = 200);
    static BackendReply text(std::string body, std::string contentType = "text/plain", int status = 200);
};

class LocalBackend {
public:
    enum class Mode { HTTP, HTTPS };
    using Handler = std::function<BackendReply(const RecordedRequest&)>;

    // Starts listening on 127.0.0.1 at once, on `port` or (0) one the system picks; throws
    // std::runtime_error when it cannot. HTTPS makes a certificate authority and a server
    // certificate for 127.0.0.1 and localhost.
    explicit LocalBackend(Mode mode = Mode::HTTP, int port = 0);
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or "https://...").
    std::string baseURL() const;
    // HTTPS mode: the PEM file of the authority that signed the server certificate.
    const std::string& certificateAuthorityPath() const;

    // method is matched exactly ("GET", "POST" ...); path exactly, or by prefix when it ends with
    // "*". A later registration for the same method and path replaces the earlier one.
    void setReply(const std::string& method, const std::string& path, BackendReply reply);
    void setHandler(const std::string& method, const std::string& path, Handler handler);
    // Drops the route of exactly that method and path, so a wider one ("...*") answers again.
    void removeRoute(const std::string& method, const std::string& path);
    // Requests without a route get 404 and an empty JSON object.

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Waits (up to timeoutSeconds) until at least count requests have arrived.
    bool waitForRequests(std::size_t count, double timeoutSeconds = 5) const;

    // Ends every open connection, also replies that never end. The destructor calls it.
    void stop();

private:
    std::unique_ptr<BackendState> state_;
};

}  // namespace zova::backend
