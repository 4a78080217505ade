#pragma once
// The learner's communications on the back end: the list (stored, and the stale ones deleted),
// the unread count (adjusted by the changes made on the device and not yet sent, and written to
// the communication details file), and the read, flag and delete changes. Every operation calls
// exactly one of its callbacks, on the HTTP completion queue or, after store work, on the main
// thread; a cancel-all or logout ends it with NUVNetworkService::cancellationError().

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVCommunicationNetworkService : public NUVNetworkService {
public:
    static constexpr const char* CommunicationsKey = "communications";
    static constexpr const char* UnreadCountKey = "communicationUnreadCount";
    static constexpr const char* SaveErrorDomain = "CommunicationAssetsSaveErrors";
    static constexpr const char* SaveErrorsKey = "errors";
    static constexpr const char* InvalidResponseMessage = "Invalid response object";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    using CountCompletion = std::function<void(std::int64_t count, const std::optional<platform::Error>& error)>;
    using IDs = std::vector<std::int64_t>;

    NUVCommunicationNetworkService() = delete;

    // GET "/communication", with "olderThan" only when it is 1 or more (the batch size is never
    // sent). The unread count is refreshed, and waited for, before anything is stored; a null or
    // empty list then succeeds with nothing stored or deleted. A "communications" value that is
    // neither a list nor null, or a reply that is no object, fails with 9000 "Invalid response
    // object" and changes nothing. Store errors: SaveErrorDomain, code 0, SaveErrorsKey.
    static void fetchCommunicationsOlderThan(std::int64_t olderThan, std::int64_t batchSize, Done success,
                                             Failure failure);
    // GET "/communication/unreadcount": the server's count plus the communications marked unread
    // on the device and not yet sent, minus those marked read, never below 0, written as
    // {UnreadCountKey: count}. A failed request gives 0 and its error and writes nothing.
    static void fetchCommunicationsUnreadCountCompletion(CountCompletion completion);
    // PUT "/communication/viewed" {"read", "unread"}, each only when not empty.
    static void updateReadStatus(const IDs& readIDs, const IDs& unreadIDs, Done success, Failure failure);
    // PUT "/communication/flagged" {"flagged", "unflagged"}, each only when not empty.
    static void updateFlagStatus(const IDs& flaggedIDs, const IDs& unflaggedIDs, Done success, Failure failure);
    // PUT "/communication/delete" {"deleted"}, only when not empty.
    static void deleteCommunications(const IDs& IDs, Done success, Failure failure);

    static platform::Error communicationSaveError(const std::vector<platform::Error>& errors);
};

}  // namespace zova
