#pragma once
// What a document preview shows: how many files, and each one's file URL (held weakly).

#include "Platform/foundation/URL.hpp"

namespace platform {

class DocumentPreviewController;

class DocumentPreviewDataSource {
public:
    virtual ~DocumentPreviewDataSource() = default;
    virtual int numberOfPreviewItems(DocumentPreviewController& preview) = 0;
    virtual URL previewItemAt(DocumentPreviewController& preview, int index) = 0;
};

}  // namespace platform
