/*
 * Converts upload items and their enums to and from the forms used outside the process: JSON
 * objects and text, raw status texts and category numbers, localized titles and the text that
 * names a transfer. Reading runs in one direction: initWithDictionary writes JSON text,
 * fromJSONText parses it, and fromJSONObject fills a local item that is returned only when each
 * coded member could be read. Sorting a file into a section depends on extension lists that are
 * loaded from the configuration on first use and kept in function statics, each behind its own
 * once flag.
 */
#include "Zova/upload/data/UploadItem.hpp"

#include <algorithm>
#include <mutex>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace FileUploadStatuses {

// Compares against rawValue, so the texts are written down once for both directions. A new status
// must also be added to the list in the loop, or its text would never be recognised here.
std::optional<FileUploadStatus> fromRawValue(std::string_view text) {
    for (auto status : {FileUploadStatus::completed, FileUploadStatus::initiated, FileUploadStatus::failed})
        if (text == rawValue(status)) return status;
    return std::nullopt;
}

const char* rawValue(FileUploadStatus status) {
    switch (status) {
        case FileUploadStatus::completed: return "UPLOAD_COMPLETED";
        case FileUploadStatus::initiated: return "UPLOAD_INITIATED";
        case FileUploadStatus::failed: return "UPLOAD_FAILED";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. There is no
    // default case, so compilers that check switches can point at an enumerator left without a
    // text.
    return "";
}

}  // namespace FileUploadStatuses

namespace UploadSectionCategories {

std::optional<UploadSectionCategory> fromRawValue(std::int64_t raw) {
    // The bounds follow the enumerators, files = 0 to related = 3, and must grow with them.
    // Without the check a stored 7 would be cast to a category that no switch handles; here it
    // gives none.
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<UploadSectionCategory>(raw);
}

// The order of the raw values, 0 to 3, unlike displayOrder.
const std::vector<UploadSectionCategory>& allCases() {
    static const std::vector<UploadSectionCategory> cases{UploadSectionCategory::files, UploadSectionCategory::images,
                                                          UploadSectionCategory::movies, UploadSectionCategory::related};
    return cases;
}

// Holds the same four categories as allCases, so a new category has to be entered in both lists.
const std::vector<UploadSectionCategory>& displayOrder() {
    static const std::vector<UploadSectionCategory> order{UploadSectionCategory::images, UploadSectionCategory::movies,
                                                          UploadSectionCategory::files, UploadSectionCategory::related};
    return order;
}

const char* titleKey(UploadSectionCategory category) {
    switch (category) {
        case UploadSectionCategory::files: return "VST.MEDIAUPLOAD.FILETYPE.TITLE";
        case UploadSectionCategory::images: return "VST.MEDIAUPLOAD.IMAGETYPE.TITLE";
        case UploadSectionCategory::movies: return "VST.MEDIAUPLOAD.MOVIETYPE.TITLE";
        case UploadSectionCategory::related: return "VST.MEDIAUPLOAD.RELATEDASSETS.TITLE";
    }
    return "";
}

// Looked up at each call and not kept, so the text is whatever the localizer gives at that moment.
std::string title(UploadSectionCategory category) {
    return NUVLocalization::sharedLocalizer().localizedValueForKey(titleKey(category));
}

}  // namespace UploadSectionCategories

namespace MenuItemsCases {

std::optional<MenuItems> fromRawValue(std::int64_t raw) {
    // Same rule as for the categories: 0 to 2 are the enumerators, and anything else gives none
    // instead of an unnamed value.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<MenuItems>(raw);
}

const std::vector<MenuItems>& allCases() {
    static const std::vector<MenuItems> cases{MenuItems::capture, MenuItems::gallery, MenuItems::file};
    return cases;
}

const char* titleKey(MenuItems item) {
    switch (item) {
        case MenuItems::capture: return "VST.MEDIAUPLOAD.CAPTUREMENUITEM.TITLE";
        case MenuItems::gallery: return "VST.MEDIAUPLOAD.GALLERYMENUITEM.TITLE";
        case MenuItems::file: return "VST.MEDIAUPLOAD.FILEMENUITEM.TITLE";
    }
    return "";
}

std::string title(MenuItems item) { return NUVLocalization::sharedLocalizer().localizedValueForKey(titleKey(item)); }

const char* image(MenuItems item) {
    switch (item) {
        case MenuItems::capture: return "camera";
        case MenuItems::gallery: return "photo.on.rectangle.angled";
        case MenuItems::file: return "folder";
    }
    return "";
}

}  // namespace MenuItemsCases

