// The learning path cell's pictures: the resource, collection and badge pictures from the cache,
// the file or a download, and the badge's grey copy for a badge not yet earned.

#include <string>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Octal 0600 lets the owner read and write and gives group and others nothing; the grey badge file
// is written with it.
constexpr unsigned PrivateFileMode = 0600;

// The view's own style wins. The process-wide current traits are asked only while the view reports
// none, as it may before it sits in a window.
bool pathCellIsDark(const platform::View& view) {
    auto style = view.traitCollection().userInterfaceStyle;
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    return style == platform::UserInterfaceStyle::Dark;
}

// A file that can't be read gives null, and callers hand that straight to setImage, so the picture
// is then emptied.
std::shared_ptr<platform::Image> pathCellImageFile(const std::string& path, std::size_t cache) {
    auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, cache);
    return image ? std::make_shared<platform::Image>(*image) : nullptr;
}

// An id without a path comes back as an empty string, so callers test for empty before they touch
// the file system.
std::string pathCellImagePath(std::int64_t type, std::int64_t id) {
    return NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id).value_or("");
}

}  // namespace

// With a stored file the picture and its styling are set before this returns. Otherwise both wait
// for resourceImageFetched, which is why isSaved_ is worked out first, ahead of every later
// return.
void LearningPathCell::loadResourceImage() {
    if (!resource_) return;
    auto meta = resource_->metaData();
    isSaved_ = DiscoverPersistentService::assetWithUserState(
        Asset::keyForm(AssetType::Resource, assetID_, meta ? meta->principalAssetID().value_or(0) : 0,
                       meta ? meta->partNumber().value_or("") : std::string()));
    const std::optional<std::string> dark = meta ? std::optional<std::string>(meta->darkImageURL()) : std::nullopt;
    // Type and address are chosen by the same flag, so a dark picture is never stored under the
    // light type or the other way round. In dark style without a dark address, the light type goes
    // with assetImageURL.
    const bool useDark = pathCellIsDark(*this) && dark.has_value();
    const std::int64_t type = useDark ? NUVImageTypeResourcesDark : NUVImageTypeResources;
    const std::optional<std::string> url = useDark ? dark : (meta ? std::optional<std::string>(meta->assetImageURL()) : std::nullopt);
    const std::string path = pathCellImagePath(type, assetID_);
    const bool completed = resource_->isCompleted().value_or(false);
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, ResourceImageCache)) {
        auto image = pathCellImageFile(path, ResourceImageCache);
        styleResourceImage(completed, isSaved_);
        if (auto picture = resourceImageView()) picture->setImage(image);
        return;
    }
    if (!url) return;
    // The download may outlive the cell, so the callback holds it weakly and does nothing once it
    // is gone.
    auto weak = weakSelf();
    NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        url, type, assetID_, [weak](const std::optional<std::int64_t>& id, const std::shared_ptr<platform::Image>& image) {
            // Views are touched on the main queue only. A missing id becomes 0, which
            // resourceImageFetched drops unless the cell's own asset id is 0.
            platform::DispatchQueue::main()->async([weak, fetched = id.value_or(0), image] {
                if (auto cell = weak.lock()) cell->resourceImageFetched(fetched, image);
            });
        });
}

void LearningPathCell::resourceImageFetched(std::int64_t fetchedID, std::shared_ptr<platform::Image> image) {
    // Reused for another asset meanwhile: its own picture stays.
    if (fetchedID != assetID_) return;
    // Completion is read again here because it may have changed during the download; the saved
    // flag is the one stored by the last load.
    styleResourceImage(resource_ && resource_->isCompleted().value_or(false), isSaved_);
    if (auto picture = resourceImageView()) picture->setImage(std::move(image));
}

void LearningPathCell::styleResourceImage(bool completed, bool saved) {
    auto picture = resourceImageView();
    if (!picture) return;
    picture->setBackgroundColor(platform::Color::clear());
    picture->layer()->setBorderWidth(0.5);
    auto border = platform::Color::named("imageBorder");
    // The border takes a colour resolved for the traits of this moment, or none if the named
    // colour is missing.
    picture->layer()->setBorderColor(border ? std::optional(border->resolved(traitCollection())) : std::nullopt);
    picture->layer()->setCornerRadius(6);
    // Without clipping, the picture's square corners would show past the rounded border.
    picture->setClipsToBounds(true);
    picture->setAccessibilityIgnoresInvertColors(true);
    picture->setCompleted(completed);
    picture->setIsSaved(saved);
}

