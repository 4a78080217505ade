#pragma once
// Adopted by a screen that decides about rotation on a phone itself: while it is on top of the
// selected tab's navigation stack, the root controller asks it instead of keeping the phone in
// portrait. A screen adopting it alongside platform::ViewController answers both classes' questions
// with one override of each.

namespace zova {

class NUVAutorotateOverriding {
public:
    virtual ~NUVAutorotateOverriding() = default;
    virtual bool shouldAutorotate() const = 0;
    // A mask of platform::InterfaceOrientationMask bits.
    virtual unsigned supportedInterfaceOrientations() const = 0;
};

}  // namespace zova
