#pragma once
// The root view of a container controller (tabs, split, pages): it lays the children out, hears
// its traits change and gives the words of the container's state, all through the handlers its
// controller gives it (which hold the controller weakly). Its role is the word the controller's
// describe() line starts with; the view itself prints as a plain view. Main thread only.

#include <functional>
#include <string>

#include "Platform/ui/core/View.hpp"

namespace platform {

class ContainerView : public View {
public:
    // Registers the role as a kind of View.
    explicit ContainerView(std::string role);
    std::string_view className() const override { return role_; }
    const std::string& role() const { return role_; }

    std::function<void()> onLayout;
    std::function<void(const TraitCollection& previous)> onTraitsChange;
    std::function<void(DescribeNode&)> onDescribe;

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    std::string role_;
};

}  // namespace platform
