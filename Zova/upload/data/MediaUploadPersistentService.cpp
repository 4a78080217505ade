/*
 * Reads, marks and deletes the signed-in learner's stored upload rows and clears the folders on
 * disk that held copies of those files. The main-context operations start with mainScope, which
 * pairs the context with the learner, and then run a block on that context, waiting or queued. The
 * bulk save goes through a separate private context made on demand. Task rows leave here as
 * UploadItem values, while a link is handed out as the row itself. The chosen store and the
 * private context are shared state, and useStore changes both together.
 */
#include "Zova/upload/data/MediaUploadPersistentService.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string_view>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/NUVUploadTask.hpp"
#include "Zova/upload/data/UploadFolders.hpp"

namespace zova {

namespace {

using UploadService = MediaUploadPersistentService;

// Null stands for the app's shared store. The pointer is atomic because store() is also called
// inside blocks queued on a context, which can run on another thread than useStore. It isn't
// owned, so a store given here must outlive those blocks.
std::atomic<NUVPersistentStore*> uploadStore{nullptr};

platform::LazyContext& uploadPrivateContext() {
    static auto* context = new platform::LazyContext([]() -> UploadService::Context {  // lives for the process
        // The learner only decides whether a context gets made. The fetches and saves that run on
        // it read the learner ID again for themselves.
        if (!NUVAppSession::sharedSession().learnerID()) return nullptr;
        return UploadService::store().newBackgroundContext();
    });
    return *context;
}

// The stored text of the failed status. The query in failedRows and the write in
// markUploadTasksFailed share it with the row update from an item, which uses the same rawValue,
// so a row marked on either path is found.
const char* failedStatus() { return FileUploadStatuses::rawValue(FileUploadStatus::failed); }

// The main context and the learner, or nothing (then the operation does nothing).
struct MainScope {
    UploadService::Context context;
    std::int64_t learnerID = 0;
    // Tests the context and not the ID: mainScope fills both or neither, and the 0 is just what an
    // empty scope holds.
    explicit operator bool() const { return context != nullptr; }
};

// The learner is taken at the moment of the call. Queued blocks copy the scope, so they still work
// on the rows of the learner who asked, even if another has signed in before they run.
MainScope mainScope() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    const auto& context = UploadService::store().mainObjectContext();
    if (!learnerID || !context) return {};
    return {context, *learnerID};
}

platform::Where<NUVUploadTask> failedRows(std::int64_t learnerID, std::int64_t linkID, const std::optional<std::string>& fileUUID) {
    auto where = NUVUploadTask::learnerIDKey == learnerID && NUVUploadTask::uploadLinkIDKey == linkID &&
                 NUVUploadTask::fileUploadStatusKey == std::string(failedStatus());
    // Without a UUID the condition covers all the failed rows of the link; with one it narrows to
    // that file.
    if (fileUUID) return where && NUVUploadTask::fileUUIDKey == *fileUUID;
    return where;
}

// A failed fetch counts as no rows, and a row that gives no item is left out, so the result can be
// shorter than the fetch.
std::vector<UploadItem> itemsOf(const std::optional<std::vector<std::shared_ptr<NUVUploadTask>>>& rows) {
    std::vector<UploadItem> items;
    if (!rows) return items;
    for (const auto& row : *rows)
        if (auto item = UploadService::itemOfRow(*row)) items.push_back(std::move(*item));
    return items;
}

// The per-file folder in tmp that holds the attach-time copy; none for a file anywhere else.
std::optional<std::string> temporaryCopyFolder(const std::string& localPath) {
    // Trailing slashes go first, since the prefix test below adds its own. With tmp as
    // "/tmp/app/", the file "/tmp/app/ab/clip.mov" gives "/tmp/app/ab".
    std::string temporary = platform::AppContainer::temporaryPath();
    while (temporary.size() > 1 && temporary.back() == '/') temporary.pop_back();
    std::size_t slash = localPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    std::string folder = localPath.substr(0, slash);
    // The length test turns down a file lying directly in tmp, whose folder would be tmp itself.
    // The added slash keeps "/tmp/apple/x" from passing as part of "/tmp/app".
    if (folder.size() <= temporary.size() + 1 || folder.compare(0, temporary.size() + 1, temporary + "/") != 0)
        return std::nullopt;
    // No way back out of tmp.
    for (std::size_t at = temporary.size(); at < folder.size();) {
        // Here at sits on the slash before a segment. For "/tmp/app/ab/cd" it starts at 8, reads
        // "ab" up to the slash at 11, then reads "cd" and stops. A folder "/tmp/app/../x" matches
        // the prefix but fails on its first segment.
        std::size_t next = folder.find('/', at + 1);
        std::string segment = folder.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        if (next == std::string::npos) break;
        at = next;
    }
    return folder;
}

// Deletes the rows; returns the folders that held their copies, for the caller to remove.
std::vector<std::string> deleteRows(const MainScope& scope, std::int64_t linkID, const UploadService::FileUUIDs& fileUUIDs) {
    // Must run on the scope's context queue. An absent list, as opposed to an empty one, selects
    // all the learner's rows of the link.
    auto where = NUVUploadTask::uploadLinkIDKey == linkID && NUVUploadTask::learnerIDKey == scope.learnerID;
    auto rows = fileUUIDs ? scope.context->fetch<NUVUploadTask>(platform::Fetch<NUVUploadTask>(
                                where && platform::in(NUVUploadTask::fileUUIDKey, *fileUUIDs)))
                          : scope.context->fetch<NUVUploadTask>(platform::Fetch<NUVUploadTask>(where));
    std::vector<std::string> folders;
    if (!rows) return folders;
    for (const auto& row : *rows) {
        // Both paths are worked out before the row is deleted, as they come from its attributes.
        // One row can yield two folders: the tmp copy and the upload copy.
        if (auto local = row->localFileURL())
            if (auto folder = temporaryCopyFolder(std::string(*local))) folders.push_back(std::move(*folder));
        if (auto uuid = row->fileUUID())
            if (auto folder = UploadFolders::copyFolderPath(linkID, std::string(*uuid))) folders.push_back(std::move(*folder));
        scope.context->deleteObject(row);
    }
    // The save is requested before the caller touches the disk, so a stop in between tends to
    // leave stray folders and not rows pointing at removed files.
    UploadService::store().saveContext(scope.context);
    return folders;
}

void removeFolders(const std::vector<std::string>& folders) {
    // Results are ignored because a listed folder need not exist: the upload copy path is derived
    // from the IDs without looking at the disk.
    for (const auto& folder : folders) (void)platform::FileManager::defaultManager().removeItem(folder);
}

// A copy folder moved aside to be freed later carries this mark after its name.
constexpr std::string_view RemovedMark = ".removed-";

// Frees what a process that ended before it could free its copies left moved aside in these
// link folders.
void removeLeftovers(const std::vector<std::string>& linkFolders) {
    // The mark is searched for anywhere in the name, and entries without it are kept, so the
    // copies still in use beside the leftovers stay.
    auto& files = platform::FileManager::defaultManager();
    for (const auto& link : linkFolders)
        if (auto names = files.contentsOfDirectory(link))
            for (const auto& name : *names)
                if (name.find(RemovedMark) != std::string::npos) (void)files.removeItem(link + "/" + name);
}

}  // namespace

