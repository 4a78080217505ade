#pragma once
// A multipart/form-data body built part by part, byte-exact:
//
//   --<boundary>\r\n
//   Content-Disposition: form-data; name="<name>"[; filename="<file>"]\r\n
//   [Content-Type: <type>\r\n]
//   \r\n
//   <bytes>\r\n
//   ... one such block per part ...
//   --<boundary>--\r\n

#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {

class MultipartFormData {
public:
    // boundary empty: a random one ("Boundary+" and 16 hex digits).
    explicit MultipartFormData(std::string boundary = {});

    const std::string& boundary() const { return boundary_; }
    // "multipart/form-data; boundary=<boundary>"
    std::string contentType() const;

    void appendPartWithFormData(const Data& data, const std::string& name);
    void appendPartWithFileData(const Data& data, const std::string& name, const std::string& fileName,
                                const std::string& mimeType);
    // Reads the file now; false (and error) when it cannot be read.
    [[nodiscard]] bool appendPartWithFileURL(const std::string& path, const std::string& name, const std::string& fileName,
                               const std::string& mimeType, Error* error = nullptr);
    // headers go before the body in the order given.
    void appendPartWithHeaders(const HTTPHeaderFields& headers, const Data& body);

    // The whole body, closing boundary included.
    Data body() const;

private:
    std::string boundary_;
    Data parts_;
};

}  // namespace platform
