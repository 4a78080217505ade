#pragma once
// The asset page's rating row ("LearnAssetDetailRatingTableViewCell"): the heading, everybody's
// average as stars with the number of ratings, and the learner's own stars, or the reason the
// asset cannot be rated yet (never downloaded nor streamed; certification content not yet viewed).
// The page fills it each time it is shown and rates through rateContent when the stars change.
// Main thread only; the store and the request report on other queues and hop back to main.

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class View;
}  // namespace platform

namespace zova {

class NUVLearnAssetAverageRatingView;
class NUVLearnAssetDetailDelegate;
class NUVLearnAssetRatingView;
class NUVLearnAssetUserData;

class NUVLearnAssetDetailRatingTableViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "LearnAssetDetailRatingTableViewCell";
    static constexpr const char* TitleKey = "NUV.LEARN.ASSET.RATING.TITLE";
    static constexpr const char* StreamUnavailableKey = "NUV.LEARN.ASSET.RATING.STREAM.UNAVAILABLE.MESSAGE";
    static constexpr const char* CertificationUnavailableKey = "NUV.LEARN.ASSET.CERTIFICATION.RATING.UNAVAILABLE.MESSAGE";
    static constexpr const char* UnavailableKey = "NUV.LEARN.ASSET.RATING.UNAVAILABLE.MESSAGE";

    NUVLearnAssetDetailRatingTableViewCell();
    std::string_view className() const override { return "NUVLearnAssetDetailRatingTableViewCell"; }

    static void registerLayout();
    // A row from its layout, not filled.
    static std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell> make();

    // Fills the row for the asset: texts, the learner's stars, the average and count, the
    // unavailable message, the placement, who may rate, training and admin modes.
    void initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                  const std::shared_ptr<NUVLearnAssetDetailDelegate>& learnDelegate);
    // The same with the session's modes given (the catalogue draws a training row without
    // switching the app into training mode).
    struct Modes {
        bool training = false;
        bool admin = false;
    };
    void initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                  const std::shared_ptr<NUVLearnAssetDetailDelegate>& learnDelegate, Modes modes);

    // Shows the average and count with the row's stars counted for the learner; answers the
    // average and puts the count in *total (when given).
    static double updateCellRating(NUVLearnAssetDetailRatingTableViewCell& cell, const NUVLearnAssetUserData& asset,
                                   std::int64_t* total);

    // The learner's stars changed on this row: stores the new average and count, records the
    // event and sends the rating when it changed; the stars are disabled until that is over.
    // `finished` (may be empty) runs on main once the stars are enabled again.
    static void rateContent(const std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell>& cell,
                            const std::shared_ptr<NUVLearnAssetUserData>& asset, std::function<void()> finished = {});

    const std::shared_ptr<NUVLearnAssetUserData>& asset() const { return asset_; }
    std::shared_ptr<platform::Label> ratingLabel() const { return ratingLabel_.lock(); }
    std::shared_ptr<NUVLearnAssetAverageRatingView> overallRating() const { return overallRating_.lock(); }
    std::shared_ptr<platform::Label> overallRatingCount() const { return overallRatingCount_.lock(); }
    std::shared_ptr<platform::View> separator() const { return separator_.lock(); }
    std::shared_ptr<platform::Label> ratingUnavailableLabel() const { return ratingUnavailableLabel_.lock(); }
    // Both name the learner's one star control.
    std::shared_ptr<NUVLearnAssetRatingView> rating() const { return rating_.lock(); }
    std::shared_ptr<NUVLearnAssetRatingView> starRatingView() const { return starRatingView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorLayoutConstraintH() const { return separatorLayoutConstraintH_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> starRatingTopConstraint() const { return starRatingTopConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> starRatingRatingDisabledLabelVeriticalConstraint() const {
        return starRatingRatingDisabledLabelVeriticalConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> starRatingCenterYConstraint() const { return starRatingCenterYConstraint_.lock(); }

    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::shared_ptr<NUVLearnAssetUserData> asset_;
    std::weak_ptr<platform::Label> ratingLabel_;
    std::weak_ptr<NUVLearnAssetAverageRatingView> overallRating_;
    std::weak_ptr<platform::Label> overallRatingCount_;
    std::weak_ptr<platform::View> separator_;
    std::weak_ptr<platform::Label> ratingUnavailableLabel_;
    std::weak_ptr<NUVLearnAssetRatingView> rating_;
    std::weak_ptr<NUVLearnAssetRatingView> starRatingView_;
    std::weak_ptr<platform::LayoutConstraint> separatorLayoutConstraintH_;
    std::weak_ptr<platform::LayoutConstraint> starRatingTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> starRatingRatingDisabledLabelVeriticalConstraint_;
    std::weak_ptr<platform::LayoutConstraint> starRatingCenterYConstraint_;
};

}  // namespace zova
