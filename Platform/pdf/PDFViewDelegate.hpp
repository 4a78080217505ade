#pragma once
// Told when a link to a URL on a page of a PDF view is tapped (held weakly). Links to a page of
// the document scroll the view there without asking.

#include "Platform/foundation/URL.hpp"

namespace platform {

class PDFView;

class PDFViewDelegate {
public:
    virtual ~PDFViewDelegate() = default;
    virtual void pdfViewWillClickOnLink(PDFView& /*view*/, const URL& /*url*/) {}
};

}  // namespace platform
