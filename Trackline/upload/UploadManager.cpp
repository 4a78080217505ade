/*
 * Uploads one file per call and reports the outcome through a completion. upload notes the file
 * name as in progress, reads the file, builds the multipart request, checks that its URL may
 * receive the token, and only then attaches the token and hands the request to the session. The
 * session's handler clears the name and turns the answer into a list of results or a single error.
 * The set of names is shared between callers and the handler, so each access to it takes the
 * mutex.
 */
#include "Trackline/upload/UploadManager.hpp"

#include <arpa/inet.h>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLSession.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/support/Bytes.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline {

namespace {

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    // "/tmp/a.log" gives "a.log"; a path without a slash is returned whole, and one that ends in a
    // slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isLoopback(std::string host) {
    if (platform::ASCIIText::equalsIgnoringCase(host, "localhost")) return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Field by field; the credentials stay out.
std::string requestDump(const platform::URLRequest& request) {
    std::string text = "URLRequest {\n  url: " + request.url.absoluteString() + "\n  method: " + request.httpMethod +
                       "\n  timeout: " + std::to_string(static_cast<long long>(request.timeoutInterval.value_or(0))) +
                       "\n  headers:\n";
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        // upload puts the token under this name, so the two must change together. Header names
        // ignore case, hence the comparison.
        if (platform::ASCIIText::equalsIgnoringCase(name, "cookie")) continue;
        text += "    " + name + ": " + value + "\n";
    }
    text += "  body: " + std::to_string(request.httpBody ? request.httpBody->size() : 0) + " bytes\n}";
    return text;
}

std::string optionalText(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

std::string optionalList(const std::optional<std::vector<std::string>>& list) {
    if (!list) return "none";
    std::string text = "[";
    // Text longer than the opening bracket means an item is already there and a comma is due. An
    // empty list prints as [], which tells it apart from an absent one, printed as none.
    for (const auto& item : *list) text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
    return text + "]";
}

std::string resultsDump(const std::vector<UploadResult>& results) {
    std::string text = std::to_string(results.size()) + " results";
    for (const auto& result : results)
        text += "\n  UploadResult {statusCode: \"" + result.statusCode +
                "\", statusCodeInfo: " + optionalText(result.statusCodeInfo) +
                ", filename: " + optionalText(result.filename) + ", success: " + optionalList(result.success) +
                ", failure: " + optionalList(result.failure) + "}";
    return text;
}

// The "response" of a well-formed answer's first "datas" element.
std::optional<platform::Value> responseValue(const platform::Data& body) {
    // Goes down one level at a time; a missing member, a wrong type or an empty list ends the walk
    // with nothing, which upload reports as invalidResponse.
    auto json = platform::JSON::parse(body);
    if (!json) return std::nullopt;
    const auto* top = json->dictionary();
    if (!top) return std::nullopt;
    const auto* datas = top->find("datas");
    if (!datas || !datas->array() || datas->array()->empty()) return std::nullopt;
    const auto* first = datas->array()->front().dictionary();
    if (!first) return std::nullopt;
    const auto* response = first->find("response");
    if (!response) return std::nullopt;
    // Returned as a copy, because the pointer leads into the local parsed value that ends with
    // this function.
    return *response;
}

}  // namespace

std::shared_ptr<UploadManager> UploadManager::make(std::optional<std::string> uploadPath,
                                                   std::shared_ptr<platform::DispatchQueue> answerQueue,
                                                   platform::URLSessionConfiguration configuration, TokenSource token) {
    auto session = platform::URLSession::sessionWithConfiguration(std::move(configuration), std::move(answerQueue));
    return std::shared_ptr<UploadManager>(new UploadManager(std::move(uploadPath), std::move(session), std::move(token)));
}

std::set<std::string> UploadManager::uploadsInProgress() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can go through it while uploads start and finish.
    return uploadsInProgress_;
}

bool UploadManager::isInProgress(const std::string& fileName) const {
    std::lock_guard lock(mutex_);
    return uploadsInProgress_.contains(fileName);
}

void UploadManager::finished(const std::string& name) {
    std::lock_guard lock(mutex_);
    uploadsInProgress_.erase(name);
}

