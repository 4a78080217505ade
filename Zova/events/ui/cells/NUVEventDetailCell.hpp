#pragma once
// One session row of the older event detail (layout resource "NUVEventDetailCell", the "Cell"
// prototype): start and end time in the event's display zone, the name (the session's title, else
// its course's), the location under it (none, and the name centred, without a location or for a
// virtual event), a completion check mark and a counter the screen fills. Setting session
// refreshes the whole row. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVTrainingSession;

class NUVEventDetailCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "NUVEventDetailCell";
    static constexpr const char* ReuseIdentifier = "Cell";
    static constexpr const char* TimeTemplate = "hh:mm a";
    // Check mark width and its gap to the name while the course is completed.
    static constexpr double CheckMarkWidth = 10;
    static constexpr double CheckMarkGap = 7;
    // The row's height at the large text size; the row sizes itself to its texts.
    static constexpr double RowHeight = 64;
    static constexpr double RowInset = 12;
    static constexpr double TimeColumnWidth = 72;

    NUVEventDetailCell();
    std::string_view className() const override { return "NUVEventDetailCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVEventDetailCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> startTimeLabel() const { return startTimeLabel_.lock(); }
    std::shared_ptr<platform::Label> endTimeLabel() const { return endTimeLabel_.lock(); }
    std::shared_ptr<platform::Label> name() const { return name_.lock(); }
    std::shared_ptr<platform::Label> locationLabel() const { return locationLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> checkMarkWidth() const { return checkMarkWidth_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageToLabel() const { return imageToLabel_.lock(); }
    // Held by the cell: one of the two is inactive at any time.
    const std::shared_ptr<platform::LayoutConstraint>& nameCenterConstraint() const { return nameCenterConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& nameTopConstraint() const { return nameTopConstraint_; }
    std::shared_ptr<platform::Label> count() const { return count_.lock(); }
    std::shared_ptr<platform::ImageView> checkMarkImage() const { return checkMarkImage_.lock(); }

    const std::shared_ptr<NUVTrainingSession>& session() const { return session_; }
    void setSession(std::shared_ptr<NUVTrainingSession> session);
    bool completed = false;
    std::optional<platform::Date> startDate, endDate;

    // The time of day in the session's event's display zone (the device's without an event), in
    // the current locale's pattern for "hh:mm a".
    std::string timeText(platform::Date date) const;
    // 10 and 7 while completed, else 0 and 0; lays the content out at once.
    void updateCheckMark();

    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> startTimeLabel_, endTimeLabel_, name_, locationLabel_, count_;
    std::weak_ptr<platform::LayoutConstraint> checkMarkWidth_, imageToLabel_;
    std::weak_ptr<platform::ImageView> checkMarkImage_;
    std::shared_ptr<platform::LayoutConstraint> nameCenterConstraint_, nameTopConstraint_;
    std::shared_ptr<NUVTrainingSession> session_;
};

}  // namespace zova
