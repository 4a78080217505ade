#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

void WebViewViewController::downloadFileLinkWithUrl(const platform::URL& /*url*/) {}

void WebViewViewController::modalProgressDidCancel(ModalProgressViewController& /*controller*/,
                                                   platform::Object* /*sender*/) {}

int WebViewViewController::numberOfPreviewItems(platform::DocumentPreviewController& /*preview*/) {
    return previewItem_ ? 1 : 0;
}

platform::URL WebViewViewController::previewItemAt(platform::DocumentPreviewController& /*preview*/, int /*index*/) {
    return previewItem_.value_or(platform::URL::fileURL("/"));
}

}  // namespace zova
