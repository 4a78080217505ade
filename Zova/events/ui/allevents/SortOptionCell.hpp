#pragma once
// One row of the events sort sheet (layout "SortOptionCell"): the order's name, a tick when it is
// the chosen key and the arrow of the current direction. Reuse clears both images. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class SortOptionCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "SortOptionCell";
    static constexpr const char* ReuseIdentifier = "SortOptionCell";

    SortOptionCell();
    std::string_view className() const override { return "SortOptionCell"; }
    static void registerLayout();

    std::shared_ptr<platform::Label> sortOptionTitle() const { return sortOptionTitle_.lock(); }
    std::shared_ptr<platform::ImageView> checkMarkImage() const { return checkMarkImage_.lock(); }
    std::shared_ptr<platform::ImageView> sortTypeImage() const { return sortTypeImage_.lock(); }

    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> sortOptionTitle_;
    std::weak_ptr<platform::ImageView> checkMarkImage_;
    std::weak_ptr<platform::ImageView> sortTypeImage_;
};

}  // namespace zova
