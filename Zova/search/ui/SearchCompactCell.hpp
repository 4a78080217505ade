#pragma once
// What the two compact search rows share (the program dashboard's further resources show them):
// a thumbnail (the dark picture in dark appearance, else the light one, through the image
// fetcher), the title in two lines, a completed tick, and for assets the time on task in
// minutes; one accessibility element whose label joins the title and the state. Filled from the
// layout resources of the two cells, registered by registerSearchCompactCellLayouts. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class LayoutBuilder;
}  // namespace platform

namespace zova {

struct ProgramMoreResources;

class SearchCompactCell : public platform::GridCell {
public:
    static constexpr const char* DurationKey = "VST.ASSET.DURATION.TITLE";
    static constexpr const char* CompletedKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";
    static constexpr const char* CompletedSymbolName = "checkmark.circle.fill";

    SearchCompactCell();

    std::shared_ptr<platform::ImageView> thumbnailImageView() const { return thumbnailImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> detailLabel() const { return detailLabel_.lock(); }
    std::shared_ptr<platform::ImageView> completedImageView() const { return completedImageView_.lock(); }

    void configureCompact(const ProgramMoreResources& resource);
    // The picture kind and item the cell shows now (0 and 0 while unconfigured).
    std::int64_t pictureKind() const { return pictureKind_; }
    std::int64_t pictureID() const { return pictureID_; }

    std::optional<std::string> accessibilityLabel() const override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

protected:
    // The cells' common layout, built into a top-level cell of the subclass.
    static void buildLayout(platform::LayoutBuilder& build, const std::shared_ptr<SearchCompactCell>& cell);

private:
    // The kind and item of the entry's picture; kind 0 for none.
    virtual std::int64_t pictureKindFor(bool dark) const = 0;
    virtual std::int64_t pictureItemID(const ProgramMoreResources& resource) const = 0;
    virtual bool showsDuration() const = 0;
    void loadPicture();
    void applyPicture(std::int64_t kind, std::int64_t id, const std::shared_ptr<platform::Image>& image);

    std::weak_ptr<platform::ImageView> thumbnailImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> detailLabel_;
    std::weak_ptr<platform::ImageView> completedImageView_;
    std::optional<std::string> imageURL_, darkModeImageURL_;
    bool completed_ = false;
    std::int64_t pictureKind_ = 0;
    std::int64_t pictureID_ = 0;
};

// The layout resources "SearchCollectionsCollectionViewCell" and "SearchResourcesCollectionViewCell".
void registerSearchCompactCellLayouts();

}  // namespace zova
