#pragma once
// A list's empty state: a bold title over a subtitle from the layout file "NoResultsView". Each
// screen writes its own texts into the two labels; the view chooses none. Main thread only.

#include <memory>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Label;
}

namespace zova {

class NoResultsView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NoResultsView";
    // The layout file's own texts, until a screen writes its own.
    static constexpr const char* DefaultTitleKey = "VST.SEARCH.NORESULTS.TITLE";
    static constexpr const char* DefaultMessageKey = "VST.SEARCH.NORESULTS.MESSAGE";

    static std::shared_ptr<NoResultsView> make(platform::Rect frame = {});
    NoResultsView();
    explicit NoResultsView(platform::Rect frame);
    std::string_view className() const override { return "NoResultsView"; }

    static void registerLayout();

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const std::shared_ptr<platform::Label>& label) { titleLabel_ = label; }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    void setSubtitleLabel(const std::shared_ptr<platform::Label>& label) { subtitleLabel_ = label; }

    void awakeFromNib() override { setUp(); }

private:
    void setUp();

    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    bool setUp_ = false;
};

}  // namespace zova
