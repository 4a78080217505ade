#pragma once
// One past activity of the month list (the "historyCell" row, layout "NUVProgramHistoryCell"): the
// activity's picture, its title, when it was completed or that it was missed, and a completion
// mark. A reused row shows no picture and no status of the record it showed before. Main thread.

#include <memory>
#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVProgramHistory;

class NUVProgramHistoryCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "NUVProgramHistoryCell";
    static constexpr const char* ReuseIdentifier = "historyCell";
    static constexpr const char* CompletedKey = "NUV.PROGRAM.COMPLETED.TEXT";
    static constexpr const char* MissedKey = "NUV.PROGRAM.HISTORY.MISSED.TEXT";
    static constexpr const char* MissedColor = "#FF9500";
    static constexpr const char* DateTemplate = "MMMdyyyy";
    // The program history picture's kind ("history.png").
    static constexpr std::int64_t HistoryImageType = 16;

    explicit NUVProgramHistoryCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "NUVProgramHistoryCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVProgramHistoryCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> activityImageView() const { return activityImageView_.lock(); }
    std::shared_ptr<platform::Label> activityTitle() const { return activityTitle_.lock(); }
    std::shared_ptr<platform::Label> completionStatusLabel() const { return completionStatusLabel_.lock(); }
    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }

    void configureWithHistory(const NUVProgramHistory& history);

    void prepareForReuse() override;
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> activityImageView_;
    std::weak_ptr<platform::Label> activityTitle_;
    std::weak_ptr<platform::Label> completionStatusLabel_;
    std::weak_ptr<platform::ImageView> completionImageView_;
};

}  // namespace zova
