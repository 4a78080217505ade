#pragma once
// Sends the communication marks a learner changed while offline: read, flag and deletion marks,
// three flushes started one after the other and independent of each other. Each reads the marked
// states from the store, makes one request, and only on success clears the marks (or removes the
// deleted items); a failure leaves everything for the next flush. Items are {"assetID",
// "principalAssetID"}, both integers.

#include <functional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVCommunicationOfflineFlush {
public:
    static constexpr const char* ViewedPath = "/communication/viewed";
    static constexpr const char* FlaggedPath = "/communication/flagged";
    static constexpr const char* DeletePath = "/communication/delete";

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    // Makes the offline controller's communication flush this one; the app calls it at launch.
    static void installOfflineFlushHook();
    static void flushPendingCommunicationAssetsData();

    // PUT requests; each list goes into the body only when it is not empty.
    static void updateReadStatus(const platform::Array& read, const platform::Array& unread, Success success,
                                 Failure failure);
    static void updateFlagStatus(const platform::Array& flagged, const platform::Array& unflagged, Success success,
                                 Failure failure);
    static void deleteCommunications(const platform::Array& items, Success success, Failure failure);
};

}  // namespace zova
