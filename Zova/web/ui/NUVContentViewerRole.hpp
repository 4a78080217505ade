#pragma once
// What the bridge asks of the app's web content viewer, the screen that shows a package page full
// screen. The viewer lives in a library above this one and adopts this role; the close route
// closes only a container that has it. Main thread.

namespace platform {
class URL;
}

namespace zova {

class NUVContentViewerRole {
public:
    virtual ~NUVContentViewerRole() = default;

    // Records the time spent on the viewer's content up to now.
    virtual void captureSpentTimeOnContentEvent() = 0;
    // Whether the viewer has an interactivity playing over it.
    virtual bool isInteractivityLaunched() const = 0;
    // Downloads and opens the file a page links to.
    virtual void downloadFileLinkWithUrl(const platform::URL& url) = 0;
};

}  // namespace zova
