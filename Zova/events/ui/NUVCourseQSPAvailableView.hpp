#pragma once
// The bottom banner that tells the learner a quiz, survey or poll of a session is open, loaded
// from the layout "NUVCourseQSPAvailableView" by the root controller, which fills its texts. This
// is its least form: the layout with its outlets (the title and the tap-here button), the
// optional title of the item, and the texts centred on a tablet, at the leading edge on a phone;
// the tap and close actions come later in this class. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace zova {

class NUVCourseQSPAvailableView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NUVCourseQSPAvailableView";
    static constexpr double Height = 100;
    static constexpr double Padding = 16;

    NUVCourseQSPAvailableView();
    explicit NUVCourseQSPAvailableView(platform::Rect frame);
    std::string_view className() const override { return "NUVCourseQSPAvailableView"; }

    static void registerLayout();
    // A new banner from the layout; none when the layout is not registered.
    static std::shared_ptr<NUVCourseQSPAvailableView> load();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Button> tapHereButton() const { return tapHereButton_.lock(); }
    // The quiz's, survey's or poll's own title, shown after the banner's heading when there is one.
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

    void awakeFromNib() override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Button> tapHereButton_;
    std::optional<std::string> title_;
};

}  // namespace zova
