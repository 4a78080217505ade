#pragma once
// One upload link of the signed-in learner (an assignment slot for files) as the back end's
// link-details reply describes it; one row per link and learner.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;
struct NUVCategory;

class NUVUploadLink : public platform::ManagedObject {
    STORE_ENTITY(NUVUploadLink, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, uploadLinkID, setUploadLinkID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    STORE_ATTRIBUTE(Text, workingTitle, setWorkingTitle)
    STORE_ATTRIBUTE(Text, userFacingTitle, setUserFacingTitle)
    STORE_ATTRIBUTE(Integer, showEndDate, setShowEndDate)
    STORE_ATTRIBUTE(Integer, maxFileCount, setMaxFileCount)
    STORE_ATTRIBUTE(Transformable, acceptedFileTypes, setAcceptedFileTypes)
    STORE_ATTRIBUTE(Transformable, acceptedFileCategories, setAcceptedFileCategories)
    STORE_ATTRIBUTE(Transformable, fileDetails, setFileDetails)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)

public:
    enum class MediaType { image, movie };
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Completion = std::function<void(const std::shared_ptr<NUVUploadLink>& link)>;

    // On the context's queue: the learner's row of the reply's "uploadLinkId" (0 when it is no
    // integer), found or inserted, filled; then the store's save of saveContext and the
    // completion. Without a learner nothing is imported and the completion gets nothing.
    static void saveUploadLinks(const platform::Dictionary& json, const Context& context, NUVPersistentStore* store,
                                const Context& saveContext, const Completion& completion);
    // Each member missing or of another type clears its attribute; the accepted types come from
    // the learner's categories (left as they are without a list of integer ids or categories).
    void updateWithJSON(const platform::Dictionary& json);
    // The learner's "UploadLinkFileType" categories whose code is one of the ids, in their order.
    [[nodiscard]] static std::vector<std::shared_ptr<const NUVCategory>> acceptedFileTypeCategories(
        const std::vector<std::int64_t>& ids);
    // The kinds the accepted extensions name: movies and images, nothing else.
    [[nodiscard]] std::set<MediaType> acceptedMediaTypes() const;
    // The kind of a file-name extension, none for other data.
    [[nodiscard]] static std::optional<MediaType> mediaTypeOfExtension(const std::string& extension);
};

}  // namespace zova
