/*
 * Draws the sample document with cairo and returns it as bytes in memory. Cairo passes its output
 * to appendBytes, which collects it in the Data that bytes returns. The small helpers set their
 * own colour or font before drawing, except that text uses whatever colour is current, so callers
 * set that first. Page one is drawn separately, and a loop adds the later ones.
 */
#include "Platform/pdf/testing/SamplePDF.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

#include "Platform/foundation/FileIO.hpp"

namespace platform {

namespace {

// Cairo delivers the file in pieces and in order, so each piece goes at the end. closure is the
// Data whose address bytes gave to the surface.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Data*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void setHex(cairo_t* cr, unsigned rgb) {
    // Cairo takes each channel from 0 to 1: 0x2E7D32 splits into 46, 125 and 50, which become
    // about 0.18, 0.49 and 0.20.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void fill(cairo_t* cr, const Rect& rect, unsigned rgb) {
    setHex(cr, rgb);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr);
}

void text(cairo_t* cr, double x, double y, double size, const char* words) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, words);
}

// A link with its words over a light box, the box its rectangle.
void link(cairo_t* cr, const Rect& rect, const std::string& target, const char* words) {
    // The explicit rect makes the whole box the link's area. For MailLinkRect it reads
    // rect=[40.000000 320.000000 220.000000 28.000000].
    const std::string attributes = target + " rect=[" + std::to_string(rect.origin.x) + " " + std::to_string(rect.origin.y) +
                                   " " + std::to_string(rect.size.width) + " " + std::to_string(rect.size.height) + "]";
    cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.c_str());
    fill(cr, rect, 0xE3F2FD);
    setHex(cr, 0x0D47A1);
    // Cairo places text by its baseline, so 19 down in a box 28 high sets the words near its
    // middle.
    text(cr, rect.origin.x + 8, rect.origin.y + 19, 14, words);
    cairo_tag_end(cr, CAIRO_TAG_LINK);
}

}  // namespace

Data SamplePDF::bytes(int pageCount) {
    Data out;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, PageWidth, PageHeight);
    cairo_t* cr = cairo_create(surface);

    setHex(cr, 0x202124);
    text(cr, 40, 72, 28, PageOneTitle);
    fill(cr, BandRect, PageOneFill);
    cairo_set_source_rgb(cr, 1, 1, 1);
    text(cr, 60, 180, 22, "Welcome to the team");
    link(cr, GuideLinkRect, std::string("uri='") + GuideURL + "'", "Read the guide online");
    link(cr, MailLinkRect, std::string("uri='") + MailURL + "'", "Write to the trainers");
    cairo_show_page(cr);

    // Starts at 2 because page one is already drawn; a pageCount of 1 or less still gives one
    // page.
    for (int page = 2; page <= pageCount; ++page) {
        setHex(cr, 0x202124);
        const std::string title = page == 2 ? std::string(PageTwoTitle) : "Page " + std::to_string(page);
        text(cr, 40, 72, 28, title.c_str());
        fill(cr, BandRect, PageTwoFill);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, 60, 180, 22, "Lights, tills, doors");
        // Back, not forward: this cairo writes no destination for a link to a page not drawn yet.
        link(cr, BackLinkRect, "page=1 pos=[0 0]", "Back to the guide");
        cairo_show_page(cr);
    }

    cairo_destroy(cr);
    // Finishing makes cairo write the rest of the file through appendBytes, so it has to happen
    // before out is returned.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return out;
}

bool SamplePDF::write(const std::string& path, Error* error, int pageCount) {
    return writeFileAtomically(path, bytes(pageCount), error);
}

}  // namespace platform
