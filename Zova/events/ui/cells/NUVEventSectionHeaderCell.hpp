#pragma once
// A month header row of the older event lists (layout resource "NUVEventSectionHeaderCell", the
// "Header" prototype): a round badge and the month label, whose text the list sets. No behaviour
// of its own. Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
class View;
}  // namespace platform

namespace zova {

class NUVEventSectionHeaderCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "NUVEventSectionHeaderCell";
    static constexpr const char* ReuseIdentifier = "Header";
    static constexpr double BadgeSize = 12;
    static constexpr double RowHeight = 44;

    NUVEventSectionHeaderCell();
    std::string_view className() const override { return "NUVEventSectionHeaderCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVEventSectionHeaderCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::View> circularNumberView() const { return circularNumberView_.lock(); }
    std::shared_ptr<platform::Label> monthLabel() const { return monthLabel_.lock(); }

    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::View> circularNumberView_;
    std::weak_ptr<platform::Label> monthLabel_;
};

}  // namespace zova
