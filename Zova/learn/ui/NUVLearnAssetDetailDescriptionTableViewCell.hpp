#pragma once
// The asset page's overview row ("LearnAssetDetailDescriptionTableViewCell"): a heading over the
// asset's description as plain text. Its class functions answer how tall a description row must
// be (the page sizes its filler with them). Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class View;
}  // namespace platform

namespace zova {

class NUVLearnAssetDetailDescriptionTableViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "LearnAssetDetailDescriptionTableViewCell";
    static constexpr double DescriptionFontSize = 17;
    // The text box is this much narrower than the table.
    static constexpr double HorizontalInsets = 40;
    // Heading and margins around the text.
    static constexpr double RowPadding = 30 + 44;

    NUVLearnAssetDetailDescriptionTableViewCell();
    std::string_view className() const override { return "NUVLearnAssetDetailDescriptionTableViewCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVLearnAssetDetailDescriptionTableViewCell> make();

    // The text's height in the system font of 17 in a box 40 points narrower than the main
    // screen (or the width), rounded up to a whole point.
    static double heightForDescription(const std::string& text);
    static double heightForDescription(const std::string& text, double width);
    // The row's height for it: the text's + 74.
    static double heightForCellWithDescription(const std::string& text);
    static double heightForCellWithDescription(const std::string& text, double width);

    std::shared_ptr<platform::Label> overviewLabel() const { return overviewLabel_.lock(); }
    std::shared_ptr<platform::Label> assetDescriptionLabel() const { return assetDescriptionLabel_.lock(); }
    std::shared_ptr<platform::View> separator() const { return separator_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorLayoutConstraintH() const { return separatorLayoutConstraintH_.lock(); }

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<platform::Label> overviewLabel_;
    std::weak_ptr<platform::Label> assetDescriptionLabel_;
    std::weak_ptr<platform::View> separator_;
    std::weak_ptr<platform::LayoutConstraint> separatorLayoutConstraintH_;
};

}  // namespace zova