// Unlike the resource path, this one sets the saved, completed and progress marks at once, whether
// or not the picture is there yet.
void LearningPathCell::loadCollectionImage() {
    if (!collection_) return;
    auto meta = collection_->guidedLearningMetaData();
    const std::int64_t principal = meta ? meta->principalID().value_or(0) : 0;
    const std::optional<std::string> kind = meta ? std::optional<std::string>(meta->recommendationType()) : std::nullopt;
    // Case is ignored, so "Wrapper" and "WRAPPER" both select the cropped types.
    const bool wrapper = kind && platform::Text::lowercased(*kind) == "wrapper";
    const std::optional<std::string> dark = meta ? std::optional<std::string>(meta->darkImageURL()) : std::nullopt;
    const bool useDark = pathCellIsDark(*this) && dark.has_value();
    // Wrapper and dark are independent choices, giving four types. The address below depends on
    // dark alone, so a wrapper downloads from the same address but is stored under its own type.
    const std::int64_t type = wrapper ? (useDark ? NUVImageTypeCollectionCropDark : NUVImageTypeCollectionCrop)
                                      : (useDark ? NUVImageTypeCollectionDark : NUVImageTypeCollection);
    const std::optional<std::string> url = useDark ? dark : (meta ? std::optional<std::string>(meta->portraitImageURL()) : std::nullopt);
    const std::string path = pathCellImagePath(type, guidedLearningID_);
    auto picture = collectionImageView();
    // No return in this branch: the marks further down must be set for a stored picture too.
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, CollectionImageCache)) {
        if (picture) picture->setImage(pathCellImageFile(path, CollectionImageCache));
    } else if (url) {
        auto weak = weakSelf();
        NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
            url, type, guidedLearningID_, [weak](const std::optional<std::int64_t>& id, const std::shared_ptr<platform::Image>& image) {
                platform::DispatchQueue::main()->async([weak, fetched = id.value_or(0), image] {
                    if (auto cell = weak.lock()) cell->collectionImageFetched(fetched, image);
                });
            });
    }
    const bool completed = collection_->isCompleted().value_or(false);
    isSaved_ = DiscoverPersistentService::assetWithUserState(
        Asset::keyForm(AssetType::Collection, guidedLearningID_, principal, meta ? meta->partNumber().value_or("") : std::string()));
    if (!picture) return;
    picture->setSaved(isSaved_);
    picture->setCompleted(completed);
    // Cleared first so that a reused cell doesn't keep the last collection's progress bar.
    picture->setShouldShowProgress(false);
    if (!completed) {
        const float progress = static_cast<float>(collection_->progress().value_or(0));
        // Both ends are excluded: 0.5 shows a half-filled bar, while 0 and 1 show none.
        if (progress > 0 && progress < 1) {
            picture->setShouldShowProgress(true);
            picture->setProgress(progress);
        }
    }
}

// A cell reused for another collection during the download ignores the late picture. No marks are
// set here because loadCollectionImage has already done so.
void LearningPathCell::collectionImageFetched(std::int64_t fetchedID, std::shared_ptr<platform::Image> image) {
    if (fetchedID != guidedLearningID_) return;
    if (auto picture = collectionImageView()) picture->setImage(std::move(image));
}

// Both paths apply only while the cell still shows this badge: a badge never sets the asset id,
// so that id cannot tell two badges apart.
void LearningPathCell::loadBadgeImage(const NUVAchievementBadgeUserData& badge) {
    const auto id = badge.badgeID();
    // Stored before any return, so that a late result for the previous badge fails the check in
    // badgeImageFetched even when this badge has no picture.
    badgeID_ = id.value_or(0);
    auto picture = badgeImageView();
    const bool earned = badge.earnedBadge().value_or(false);
    const std::int64_t type = earned ? NUVImageTypeAchievementBadge : NUVImageTypeAchievementBadgeGray;
    // A badge without an id gets an empty path, which empties the picture below instead of leaving
    // the previous badge's.
    const std::string path = id ? pathCellImagePath(type, *id) : std::string();
    if (path.empty()) {
        if (picture) picture->setImage(nullptr);
        return;
    }
    // For a badge not yet earned this finds the grey copy made by an earlier download, so the
    // colour picture isn't fetched again.
    if (NUVImageAdditions::existsAtPath(path, BadgeImageCache)) {
        if (picture) picture->setImage(pathCellImageFile(path, BadgeImageCache));
        return;
    }
    auto meta = badge.metaData();
    const std::optional<std::string> url = meta ? std::optional<std::string>(meta->badgeImageURL()) : std::nullopt;
    if (!url) return;
    auto weak = weakSelf();
    // The path is non-empty only when the id is set, so the id can be dereferenced here.
    const std::int64_t shown = *id;
    // The colour picture is the one downloaded; the grey copy is made from it.
    NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        url, NUVImageTypeAchievementBadge, shown,
        [weak, shown, path](const std::optional<std::int64_t>& fetchedID, const std::shared_ptr<platform::Image>& image) {
            // Making the grey copy, encoding it and reading the file are slow, so they stay off
            // the main thread.
            platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background)
                ->async([weak, shown, path, fetched = fetchedID.value_or(0), image] {
                    // A failed download skips only the grey copy; the read below still runs and
                    // may yield null.
                    if (image) {
                        const std::string grey = pathCellImagePath(NUVImageTypeAchievementBadgeGray, fetched);
                        auto copy = ImageHelpers::grayscale(image);
                        // The write must come before the read below: for an unearned badge 12,
                        // path is the very grey file written here. Writing atomically means a
                        // reader finds a whole file or none.
                        if (auto png = copy ? copy->pngData() : std::nullopt; png && !grey.empty())
                            (void)platform::writeFileAtomically(grey, *png, PrivateFileMode);
                    }
                    auto shownImage = pathCellImageFile(path, BadgeImageCache);
                    platform::DispatchQueue::main()->async([weak, shown, shownImage] {
                        if (auto cell = weak.lock()) cell->badgeImageFetched(shown, shownImage);
                    });
                });
        });
}

// The id compared is the one asked for, not the one the fetcher reports. If badge 12 was requested
// and the cell now shows 15, the picture is dropped.
void LearningPathCell::badgeImageFetched(std::int64_t shownBadge, std::shared_ptr<platform::Image> image) {
    if (shownBadge != badgeID_) return;
    if (auto picture = badgeImageView()) picture->setImage(std::move(image));
}

}  // namespace zova
