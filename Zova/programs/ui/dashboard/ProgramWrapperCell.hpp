#pragma once
// A wrapper collection among the program dashboard's further resources (layout file
// "ProgramWrapperCell"): its category picture over the wrapper's title, one button to the screen
// reader, corners of 8 (the cell does not clip). The picture is the collection-category image of
// the wrapper's learn-asset id (0 when its entity is no stored learn asset, so such wrappers share
// the picture of id 0): from the memory cache, the file, else the fetcher; a late picture for an
// id the cell no longer shows is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

struct ProgramMoreResources;

class ProgramWrapperCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramWrapperCell";
    static constexpr double CornerRadius = 8;
    // The collection-category picture: its kind in the fetcher's table and its in-memory cache.
    static constexpr std::int64_t ImageType = 2;
    static constexpr std::size_t ImageCache = 2;

    ProgramWrapperCell();
    explicit ProgramWrapperCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramWrapperCell"; }

    static void registerLayout();
    // A fresh cell from the layout file; none when it is not registered.
    static std::shared_ptr<ProgramWrapperCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> wrapperImageView() const { return wrapperImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    // The learn-asset id of the wrapper shown; decides whether a late picture is still ours.
    std::int64_t assetID() const { return assetID_; }

    void configure(const ProgramMoreResources& resource);

    void awakeFromNib() override;
    // The title when it is not blank, else empty; a label set from outside is not used.
    std::optional<std::string> accessibilityLabel() const override;
    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> wrapperImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::int64_t assetID_ = 0;
};

}  // namespace zova
