#pragma once
// How a short-video page talks to its host (the pager): a settable flag raised when the page
// counted a view or a like (the host then announces fresh feed data when it leaves), a request to
// check the network and reload when a page has no player, and closing. Main thread.

namespace zova {

class ZOVAPlusScrollViewCellDelegate {
public:
    virtual ~ZOVAPlusScrollViewCellDelegate() = default;
    virtual bool didEventTriggered() const = 0;
    virtual void setDidEventTriggered(bool triggered) = 0;
    virtual void checkNetworkAndReload() = 0;
    virtual void closePager() = 0;
};

}  // namespace zova
