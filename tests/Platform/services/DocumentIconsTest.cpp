// The icons offered for files, by the kind of their extension.
#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/services/DocumentIcons.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace {

using platform::DocumentIcons;
using platform::URL;

// Looks at the fourth byte of each pixel, its alpha, and stops at the first one that is not fully
// transparent. An image without pixels has no ink.
bool hasInk(const platform::Image& image) {
    const auto& rgba = image.rgba();
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] > 0) return true;
    return false;
}

TEST(DocumentIcons, KindByExtension) {
    struct Case {
        const char* path;
        // The expected symbol name; an empty one means that no icon is offered, as for the root
        // folder.
        const char* symbol;
    };
    // Upper-case extensions count like lower-case ones, and a file with an unknown extension or
    // none gets the plain "doc".
    const Case cases[] = {
        {"/docs/Agenda.pdf", "doc.pdf"},          {"/docs/AGENDA.PDF", "doc.pdf"},
        {"/docs/letter.docx", "doc.wordprocessing"}, {"/docs/letter.odt", "doc.wordprocessing"},
        {"/docs/sums.xlsx", "doc.spreadsheet"},   {"/docs/sums.ods", "doc.spreadsheet"},
        {"/docs/deck.ppt", "doc.presentation"},   {"/docs/deck.odp", "doc.presentation"},
        {"/docs/photo.jpeg", "doc.image"},         {"/docs/clip.mov", "doc.video"},
        {"/docs/song.mp3", "doc.audio"},           {"/docs/bundle.zip", "doc.zipper"},
        {"/docs/notes.txt", "doc.plaintext"},      {"/docs/data.csv", "doc.plaintext"},
        {"/docs/scene.usdz", "doc"},               {"/docs/archive.unknown", "doc"},
        {"/docs/README", "doc"},                   {"/", ""},
    };
    for (const auto& c : cases) {
        auto url = URL::fileURL(c.path);
        EXPECT_EQ(DocumentIcons::symbolNameForURL(url), c.symbol) << c.path;
        auto icons = DocumentIcons::iconsForURL(url);
        if (std::string(c.symbol).empty()) {
            EXPECT_TRUE(icons.empty()) << c.path;
            // With no icons there is nothing to index, so the checks below must be skipped.
            continue;
        }
        ASSERT_EQ(icons.size(), 2u) << c.path;
        EXPECT_EQ(icons[0]->name(), c.symbol);
        EXPECT_TRUE(icons[0]->isTemplate());
        EXPECT_GT(icons[0]->size().height, icons[1]->size().height) << "largest first";
        EXPECT_TRUE(hasInk(*icons[0])) << c.symbol << " draws a glyph of the icon face";
    }
}

TEST(DocumentIcons, EachKindHasItsOwnGlyph) {
    const char* kinds[] = {"doc.pdf", "doc.wordprocessing", "doc.spreadsheet", "doc.presentation", "doc.image",
                           "doc.video", "doc.audio", "doc.zipper", "doc.plaintext", "doc"};
    std::vector<platform::Data> seen;
    for (const char* kind : kinds) {
        // One point size for all kinds, so that a difference in the pixels comes from the glyph
        // and not from the scale.
        auto icon = platform::systemImageNamed(kind, platform::SymbolConfiguration::withPointSize(32));
        ASSERT_TRUE(icon) << kind;
        // Compares each icon with all those before it, 45 pairs for the 10 kinds, so a failure
        // names the later kind of the pair.
        for (const auto& other : seen) EXPECT_NE(icon->rgba(), other) << kind << " looks like another kind";
        seen.push_back(icon->rgba());
    }
}

}  // namespace
