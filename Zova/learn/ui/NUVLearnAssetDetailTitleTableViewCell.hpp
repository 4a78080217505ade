#pragma once
// The asset page's first row ("LearnAssetDetailTitleTableViewCell"): the title in white bold over
// the picture and, inside a program task, the due date under it. On phones the row takes the
// whole first screen with the texts at its foot; on tablets the header band draws them instead.
// Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class NUVLearnAssetUserData;

class NUVLearnAssetDetailTitleTableViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "LearnAssetDetailTitleTableViewCell";
    static constexpr double TitleFontSize = 23;
    static constexpr double TitleBoxWidth = 250;
    static constexpr double TitleBoxHeight = 800;

    NUVLearnAssetDetailTitleTableViewCell();
    std::string_view className() const override { return "NUVLearnAssetDetailTitleTableViewCell"; }

    static void registerLayout();
    // The text's height in the title font inside a 250 x 800 box, rounded up to a whole point.
    static double heightForTitle(const std::string& title);

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> dueDateLabel() const { return dueDateLabel_.lock(); }
    // Shows the asset's title and lays the row out.
    void initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset);

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> dueDateLabel_;
};

}  // namespace zova
