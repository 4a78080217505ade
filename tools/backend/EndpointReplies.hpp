#pragma once
// What the demo tenant's endpoint groups share: their JSON replies, refusals and data files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend::replies {

std::string json(const platform::Value& value);
BackendReply object(const platform::Value& value, int status = 200);
// {"errorCode": code} with that status: "UNAUTHORIZED" 401, "BAD_REQUEST" 400, "NOT_FOUND" 404.
BackendReply failure(const char* code, int status);
BackendReply unauthorized();
BackendReply badRequest();
BackendReply notFound();

// <dataDirectory>/<file> as a JSON object; throws std::runtime_error naming the file otherwise.
platform::Dictionary readDataObject(const std::string& dataDirectory, const char* file);
// The request's body when it is a JSON object.
std::optional<platform::Dictionary> objectBody(const RecordedRequest& request);
// One member of the query ("a=1&b=x%20y"), percent-decoded; nothing when it is absent.
std::optional<std::string> queryItem(const RecordedRequest& request, std::string_view name);
// The reply text with the content host's addresses on this server: its videos on "/videos/", every
// other file on "/images/".
std::string onThisServer(std::string body, const std::string& baseURL);
// Decimal digits only, as the app writes IDs.
std::optional<std::int64_t> decimal(std::string_view text);

}  // namespace zova::backend::replies
