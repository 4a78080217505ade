#pragma once
// What the collection service answers for one uploaded archive, and how an upload fails.
//
// A well-formed answer is a JSON object whose "datas" holds an array; its first element is an
// object whose "response" holds an array of entries, each with at least a text "statusCode".

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace trackline {

struct UploadResult {
    std::string statusCode;
    std::optional<std::string> statusCodeInfo;
    std::optional<std::string> filename;
    // Names of the archive's files the service took, and of those it did not.
    std::optional<std::vector<std::string>> success;
    std::optional<std::vector<std::string>> failure;

    // The entries of a "response" value. Other keys are ignored; absent and null optional values
    // are none. A value of another type for a known key, an entry without "statusCode", or a
    // response that is not an array fails the whole list, with a description in *error.
    [[nodiscard]] static std::optional<std::vector<UploadResult>> decodeList(const platform::Value& response,
                                                                         std::string* error = nullptr);

    bool operator==(const UploadResult&) const = default;
};

// The upload client's own failures, as platform errors of this domain.
namespace UploadError {
inline constexpr const char* Domain = "TracklineUploadError";
enum Code : std::int64_t {
    // The answer's "response" is not a list of entries; the description says why.
    error = 0,
    // No request can be made for the upload path, or it would send the token in the clear.
    invalidUploadPath = 1,
    // No operation produces it.
    authenticationError = 2,
    // The transport gave neither an error nor a body.
    invalidData = 3,
    // The body is not JSON of the expected shape.
    invalidResponse = 4,
};
platform::Error make(Code code, std::string description = {});
}  // namespace UploadError

// The results of one upload (possibly none), or what made it fail: an upload error, the file
// reader's error or the transport's.
using UploadOutcome = std::variant<std::vector<UploadResult>, platform::Error>;

}  // namespace trackline
