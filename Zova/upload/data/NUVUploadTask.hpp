#pragma once
// One file the learner started to upload, with its transfer state; one row per file UUID and
// learner.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/store/ManagedObject.hpp"
#include "Zova/upload/data/UploadItem.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVUploadTask : public platform::ManagedObject {
    STORE_ENTITY(NUVUploadTask, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, fileUUID, setFileUUID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, uploadLinkID, setUploadLinkID)
    STORE_ATTRIBUTE(Text, fileName, setFileName)
    STORE_ATTRIBUTE(Text, localFileURL, setLocalFileURL)
    STORE_ATTRIBUTE(Text, fileExtension, setFileExtension)
    STORE_ATTRIBUTE(Integer, fileSize, setFileSize)
    STORE_ATTRIBUTE(Integer, uploadInitiatedDate, setUploadInitiatedDate)
    STORE_ATTRIBUTE(Integer, uploadCompletedDate, setUploadCompletedDate)
    STORE_ATTRIBUTE(Text, uploadPreSignedURL, setUploadPreSignedURL)
    STORE_ATTRIBUTE(Text, localIdentifier, setLocalIdentifier)
    STORE_ATTRIBUTE(Integer, taskIdentifier, setTaskIdentifier)
    STORE_ATTRIBUTE(Text, fileUploadStatus, setFileUploadStatus)
    STORE_ATTRIBUTE(Text, fileType, setFileType)
    STORE_ATTRIBUTE(Text, downloadPreSignedURL, setDownloadPreSignedURL)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // On the context's queue: each item with a fileUUID updates the learner's stored row of it
    // (or a new one); several items of one new fileUUID make one row, the later item winning.
    // Then the store's save of saveContext and the completion. Without a learner only those two.
    static void saveUploadItems(const std::vector<UploadItem>& items, const Context& context, NUVPersistentStore* store,
                                const Context& saveContext, const std::function<void()>& completion);
    void updateWithUploadItem(const UploadItem& item);
};

}  // namespace zova
