/*
 * Builds a multipart/form-data body by appending bytes to one growing buffer. The form-data,
 * file-data and file-URL calls all end in appendPartWithHeaders, which writes the boundary line,
 * the headers, an empty line and the bytes. The closing boundary is not kept in the buffer: body()
 * adds it to a copy, so parts can still be appended after a body has been taken.
 */
#include "Platform/net/MultipartFormData.hpp"

#include <cstdio>
#include <random>

#include "Platform/foundation/FileIO.hpp"

namespace platform {
namespace {

std::string randomBoundary() {
    std::random_device device;
    char text[32];
    // "Boundary+" (9), two numbers of 8 hex digits and the terminating zero make 26 bytes, which
    // fit the 32.
    std::snprintf(text, sizeof text, "Boundary+%08X%08X", device(), device());
    return text;
}

// Quotes inside a name would end the parameter early.
std::string quoted(const std::string& text) {
    std::string out;
    for (char c : text) {
        // CR and LF would end the header line itself; a"b becomes a%22b.
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

void append(Data& data, const std::string& text) { data.insert(data.end(), text.begin(), text.end()); }

}  // namespace

MultipartFormData::MultipartFormData(std::string boundary)
    : boundary_(boundary.empty() ? randomBoundary() : std::move(boundary)) {}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

void MultipartFormData::appendPartWithFormData(const Data& data, const std::string& name) {
    appendPartWithHeaders({{"Content-Disposition", "form-data; name=\"" + quoted(name) + "\""}}, data);
}

void MultipartFormData::appendPartWithFileData(const Data& data, const std::string& name, const std::string& fileName,
                                               const std::string& mimeType) {
    appendPartWithHeaders({{"Content-Disposition",
                            "form-data; name=\"" + quoted(name) + "\"; filename=\"" + quoted(fileName) + "\""},
                           {"Content-Type", mimeType}},
                          data);
}

bool MultipartFormData::appendPartWithFileURL(const std::string& path, const std::string& name,
                                              const std::string& fileName, const std::string& mimeType, Error* error) {
    // The file is read before anything is appended, so a failed read leaves the parts as they
    // were.
    auto bytes = readFile(path, error);
    if (!bytes) return false;
    appendPartWithFileData(*bytes, name, fileName, mimeType);
    return true;
}

void MultipartFormData::appendPartWithHeaders(const HTTPHeaderFields& headers, const Data& body) {
    append(parts_, "--" + boundary_ + "\r\n");
    for (const auto& [field, value] : headers) append(parts_, field + ": " + value + "\r\n");
    append(parts_, "\r\n");
    parts_.insert(parts_.end(), body.begin(), body.end());
    append(parts_, "\r\n");
}

Data MultipartFormData::body() const {
    Data body = parts_;
    append(body, "--" + boundary_ + "--\r\n");
    return body;
}

}  // namespace platform
