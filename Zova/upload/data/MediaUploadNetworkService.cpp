/*
 * Turns calls on the media endpoints into requests on the shared network service and checks the
 * shape of each reply before handing it on. Each operation follows one pattern: build the path and
 * body, send, then complete with a result or an error, with request failures going through one
 * common callback. Upload-link details take a longer way, being imported into the store on a
 * private context before the completion sees them. The replies differ in strictness, since some
 * mismatches are errors and others give neither result nor error.
 */
#include "Zova/upload/data/MediaUploadNetworkService.hpp"

#include <utility>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"

namespace zova {

namespace {

using MediaService = MediaUploadNetworkService;

// One element that is not an object refuses the whole list, while an empty array passes. The
// pointer returned refers into the given value, so it must not be kept beyond the reply.
const platform::Array* objectList(const platform::Value* value) {
    const platform::Array* list = value ? value->array() : nullptr;
    if (!list) return nullptr;
    for (const platform::Value& element : *list)
        if (!element.dictionary()) return nullptr;
    return list;
}

// A template because the completions differ in their result type: the empty braces become an empty
// optional for a list or URL and a null pointer for a link.
template <class Completion>
auto failureCallback(Completion completion) {
    return [completion](const NUVNetworkService::TaskPointer&, const platform::Error& error) {
        if (completion) completion({}, error);
    };
}

}  // namespace

platform::Error MediaUploadNetworkService::invalidResponse() {
    return NUVErrorAdditions::errorWithCode(InvalidResponseCode, std::string(InvalidResponseMessage));
}

std::string MediaUploadNetworkService::uploadLinkDetailsPath(std::int64_t uploadLinkID) {
    return std::string(UploadLinkDetailsPath) + std::to_string(uploadLinkID);
}

std::string MediaUploadNetworkService::downloadPath(const std::string& fileUUID) {
    return std::string(DownloadPath) + platform::percentEncode(fileUUID, platform::URLCharacterSet::QueryItem);
}

void MediaUploadNetworkService::uploadFilesWithUploadLinkID(std::int64_t uploadLinkID, std::int64_t entityID,
                                                            const std::string&, const platform::Array& fileDetails,
                                                            ListCompletion completion) {
    // The entity type sent is the constant, whatever the caller passes as the unnamed argument.
    platform::Dictionary body{{"uploadLinkId", uploadLinkID},
                              {"entityId", entityID},
                              {"entityType", EntityTypeAsset},
                              {"fileDetails", fileDetails}};
    sharedService()->POST(
        appendBaseName(UploadPath), platform::Value(std::move(body)),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (!completion) return;
            const platform::Array* list = objectList(reply ? &*reply : nullptr);
            if (!list) return completion(std::nullopt, invalidResponse());
            // The list is copied into the completion's optional, so the receiver can keep it after
            // the reply is gone.
            completion(*list, std::nullopt);
        },
        failureCallback(completion));
}

void MediaUploadNetworkService::deleteFileWithIdentifers(const std::vector<std::string>& fileUUIDs, ListCompletion completion) {
    // The body is a bare JSON array: two UUIDs "a" and "b" are sent as ["a","b"], without an
    // enclosing object.
    platform::Array body(fileUUIDs.begin(), fileUUIDs.end());
    sharedService()->PUT(
        appendBaseName(DeletePath), platform::Value(std::move(body)),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (!completion) return;
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return completion(std::nullopt, invalidResponse());
            // A reply that is no object has already failed with the general message; an object
            // without a usable list gets the more specific one, under the same code. An empty
            // "fileDetails" array is a success with an empty list.
            const platform::Array* list = objectList(object->find("fileDetails"));
            if (!list)
                return completion(std::nullopt,
                                  NUVErrorAdditions::errorWithCode(InvalidResponseCode, std::string(FileDetailsMissingMessage)));
            completion(*list, std::nullopt);
        },
        failureCallback(completion));
}

void MediaUploadNetworkService::getUploadLinkDetailsWithUploadLinkID(std::int64_t uploadLinkID, LinkCompletion completion) {
    sharedService()->GET(
        appendBaseName(uploadLinkDetailsPath(uploadLinkID)), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Unlike the other operations, this one does not stop when the completion is empty,
            // because importing the link into the store is an effect of its own.
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) {
                if (completion) completion(nullptr, invalidResponse());
                return;
            }
            auto context = MediaUploadPersistentService::privateContext();
            // Without a context there is nowhere to import to; the completion gets neither link
            // nor error, so callers must not take a missing error for success.
            if (!context) {
                if (completion) completion(nullptr, std::nullopt);
                return;
            }
            // The block runs on the context's queue and may outlast this callback, so it holds its
            // own copy of the JSON, the context and the completion.
            context->perform([context, json = *object, completion] {
                NUVUploadLink::saveUploadLinks(json, context, &MediaUploadPersistentService::store(), context,
                                               [&completion](const std::shared_ptr<NUVUploadLink>& link) {
                                                   if (completion) completion(link, std::nullopt);
                                               });
            });
        },
        failureCallback(completion));
}

void MediaUploadNetworkService::downloadFileWithIdentiferWithIdentifier(const std::string& fileUUID, URLCompletion completion) {
    sharedService()->GET(
        appendBaseName(downloadPath(fileUUID)), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (!completion) return;
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return completion(std::nullopt, invalidResponse());
            std::optional<platform::URL> url;
            // A missing, non-text or unparsable value leaves the URL empty and is not reported as
            // an error, so the caller has to test the URL itself.
            if (auto text = (*object)["downloadPreSignedURL"].textValue()) url = platform::URL::parse(*text);
            completion(url, std::nullopt);
        },
        failureCallback(completion));
}

void MediaUploadNetworkService::getUploadHistory(ListCompletion completion) {
    sharedService()->GET(
        appendBaseName(UploadHistoryPath), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (!completion) return;
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return completion(std::nullopt, invalidResponse());
            const platform::Array* list = objectList(object->find("fileDetails"));
            // Here a missing or malformed list gives neither result nor error, where the deletion
            // above reports one. An empty history is still a result: an empty list rather than
            // none.
            completion(list ? std::optional<platform::Array>(*list) : std::nullopt, std::nullopt);
        },
        failureCallback(completion));
}

}  // namespace zova
