#pragma once
// What the entity detail router tells the screen that owns it: a short-video pager it opened has
// closed (the learner may have unsaved items there, so a saved list reloads).

namespace zova {

class ActivityDetailPresentationControllerDelegate {
public:
    virtual ~ActivityDetailPresentationControllerDelegate() = default;
    virtual void didDismissZovaPlusItems() = 0;
};

}  // namespace zova
