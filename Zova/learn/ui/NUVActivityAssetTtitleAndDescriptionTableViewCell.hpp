#pragma once
// Inside a program activity, the row with the asset's own title over its description
// ("activityAssetTtitleAndDescriptionTableViewCell"). Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class NUVActivityAssetTtitleAndDescriptionTableViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "activityAssetTtitleAndDescriptionTableViewCell";

    NUVActivityAssetTtitleAndDescriptionTableViewCell();
    std::string_view className() const override { return "NUVActivityAssetTtitleAndDescriptionTableViewCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> assetTitle() const { return assetTitle_.lock(); }
    std::shared_ptr<platform::Label> assetDescription() const { return assetDescription_.lock(); }

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::Label> assetTitle_;
    std::weak_ptr<platform::Label> assetDescription_;
};

// The activity's own description ("ActivityDetailDescriptionTableViewCell") and the filler
// ("ExtraCell") are plain cells; only their layouts are ours.
void registerActivityDescriptionCellLayout();
void registerExtraCellLayout();

}  // namespace zova
