#pragma once
// The dashboard's first card, built in code: the current level's square picture, the level in
// large bold type and the program's name under it. The picture is the stored file of the level's
// kind (dark in dark appearance when a dark address exists), else downloaded, else the "photo"
// symbol; a download is shown only while the card still shows that kind and level. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace platform {
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ProgramDashboardOverviewCellV2 : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "ProgramDashboardOverviewCellV2";
    static constexpr const char* PlaceholderSymbolName = "photo";

    ProgramDashboardOverviewCellV2();
    explicit ProgramDashboardOverviewCellV2(platform::Rect frame);
    std::string_view className() const override { return "ProgramDashboardOverviewCellV2"; }

    const std::optional<ProgramOverview>& program() const { return program_; }
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_; }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<platform::Label> title() const { return title_; }
    std::shared_ptr<platform::Label> subTitle() const { return subTitle_; }

    void configure(const ProgramOverview& program);
    // The picture for the current appearance (nothing while unconfigured).
    void updateImage();

    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    struct ShownPicture {
        std::int64_t kind = 0;
        std::int64_t id = 0;
    };
    ShownPicture currentPicture() const;
    void setupViews();

    std::optional<ProgramOverview> program_;
    std::shared_ptr<platform::StackView> mainStackView_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> subTitle_;
};

}  // namespace zova
