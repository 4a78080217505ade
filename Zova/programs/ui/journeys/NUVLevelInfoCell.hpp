#pragma once
// One level of a program on the all-programs page (layout file "NUVLevelInfoCell", reuse
// identifier "levelInfoCell"): the level's title over its description. Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

struct Level;

class NUVLevelInfoCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "NUVLevelInfoCell";
    static constexpr const char* ReuseIdentifier = "levelInfoCell";

    NUVLevelInfoCell();
    std::string_view className() const override { return "NUVLevelInfoCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> levelTitle() const { return levelTitle_.lock(); }
    std::shared_ptr<platform::Label> levelDescription() const { return levelDescription_.lock(); }

    // No text where the level has none.
    void configure(const Level& level);
    // Measured by its content's constraints (the rows size themselves to their texts).
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::Label> levelTitle_, levelDescription_;
};

}  // namespace zova
