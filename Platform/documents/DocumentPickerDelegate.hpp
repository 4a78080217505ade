#pragma once
// What the document picker tells its delegate (held weakly) once, on main, after it dismissed
// itself: the picked documents' URLs (one: the picker picks a single document), or that the
// learner cancelled.

#include <vector>

#include "Platform/foundation/URL.hpp"

namespace platform {

class DocumentPickerViewController;

class DocumentPickerDelegate {
public:
    virtual ~DocumentPickerDelegate() = default;
    virtual void documentPickerDidPickDocuments(DocumentPickerViewController& picker, const std::vector<URL>& urls) = 0;
    virtual void documentPickerWasCancelled(DocumentPickerViewController& /*picker*/) {}
};

}  // namespace platform
