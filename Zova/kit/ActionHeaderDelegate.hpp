#pragma once
// Receives the taps on a section header's action button (a see-all button, say).

namespace platform {
class Object;
}

namespace zova {

class SectionHeaderView;

class ActionHeaderDelegate {
public:
    virtual ~ActionHeaderDelegate() = default;
    virtual void didTapActionButton(SectionHeaderView& header, platform::Object* sender) = 0;
};

}  // namespace zova
