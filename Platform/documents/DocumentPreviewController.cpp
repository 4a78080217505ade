/*
 * Shows one file at a time from a weakly held data source, building the view that suits its kind.
 * Loading the view, reloading and changing the index all lead to show, which asks the source for
 * the current URL, discards the old content and builds the new. At most one of the image, PDF, web
 * and card views exists at once, and layOut places whichever it is. When the controller's
 * outermost ancestor is being dismissed, the disappearance callbacks tell the delegate.
 */
#include "Platform/documents/DocumentPreviewController.hpp"

#include <filesystem>
#include <system_error>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/documents/DocumentPreviewDataSource.hpp"
#include "Platform/documents/DocumentPreviewDelegate.hpp"
#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/pdf/PDFView.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/web/WebView.hpp"

namespace platform {

namespace {

constexpr double CardWidth = 280;
constexpr double CardHeight = 250;

// Keeps the trailing slash: "/a/b/page.html" gives "/a/b/".
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
}

std::shared_ptr<Label> cardLabel(const Font& font, Color color) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace

DocumentPreviewController::DocumentPreviewController() = default;
DocumentPreviewController::~DocumentPreviewController() = default;

void DocumentPreviewController::setDataSource(const std::shared_ptr<DocumentPreviewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void DocumentPreviewController::reloadData() {
    auto source = dataSource_.lock();
    // A missing source or a negative count both become 0, which show treats as nothing to preview.
    count_ = source ? std::max(0, source->numberOfPreviewItems(*this)) : 0;
    // With index 3 and a new count of 2, the preview goes back to item 0. An empty source also
    // leaves the index at 0.
    if (index_ >= count_) index_ = 0;
    show();
}

void DocumentPreviewController::setCurrentPreviewItemIndex(int index) {
    if (index < 0 || index >= count_ || index == index_) return;
    index_ = index;
    show();
}

// Goes by the extension, so a PDF that failed to open still reports PDF while the card is on
// screen.
std::optional<DocumentKind> DocumentPreviewController::currentKind() const {
    if (!current_) return std::nullopt;
    return documentKind(*current_);
}

void DocumentPreviewController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    root->setBackgroundColor(SystemColor::systemBackground());
    setView(root);
    // The action holds the controller weakly, because the controller's own navigation item holds
    // the button and a strong capture would keep both alive.
    std::weak_ptr<DocumentPreviewController> weakSelf =
        std::static_pointer_cast<DocumentPreviewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Done", BarButtonItem::Style::Done, nullptr, Action("done", [weakSelf](Object*, const Event*) {
            if (auto self = weakSelf.lock()) self->done();
        })));
    // Must follow setView: show builds content only once a root view exists. A source set before
    // loading has so far given just the title and current_.
    show();
}

// Only the four top-level views need removing, since the icon, labels and button are subviews of
// the card. Resetting their pointers as well makes openIn return false when no card is shown.
void DocumentPreviewController::clearContent() {
    for (const auto& content : {std::static_pointer_cast<View>(imageView_), std::static_pointer_cast<View>(pdfView_),
                                std::static_pointer_cast<View>(webView_), card_})
        if (content) content->removeFromSuperview();
    imageView_.reset();
    pdfView_.reset();
    webView_.reset();
    documentError_.reset();
    card_.reset();
    iconView_.reset();
    nameLabel_.reset();
    kindLabel_.reset();
    sizeLabel_.reset();
    openInButton_.reset();
    interaction_.reset();
}

void DocumentPreviewController::show() {
    auto source = dataSource_.lock();
    std::optional<URL> next;
    if (source && count_ > 0) next = source->previewItemAt(*this, index_);
    // Compared by URL text, so a reload that names the same file can keep the view already built.
    const bool same = next && current_ && next->absoluteString() == current_->absoluteString();
    current_ = next;
    setTitle(current_ ? current_->lastPathComponent() : std::string());
    auto root = viewIfLoaded();
    // The same file still needs building if no content exists yet, as on the first call after the
    // view loads. That is why both the URL and the content pointers are checked.
    if (!root || (same && (imageView_ || pdfView_ || webView_ || card_))) return;
    clearContent();
    if (!current_) return;
    switch (documentKind(*current_)) {
        case DocumentKind::Image:
            imageView_ = std::make_shared<ImageView>(Image::imageWithContentsOfFile(current_->path()));
            imageView_->setContentMode(ContentMode::ScaleAspectFit);
            root->addSubview(imageView_);
            break;
        case DocumentKind::PDF: {
            Error error;
            // A PDF that cannot be opened falls back to the card, and the error is kept for
            // documentError until the content is next cleared.
            if (auto document = PDFDocument::open(*current_, &error)) {
                pdfView_ = std::make_shared<PDFView>(root->bounds());
                pdfView_->setDocument(std::move(document));
                root->addSubview(pdfView_);
            } else {
                Log::error("documents", "cannot show " + current_->lastPathComponent() + ": " + error.localizedDescription());
                documentError_ = error;
                makeCard(*current_);
                root->addSubview(card_);
            }
            break;
        }
        case DocumentKind::HTML:
            webView_ = WebView::make(root->bounds());
            // The page gets its own folder as the readable directory, so that images and styles
            // beside it can load.
            webView_->loadFile(*current_, URL::fileURL(folderOf(current_->path()), true));
            root->addSubview(webView_);
            break;
        case DocumentKind::Other:
            makeCard(*current_);
            root->addSubview(card_);
            break;
    }
    // New views start with provisional frames, and the image view has been given none, so they are
    // placed here without waiting for a layout pass.
    layOut();
}

