#pragma once
// The summary row of the level overview sheet (layout and reuse identifier "ProgramOverviewCell"):
// the current level's HTML description in the body style and its picture (the dark kind in dark
// appearance when the level has a dark address). The background view carries the spoken text.
// A picture that arrives after the row moved on to another level or appearance is dropped. Made
// in code it takes the subtitle style whatever style is asked for. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVProgram;

class ProgramOverviewCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "ProgramOverviewCell";
    static constexpr const char* ReuseIdentifier = "ProgramOverviewCell";

    explicit ProgramOverviewCell(Style style = Style::Subtitle, std::string reuseIdentifier = {});
    std::string_view className() const override { return "ProgramOverviewCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramOverviewCell> loadFromLayout();

    std::shared_ptr<platform::Label> descLabel() const { return descLabel_.lock(); }
    std::shared_ptr<platform::ImageView> overviewImageView() const { return overviewImageView_.lock(); }
    std::shared_ptr<platform::View> overviewBg() const { return overviewBg_.lock(); }

    std::shared_ptr<NUVProgram> program;

    void configureWithProgram(const std::shared_ptr<NUVProgram>& program);
    void loadLevelImage();

    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> descLabel_;
    std::weak_ptr<platform::ImageView> overviewImageView_;
    std::weak_ptr<platform::View> overviewBg_;
};

}  // namespace zova
