/*
 * Gives upload tests both ends of an upload: a route that hands out upload URLs and a plain socket
 * server that takes the bytes. One thread accepts connections and starts a worker for each; the
 * worker reads a single request, looks up the behaviour for its path, and records what arrived.
 * One mutex guards the lists shared by the test and the workers, and one condition variable
 * announces stalls, releases and records. The storage server has to exist first, since the route's
 * handler is built with its URL, and a behaviour must be set before the request that should meet
 * it.
 */
#pragma once
// The media routes of the in-process back end and the storage its upload replies point at. The
// upload route answers each "fileDetails" entry with a file UUID (its "localID" joined to a
// counter unless a test names them) and a pre-signed URL on the storage server. The storage
// server is a small HTTP server of its own on loopback: it reads PUT bodies as they come and keeps
// only their size and SHA-256, and per path answers a status, answers before the body, closes the
// connection part-way or stalls until released.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class StorageServer {
public:
    // AfterBytes is compared between reads, so it is a lower bound and not an exact cut. With
    // 100000 and full reads of 65536, the threshold is met at 131072. Body bytes that came along
    // with the headers count too, and a body that is whole by then neither stalls nor breaks off,
    // even with afterBytes 0.
    struct Behaviour {
        enum class Kind { Answer, AnswerAtOnce, DropAfter, StallAfter };
        Kind kind = Kind::Answer;
        int status = 200;
        std::int64_t afterBytes = 0;  // DropAfter, StallAfter
    };
    // With AnswerAtOnce the entry is made before the body is looked at, so size stays 0, sha256
    // empty and complete false.
    struct Received {
        std::string method;
        std::string path;
        std::int64_t size = 0;
        std::string sha256;  // lower-case hex of the bytes read
        bool complete = false;
        std::vector<std::string> headerNames;
    };
    // Bytes a header block may hold; a longer one is dropped.
    static constexpr std::size_t HeaderLimit = 16 * 1024;

    StorageServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port stays zero, which lets the system pick a free one, so several servers can run
        // side by side.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0)
            throw std::runtime_error("storage server cannot listen");
        // Reads back the port the system chose; url() depends on it.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket listens and port_ is set.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~StorageServer() { stop(); }
    StorageServer(const StorageServer&) = delete;
    StorageServer& operator=(const StorageServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // The path must equal the one in the request line, query included. A worker copies the
    // behaviour once its headers are in, so a change does not touch a request already past that
    // point.
    void setBehaviour(const std::string& path, Behaviour behaviour) {
        std::lock_guard lock(mutex_);
        behaviours_[path] = behaviour;
    }
    void setDefault(Behaviour behaviour) {
        std::lock_guard lock(mutex_);
        default_ = behaviour;
    }
    // Lets every stalled body go on.
    void release() {
        std::lock_guard lock(mutex_);
        // The flag is never cleared: a body that reaches its stall point later is still counted
        // but goes straight on.
        released_ = true;
        changed_.notify_all();
    }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<Received> receivedAt(const std::string& path) const {
        std::vector<Received> found;
        // Walks a copy of the list, so the mutex is not held while comparing.
        for (auto& one : received())
            if (one.path == path) found.push_back(one);
        return found;
    }
    // Returns false if the time runs out. The count covers the server's whole life and does not
    // fall on release, so a second wait has to include the earlier stalls.
    bool waitForStalls(std::size_t count, double seconds = 10) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stalled_ >= count; });
    }
    void stop() {
        // Lets the destructor run after an explicit stop without closing or joining twice.
        if (stopping_.exchange(true)) return;
        // The stopping flag is already set here, so workers woken from a stall leave their loop
        // instead of reading on.
        release();
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The acceptor has to end before the workers are collected; otherwise it could add one
        // that nobody joins.
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            // Wakes workers blocked in a read. The descriptors are only shut down here, because
            // each worker closes its own in finish().
            for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
            workers.swap(workers_);
        }
        // Joined without the mutex, which the workers need in record() and finish() to end.
        for (auto& worker : workers) worker.join();
    }

    // Gives a test the expected digest of its own bytes in the same form as Received::sha256.
    static std::string sha256Hex(const std::string& bytes) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        return hex(digest, length);
    }