// Builds the card in its own fixed coordinates; layOut only moves it as a whole. The rows run from
// the icon at 20 to the button's end at 186 + 44 = 230, leaving 20 free below within the height of
// 250.
void DocumentPreviewController::makeCard(const URL& file) {
    card_ = std::make_shared<View>(Rect{0, 0, CardWidth, CardHeight});
    card_->setBackgroundColor(SystemColor::secondarySystemBackground());
    const std::string extension = file.pathExtension();
    const bool model = extension == "usdz" || extension == "reality";
    iconView_ = std::make_shared<ImageView>(
        systemImageNamed(model ? "cube" : "doc.fill", SymbolConfiguration::withPointSize(48)));
    iconView_->setContentMode(ContentMode::Center);
    iconView_->setFrame(Rect{0, 20, CardWidth, 64});
    nameLabel_ = cardLabel(Font::systemFont(17, FontWeight::Semibold), SystemColor::label());
    nameLabel_->setText(file.lastPathComponent());
    nameLabel_->setFrame(Rect{12, 96, CardWidth - 24, 24});
    kindLabel_ = cardLabel(Font::systemFont(14), SystemColor::secondaryLabel());
    kindLabel_->setText(documentKindName(file));
    kindLabel_->setFrame(Rect{12, 124, CardWidth - 24, 20});
    std::error_code failed;
    // The error_code overload reports failure without throwing. A missing file therefore still
    // gets a card, with a blank size line.
    const auto bytes = std::filesystem::file_size(file.path(), failed);
    sizeLabel_ = cardLabel(Font::systemFont(14), SystemColor::secondaryLabel());
    sizeLabel_->setText(failed ? std::string() : documentSizeText(bytes));
    sizeLabel_->setFrame(Rect{12, 146, CardWidth - 24, 20});
    openInButton_ = std::make_shared<Button>(Button::Type::System);
    openInButton_->setTitle(std::string(OpenInTitle));
    openInButton_->setFrame(Rect{40, 186, CardWidth - 80, 44});
    std::weak_ptr<DocumentPreviewController> weakSelf =
        std::static_pointer_cast<DocumentPreviewController>(shared_from_this());
    openInButton_->addTarget(nullptr, Action("openIn", [weakSelf](Object*, const Event*) {
                                 if (auto self = weakSelf.lock()) (void)self->openIn();
                             }),
                             ControlEvent::TouchUpInside);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{iconView_, nameLabel_, kindLabel_, sizeLabel_,
                                                                          openInButton_})
        card_->addSubview(part);
    // Made anew with each card, so the menu belongs to the file the card names.
    interaction_ = DocumentInteractionController::make(file);
}

bool DocumentPreviewController::openIn() {
    if (!interaction_ || !openInButton_) return false;
    // The button's frame is in the card's coordinates, so the card has to be the view passed with
    // it.
    return interaction_->presentOpenInMenu(openInButton_->frame(), card_, true);
}

void DocumentPreviewController::done() {
    // Dismisses from the outermost ancestor, so a navigation controller around the preview goes
    // too. If that ancestor was not presented, nothing happens.
    if (auto top = rootAncestor(); top && top->presentingViewController()) top->dismiss(true);
}

// Tells a real dismissal from a disappearance for another reason, such as a screen pushed on top,
// which the delegate must not hear about.
bool DocumentPreviewController::isLeaving() const {
    auto top = rootAncestor();
    return top && top->isBeingDismissed();
}

void DocumentPreviewController::viewWillDisappear(bool) {
    if (!isLeaving()) return;
    // The open-in menu is closed first and without animation, so it does not outlast the preview
    // it hangs from.
    if (interaction_) interaction_->dismissMenu(false);
    if (auto delegate = delegate_.lock()) delegate->previewWillDismiss(*this);
}

void DocumentPreviewController::viewDidDisappear(bool) {
    if (!isLeaving()) return;
    if (auto delegate = delegate_.lock()) delegate->previewDidDismiss(*this);
}

void DocumentPreviewController::viewDidLayoutSubviews() { layOut(); }

void DocumentPreviewController::layOut() {
    auto root = viewIfLoaded();
    if (!root) return;
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    // The image and card stay within the safe area, while the PDF and web views fill the full
    // bounds. With bounds of 320 by 480 and insets of 44 above and 34 below, the inside is 402
    // high, and the card lands at x = 20, y = 44 + (402 - 250) / 2 = 120.
    const Rect inside{safe.left, safe.top, bounds.size.width - safe.left - safe.right,
                      bounds.size.height - safe.top - safe.bottom};
    if (imageView_) imageView_->setFrame(inside);
    if (pdfView_) pdfView_->setFrame(bounds);
    if (webView_) webView_->setFrame(bounds);
    if (card_)
        card_->setFrame(Rect{inside.origin.x + (inside.size.width - CardWidth) / 2,
                             inside.origin.y + (inside.size.height - CardHeight) / 2, CardWidth, CardHeight});
}

}  // namespace platform
