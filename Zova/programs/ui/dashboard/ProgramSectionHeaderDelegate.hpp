#pragma once
// What the older dashboard's overview cell tells its owner: its info button was pressed (the
// sender is ignored). The older dashboard answers by opening the level overview.

namespace platform {
class Object;
}

namespace zova {

class ProgramSectionHeaderDelegate {
public:
    virtual ~ProgramSectionHeaderDelegate() = default;
    virtual void infoButttonPressed(platform::Object* sender) = 0;
};

}  // namespace zova