private:
    static std::string hex(const unsigned char* bytes, unsigned int length) {
        static const char* digits = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            // High half first: the byte 0xaf gives 10, "a", and then 15, "f".
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }
    static void sendAll(int fd, const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            // A send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return, where SIGPIPE would by default end the test
            // process.
            ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    static void answer(int fd, int status) {
        sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " Storage\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    void acceptLoop() {
        while (!stopping_) {
            int fd = ::accept(listener_, nullptr, nullptr);
            // stop() shuts the listener down to make this call fail; a failure at any other time
            // is simply tried again.
            if (fd < 0) {
                if (stopping_) return;
                continue;
            }
            // Descriptor and worker are added under one lock, so stop() sees both or neither, and
            // a quick worker cannot reach finish() before its descriptor is listed.
            std::lock_guard lock(mutex_);
            open_.push_back(fd);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string head;
        char buffer[64 * 1024];
        std::size_t end = std::string::npos;
        while (end == std::string::npos) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // A connection that ends before the blank line is closed without leaving a Received
            // entry.
            if (n <= 0 || head.size() > HeaderLimit) return finish(fd);
            head.append(buffer, static_cast<std::size_t>(n));
            end = head.find("\r\n\r\n");
        }
        // The last read may have run past the blank line; what follows its four characters is the
        // start of the body.
        std::string body = head.substr(end + 4);
        head.resize(end);
        Received got;
        std::size_t space = head.find(' ');
        got.method = head.substr(0, space);
        // For "PUT /storage/f1-a HTTP/1.1" the first space is at 3 and the next at 17, so 13
        // characters from 4 on are the path.
        got.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        std::int64_t length = 0;
        std::size_t at = head.find("\r\n");
        // Here "at" stands on the line break before a header. The closing break was cut off with
        // the blank line, so the last header finds no next one and ends the loop.
        while (at != std::string::npos && at + 2 < head.size()) {
            std::size_t next = head.find("\r\n", at + 2);
            std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            std::string name = line.substr(0, line.find(':'));
            got.headerNames.push_back(name);
            std::string lower = name;
            // Header names are compared without regard to case, while headerNames keeps the
            // client's spelling. Without a Content-Length the length stays 0 and no further body
            // is read.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower == "content-length") length = std::stoll(line.substr(line.find(':') + 1));
            at = next;
        }
        Behaviour behaviour;
        {
            std::lock_guard lock(mutex_);
            auto found = behaviours_.find(got.path);
            behaviour = found != behaviours_.end() ? found->second : default_;
        }
        if (behaviour.kind == Behaviour::Kind::AnswerAtOnce) {
            // Recorded before the answer: a client that has its answer may look at once.
            record(got);
            answer(fd, behaviour.status);
            // The rest is read and dropped, so that closing does not reset the connection
            // before the client has the answer.
            std::int64_t left = length - static_cast<std::int64_t>(body.size());
            while (left > 0) {
                ssize_t n = ::recv(fd, buffer, static_cast<std::size_t>(std::min<std::int64_t>(sizeof buffer, left)), 0);
                if (n <= 0) break;
                left -= n;
            }
            return finish(fd);
        }
        EVP_MD_CTX* digest = EVP_MD_CTX_new();
        EVP_DigestInit_ex(digest, EVP_sha256(), nullptr);
        bool stalledOnce = false;
        // Hashes each piece as it arrives, so a large upload is never held in memory whole.
        auto take = [&](const char* bytes, std::size_t size) {
            EVP_DigestUpdate(digest, bytes, size);
            got.size += static_cast<std::int64_t>(size);
        };
        take(body.data(), body.size());
        while (got.size < length) {
            if (behaviour.kind == Behaviour::Kind::DropAfter && got.size >= behaviour.afterBytes) break;
            if (behaviour.kind == Behaviour::Kind::StallAfter && got.size >= behaviour.afterBytes && !stalledOnce) {
                stalledOnce = true;
                // Waiting gives up the mutex, so other connections and the test carry on
                // meanwhile. The stall is counted before the notification, which is what
                // waitForStalls() checks.
                std::unique_lock lock(mutex_);
                ++stalled_;
                changed_.notify_all();
                changed_.wait(lock, [&] { return released_ || stopping_.load(); });
                if (stopping_) break;
            }
            // Never asks for more than the body still lacks, so size cannot pass length through
            // these reads.
            std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(sizeof buffer, length - got.size));
            ssize_t n = ::recv(fd, buffer, want, 0);
            if (n <= 0) break;
            take(buffer, static_cast<std::size_t>(n));
        }
        unsigned char hash[EVP_MAX_MD_SIZE];
        unsigned int hashLength = 0;
        EVP_DigestFinal_ex(digest, hash, &hashLength);
        EVP_MD_CTX_free(digest);
        got.sha256 = hex(hash, hashLength);
        // False when the client left early, the behaviour broke the body off or the server was
        // stopped.
        got.complete = got.size == length;
        record(got);
        // DropAfter gets no answer even when the whole body arrived before its threshold was
        // noticed.
        if (got.complete && behaviour.kind != Behaviour::Kind::DropAfter) answer(fd, behaviour.status);
        finish(fd);
    }
    void record(const Received& got) {
        std::lock_guard lock(mutex_);
        received_.push_back(got);
        changed_.notify_all();
    }
    void finish(int fd) {
        std::lock_guard lock(mutex_);
        // Unlisted and closed under one lock: otherwise stop() could shut down a number the system
        // had already given to another socket.
        std::erase(open_, fd);
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the accept loop reads it without the mutex.
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Behaviour> behaviours_;
    Behaviour default_;
    bool released_ = false;
    std::size_t stalled_ = 0;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
    std::vector<Received> received_;
};

