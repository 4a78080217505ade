/*
 * Builds Asset values from stored records of four kinds: learn assets, collections, courses and
 * short videos. Each builder starts from keyForm, which fills the key fields, and then adds what
 * its kind of record offers. Pictures come from disk by kind and ID, and the saved and liked state
 * comes from the Discover persistent service, so both steps follow once the keys are set. A null
 * record still gives a value, with ID 0 and mostly empty fields.
 */
#include "Zova/discover/data/Asset.hpp"

#include <functional>
#include <string_view>

#include "Platform/ui/images/Image.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Null when there is no path for this kind and ID. The file is read during the call, so building a
// value costs disk access.
std::shared_ptr<platform::Image> pictureOnDisk(std::int64_t kind, std::int64_t ID) {
    auto path = NUVImageFiles::imagePathForType(kind, ID);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

// The dark picture stays null when no file gives one. Unlike the URLs, it does not fall back to
// the light picture here.
void loadPictures(Asset& value) {
    value.image = pictureOnDisk(Asset::lightImageKind(value.assetType), value.assetID);
    value.darkImage = pictureOnDisk(Asset::darkImageKind(value.assetType), value.assetID);
}

// The dark URL, else the light one.
std::optional<std::string> darkOrLight(std::optional<std::string> dark, const std::optional<std::string>& light) {
    return dark ? dark : light;
}

// The service receives the whole value, so this must run after the keys and the record are filled
// in. The savedTimestamp is not set here.
void takeUserState(Asset& value) {
    value.isSaved = DiscoverPersistentService::assetWithUserState(value);
    auto [liked, disliked] = DiscoverPersistentService::assetWithLikeState(value);
    value.isLiked = liked;
    value.isDisliked = disliked;
}

}  // namespace

// Collections and their sections share one kind, returned after the switch. Without a default
// case, the compiler can warn when a new AssetType is not handled.
std::int64_t Asset::lightImageKind(AssetType type) {
    switch (type) {
        case AssetType::Resource: return NUVImageTypeResources;
        case AssetType::Course: return NUVImageTypeCourse;
        case AssetType::ZovaPlus: return NUVImageTypeZovaPlus;
        case AssetType::Collection:
        case AssetType::CollectionSection: break;
    }
    return NUVImageTypeCollection;
}

std::int64_t Asset::darkImageKind(AssetType type) {
    switch (type) {
        case AssetType::Resource: return NUVImageTypeResourcesDark;
        case AssetType::Course: return NUVImageTypeCourseDark;
        case AssetType::ZovaPlus: return NUVImageTypeZovaPlus;  // no dark kind
        case AssetType::Collection:
        case AssetType::CollectionSection: break;
    }
    return NUVImageTypeCollectionDark;
}

// An absent principal ID becomes 0 and an absent part number an empty string, so readers of the
// value cannot tell absent from stored as such.
Asset Asset::keyForm(AssetType type, std::int64_t assetID, std::optional<std::int64_t> principalAssetID,
                     std::optional<std::string> partNumber) {
    Asset value;
    value.assetType = type;
    value.assetID = assetID;
    value.principalAssetID = principalAssetID.value_or(0);
    value.partNumber = partNumber.value_or("");
    return value;
}

// The record and its metadata can be missing separately. A record with ID 2007 but no metadata
// gives assetID 2007, principalAssetID 0, an empty part number and no title or URLs, while
// pictures and user state are still looked up.
Asset Asset::resource(const std::shared_ptr<NUVLearnAssetUserData>& userData) {
    auto meta = userData ? userData->metaData() : nullptr;
    Asset value = keyForm(AssetType::Resource, userData ? userData->assetID().value_or(0) : 0,
                          meta ? meta->principalAssetID() : std::nullopt,
                          meta ? std::optional<std::string>(meta->partNumber()) : std::nullopt);
    value.asset = userData;
    if (meta) {
        value.deepLink = meta->deepLinkURL();
        value.imageURL = meta->assetImageURL();
        // Uses value.imageURL as the fallback, so the light URL must be assigned first.
        value.darkImageURL = darkOrLight(meta->darkImageURL(), value.imageURL);
        value.title = meta->title();
    }
    loadPictures(value);
    takeUserState(value);
    return value;
}

// Same order as resource(), but the light URL is the portrait image's.
Asset Asset::collection(const std::shared_ptr<NUVGuidedLearningUserData>& userData) {
    auto meta = userData ? userData->guidedLearningMetaData() : nullptr;
    Asset value = keyForm(AssetType::Collection, userData ? userData->guidedLearningID().value_or(0) : 0,
                          meta ? meta->principalID() : std::nullopt,
                          meta ? std::optional<std::string>(meta->partNumber()) : std::nullopt);
    value.asset = userData;
    if (meta) {
        value.deepLink = meta->deepLinkURL();
        value.imageURL = meta->portraitImageURL();
        value.darkImageURL = darkOrLight(meta->darkImageURL(), value.imageURL);
        value.title = meta->title();
    }
    loadPictures(value);
    takeUserState(value);
    return value;
}

// Sets no deep link and does not ask for user state, so the saved and liked flags stay false
// whatever the learner has done. The primary collection ID is filled in only by this builder.
Asset Asset::course(const std::shared_ptr<NUVTrainingCourse>& course, std::optional<std::string> title) {
    Asset value = keyForm(AssetType::Course, course ? course->courseID().value_or(0) : 0,
                          course ? course->principalCourseID() : std::nullopt,
                          course ? std::optional<std::string>(course->partNumber()) : std::nullopt);
    value.asset = course;
    if (course) {
        value.imageURL = course->portraitImageURL();
        value.darkImageURL = darkOrLight(course->darkImageURL(), value.imageURL);
        value.primaryCollectionID = course->primaryCollectionPrincipalID();
    }
    value.title = std::move(title);
    loadPictures(value);
    return value;
}

// Leaves title, URLs, pictures and the saved flag at their defaults. A false liked says only that,
// and isDisliked stays false as well.
Asset Asset::zovaPlus(const std::shared_ptr<NUVZovaPlusAsset>& item, bool liked) {
    Asset value = keyForm(AssetType::ZovaPlus, item ? item->assetID().value_or(0) : 0,
                          item ? item->principalAssetID() : std::nullopt,
                          item ? std::optional<std::string>(item->partNumber()) : std::nullopt);
    value.asset = item;
    value.isLiked = liked;
    return value;
}

// Hashes only the identifier, the one field operator== compares, so equal values hash alike even
// when their flags differ. The view points into the asset's bytes and copies nothing.
std::size_t AssetHash::operator()(const Asset& asset) const {
    const auto& bytes = asset.identifier.bytes();
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zova
