#pragma once
// The app's one presenter of the open-in menu: offers a file to the desktop applications that
// open its type, and tells the learner when none does. It keeps the platform controller of the
// last file offered until the next offer, so the menu stays alive while shown. Main thread only,
// except that the shared instance may first be asked for from any thread.

#include <memory>

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class DocumentInteractionController;
class ViewController;
}  // namespace platform

namespace zova {

class NUVDocumentInteractionController {
public:
    static constexpr const char* NoAppTitleKey = "NUV.NO.APP.AVAILABLE.ALERT.TITLE";
    static constexpr const char* NoAppMessageKey = "NUV.NO.APP.AVAILABLE.ALERT.MESSAGE";
    static constexpr const char* OKTitleKey = "NUV.ALERT.OK.TITLE";

    // Made once for the process.
    static NUVDocumentInteractionController& sharedDocumentInteractionController();

    // From the presenter's whole view frame.
    void presentOpenInMenuWithURL(const platform::URL& url, const std::shared_ptr<platform::ViewController>& presenter);
    // From the rectangle in the presenter's view; the no-app alert when nothing opens the file.
    void presentOpenInMenuWithURL(const platform::URL& url, platform::Rect rect,
                                  const std::shared_ptr<platform::ViewController>& presenter);

    // The controller of the last file offered.
    const std::shared_ptr<platform::DocumentInteractionController>& documentController() const { return documentController_; }

    NUVDocumentInteractionController(const NUVDocumentInteractionController&) = delete;
    NUVDocumentInteractionController& operator=(const NUVDocumentInteractionController&) = delete;

private:
    NUVDocumentInteractionController() = default;
    std::shared_ptr<platform::DocumentInteractionController> documentController_;
};

}  // namespace zova
