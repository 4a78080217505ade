#pragma once
// The upload's wire format: a POST whose multipart/form-data body holds one part per form field,
// then the file part ("Content-Disposition" with the part's name and file name, "Content-Type"),
// then the closing boundary.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace trackline::MultipartRequest {

using Parameters = std::map<std::string, std::string>;

// "trackline.boundary." and two random 32-bit numbers as 16 lower-case hexadecimal digits: made
// once per process (safely under concurrent first use); every upload uses it.
const std::string& boundary();
// A new boundary of that form on every call.
std::string randomBoundary();

// Nothing when path is not a URL text (an empty text is not). The request is a POST with a
// 60-second time-out. A mime type that names no concrete type ("*/*") goes out as
// "application/octet-stream".
[[nodiscard]] std::optional<platform::URLRequest> make(std::string_view path, const Parameters& parameters,
                                                       const std::string& boundary, const platform::Data& data,
                                                       const std::string& name, const std::string& mime,
                                                       const std::optional<std::string>& filename);

}  // namespace trackline::MultipartRequest
