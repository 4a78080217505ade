#pragma once
// A PDF document on poppler-glib, opened from a file or from bytes: its pages, each page's size in
// points, its text and its links, and a page drawn into a toolkit graphics context. A damaged
// document, one that asks for a password and one with too many pages are errors of the domain
// "platform.pdf"; nothing is kept of them. poppler is not safe across threads, so every call takes
// the document's lock: usable on any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/pdf/PDFLink.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class GraphicsContext;

class PDFDocument {
public:
    static constexpr const char* ErrorDomain = "platform.pdf";
    enum ErrorCode : std::int64_t {
        Unreadable = 1,  // no such file, or it cannot be read
        Damaged = 2,     // not a PDF, or one poppler cannot parse
        Encrypted = 3,   // it asks for a password
        TooLarge = 4,    // more pages than MaximumPages
    };
    // Beyond this a document is refused: every page gets a frame in a view.
    static constexpr int MaximumPages = 10000;

    [[nodiscard]] static std::shared_ptr<PDFDocument> open(const URL& file, Error* error = nullptr);
    [[nodiscard]] static std::shared_ptr<PDFDocument> withData(const Data& bytes, Error* error = nullptr);
    ~PDFDocument();
    std::string_view className() const { return "PDFDocument"; }

    // The file it was opened from; none for bytes.
    const std::optional<URL>& documentURL() const { return url_; }
    int pageCount() const { return pageCount_; }
    // In points as shown (the page's rotation applied); zero out of range.
    Size pageSize(int index) const;
    // The page's text in reading order, lines joined by newlines; empty out of range.
    std::string pageText(int index) const;
    std::vector<PDFLink> links(int index) const;

    // The page on white paper with its top left at the context's origin, `scale` points of the
    // context to a point of the page. False out of range.
    bool drawPage(int index, GraphicsContext& context, double scale = 1) const;

private:
    struct State;
    explicit PDFDocument(std::unique_ptr<State> state, std::optional<URL> url);
    std::unique_ptr<State> state_;
    std::optional<URL> url_;
    int pageCount_ = 0;
};

}  // namespace platform
