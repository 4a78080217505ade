/*
 * Puts a PDF view with the generated sample document on screen for the catalogue, which gets a
 * function that builds the screen anew as the root of a navigation controller in the window it is
 * given.
 */
#include "Platform/pdf/testing/PDFGallery.hpp"

#include <memory>

#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/pdf/PDFView.hpp"
#include "Platform/pdf/testing/SamplePDF.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

class SampleDocumentScreen : public ViewController {
public:
    void loadView() override {
        auto view = std::make_shared<PDFView>(Rect{0, 0, 320, 480});
        // The document comes from bytes drawn in memory, so the screen needs no file on disk.
        view->setDocument(PDFDocument::withData(SamplePDF::bytes()));
        setView(view);
        setTitle("Store guide.pdf");
    }
};

void pdfScreen(Window& window) {
    window.setRootViewController(NavigationController::withRoot(std::make_shared<SampleDocumentScreen>()));
}

}  // namespace

void registerPDFGallery(ScreenCatalogue& catalogue) { catalogue.registerScreen("gallery.pdf", pdfScreen); }

}  // namespace platform
