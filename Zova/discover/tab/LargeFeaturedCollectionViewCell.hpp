#pragma once
// A spotlight as a card: eyebrow in capitals, a bold title and a media area showing the cached
// still, an animated GIF or a muted looping video (layout file and reuse identifier
// "LargeFeaturedCollectionViewCell"). Animated media play only while featured and motion is not
// reduced; videos only from their downloaded file. A reused cell drops late results for the
// spotlight it showed before and stops its previous player. The host handles taps. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/discover/tab/SpotlightConfigurable.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class PlayerLooper;
class PlayerViewController;
}  // namespace platform

namespace zova {

class LargeFeaturedCollectionViewCell : public platform::GridCell, public SpotlightConfigurable {
public:
    static constexpr const char* LayoutName = "LargeFeaturedCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "LargeFeaturedCollectionViewCell";
    static constexpr double kCornerRadius = 14;

    LargeFeaturedCollectionViewCell();
    explicit LargeFeaturedCollectionViewCell(platform::Rect frame);
    ~LargeFeaturedCollectionViewCell() override;
    std::string_view className() const override { return "LargeFeaturedCollectionViewCell"; }

    static void registerLayout();

    // Stores the spotlight and isFeatured, sets title and eyebrow, then chooses the media.
    void configure(const std::shared_ptr<NUVSpotlight>& spotlight, bool isFeatured) override;
    // Title lines and the eyebrow's height.
    void updateLayout(const std::optional<platform::TraitCollection>& traits = std::nullopt) override;
    // Still, GIF or video for the spotlight, the appearance and the reduce-motion setting.
    void loadMedia();
    // Plays the local file muted and looping in the player view, in place of any earlier video.
    void startLoopingVideo(const std::string& path);

    const std::shared_ptr<NUVSpotlight>& spotlight() const { return spotlight_; }
    bool isFeatured() const { return isFeatured_; }

    std::shared_ptr<platform::Label> eyebrowLabel() const { return eyebrowLabel_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> eyebrowLabelHeightContraint() const {
        return eyebrowLabelHeightContraint_.lock();
    }
    std::shared_ptr<platform::View> playerView() const { return playerView_.lock(); }
    const std::shared_ptr<platform::PlayerViewController>& playerViewController() const { return playerViewController_; }
    const std::shared_ptr<platform::PlayerLooper>& playerLooper() const { return playerLooper_; }

    void awakeFromNib() override;
    void setHighlighted(bool highlighted) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    // The title and the eyebrow that are not blank, joined with ", ".
    std::optional<std::string> accessibilityLabel() const override;
    // The title alone (empty without one).
    std::vector<std::string> accessibilityUserInputLabels() const override;

private:
    void setTexts();
    // The earlier video stopped, its view removed, the player view hidden.
    void stopPlayer();
    // The picture's bytes straight from its http or https URL, shown while this media choice
    // stands; a failure empties the view when asked to, else keeps what it shows.
    void fetchStill(const std::optional<std::string>& url, bool emptyOnFailure);
    void showFile(const std::string& path, bool animate);
    bool stillShows(std::uint64_t generation) const { return generation == generation_; }

    std::weak_ptr<platform::Label> eyebrowLabel_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::LayoutConstraint> eyebrowLabelHeightContraint_;
    std::weak_ptr<platform::View> playerView_;
    std::shared_ptr<platform::PlayerViewController> playerViewController_;
    std::shared_ptr<platform::PlayerLooper> playerLooper_;
    std::shared_ptr<NUVSpotlight> spotlight_;
    bool isFeatured_ = false;
    // Moves on with every configure, media choice and reuse: a late result of an older one is
    // dropped.
    std::uint64_t generation_ = 0;
};

}  // namespace zova