void MediaUploadPersistentService::useStore(NUVPersistentStore* store) {
    // The store is swapped before the private context is dropped. In the other order, a use in
    // between could make a new context from the old store.
    uploadStore = store;
    uploadPrivateContext().setContext(nullptr);
}

NUVPersistentStore& MediaUploadPersistentService::store() {
    // Loaded once, so the null test and the dereference see the same pointer even if useStore runs
    // between them.
    NUVPersistentStore* store = uploadStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

MediaUploadPersistentService::Context MediaUploadPersistentService::privateContext() { return uploadPrivateContext().context(); }

std::optional<UploadItem> MediaUploadPersistentService::itemOfRow(const NUVUploadTask& row) {
    platform::Dictionary attributes = NUVManagedObjectAdditions::dictionaryRepresentation(row);
    // The row keeps a path; the item reads URL text.
    if (auto local = row.localFileURL(); local && !local->empty())
        attributes.set("localFileURL", platform::URL::fileURL(std::string(*local)).absoluteString());
    auto item = UploadItem::initWithDictionary(attributes);
    if (!item) return std::nullopt;
    // Set from the row after the dictionary reading, so the stored link replaces whatever that
    // reading left in the item.
    item->uploadLinkID = row.uploadLinkID();
    return item;
}

std::shared_ptr<NUVUploadLink> MediaUploadPersistentService::fetchUploadLink(std::int64_t uploadLinkID) {
    auto scope = mainScope();
    if (!scope) return nullptr;
    std::shared_ptr<NUVUploadLink> link;
    // The block may capture locals by reference because performAndWait returns only after it has
    // run. A failed lookup and a missing row both leave link null.
    scope.context->performAndWait([&] {
        auto found = scope.context->first(NUVUploadLink::uploadLinkIDKey == uploadLinkID &&
                                          NUVUploadLink::learnerIDKey == scope.learnerID);
        if (found) link = *found;
    });
    return link;
}

std::vector<UploadItem> MediaUploadPersistentService::fetchUploadItemsWithFileUUIDs(const FileUUIDs& fileUUIDs,
                                                                                     const Context& context) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // An absent list gives nothing here, while in the delete operations it means the whole link.
    // The link isn't part of this query, so items of several links can come back together.
    if (!learnerID || !context || !fileUUIDs || fileUUIDs->empty()) return {};
    return itemsOf(context->fetch<NUVUploadTask>(platform::Fetch<NUVUploadTask>(
        NUVUploadTask::learnerIDKey == *learnerID && platform::in(NUVUploadTask::fileUUIDKey, *fileUUIDs))));
}

