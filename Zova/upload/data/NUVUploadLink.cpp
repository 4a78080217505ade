/*
 * Fills a learner's upload link row from a link-details reply and works out which kinds of media
 * the link accepts. saveUploadLinks finds or inserts the row and updateWithJSON copies the fields,
 * turning accepted type ids into file extensions through the learner's categories.
 * acceptedMediaTypes later reads those stored extensions, so its answer reflects the categories
 * known at the import and not the current ones.
 */
#include "Zova/upload/data/NUVUploadLink.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr const char* UploadLinkFileType = "UploadLinkFileType";

// The extensions the app tells apart as movies and images; any other is plain data.
struct MediaExtension {
    // Lower case and without a dot. The lookup lowers its input and compares whole strings, so
    // "MOV" matches "mov" but ".mov" matches nothing.
    const char* extension;
    NUVUploadLink::MediaType type;
};
constexpr MediaExtension mediaExtensions[] = {
    {"mov", NUVUploadLink::MediaType::movie},  {"mp4", NUVUploadLink::MediaType::movie},
    {"m4v", NUVUploadLink::MediaType::movie},  {"avi", NUVUploadLink::MediaType::movie},
    {"mpg", NUVUploadLink::MediaType::movie},  {"mpeg", NUVUploadLink::MediaType::movie},
    {"3gp", NUVUploadLink::MediaType::movie},  {"mkv", NUVUploadLink::MediaType::movie},
    {"webm", NUVUploadLink::MediaType::movie}, {"jpg", NUVUploadLink::MediaType::image},
    {"jpeg", NUVUploadLink::MediaType::image}, {"png", NUVUploadLink::MediaType::image},
    {"gif", NUVUploadLink::MediaType::image},  {"heic", NUVUploadLink::MediaType::image},
    {"heif", NUVUploadLink::MediaType::image}, {"tif", NUVUploadLink::MediaType::image},
    {"tiff", NUVUploadLink::MediaType::image}, {"bmp", NUVUploadLink::MediaType::image},
    {"webp", NUVUploadLink::MediaType::image},
};

// All or nothing: a list such as [{...}, 3] is dropped whole, while an empty list passes. A
// missing value isn't an array and so gives none.
std::optional<platform::Value> dictionaryList(const platform::Value& value) {
    const platform::Array* list = value.array();
    if (!list) return std::nullopt;
    for (const auto& element : *list)
        if (!element.dictionary()) return std::nullopt;
    return value;
}

}  // namespace

void NUVUploadLink::saveUploadLinks(const platform::Dictionary& json, const Context& context, NUVPersistentStore* store,
                                    const Context& saveContext, const Completion& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    std::shared_ptr<NUVUploadLink> row;
    if (learnerID && context) {
        std::int64_t linkID = NUVJSONFields::integerOf(json["uploadLinkId"]).value_or(0);
        // updateWithJSON sets neither the link ID nor the learner ID, so the row depends on this
        // lookup for both.
        row = context->firstOrInsert(uploadLinkIDKey == linkID && learnerIDKey == *learnerID);
        if (row) row->updateWithJSON(json);
    }
    if (store) store->saveContext(saveContext);
    if (completion) completion(row);
}

void NUVUploadLink::updateWithJSON(const platform::Dictionary& json) {
    NUVJSONFields fields(json);
    setMaxFileCount(fields.integer("maxNumberOfFiles"));
    setUserFacingTitle(fields.text("userFacingTitle"));
    setWorkingTitle(fields.text("workingTitle"));
    setEndDate(fields.integer("submissionEndDate"));
    setShowEndDate(fields.integer("displayEndDate"));
    if (auto ids = fields.integers("acceptedFileTypeIds")) {
        auto details = NUVAppSession::sharedSession().learnerDetails();
        // Checked here although acceptedFileTypeCategories checks it too: that method returns an
        // empty list both without details and without a match, and the first case must not wipe
        // the stored types.
        if (details) {
            platform::Array types, keys;
            // One category without a translation key clears the whole category list, so a partial
            // list isn't stored. The extensions are kept either way. When no category matches,
            // this stays true and both attributes become empty lists.
            bool allText = true;
            for (const auto& category : acceptedFileTypeCategories(*ids)) {
                if (category->acceptedFileFormats)
                    for (const auto& format : *category->acceptedFileFormats) types.push_back(format);
                if (category->translationKey) {
                    keys.push_back(*category->translationKey);
                } else {
                    allText = false;
                }
            }
            setAcceptedFileTypes(platform::Value(std::move(types)));
            setAcceptedFileCategories(allText ? std::optional<platform::Value>(platform::Value(std::move(keys))) : std::nullopt);
        }
    }
    setFileDetails(dictionaryList(json["fileDetails"]));
    setPartNumber(fields.text("partNumber"));
}

std::vector<std::shared_ptr<const NUVCategory>> NUVUploadLink::acceptedFileTypeCategories(const std::vector<std::int64_t>& ids) {
    std::vector<std::shared_ptr<const NUVCategory>> found;
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return found;
    for (const auto& category : details->categories) {
        if (!category || category->categoryType != UploadLinkFileType || !category->categoryCode) continue;
        // The result follows the learner's categories, not the ids: with ids 7, 3, 9 and
        // categories 3 and 7 it is 3, 7, and the unmatched 9 is dropped without notice.
        if (std::find(ids.begin(), ids.end(), *category->categoryCode) != ids.end()) found.push_back(category);
    }
    return found;
}

std::optional<NUVUploadLink::MediaType> NUVUploadLink::mediaTypeOfExtension(const std::string& extension) {
    std::string lower = platform::Text::lowercased(extension);
    for (const auto& known : mediaExtensions)
        if (lower == known.extension) return known.type;
    return std::nullopt;
}

std::set<NUVUploadLink::MediaType> NUVUploadLink::acceptedMediaTypes() const {
    std::set<MediaType> types;
    // An empty set can mean nothing stored, a value that is no list, or only other data. For
    // example ["MOV", "mp4", "pdf"] gives just movie, so the set doesn't tell whether documents
    // are accepted as well.
    const auto& accepted = acceptedFileTypes();
    if (!accepted || !accepted->array()) return types;
    for (const auto& extension : *accepted->array())
        if (auto text = extension.textValue())
            if (auto type = mediaTypeOfExtension(*text)) types.insert(*type);
    return types;
}

}  // namespace zova
