#pragma once
// One learner's state of a communication: read, flagged, deleted and downloaded marks and the
// completion. The "Changed" marks and markDeleted are changes made on the device and not yet
// confirmed by the back end; imports never overwrite a value whose change is pending.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVCommunicationAssetMetaData;

class NUVCommunicationAssetUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVCommunicationAssetUserData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Boolean, isRead, setIsRead)
    STORE_ATTRIBUTE(Boolean, readChanged, setReadChanged)
    STORE_ATTRIBUTE(Boolean, isFlagged, setIsFlagged)
    STORE_ATTRIBUTE(Boolean, flagChanged, setFlagChanged)
    STORE_ATTRIBUTE(Boolean, markDeleted, setMarkDeleted)
    STORE_ATTRIBUTE(Boolean, isDownloaded, setIsDownloaded)
    STORE_ATTRIBUTE(Boolean, isCompleted, setIsCompleted)
    STORE_TO_ONE(NUVCommunicationAssetMetaData, metaData, setMetaData, "userData", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Record = std::shared_ptr<NUVCommunicationAssetUserData>;
    using UpdateSuccess = std::function<void(const Record& record, bool created)>;
    using Failure = std::function<void(const platform::Error& error)>;
    using CountSuccess = std::function<void(std::int64_t count)>;

    // Queued on the context: the signed-in learner's state of the item's "assetID", made when
    // missing, takes the item's "isRead" and "isFlagged" unless a change of that mark is pending,
    // and "isCompleted" when true (never cleared here). Callbacks run in that unit of work.
    static void updateCommunicationUserData(const platform::Dictionary& item, const Context& context,
                                            UpdateSuccess success, Failure failure);
    // The same, run in place on the context's queue (the caller is on it).
    static void updateCommunicationUserDataInPlace(const platform::Dictionary& item, const Context& context,
                                                   const UpdateSuccess& success, const Failure& failure);

    // Synchronously in the context: the learner's state of the ID is marked downloaded
    // (increase) or not (decrease), and the communication's referenceCount becomes the number of
    // the ID's states marked downloaded, for every learner; at 1 the package path is set. Success
    // gets that count. Without a learner, or without exactly one state, failure (9000).
    static void changeReferenceCountForCommunication(std::int64_t communicationID,
                                                     std::optional<std::int64_t> learnerID, bool increase,
                                                     const Context& context, const CountSuccess& success,
                                                     const Failure& failure);
    // For the signed-in learner.
    static void changeReferenceCountForCommunication(std::int64_t communicationID, bool increase,
                                                     const Context& context, const CountSuccess& success,
                                                     const Failure& failure);
};

}  // namespace zova
