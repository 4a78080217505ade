#pragma once
// The short-video pager's delegate: told once, before the pager dismisses itself. Declared here,
// below the pager, so the entity detail router can be the delegate of the pagers it opens.

namespace zova {

class ZOVAPlusScrollPageViewControllerDelegate {
public:
    virtual ~ZOVAPlusScrollPageViewControllerDelegate() = default;
    virtual void scrollPageDidClose() = 0;
};

}  // namespace zova
