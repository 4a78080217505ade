// The like toggle of a short-video page and its compact like count.

#include <charconv>
#include <cmath>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellDelegate.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Handles a tap on the like button and turns counts into short text. A tap first flips the page's
// own state and starts the animation, then carries the change to the shared rating records, the
// metrics, the stored row of a saved video and the host, and finally redraws the button. The
// page's state drives what is seen, while the learner's rating record, when there is one, decides
// whether a like or an unlike is recorded.
constexpr double LikeStepDuration = 2.0;

// Missing ids are sent as 0, so the event has the same keys whatever the asset holds.
platform::Dictionary likeAttributes(const std::shared_ptr<NUVZovaPlusAsset>& asset) {
    return platform::Dictionary{{"assetID", asset ? asset->assetID().value_or(0) : 0},
                                {"principalAssetID", asset ? asset->principalAssetID().value_or(0) : 0},
                                {"sourceType", ZOVAPlusScrollViewCell::SourceType}};
}

// The shortest text of the value, with at least one digit after the point.
std::string likeDecimalText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0.0";
    std::string text(buffer, end);
    // A whole value prints without a point, so 2 becomes "2.0"; text with an exponent is left as
    // it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string likeWholeText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

// v in units of the divisor: whole, or rounded up to one decimal. Dividing once (v × 10 ÷
// divisor) keeps 1100 at 11 tenths where 1.1 × 10 would round up to 12.
std::string likeCountInUnits(double value, double divisor, const char* suffix) {
    // 2000 gives "2K", while 1999 is rounded up to 20 tenths and gives "2.0K".
    if (std::fmod(value, divisor) == 0) return likeWholeText(value / divisor) + suffix;
    return likeDecimalText(std::ceil(value * 10 / divisor) / 10) + suffix;
}

}  // namespace

// Values that are not finite show as "0". Below 1000 the number is printed as it is; 1234 becomes
// 12.34 tenths, rounded up to 13, so "1.3K", and 1250000 becomes "1.3M".
std::string ZOVAPlusScrollViewCell::formattedCount(double count) {
    if (!std::isfinite(count)) return "0";
    if (count < 1000) return std::trunc(count) == count ? likeWholeText(count) : likeDecimalText(count);
    if (count < 1000000) return likeCountInUnits(count, 1000, "K");
    return likeCountInUnits(count, 1000000, "M");
}

void ZOVAPlusScrollViewCell::onTapLikeButton(const std::shared_ptr<platform::Object>&) {
    auto& session = NUVAppSession::sharedSession();
    if (session.isViewAsMode()) return;

    const bool wasLiked = isLiked_;
    isLiked_ = !wasLiked;
    auto weak = weakSelf();
    // The animation block holds the page weakly, so it neither keeps a closed page alive nor
    // touches one that is gone.
    auto animateStep = [weak](bool liked) {
        platform::View::animate(LikeStepDuration, 0, 0, [weak, liked] {
            if (auto cell = weak.lock()) cell->showLikeAnimationStep(liked);
        });
    };
    if (!wasLiked) {
        ++likeCount_;
        // With reduced motion a haptic tap and a plain step replace the full like animation.
        if (platform::Accessibility::shared().settings().reduceMotion) {
            generator_.prepare();
            generator_.impactOccurred();
            animateStep(true);
        } else {
            playLikeAnimation();
        }
    } else if (likeCount_ > 0) {
        // At a count of 0 an unlike skips this branch, so the shown count does not go negative.
        --likeCount_;
        animateStep(false);
    }

    if (zovaPlusAssetsAndRating_ && !session.isViewAsMode()) {
        const auto& entry = *zovaPlusAssetsAndRating_;
        const auto attributes = likeAttributes(entry.zovaPlusAsset);
        // A missing count is taken as 0 and the result is held at 0 or above: 0 likes and a delta
        // of -1 store 0.
        auto addLikes = [&](std::int64_t delta) {
            if (!entry.zovaPlusRating) return;
            const auto likes = entry.zovaPlusRating->likes().value_or(0) + delta;
            entry.zovaPlusRating->setLikes(likes < 0 ? 0 : likes);
        };
        // Without the learner's own rating record the page's state before the tap tells a like
        // from an unlike, so that repeated taps do not inflate the count.
        const bool unlike = entry.zovaPlusUserRating ? entry.zovaPlusUserRating->liked().value_or(false) : wasLiked;
        if (unlike) {
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::VideoRevertLikedEvent, attributes);
            if (entry.zovaPlusUserRating) entry.zovaPlusUserRating->setLiked(false);
            addLikes(-1);
        } else {
            if (entry.zovaPlusUserRating) entry.zovaPlusUserRating->setLiked(true);
            addLikes(1);
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::VideoLikedEvent, attributes);
        }

        // The stored row is updated just for saved videos, found by asset id, principal id and
        // part number.
        if (const auto& asset = entry.zovaPlusAsset; asset && asset->isSaved().value_or(false)) {
            Asset likeRow = Asset::keyForm(AssetType::ZovaPlus, asset->assetID().value_or(0),
                                           asset->principalAssetID().value_or(0), asset->partNumber().value_or(""));
            likeRow.isLiked = isLiked_;
            DiscoverPersistentService::updateLikeState({likeRow});
        }
        // The flag is raised before the notification, so an observer that runs at once already
        // finds it set.
        if (auto host = delegate()) host->setDidEventTriggered(true);
        platform::NotificationCenter::defaultCenter().post(NUVZovaPlusNetworkService::ZovaPlusVideoLikeNotification);
    }

    updateLikeButton(likeCount_, isLiked_);
}

}  // namespace zova
