#pragma once
// Hears a tap on a menu button row's button; the menu is the one implementer.

namespace zova {

class PrimaryMenuButtonTableViewCell;

class PrimaryMenuButtonTableViewCellDelegate {
public:
    virtual ~PrimaryMenuButtonTableViewCellDelegate() = default;
    virtual void primaryMenuButtonCellPressed(PrimaryMenuButtonTableViewCell& cell) = 0;
};

}  // namespace zova