std::vector<UploadItem> MediaUploadPersistentService::fetchUploadItemsWithFileUUIDs(const FileUUIDs& fileUUIDs) {
    auto scope = mainScope();
    if (!scope) return {};
    std::vector<UploadItem> items;
    scope.context->performAndWait([&] { items = fetchUploadItemsWithFileUUIDs(fileUUIDs, scope.context); });
    return items;
}

std::vector<UploadItem> MediaUploadPersistentService::fetchFailedUploadItems(std::int64_t uploadLinkID,
                                                                             const std::optional<std::string>& fileUUID) {
    auto scope = mainScope();
    if (!scope) return {};
    std::vector<UploadItem> items;
    scope.context->performAndWait([&] {
        auto rows = scope.context->fetch<NUVUploadTask>(
            platform::Fetch<NUVUploadTask>(failedRows(scope.learnerID, uploadLinkID, fileUUID)));
        if (!rows) return;
        for (const auto& row : *rows) {
            auto item = itemOfRow(*row);
            if (!item) continue;
            auto local = row->localFileURL();
            // Replaces what itemOfRow set, so a failed item has a localFileURL even when its row
            // stores no path; it is then built from empty text.
            item->localFileURL = platform::URL::fileURL(local ? std::string(*local) : std::string());
            items.push_back(std::move(*item));
        }
    });
    return items;
}

void MediaUploadPersistentService::saveUploadItems(std::vector<UploadItem> items, std::function<void()> completion) {
    Context context = privateContext();
    if (!context) {
        if (completion) completion();
        return;
    }
    // The block holds its own reference to the context, so a save already queued keeps it alive
    // when useStore drops the shared one. The same context serves for the import and for the save.
    context->perform([context, items = std::move(items), completion = std::move(completion)] {
        NUVUploadTask::saveUploadItems(items, context, &store(), context, completion);
    });
}