// Decides whether the token may be sent to this URL. https passes for any host; plain http would
// expose the token on the network, so it passes only for loopback hosts. Any other scheme, a
// missing scheme or a missing host is refused.
bool UploadManager::mayCarryToken(const platform::URL& url) {
    const auto scheme = url.scheme().value_or("");
    if (platform::ASCIIText::equalsIgnoringCase(scheme, "https")) return url.host().has_value();
    return platform::ASCIIText::equalsIgnoringCase(scheme, "http") && url.host() && isLoopback(*url.host());
}

void UploadManager::upload(const std::string& file, const MultipartRequest::Parameters& parameters,
                           Completion completion) {
    // The name serves both as the entry in the progress set and as the file name in the request,
    // so isInProgress has to be asked for the last component, not the full path.
    const auto name = lastComponent(file);
    {
        // The block ends the lock before the slow file read and before any completion runs;
        // finished takes it again.
        std::lock_guard lock(mutex_);
        uploadsInProgress_.insert(name);
    }
    platform::Error readError;
    auto bytes = platform::readFile(file, &readError);
    if (!bytes) {
        Console::print("Failed to upload file at path: " + file);
        // Each early return has to clear the name first, or it would stay listed as in progress.
        // These failures reach the completion on the caller's thread, before upload returns.
        finished(name);
        completion(readError);
        return;
    }
    std::optional<platform::URLRequest> request;
    // Without an upload path the request stays empty and takes the same way out as a malformed
    // one.
    if (uploadPath_)
        request = MultipartRequest::make(*uploadPath_, parameters, MultipartRequest::boundary(), *bytes, "files", "*/*",
                                         name);
    // Has to stand before the token is fetched and set below, so that a refused URL never gets it.
    if (!request || !mayCarryToken(request->url)) {
        Console::print("Error while creating multipart request");
        finished(name);
        completion(UploadError::make(UploadError::invalidUploadPath));
        return;
    }
    // Asked for on each upload, so a changed token takes effect with the next one. A token source
    // given to make takes precedence over the shared instance.
    request->setValue(token_ ? token_() : Trackline::shared().authenticationToken(), "cookie");
    Console::print("Request is " + request->url.absoluteString());
    Console::printPlain("-----------");
    Console::dump(requestDump(*request));
    // The session takes the body as a separate argument. It is moved out only after the dump,
    // which still needs its size, and the optional is then cleared because moving from it leaves
    // it engaged.
    auto body = std::move(*request->httpBody);
    request->httpBody.reset();
    auto task = session_->uploadTaskWithRequest(
        std::move(*request), std::move(body),
        [weak = weak_from_this(), name, completion = std::move(completion)](
            const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>&,
            const std::optional<platform::Error>& error) {
            // Held weakly, so a running upload does not keep the manager alive. An answer that
            // comes after the manager is gone is dropped without calling the completion; a caller
            // that needs the outcome must hold on to the manager.
            const auto self = weak.lock();
            if (!self) return;
            // Cleared before any completion below, so a completion that asks isInProgress gets
            // false and may upload the same file again.
            self->finished(name);
            // Checks run from transport to content: session error, empty body, shape of the
            // answer, then the results themselves. The HTTP response parameter is left unnamed:
            // the status code plays no part, and the outcome is read from the body alone.
            if (error) {
                Console::print("Failed to upload file: " + name + " with error: " + error->localizedDescription());
                completion(*error);
                return;
            }
            if (data.empty()) {
                Console::print("Invalid response data");
                completion(UploadError::make(UploadError::invalidData));
                return;
            }
            Console::print("Completed uploading file: " + name);
            Console::print("Request response: " + Bytes::utf8String(data));
            const auto response = responseValue(data);
            if (!response) {
                completion(UploadError::make(UploadError::invalidResponse));
                return;
            }
            std::string problem;
            auto results = UploadResult::decodeList(*response, &problem);
            if (!results) {
                Console::print(problem);
                // The decoder's explanation travels with the error, so the caller sees the same
                // text as the console.
                completion(UploadError::make(UploadError::error, problem));
                return;
            }
            // Printed first, because the next line moves the results away.
            Console::dump(resultsDump(*results));
            completion(std::move(*results));
        });
    Console::print("Started uploading file: " + name);
    task->resume();
}

}  // namespace trackline
