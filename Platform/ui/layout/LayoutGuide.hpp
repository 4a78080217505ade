#pragma once
// A rectangle that takes part in layout without being a view: its owning view's safe area,
// layout margins and readable content (made by the view), or a plain guide added by code (a
// stack view's equal spacings). Its frame is in the owning view's coordinates after a pass.

#include <memory>
#include <string>

#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class View;
struct LayoutNode;

class LayoutGuide : public Object {
public:
    enum class Role { Plain, SafeArea, Margins, ReadableContent };
    explicit LayoutGuide(Role role = Role::Plain);
    ~LayoutGuide() override;
    std::string_view className() const override { return "LayoutGuide"; }

    Role role() const { return role_; }
    std::shared_ptr<View> owningView() const { return owningView_.lock(); }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // In the owning view's coordinates, as the last pass solved it.
    Rect layoutFrame() const;
    // A readable content guide's insets in a view of that width with those margins: centred in
    // the margins, at most 672 points wide at the body size of 17 (scaled with the body size).
    static EdgeInsets readableContentInsets(double width, EdgeInsets margins, ContentSizeCategory category);

    LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::Leading); }
    LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::Trailing); }
    LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::Left); }
    LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::Right); }
    LayoutAnchor topAnchor() { return anchor(LayoutAttribute::Top); }
    LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::Bottom); }
    LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::Width); }
    LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::Height); }
    LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::CenterX); }
    LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::CenterY); }
    LayoutAnchor anchor(LayoutAttribute attribute) { return {weak_from_this(), attribute}; }

    LayoutNode& layoutNode();

private:
    friend class View;
    Role role_;
    std::weak_ptr<View> owningView_;
    std::string identifier_;
    std::unique_ptr<LayoutNode> node_;
};

}  // namespace platform
