#pragma once
// The all-programs page's header: the learner's name and current program (name with level, and
// description). Its labels wrap to their own width, set again on every layout pass, so a fitting
// height asked of the header counts every line. Main thread only.

#include <memory>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Label;
}

namespace zova {

class CustomHeaderView : public platform::View, public platform::OutletHolder {
public:
    CustomHeaderView();
    std::string_view className() const override { return "CustomHeaderView"; }

    std::shared_ptr<platform::Label> userNameLabel() const { return userNameLabel_.lock(); }
    std::shared_ptr<platform::Label> programDescriptionLabel() const { return programDescriptionLabel_.lock(); }
    std::shared_ptr<platform::Label> programNameLabel() const { return programNameLabel_.lock(); }

    void layoutSubviews() override;

private:
    std::weak_ptr<platform::Label> userNameLabel_, programDescriptionLabel_, programNameLabel_;
};

}  // namespace zova
