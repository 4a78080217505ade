/*
 * Assembles an upload request in memory: the form fields, then the file, each part opened by the
 * boundary, with the same boundary repeated in the Content-Type header so that the receiver can
 * split the body. The boundary is a parameter of make, which itself holds no state.
 */
#include "Trackline/upload/MultipartRequest.hpp"

#include <cstdio>
#include <random>


namespace trackline::MultipartRequest {

namespace {
constexpr double UploadTimeout = 60;
}  // namespace

std::string randomBoundary() {
    std::random_device source;
    const auto first = static_cast<std::uint32_t>(source());
    const auto second = static_cast<std::uint32_t>(source());
    char text[40];
    // The prefix has 19 characters, the digits 16 and the terminator 1: 36 of the 40 bytes.
    // Padding with zeros keeps the length fixed even for small numbers.
    std::snprintf(text, sizeof text, "trackline.boundary.%08x%08x", first, second);
    return text;
}

const std::string& boundary() {
    static const std::string once = randomBoundary();
    return once;
}

std::optional<platform::URLRequest> make(std::string_view path, const Parameters& parameters,
                                         const std::string& boundary, const platform::Data& data,
                                         const std::string& name, const std::string& mime,
                                         const std::optional<std::string>& filename) {
    if (path.empty()) return std::nullopt;
    auto url = platform::URL::parse(path);
    if (!url) return std::nullopt;
    // Laid out by hand, nothing escaped. The closing boundary keeps a line break after it (an
    // empty epilogue, which multipart readers must accept): servers that read multipart bodies
    // strictly refuse a body without it (cpp-httplib's answers 400 and hands on nothing).
    platform::Data body;
    const auto append = [&body](std::string_view text) { body.insert(body.end(), text.begin(), text.end()); };
    // In the body two dashes precede the boundary, while the header below names it without them.
    // It must not occur inside a value or the file's bytes, since a reader would split there.
    const std::string opening = "--" + boundary + "\r\n";
    // The map is sorted, so fields go out in key order.
    for (const auto& [key, value] : parameters) {
        append(opening);
        append("Content-Disposition: form-data; name=\"" + key + "\"\r\n\r\n");
        append(value);
        append("\r\n");
    }
    append(opening);
    std::string disposition = "form-data; name=\"" + name + "\"";
    if (filename) disposition += "; filename=\"" + *filename + "\"";
    const bool concrete = mime.find('/') != std::string::npos && mime.find('*') == std::string::npos;
    append("Content-Disposition: " + disposition + "\r\n");
    append("Content-Type: " + (concrete ? mime : std::string("application/octet-stream")) + "\r\n\r\n");
    body.insert(body.end(), data.begin(), data.end());
    // The leading line break belongs to the delimiter, not to the file's content.
    append("\r\n--" + boundary + "--\r\n");
    platform::URLRequest request(std::move(*url));
    request.httpMethod = "POST";
    request.timeoutInterval = UploadTimeout;
    request.cachePolicy = platform::URLRequestCachePolicy::UseProtocolCachePolicy;
    request.setValue("multipart/form-data; boundary=" + boundary, "Content-Type");
    request.httpBody = std::move(body);
    return request;
}

}  // namespace trackline::MultipartRequest
