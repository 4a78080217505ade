#pragma once
// The one row a list shows when it has nothing to list ("NoResultCell", dequeued as
// "noResultCell"): a title over a message, centred. The list fills both labels; the cell has no
// behaviour of its own. Outlets are held weakly. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class NoResultCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "NoResultCell";
    static constexpr const char* ReuseIdentifier = "noResultCell";

    NoResultCell();
    std::string_view className() const override { return "NoResultCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subTitleLabel() const { return subTitleLabel_.lock(); }

    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subTitleLabel_;
};

}  // namespace zova
