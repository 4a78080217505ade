#pragma once
// Told when a document preview is about to go and when it went (held weakly).

namespace platform {

class DocumentPreviewController;

class DocumentPreviewDelegate {
public:
    virtual ~DocumentPreviewDelegate() = default;
    virtual void previewWillDismiss(DocumentPreviewController& /*preview*/) {}
    virtual void previewDidDismiss(DocumentPreviewController& /*preview*/) {}
};

}  // namespace platform
