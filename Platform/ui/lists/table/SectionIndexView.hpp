#pragma once
// A list's index strip ("SectionIndexView"): the data source's index titles in a column at the
// trailing edge. A touch on a title, and a drag along the strip, report the title's index as it
// changes. Prints as `SectionIndexView ["A","B","C"]`. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Label;

class SectionIndexView : public View {
public:
    static constexpr double Width = 16;
    static constexpr double LineHeight = 15;

    SectionIndexView();
    std::string_view className() const override { return "SectionIndexView"; }

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    void setTouchHandler(std::function<void(std::size_t index)> handler) { handler_ = std::move(handler); }
    // Where a title's line is (the view's coordinates); none when out of range.
    std::optional<Rect> rectForTitle(std::size_t index) const;

    void layoutSubviews() override;
    void tintColorDidChange() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void describeInto(DescribeNode& node) const override;

private:
    double top() const;
    void touched(const TouchSet& touches);

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Label>> labels_;
    std::function<void(std::size_t)> handler_;
    std::optional<std::size_t> last_;
};

}  // namespace platform
