#pragma once
// The one way the stored upload links and tasks are read and changed after their import, always
// for the signed-in learner. Reads and screen-side changes use the store's main context (waits run
// there at once on the main thread and block another thread until the main queue ran them; call
// them from no queue the main thread waits for); the bulk save of items uses the service's private
// context. Saves of the private context are not merged into the main context: a main-context fetch
// reads the saved rows. Class operations only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadItem.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;
class NUVUploadTask;

class MediaUploadPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using FileUUIDs = std::optional<std::vector<std::string>>;

    // The store the upload rows live in: the app's unless a test gives its own (none goes back to
    // the app's). A new store also drops the private context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    // Made from the store's newBackgroundContext on the first use that finds a learner signed in.
    static Context privateContext();

    // Main context, waits.
    static std::shared_ptr<NUVUploadLink> fetchUploadLink(std::int64_t uploadLinkID);
    static std::vector<UploadItem> fetchUploadItemsWithFileUUIDs(const FileUUIDs& fileUUIDs);
    static std::vector<UploadItem> fetchFailedUploadItems(std::int64_t uploadLinkID, const std::optional<std::string>& fileUUID);
    // The same read on a context the caller is already on (the manager's rebuild uses the private one).
    static std::vector<UploadItem> fetchUploadItemsWithFileUUIDs(const FileUUIDs& fileUUIDs, const Context& context);
    // Private context, queued; the completion runs on its queue after the save (at once without one).
    static void saveUploadItems(std::vector<UploadItem> items, std::function<void()> completion);
    // Main context, queued.
    static void markUploadTasksFailed(const FileUUIDs& fileUUIDs);
    // Main context, waits. Deletes the rows (only the listed files' with a list) with the per-file
    // folder in tmp that held an attach-time copy and the file's upload copy folder; a document
    // opened in place is left alone.
    static void deleteUploadTasks(std::int64_t uploadLinkID, const FileUUIDs& fileUUIDs);
    // As deleteUploadTasks, queued on the main context: for callers that hold a queue the main
    // thread may wait for. The folders are removed afterwards on a global queue.
    static void deleteUploadTasksLater(std::int64_t uploadLinkID, const FileUUIDs& fileUUIDs);
    // Main context, queued: the link's failed rows (only that file's with a UUID), and their copies.
    static void deleteFailedUploadTasks(std::int64_t uploadLinkID, const std::optional<std::string>& fileUUID);

    // A stored row as an item: its attributes read as the item's JSON form (the stored path as a
    // file URL), no status, and the row's link. None when the row has no file name.
    [[nodiscard]] static std::optional<UploadItem> itemOfRow(const NUVUploadTask& row);
};

}  // namespace zova
