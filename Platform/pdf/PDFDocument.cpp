/*
 * Opens a PDF through poppler and answers questions about its pages by zero-based index. Both ways
 * in, a file or bytes, parse under one process-wide lock, pass the result through the same check
 * for failure, encryption and page count, and hand the surviving reference to a State that the new
 * object owns. From then on the page methods test the index against the stored page count, lock
 * that document's own mutex and fetch the page afresh. Different documents can therefore be read
 * at the same time, while calls on one document wait for each other.
 */
#include "Platform/pdf/PDFDocument.hpp"

#include <poppler.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Platform/ui/drawing/GraphicsContext.hpp"
// The context's cairo surface: poppler draws the page's vectors into it, at the context's
// transform and clip, rather than through a bitmap of its own.
#include "Platform/ui/drawing/internal/CairoContext.hpp"

namespace platform {

struct PDFDocument::State {
    PopplerDocument* document = nullptr;
    mutable std::mutex mutex;
    // Drops the one reference taken over when the document was opened.
    ~State() {
        if (document) g_object_unref(document);
    }
};

namespace {

// poppler sets up its process-wide parameters on the first open without a lock of its own.
std::mutex& openingMutex() {
    static std::mutex mutex;
    return mutex;
}

Error pdfError(PDFDocument::ErrorCode code, const std::string& text) {
    return makeError(PDFDocument::ErrorDomain, code, text);
}

// Owns one page reference. The page methods declare it after their lock guard, so it is destroyed
// first and the page is released while the document is still locked. A null page is allowed, and
// callers test for it.
struct PageRef {
    PopplerPage* page;
    explicit PageRef(PopplerPage* p) : page(p) {}
    ~PageRef() {
        if (page) g_object_unref(page);
    }
    // A copy would release the same reference twice.
    PageRef(const PageRef&) = delete;
    PageRef& operator=(const PageRef&) = delete;
};

// Destinations count pages from 1; a named one is looked up first.
std::optional<int> destinationPage(PopplerDocument* document, const PopplerDest* dest) {
    // Works on the document without locking, so the caller must already hold its mutex. Page 1
    // gives index 0; page 0, a page past the end and a name that isn't found give nothing.
    if (!dest) return std::nullopt;
    int page = dest->page_num;
    if (dest->type == POPPLER_DEST_NAMED && dest->named_dest) {
        PopplerDest* found = poppler_document_find_dest(document, dest->named_dest);
        if (!found) return std::nullopt;
        page = found->page_num;
        poppler_dest_free(found);
    }
    if (page < 1 || page > poppler_document_get_n_pages(document)) return std::nullopt;
    return page - 1;
}

}  // namespace

// pageCount_ reads through state_ because the parameter has been moved from by then; this relies
// on state_ being declared before pageCount_.
PDFDocument::PDFDocument(std::unique_ptr<State> state, std::optional<URL> url)
    : state_(std::move(state)), url_(std::move(url)), pageCount_(poppler_document_get_n_pages(state_->document)) {}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
PDFDocument::~PDFDocument() = default;

namespace {

// The document when poppler opened it and it is not too large; else the error, and nothing kept.
PopplerDocument* checkedDocument(PopplerDocument* document, GError* failure, const std::string& name, Error* error) {
    // Takes over both document and failure: whichever way it returns, failure is freed, and a
    // refused document is released. Callers must not touch either afterwards, only the returned
    // pointer.
    if (!document) {
        // Error codes are only distinct within a domain, so both are compared.
        const bool encrypted = failure && failure->domain == POPPLER_ERROR && failure->code == POPPLER_ERROR_ENCRYPTED;
        if (error)
            *error = encrypted ? pdfError(PDFDocument::Encrypted, name + " needs a password")
                               : pdfError(PDFDocument::Damaged, name + " is not a PDF document that can be read");
        if (failure) g_error_free(failure);
        return nullptr;
    }
    if (failure) g_error_free(failure);
    if (poppler_document_get_n_pages(document) < 1) {
        g_object_unref(document);
        if (error) *error = pdfError(PDFDocument::Damaged, name + " has no pages");
        return nullptr;
    }
    // Exactly 10000 pages is accepted, 10001 is refused.
    if (poppler_document_get_n_pages(document) > PDFDocument::MaximumPages) {
        g_object_unref(document);
        if (error) *error = pdfError(PDFDocument::TooLarge, name + " has more pages than can be shown");
        return nullptr;
    }
    return document;
}

}  // namespace

std::shared_ptr<PDFDocument> PDFDocument::open(const URL& file, Error* error) {
    const std::string path = file.path();
    std::error_code failed;
    // The error_code overload makes a failed lookup return false instead of throwing, so it ends
    // as Unreadable.
    if (!file.isFileURL() || !std::filesystem::is_regular_file(path, failed)) {
        if (error) *error = pdfError(Unreadable, "No document at " + path);
        return nullptr;
    }
    GError* failure = nullptr;
    // Gives null for a path that isn't absolute. Opening is then skipped, and the null document is
    // reported as Damaged.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = nullptr;
    if (uri) {
        std::lock_guard lock(openingMutex());
        document = poppler_document_new_from_file(uri, nullptr, &failure);
    }
    g_free(uri);
    document = checkedDocument(document, failure, file.lastPathComponent(), error);
    if (!document) return nullptr;
    auto state = std::make_unique<State>();
    state->document = document;
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<PDFDocument>(new PDFDocument(std::move(state), file));
}

std::shared_ptr<PDFDocument> PDFDocument::withData(const Data& bytes, Error* error) {
    GError* failure = nullptr;
    // g_bytes_new copies, so the caller's data need not outlive this call.
    GBytes* copied = g_bytes_new(bytes.data(), bytes.size());
    PopplerDocument* document = nullptr;
    {
        std::lock_guard lock(openingMutex());
        document = poppler_document_new_from_bytes(copied, nullptr, &failure);
    }
    g_bytes_unref(copied);
    document = checkedDocument(document, failure, "The document", error);
    if (!document) return nullptr;
    auto state = std::make_unique<State>();
    state->document = document;
    return std::shared_ptr<PDFDocument>(new PDFDocument(std::move(state), std::nullopt));
}

Size PDFDocument::pageSize(int index) const {
    if (index < 0 || index >= pageCount_) return {};
    std::lock_guard lock(state_->mutex);
    PageRef page(poppler_document_get_page(state_->document, index));
    if (!page.page) return {};
    double width = 0, height = 0;
    poppler_page_get_size(page.page, &width, &height);
    return {width, height};
}

std::string PDFDocument::pageText(int index) const {
    if (index < 0 || index >= pageCount_) return {};
    std::lock_guard lock(state_->mutex);
    PageRef page(poppler_document_get_page(state_->document, index));
    if (!page.page) return {};
    gchar* text = poppler_page_get_text(page.page);
    // A null text becomes an empty string, as constructing a string from null is undefined.
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

std::vector<PDFLink> PDFDocument::links(int index) const {
    std::vector<PDFLink> found;
    if (index < 0 || index >= pageCount_) return found;
    std::lock_guard lock(state_->mutex);
    PageRef page(poppler_document_get_page(state_->document, index));
    if (!page.page) return found;
    double width = 0, height = 0;
    poppler_page_get_size(page.page, &width, &height);
    GList* mapping = poppler_page_get_link_mapping(page.page);
    for (GList* entry = mapping; entry; entry = entry->next) {
        auto* link = static_cast<PopplerLinkMapping*>(entry->data);
        if (!link->action) continue;
        PDFLink made;
        // poppler's rectangles stand on the page's bottom edge.
        const auto& a = link->area;
        // Flips y to measure from the top, and orders the corners in case they come swapped. On a
        // page 792 high, an area from y 700 to 720 gets top 792 - 720 = 72 and height 20.
        made.bounds = Rect{std::min(a.x1, a.x2), height - std::max(a.y1, a.y2), std::abs(a.x2 - a.x1), std::abs(a.y2 - a.y1)};
        if (link->action->type == POPPLER_ACTION_URI && link->action->uri.uri) {
            made.url = URL::parse(link->action->uri.uri);
        } else if (link->action->type == POPPLER_ACTION_GOTO_DEST) {
            made.destinationPage = destinationPage(state_->document, link->action->goto_dest.dest);
        }
        // Links that lead nowhere usable are dropped, such as other action types or a destination
        // outside the document.
        if (made.url || made.destinationPage) found.push_back(std::move(made));
    }
    // Frees the entries and their actions along with the list, so it has to follow the loop.
    poppler_page_free_link_mapping(mapping);
    return found;
}

bool PDFDocument::drawPage(int index, GraphicsContext& context, double scale) const {
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (index < 0 || index >= pageCount_ || !(scale > 0)) return false;
    std::lock_guard lock(state_->mutex);
    PageRef page(poppler_document_get_page(state_->document, index));
    if (!page.page) return false;
    double width = 0, height = 0;
    poppler_page_get_size(page.page, &width, &height);
    context.saveState();
    // After this, everything is in page points: a 612 by 792 page at scale 2 covers 1224 by 1584
    // units of the context.
    context.scaleBy(scale, scale);
    // The paper is painted first because poppler renders only the page's content; the clip then
    // keeps that content from spilling past the page's edges.
    context.setFillColor(Color::white());
    context.fillRect(Rect{0, 0, width, height});
    context.clipToRect(Rect{0, 0, width, height});
    cairo_t* cr = context.impl().cr;
    // Brackets whatever poppler changes on the shared cairo context, so that restoreState finds it
    // as the context left it.
    cairo_save(cr);
    poppler_page_render(page.page, cr);
    cairo_restore(cr);
    context.restoreState();
    return true;
}

}  // namespace platform
