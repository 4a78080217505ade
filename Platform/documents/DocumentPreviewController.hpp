#pragma once
// A preview of the files its data source names, one at a time: an image in an image view
// (aspect fit), a PDF in a PDF view (its links to pages scroll it; those to URLs do nothing here),
// an HTML page in a web view (read access to the file's folder), any other file, and a PDF that
// cannot be opened, as a card with an icon, the name, the kind, the size and "Open in" (the
// file's open-in menu). Done sits on the right of the navigation item; editing is
// off. The delegate hears will-dismiss and did-dismiss however the preview goes (Done, the swipe,
// a dismiss from the app). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/documents/DocumentKind.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class Button;
class DocumentInteractionController;
class DocumentPreviewDataSource;
class DocumentPreviewDelegate;
class ImageView;
class Label;
class PDFView;
class WebView;

class DocumentPreviewController : public ViewController {
public:
    static constexpr const char* OpenInTitle = "Open in…";

    DocumentPreviewController();
    ~DocumentPreviewController() override;
    std::string_view className() const override { return "DocumentPreviewController"; }

    std::shared_ptr<DocumentPreviewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<DocumentPreviewDataSource>& dataSource);
    std::shared_ptr<DocumentPreviewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<DocumentPreviewDelegate>& delegate) { delegate_ = delegate; }
    // Previews never edit.
    bool isEditingAllowed() const { return false; }

    // Asks the data source again; the index stays when it is still in range, else the first.
    void reloadData();
    int numberOfItems() const { return count_; }
    int currentPreviewItemIndex() const { return index_; }
    // Out of range: ignored.
    void setCurrentPreviewItemIndex(int index);
    std::optional<URL> currentPreviewItem() const { return current_; }

    // What shows the current file: one of the image view, the PDF view, the web view and the card.
    std::optional<DocumentKind> currentKind() const;
    std::shared_ptr<ImageView> imageView() const { return imageView_; }
    std::shared_ptr<PDFView> pdfView() const { return pdfView_; }
    std::shared_ptr<WebView> webView() const { return webView_; }
    // Why the current PDF shows as a card (damaged, encrypted, unreadable).
    const std::optional<Error>& documentError() const { return documentError_; }
    std::shared_ptr<View> card() const { return card_; }
    std::shared_ptr<Label> cardNameLabel() const { return nameLabel_; }
    std::shared_ptr<Label> cardKindLabel() const { return kindLabel_; }
    std::shared_ptr<Label> cardSizeLabel() const { return sizeLabel_; }
    std::shared_ptr<Button> openInButton() const { return openInButton_; }

    // The card's "Open in": the current file's menu from the button; false when no application
    // takes the file (nothing shows; the app says so).
    bool openIn();
    std::shared_ptr<DocumentInteractionController> interactionController() const { return interaction_; }
    // Done: dismisses the preview (or what presents it inside).
    void done();

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void show();
    void clearContent();
    void makeCard(const URL& file);
    void layOut();
    bool isLeaving() const;

    std::weak_ptr<DocumentPreviewDataSource> dataSource_;
    std::weak_ptr<DocumentPreviewDelegate> delegate_;
    int count_ = 0;
    int index_ = 0;
    std::optional<URL> current_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<PDFView> pdfView_;
    std::shared_ptr<WebView> webView_;
    std::optional<Error> documentError_;
    std::shared_ptr<View> card_;
    std::shared_ptr<ImageView> iconView_;
    std::shared_ptr<Label> nameLabel_, kindLabel_, sizeLabel_;
    std::shared_ptr<Button> openInButton_;
    std::shared_ptr<DocumentInteractionController> interaction_;
};

}  // namespace platform
