#pragma once
// A document from web content in the PDF screen, presented over the host.

#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
struct URLRequest;
class ViewController;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVPDFRequestHandler : public NUVContentRequestHandler {
public:
    // The document is a file: a file URL is used as it is, any other address as a file path.
    static void handlePDFRequest(const platform::URLRequest& request,
                                 const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                 const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                 const std::shared_ptr<platform::ViewController>& containingViewController);
};

}  // namespace zova
