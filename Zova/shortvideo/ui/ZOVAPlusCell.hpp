#pragma once
// The short-video thumbnail cell of the shelves and grids (layout file and reuse identifier
// "ZOVAPlusCell"): the rounded still (image kind 22: memory cache, then the file, then the fetcher,
// a late still for another video dropped), the compact views count, the title under the still and,
// once the learner has watched the video, a dimming overlay with a replay symbol. Every configure
// sets all the cell shows, so a cell refilled without a reuse step never keeps another video's
// still. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class NUVZovaPlusAsset;
class NUVZovaPlusRatings;
class NUVZovaPlusUserRatings;

class ZOVAPlusCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ZOVAPlusCell";
    static constexpr const char* ReuseIdentifier = "ZOVAPlusCell";
    // The short-video still's kind in the image fetcher's table.
    static constexpr std::int64_t ImageType = 22;

    ZOVAPlusCell();
    explicit ZOVAPlusCell(platform::Rect frame);
    std::string_view className() const override { return "ZOVAPlusCell"; }

    static void registerLayout();
    static std::shared_ptr<ZOVAPlusCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> staticImageView() const { return staticImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> viewCountLabel() const { return viewCountLabel_.lock(); }
    std::shared_ptr<platform::StackView> viewCountStackView() const { return viewCountStackView_.lock(); }
    std::shared_ptr<platform::View> viewedStatusOverlayView() const { return viewedStatusOverlayView_.lock(); }
    std::shared_ptr<platform::View> gradientView() const { return gradientView_.lock(); }
    std::shared_ptr<platform::ImageView> replayImageView() const { return replayImageView_.lock(); }
    // Two places of the replay symbol: at the still's top at large text (the count grows at the
    // bottom), else at its bottom beside the count.
    const std::shared_ptr<platform::LayoutConstraint>& replayImageViewTopConstraint() const { return replayImageViewTopConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& replayImageViewBottomConstraint() const { return replayImageViewBottomConstraint_; }
    std::int64_t assetID() const { return assetID_; }
    const std::optional<std::string>& assetTitle() const { return assetTitle_; }

    // Each part may be missing: no asset shows an empty cell, no rating 0 views, no user rating
    // the not-viewed look.
    void configure(const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<NUVZovaPlusRatings>& rating,
                   const std::shared_ptr<NUVZovaPlusUserRatings>& userRating);
    // The replay symbol's place above extra-large text; the count under its symbol above
    // accessibility-large.
    void updateLayoutForTextSize();

    // The title, the count, the count as spoken and, once viewed, the replay phrase.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void setHighlighted(bool highlighted) override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    // The spoken parts in order, before the blank ones are dropped.
    std::vector<std::optional<std::string>> spokenCandidates() const;

    std::weak_ptr<platform::ImageView> staticImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> viewCountLabel_;
    std::weak_ptr<platform::StackView> viewCountStackView_;
    std::weak_ptr<platform::View> viewedStatusOverlayView_;
    std::weak_ptr<platform::View> gradientView_;
    std::weak_ptr<platform::ImageView> replayImageView_;
    std::weak_ptr<platform::LayoutConstraint> replayTopOutlet_;
    std::weak_ptr<platform::LayoutConstraint> replayBottomOutlet_;
    // Held here: the inactive one of the two has no other owner.
    std::shared_ptr<platform::LayoutConstraint> replayImageViewTopConstraint_;
    std::shared_ptr<platform::LayoutConstraint> replayImageViewBottomConstraint_;
    std::int64_t assetID_ = 0;
    std::optional<std::string> assetTitle_;
};

}  // namespace zova
