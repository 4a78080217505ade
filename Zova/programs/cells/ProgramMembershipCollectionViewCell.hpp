#pragma once
// The small card naming the learner's program (layout file and reuse identifier
// "ProgramMembershipCollectionViewCell"): the current level as the title, the program as the
// subtitle and, on the leading side, the level's picture (from a stored program) or the level's
// program badge (from the learner's program record, hidden until one loads). Shrinks while touched.
// A picture that lands after the card moved on to another level or badge is dropped. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVProgram;
struct NUVLearnerProgram;

class ProgramMembershipCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramMembershipCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "ProgramMembershipCollectionViewCell";
    static constexpr double kCornerRadius = 8;
    // The two places of the text stack: the one in use is required, the other gives way.
    static constexpr float ActivePriority = 1000;
    static constexpr float InactivePriority = 250;

    ProgramMembershipCollectionViewCell();
    explicit ProgramMembershipCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramMembershipCollectionViewCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramMembershipCollectionViewCell> loadFromLayout(
        const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewLeadingConstraint() const { return stackViewLeadingConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewToImageConstraint() const { return stackViewToImageConstraint_.lock(); }

    // The current level's title and picture (the dark one in a dark appearance when the level has
    // one), the program's title.
    void configureWithProgram(const std::shared_ptr<NUVProgram>& program);
    // The level and program titles, and the first of the level's program badges as the picture.
    void configureWithLearnerProgram(const std::shared_ptr<NUVLearnerProgram>& learnerProgram);
    // Hidden, the texts start at the card's leading edge; shown, they follow the picture.
    void setImageHidden(bool hidden);

    void setHighlighted(bool highlighted) override;
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    // The content's own fitting size, so a list can size the cell by its texts.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    // The picture the card waits for: its fetcher kind and item.
    struct WantedPicture {
        std::int64_t kind = 0;
        std::int64_t id = 0;
        bool operator==(const WantedPicture&) const = default;
    };
    // Asks the fetcher; `arrived` runs on the main queue only while the card still wants it.
    void fetchWanted(const std::optional<std::string>& address, const std::string& path,
                     void (*arrived)(ProgramMembershipCollectionViewCell& card, const std::string& path));
    void showImage(std::shared_ptr<platform::Image> image);

    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::LayoutConstraint> stackViewLeadingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> stackViewToImageConstraint_;
    std::optional<WantedPicture> wanted_;
};

}  // namespace zova
