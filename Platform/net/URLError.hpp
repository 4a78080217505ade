#pragma once
// Errors of URL loading: transport failures and cancellation.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace platform::URLError {

inline constexpr const char* Domain = "platform.URLError";
// User-info key of the absolute URL the failing request went to.
inline constexpr const char* FailingURLKey = "FailingURL";
// User-info key of the download's resume data (Data) when a download fails part-way.
inline constexpr const char* ResumeDataKey = "ResumeData";

enum Code : std::int64_t {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    // No network interface is up; libcurl does not tell this apart, so nothing maps to it yet.
    NotConnectedToInternet = -1009,
    HTTPTooManyRedirects = -1007,
    BadServerResponse = -1011,
    // A reply kept in memory passed its session's maximumResponseBodySize, or a reply's header
    // passed URLSessionConfiguration::MaximumResponseHeaderSize.
    DataLengthExceedsMaximum = -1103,
    // A web view's file page: missing, or outside the folder it may read.
    FileDoesNotExist = -1100,
    NoPermissionsToReadFile = -1102,
    SecureConnectionFailed = -1200,
    ServerCertificateUntrusted = -1202,
    CannotCreateFile = -3000,
    CannotOpenFile = -3001,
    CannotWriteToFile = -3003,
    CannotMoveFile = -3005,
};

Error make(Code code, const std::string& description, const std::string& failingURL);

// The dictionary form of an error, for notifications: {"domain", "code", "userInfo"}.
Value toValue(const Error& error);
[[nodiscard]] std::optional<Error> fromValue(const Value& value);

}  // namespace platform::URLError