namespace {

// The put helpers leave the key out when there is no value, rather than writing null. The read
// helpers take a missing key and a null alike, so an item comes back with the same empty fields.
void putText(platform::Dictionary& json, const char* key, const std::optional<std::string>& value) {
    if (value) json.set(key, *value);
}
void putInteger(platform::Dictionary& json, const char* key, const std::optional<std::int64_t>& value) {
    if (value) json.set(key, *value);
}
void putURL(platform::Dictionary& json, const char* key, const std::optional<platform::URL>& value) {
    if (value) json.set(key, value->absoluteString());
}

// Reads one optional member; false when it is present with the wrong type.
bool readText(const platform::Dictionary& json, const char* key, std::optional<std::string>& field) {
    const platform::Value* value = json.find(key);
    // Missing or null is a success that leaves the field as it was, which is empty for the fresh
    // item fromJSONObject passes in.
    if (!value || value->isNull()) return true;
    if (!value->isText()) return false;
    field = value->textValue();
    return true;
}
bool readInteger(const platform::Dictionary& json, const char* key, std::optional<std::int64_t>& field) {
    const platform::Value* value = json.find(key);
    if (!value || value->isNull()) return true;
    // The field is assigned before the check, so a value that yields no integer empties it and
    // reports failure. The caller drops the whole item in that case.
    field = NUVJSONFields::integerOf(*value);
    return field.has_value();
}
bool readURL(const platform::Dictionary& json, const char* key, std::optional<platform::URL>& field) {
    std::optional<std::string> text;
    if (!readText(json, key, text)) return false;
    // Tells "no text" from "text that is no URL": the first is accepted with an empty field, the
    // second fails below.
    if (!text) return true;
    field = platform::URL::parse(*text);
    return field.has_value();
}

platform::Error dataCorrupted(const std::string& what) {
    return platform::makeError("UploadItemDecoding", 4864, "The data is not an upload item: " + what);
}

}  // namespace

// The keys must stay equal to those fromJSONObject reads, and several differ from the field names:
// uploadTaskIdentifier is "taskIdentifier", uploadLinkTitle is "userFacingTitle". Status, task and
// section category are left out, so code that reads an item back has to set them itself.
platform::Dictionary UploadItem::jsonObject() const {
    platform::Dictionary json;
    json.set("fileName", fileName);
    putInteger(json, "fileSize", fileSize);
    putText(json, "fileUUID", fileUUID);
    putText(json, "fileExtension", fileExtension);
    putURL(json, "localFileURL", localFileURL);
    putURL(json, "uploadLocalFileURL", uploadLocalFileURL);
    putInteger(json, "uploadInitiatedDate", uploadInitiatedDate);
    putText(json, "uploadPreSignedURL", uploadPreSignedURL);
    putText(json, "localIdentifier", localIdentifier);
    putInteger(json, "uploadCompletedDate", uploadCompletedDate);
    putInteger(json, "taskIdentifier", uploadTaskIdentifier);
    putInteger(json, "uploadLinkId", uploadLinkID);
    putText(json, "userFacingTitle", uploadLinkTitle);
    putInteger(json, "submissionEndDate", submissionEndDate);
    putText(json, "fileCategory", fileCategory);
    putText(json, "thumbnailUrl", thumbnailURL);
    return json;
}

std::optional<std::string> UploadItem::jsonText() const { return platform::JSON::write(platform::Value(jsonObject())); }

std::optional<UploadItem> UploadItem::fromJSONObject(const platform::Value& value, platform::Error* error) {
    const platform::Dictionary* json = value.dictionary();
    // Gives every failure the same shape, and skips the error when the caller passed no place for
    // it.
    auto fail = [error](const std::string& what) -> std::optional<UploadItem> {
        if (error) *error = dataCorrupted(what);
        return std::nullopt;
    };
    if (!json) return fail("not an object");
    UploadItem item;
    const platform::Value* name = json->find("fileName");
    if (!name || !name->isText()) return fail("\"fileName\" is missing or not text");
    item.fileName = *name->textValue();
    // The chain stops at the first member that fails, leaving later ones unread. That does no
    // harm, because the half-filled item is local and is not returned.
    bool ok = readInteger(*json, "fileSize", item.fileSize) && readText(*json, "fileUUID", item.fileUUID) &&
              readText(*json, "fileExtension", item.fileExtension) && readURL(*json, "localFileURL", item.localFileURL) &&
              readURL(*json, "uploadLocalFileURL", item.uploadLocalFileURL) &&
              readInteger(*json, "uploadInitiatedDate", item.uploadInitiatedDate) &&
              readText(*json, "uploadPreSignedURL", item.uploadPreSignedURL) &&
              readText(*json, "localIdentifier", item.localIdentifier) &&
              readInteger(*json, "uploadCompletedDate", item.uploadCompletedDate) &&
              readInteger(*json, "taskIdentifier", item.uploadTaskIdentifier) &&
              readInteger(*json, "uploadLinkId", item.uploadLinkID) && readText(*json, "userFacingTitle", item.uploadLinkTitle) &&
              readInteger(*json, "submissionEndDate", item.submissionEndDate) &&
              readText(*json, "fileCategory", item.fileCategory) && readText(*json, "thumbnailUrl", item.thumbnailURL);
    if (!ok) return fail("a member has the wrong type");
    return item;
}

// A text that is no JSON reports the parser's own error; one that parses but holds no item reports
// the decoding error of fromJSONObject.
std::optional<UploadItem> UploadItem::fromJSONText(std::string_view text, platform::Error* error) {
    platform::Error parseError;
    auto value = platform::JSON::parse(text, &parseError);
    if (!value) {
        if (error) *error = parseError;
        return std::nullopt;
    }
    return fromJSONObject(*value, error);
}

