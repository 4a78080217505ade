#pragma once
// A label that can become first responder yet performs no action at all, copy included, so it
// never offers an edit menu. Made in code or by a layout, as any label. Main thread only.

#include "Platform/ui/controls/Label.hpp"

namespace zova {

class NUVCopyLabel : public platform::Label {
public:
    using platform::Label::Label;
    std::string_view className() const override { return "NUVCopyLabel"; }

    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view /*action*/, platform::Object* /*sender*/) const override { return false; }
};

}  // namespace zova
