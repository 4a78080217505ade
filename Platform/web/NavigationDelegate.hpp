#pragma once
// What a web view tells the app about its main frame's navigations (held weakly; every call
// optional). Calls come from the run loop, never from inside a call the app makes into the view.
//
// decidePolicyForNavigationAction must call decisionHandler exactly once before it returns; the
// default allows. Calls the delegate makes into the web view meanwhile (load…, reload, stop,
// evaluate) run right after the answer, in the order made; a load made there supersedes the
// navigation being decided, which then fails before commit as cancelled.
//
// The events of one navigation: start, [redirect, each followed by a policy question of kind
// other], commit, finish; or start, fail before commit; or start, commit, fail. Each at most once,
// nothing after a failure, nothing for a navigation the policy cancelled.

#include <functional>
#include <memory>

#include "Platform/foundation/Error.hpp"
#include "Platform/web/NavigationAction.hpp"

namespace platform {

class Navigation;
class WebView;

class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;
    virtual void decidePolicyForNavigationAction(WebView& /*webView*/, const NavigationAction& /*action*/,
                                                 const std::function<void(NavigationPolicy)>& decisionHandler) {
        decisionHandler(NavigationPolicy::Allow);
    }
    virtual void navigationDidStart(WebView& /*webView*/, const std::shared_ptr<Navigation>& /*navigation*/) {}
    virtual void navigationDidRedirect(WebView& /*webView*/, const std::shared_ptr<Navigation>& /*navigation*/) {}
    virtual void navigationDidCommit(WebView& /*webView*/, const std::shared_ptr<Navigation>& /*navigation*/) {}
    virtual void navigationDidFailBeforeCommit(WebView& /*webView*/, const std::shared_ptr<Navigation>& /*navigation*/,
                                               const Error& /*error*/) {}
    virtual void didFinishNavigation(WebView& /*webView*/, const std::shared_ptr<Navigation>& /*navigation*/) {}
    virtual void didFailNavigation(WebView& /*webView*/, const std::shared_ptr<Navigation>& /*navigation*/,
                                   const Error& /*error*/) {}
};

}  // namespace platform
