#pragma once
// The title above For You's up-next entries: "Up Next" (a header to the screen reader) and the
// See All button on the same line, built in code. The screen sets what See All does. Main thread
// only.

#include <functional>
#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace zova {

class ForYouUpNextHeaderView : public platform::ReusableView {
public:
    ForYouUpNextHeaderView();
    std::string_view className() const override { return "ForYouUpNextHeaderView"; }

    std::shared_ptr<platform::Label> titleLabel() const { return title_; }
    std::shared_ptr<platform::Button> seeAllButton() const { return seeAll_; }
    void setSeeAllHandler(std::function<void()> handler) { seeAllHandler_ = std::move(handler); }
    void seeAllTapped();

    void describeInto(platform::DescribeNode& node) const override;

private:
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Button> seeAll_;
    std::function<void()> seeAllHandler_;
};

}  // namespace zova
