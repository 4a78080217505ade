/*
 * Writes a batch of upload items into the learner's task rows. One fetch gathers the rows already
 * stored into a map by file UUID, each item with a UUID then updates its entry or inserts a new
 * one, and a single save closes the batch before the completion runs.
 */
#include "Zova/upload/data/NUVUploadTask.hpp"

#include <map>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

void NUVUploadTask::saveUploadItems(const std::vector<UploadItem>& items, const Context& context, NUVPersistentStore* store,
                                    const Context& saveContext, const std::function<void()>& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (learnerID && context) {
        std::vector<std::string> fileUUIDs;
        for (const auto& item : items)
            if (item.fileUUID) fileUUIDs.push_back(*item.fileUUID);
        // If the store holds two rows for one file, try_emplace keeps the first one fetched and
        // the other isn't updated.
        std::map<std::string, std::shared_ptr<NUVUploadTask>> rows;
        if (!fileUUIDs.empty())
            if (auto found = context->fetch<NUVUploadTask>(platform::Fetch<NUVUploadTask>(
                    platform::in(fileUUIDKey, fileUUIDs) && learnerIDKey == *learnerID)))
                for (const auto& row : *found)
                    if (auto uuid = row->fileUUID()) rows.try_emplace(std::string(*uuid), row);
        for (const auto& item : items) {
            if (!item.fileUUID) continue;
            // An unknown UUID gets a null entry, and since row is a reference, the insert below
            // lands in the map.
            auto& row = rows[*item.fileUUID];
            // A second item of a file inserted by this call updates that row, so one file keeps one row.
            if (!row) {
                row = context->insert<NUVUploadTask>();
                if (!row) continue;
                row->setFileUUID(*item.fileUUID);
                row->setLearnerID(*learnerID);
            }
            row->updateWithUploadItem(item);
        }
    }
    if (store) store->saveContext(saveContext);
    if (completion) completion();
}

void NUVUploadTask::updateWithUploadItem(const UploadItem& item) {
    // An item without a link leaves the stored one alone, unlike the name, extension and
    // identifiers below, which are overwritten even when absent.
    if (item.uploadLinkID) setUploadLinkID(*item.uploadLinkID);
    setFileName(item.fileName);
    if (item.localFileURL) {
        // A file URL is stored as a plain path, which itemOfRow turns back into a URL; any other
        // URL keeps its full text.
        setLocalFileURL(item.localFileURL->isFileURL() ? item.localFileURL->path() : item.localFileURL->absoluteString());
    } else {
        setLocalFileURL(std::nullopt);
    }
    setFileExtension(item.fileExtension);
    setFileSize(item.fileSize.value_or(0));
    // Dates are written only when above 0, so a later item that lacks them doesn't erase the
    // recorded ones.
    if (item.uploadInitiatedDate.value_or(0) > 0) setUploadInitiatedDate(*item.uploadInitiatedDate);
    if (item.uploadCompletedDate.value_or(0) > 0) setUploadCompletedDate(*item.uploadCompletedDate);
    setUploadPreSignedURL(item.uploadPreSignedURL);
    setLocalIdentifier(item.localIdentifier);
    setTaskIdentifier(item.uploadTaskIdentifier.value_or(0));
    if (item.fileUploadStatus) {
        setFileUploadStatus(std::string(FileUploadStatuses::rawValue(*item.fileUploadStatus)));
    } else {
        // An item without a status clears the stored one, so set it before saving an item that was
        // read back from a row.
        setFileUploadStatus(std::nullopt);
    }
}

}  // namespace zova
