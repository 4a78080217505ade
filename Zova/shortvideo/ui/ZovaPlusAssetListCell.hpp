#pragma once
// A saved short video as a list row ("ZovaPlusAssetListCell", layout of the same name), in its
// least form: the still in a resource picture (with the saved mark) and the title beside it. The
// list that shows it hands it the row's actions controller. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/discover/ui/AssetSwipeableCell.hpp"

namespace platform {
class Label;
class ListView;
}  // namespace platform

namespace zova {

class AssetActionsController;
class NUVZovaPlusAsset;
class ResourceImageView;

class ZovaPlusAssetListCell : public platform::ListCell, public AssetSwipeableCell {
public:
    static constexpr const char* LayoutName = "ZovaPlusAssetListCell";
    static constexpr const char* ReuseIdentifier = "ZovaPlusAssetListCell";
    // The short-video still's kind in the image fetcher's table (the feed cell's).
    static constexpr std::int64_t ImageType = 22;
    static constexpr double ImageWidth = 56;
    static constexpr double ImageHeight = 80;

    ZovaPlusAssetListCell();
    std::string_view className() const override { return "ZovaPlusAssetListCell"; }

    static std::shared_ptr<ZovaPlusAssetListCell> make();
    static void registerLayout();
    static void registerIn(platform::ListView& list);

    std::shared_ptr<ResourceImageView> zovaPlusAssetImageView() const { return zovaPlusAssetImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    const std::shared_ptr<NUVZovaPlusAsset>& asset() const { return asset_; }
    std::int64_t assetID() const { return assetID_; }

    std::shared_ptr<AssetActionsController> actionsController() const override { return actionsController_; }
    void setActionsController(std::shared_ptr<AssetActionsController> controller) override {
        actionsController_ = std::move(controller);
    }

    // The title and the still (memory, then file, then the fetcher; a late still for another
    // video is dropped).
    void configure(const std::shared_ptr<NUVZovaPlusAsset>& asset);
    // One spoken element: the title, then "Saved" while the picture shows the saved mark.
    void configureAccessibility();

    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setupView();

    std::weak_ptr<ResourceImageView> zovaPlusAssetImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::View> layoutContent_;
    std::shared_ptr<NUVZovaPlusAsset> asset_;
    std::int64_t assetID_ = 0;
    std::shared_ptr<AssetActionsController> actionsController_;
};

}  // namespace zova