// The detour through text means the members are judged in their JSON form, under the same rules as
// an item read from stored text.
std::optional<UploadItem> UploadItem::initWithDictionary(const platform::Dictionary& dictionary, platform::Error* error) {
    platform::Error writeError;
    auto text = platform::JSON::write(platform::Value(dictionary), false, &writeError);
    if (!text) {
        if (error) *error = writeError;
        return std::nullopt;
    }
    return fromJSONText(*text, error);
}

UploadSectionCategory UploadItem::sectionCategoryFor(const std::optional<platform::URL>& url) {
    return sectionCategoryFor(url, UploadExtensions::imageExtensions(), UploadExtensions::movieExtensions());
}

// Only the URL's extension is lower-cased, so the lists must hold lower-case entries: "clip.MOV"
// is looked up as "mov". Images are searched first, so an extension found in both lists counts as
// an image. The related category is never chosen here.
UploadSectionCategory UploadItem::sectionCategoryFor(const std::optional<platform::URL>& url,
                                                     const std::vector<std::string>& images,
                                                     const std::vector<std::string>& movies) {
    if (!url) return UploadSectionCategory::files;
    std::string extension = platform::Text::lowercased(url->pathExtension());
    if (std::find(images.begin(), images.end(), extension) != images.end()) return UploadSectionCategory::images;
    if (std::find(movies.begin(), movies.end(), extension) != movies.end()) return UploadSectionCategory::movies;
    return UploadSectionCategory::files;
}

std::vector<UploadItem> UploadItem::itemsWithLocalIdentifier(const std::vector<UploadItem>& items,
                                                            const std::optional<std::string>& identifier) {
    std::vector<UploadItem> found;
    for (const auto& item : items)
        if (item.localIdentifier == identifier) found.push_back(item);
    return found;
}

std::vector<UploadItem> UploadItem::itemsWithFileUUIDs(const std::vector<UploadItem>& items,
                                                      const std::vector<std::string>& fileUUIDs) {
    std::vector<UploadItem> found;
    for (const auto& item : items)
        if (std::find(fileUUIDs.begin(), fileUUIDs.end(), item.fileUUID.value_or("")) != fileUUIDs.end())
            found.push_back(item);
    return found;
}

// The file identifier goes last, because parse takes the text behind the last underscore. For link
// 42 and UUID "7F" the result is "42_7F"; without a UUID the local identifier takes its place.
std::string UploadTaskDescription::make(std::int64_t uploadLinkID, const UploadItem& item) {
    return std::to_string(uploadLinkID) + "_" + item.fileUUID.value_or(item.localIdentifier.value_or(""));
}

std::optional<UploadTaskDescription> UploadTaskDescription::parse(const std::optional<std::string>& description) {
    if (!description) return std::nullopt;
    const std::string& text = *description;
    // Without an underscore find gives npos and the piece is the whole text: "42" reads as link 42
    // with file identifier "42". "_7F" has an empty first piece and gives none, as does a first
    // piece that is no number.
    std::string first = text.substr(0, text.find('_'));
    auto linkID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(first));
    if (first.empty() || !linkID) return std::nullopt;
    std::size_t last = text.rfind('_');
    return UploadTaskDescription{*linkID, last == std::string::npos ? text : text.substr(last + 1)};
}

// Pieces are neither trimmed nor dropped: "jpg, png" gives "jpg" and " png", and "jpg,,png" has an
// empty piece in the middle.
std::vector<std::string> UploadExtensions::listFromValue(const std::optional<platform::Value>& value) {
    std::vector<std::string> list;
    if (!value || !value->isText()) return list;
    std::string text = *value->textValue();
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // The piece behind the last comma is added before the loop ends, so a text without commas
        // gives one piece and an empty text gives one empty piece.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return list;
}

namespace {

// The flag and the list must belong together, which is why each accessor owns a pair. Threads that
// arrive during the first read wait for it; afterwards the list is not written again, so the
// returned reference can be read without a lock. A configuration changed later is not picked up.
const std::vector<std::string>& configuredList(const char* key, std::once_flag& once, std::vector<std::string>& list) {
    std::call_once(once, [&] { list = UploadExtensions::listFromValue(NUVConfiguration::sharedConfiguration().valueForKey(key)); });
    return list;
}

}  // namespace

const std::vector<std::string>& UploadExtensions::imageExtensions() {
    static std::once_flag once;
    static std::vector<std::string> list;
    return configuredList(ImageExtensionsKey, once, list);
}

const std::vector<std::string>& UploadExtensions::movieExtensions() {
    static std::once_flag once;
    static std::vector<std::string> list;
    return configuredList(MovieExtensionsKey, once, list);
}

const std::vector<std::string>& UploadExtensions::fileExtensions() {
    static std::once_flag once;
    static std::vector<std::string> list;
    return configuredList(FileExtensionsKey, once, list);
}

}  // namespace zova
