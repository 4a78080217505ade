#pragma once
// The app's about page, reachable before anyone has signed in: the sign-in screen presents this
// screen in a navigation stack of its own. It only chooses the page and the title: the welcome
// page of the app's own language (the strings shipped with the app, never the learner's content
// language), titled from the same table. Without a welcome address, or with one that is no
// absolute URL, it stays empty and untitled under the viewer's content-unavailable alert. A Done
// item dismisses it. Main thread only.

#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

class AboutViewController : public WebViewViewController {
public:
    static constexpr const char* TitleKey = "VST.ABOUT.TITLE";
    static constexpr const char* PackageLocaleCodeKey = "NUV.PACKAGE.LOCALECODE";

    std::string_view className() const override { return "AboutViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