void MediaUploadPersistentService::markUploadTasksFailed(const FileUUIDs& fileUUIDs) {
    auto scope = mainScope();
    if (!scope) return;
    // No list is treated like an empty one: nothing gets marked, though the save below still runs.
    std::vector<std::string> uuids = fileUUIDs.value_or(std::vector<std::string>{});
    scope.context->perform([scope, uuids] {
        if (!uuids.empty())
            if (auto rows = scope.context->fetch<NUVUploadTask>(platform::Fetch<NUVUploadTask>(
                    NUVUploadTask::learnerIDKey == scope.learnerID && platform::in(NUVUploadTask::fileUUIDKey, uuids))))
                for (const auto& row : *rows) row->setFileUploadStatus(std::string(failedStatus()));
        store().saveContext(scope.context);
    });
}

void MediaUploadPersistentService::deleteUploadTasks(std::int64_t uploadLinkID, const FileUUIDs& fileUUIDs) {
    auto scope = mainScope();
    if (!scope) return;
    // The folders are removed inside the wait, so rows and copies have both been dealt with on
    // return, and the caller is held up for as long as large copies take.
    scope.context->performAndWait([&] { removeFolders(deleteRows(scope, uploadLinkID, fileUUIDs)); });
}

void MediaUploadPersistentService::deleteUploadTasksLater(std::int64_t uploadLinkID, const FileUUIDs& fileUUIDs) {
    auto scope = mainScope();
    if (!scope) return;
    scope.context->perform([scope, uploadLinkID, fileUUIDs] {
        // Freeing large copies takes a while, so not on the main thread; each folder first moves
        // aside at once, so its name is free for a new copy straight away.
        std::vector<std::string> aside, links;
        for (const auto& folder : deleteRows(scope, uploadLinkID, fileUUIDs)) {
            // For example ".../42/ab" becomes ".../42/ab.removed-" plus a fresh UUID. Staying in
            // the same parent keeps the rename within one file system, and the UUID keeps two
            // removals of the same file apart.
            std::string moved = folder + std::string(RemovedMark) + platform::UUID().uuidString();
            // If the rename fails, for instance because the folder doesn't exist, the plain name
            // stays in the list and is tried on the global queue.
            aside.push_back(::rename(folder.c_str(), moved.c_str()) == 0 ? moved : folder);
            // The parent folder, listed once however many files share it. For a tmp copy this is
            // the folder above it in tmp, so leftovers are looked for there too.
            std::string link = folder.substr(0, folder.find_last_of('/'));
            if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(std::move(link));
        }
        platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Utility)->async(
            [aside = std::move(aside), links = std::move(links)] {
                // This call's own folders go first; the sweep then catches marked ones from
                // earlier runs. It may also meet folders another call has just moved aside, and
                // that call ignores a removal that finds nothing.
                removeFolders(aside);
                removeLeftovers(links);
            });
    });
}

void MediaUploadPersistentService::deleteFailedUploadTasks(std::int64_t uploadLinkID, const std::optional<std::string>& fileUUID) {
    auto scope = mainScope();
    if (!scope) return;
    scope.context->perform([scope, uploadLinkID, fileUUID] {
        if (auto rows = scope.context->fetch<NUVUploadTask>(
                platform::Fetch<NUVUploadTask>(failedRows(scope.learnerID, uploadLinkID, fileUUID))))
            for (const auto& row : *rows) {
                // The copy folder follows from the link and the UUID, so for a row without a UUID
                // only the row is deleted.
                if (auto uuid = row->fileUUID()) UploadFolders::removeCopyFolder(uploadLinkID, std::string(*uuid));
                scope.context->deleteObject(row);
            }
        store().saveContext(scope.context);
    });
}

}  // namespace zova