// Keeps references to both servers, so they must outlive this object.
class UploadRoutes {
public:
    using BackendReply = zova::backend::BackendReply;

    UploadRoutes(zova::backend::LocalBackend& backend, StorageServer& storage) : backend_(backend), storage_(storage) {
        answerUploads();
    }

    static std::string path(const std::string& endpoint) { return "/NUVService/" + endpoint; }

    // The upload reply: one entry per file, or (named) only for the localIDs listed, with these UUIDs.
    void answerUploads(std::map<std::string, std::string> uuidsByLocalID = {}, bool onlyNamed = false) {
        // The shared back end may answer after the test has gone: the handler holds only its own state.
        backend_.setHandler("POST", path("media/upload"), [storage = storage_.url("/storage/"), counter = counter_, uuidsByLocalID,
                                                           onlyNamed](const zova::backend::RecordedRequest& request) {
            // A body that does not parse, or has no "fileDetails" array, is answered with an empty
            // list.
            auto body = platform::JSON::parse(request.body);
            platform::Array reply;
            if (body)
                if (const platform::Array* details = (*body)["fileDetails"].array())
                    for (const auto& detail : *details) {
                        std::string localID = detail["localID"].textValue().value_or("");
                        auto named = uuidsByLocalID.find(localID);
                        if (onlyNamed && named == uuidsByLocalID.end()) continue;
                        // The first unnamed file with localID "a" becomes "f1-a", the next with
                        // "b" "f2-b". Named files leave the counter alone.
                        std::string uuid = named != uuidsByLocalID.end() ? named->second
                                                                         : "f" + std::to_string(++*counter) + "-" + localID;
                        reply.push_back(platform::Dictionary{{"localID", localID},
                                                             {"fileName", detail["fileName"].textValue().value_or("")},
                                                             {"fileUUID", uuid},
                                                             {"uploadPreSignedURL", storage + uuid},
                                                             {"uploadInitiatedDate", 1700000000000},
                                                             {"status", "UPLOAD_INITIATED"}});
                    }
            return BackendReply::json(platform::JSON::write(platform::Value(reply)).value_or("[]"));
        });
    }
    void upload(BackendReply reply) { backend_.setReply("POST", path("media/upload"), std::move(reply)); }
    void deleteFiles(BackendReply reply) { backend_.setReply("PUT", path("media/delete"), std::move(reply)); }
    void details(BackendReply reply) { backend_.setReply("GET", path("media/upload-link/details"), std::move(reply)); }
    void download(BackendReply reply) { backend_.setReply("GET", path("media/download"), std::move(reply)); }
    void history(BackendReply reply) { backend_.setReply("GET", path("media/upload-history"), std::move(reply)); }

private:
    zova::backend::LocalBackend& backend_;
    StorageServer& storage_;
    // Shared with the handlers and kept across answerUploads() calls, so the numbering goes on
    // instead of starting again.
    std::shared_ptr<std::atomic<int>> counter_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace zovatest
