#include "Platform/ui/drawing/SymbolImage.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

// The names the app asks for, and the icon face's pictograms for them.
constexpr std::pair<std::string_view, char32_t> symbols[] = {
    {"sidebar.left", 0xF0DB},            {"person.crop.circle.fill", 0xF2BD}, {"bookmark.fill", 0xF02E},
    {"hand.thumbsup.fill", 0xF164},      {"hand.thumbsdown.fill", 0xF165},    {"compass", 0xF14E},
    {"heart.text.square", 0xF004},       {"star.circle", 0xF005},             {"magnifyingglass", 0xF002},
    {"doc.fill", 0xF15B},                {"cube", 0xF1B2},
    // Menus and the share sheet.
    {"square.and.arrow.up", 0xF045},     {"square.and.arrow.down", 0xF019},   {"square.stack", 0xF24D},
    {"exclamationmark.bubble", 0xF27B},  {"bookmark", 0xF097},                {"folder", 0xF114},
    {"photo.on.rectangle.angled", 0xF03E}, {"camera", 0xF030},                {"ellipsis.circle.fill", 0xF141},
    {"doc.on.doc", 0xF0C5},              {"envelope", 0xF0E0},                {"message", 0xF0E5},
    {"printer", 0xF02F},                 {"eyeglasses", 0xF06E},              {"person.crop.circle", 0xF2BE},
    {"pencil.tip.crop.circle", 0xF040},  {"book", 0xF02D},
    // The content actions' outline thumbs.
    {"hand.thumbsup", 0xF087},           {"hand.thumbsdown", 0xF088},
    // The player's controls.
    {"play.fill", 0xF04B},               {"pause.fill", 0xF04C},              {"captions.bubble", 0xF20A},
    {"arrow.up.left.and.arrow.down.right", 0xF065}, {"arrow.down.right.and.arrow.up.left", 0xF066},
    {"pip.enter", 0xF2D2},               {"pip.exit", 0xF2D0},                {"xmark", 0xF00D},
    {"checkmark", 0xF00C},               {"music.note", 0xF001},              {"clock.arrow.circlepath", 0xF1DA},
    // The in-app browser's bar.
    {"chevron.left", 0xF053},            {"chevron.right", 0xF054},           {"arrow.clockwise", 0xF01E},
    {"arrow.up.right.square", 0xF14C},
    // The compact spotlight row's disclosure; a collection section's expansion chevron.
    {"chevron.forward", 0xF054},         {"chevron.up", 0xF077},              {"chevron.down", 0xF078},
    // The document picker's rows.
    {"doc", 0xF016},                     {"doc.richtext", 0xF1C1},            {"photo", 0xF1C5},
    {"film", 0xF1C8},                    {"waveform", 0xF1C7},
    // Document icons by kind.
    {"doc.pdf", 0xF1C1},                 {"doc.wordprocessing", 0xF1C2},      {"doc.spreadsheet", 0xF1C3},
    {"doc.presentation", 0xF1C4},        {"doc.image", 0xF1C5},               {"doc.video", 0xF1C8},
    {"doc.audio", 0xF1C7},               {"doc.zipper", 0xF1C6},              {"doc.plaintext", 0xF0F6},
    // The program dashboard: compliance marks, group icons, locks and streaks.
    {"checkmark.circle.fill", 0xF058},   {"xmark.circle.fill", 0xF057},       {"lock.fill", 0xF023},
    {"checklist", 0xF0AE},               {"network", 0xF0E8},                 {"text.book.closed", 0xF02D},
    {"flame.fill", 0xF06D},              {"star", 0xF006},                    {"star.fill", 0xF005},
    // The learning path's gate and locks.
    {"key.fill", 0xF084},
    // The placed AR badge's remove button.
    {"trash", 0xF1F8},
};

// Drawn as paths rather than taken from the face: a ring's line follows the weight.
constexpr std::string_view ringSymbol = "circle";
constexpr std::string_view discSymbol = "circle.fill";
// The face has no pictograms in circles: a disc with the pictogram cut out of it, or a ring
// around it.
struct CircledSymbol {
    std::string_view name;
    char32_t pictogram;
    bool filled;
};
constexpr CircledSymbol circledSymbols[] = {
    {"lock.circle.fill", 0xF023, true},
    // The short-video grid's filter button, idle and with choices made.
    {"line.3.horizontal.decrease.circle", 0xF0B0, false},
    {"line.3.horizontal.decrease.circle.fill", 0xF0B0, true},
};
constexpr double pictogramInDiscShare = 0.55;
constexpr double pictogramInRingShare = 0.5;

const CircledSymbol* circled(std::string_view name) {
    for (auto& symbol : circledSymbols)
        if (symbol.name == name) return &symbol;
    return nullptr;
}

std::optional<char32_t> pictogram(std::string_view name) {
    for (auto& [symbol, c] : symbols)
        if (symbol == name) return c;
    return std::nullopt;
}

bool isDrawnShape(std::string_view name) { return name == ringSymbol || name == discSymbol || circled(name); }
// Whether the drawing has a ring whose line follows the weight.
bool hasRing(std::string_view name) {
    auto symbol = circled(name);
    return name == ringSymbol || (symbol && !symbol->filled);
}

}  // namespace

SymbolConfiguration SymbolConfiguration::withPointSize(double size, FontWeight weight, Scale scale) {
    SymbolConfiguration c;
    c.pointSize = size;
    c.weight = weight;
    c.scale = scale;
    return c;
}

SymbolConfiguration SymbolConfiguration::withTextStyle(TextStyle style, Scale scale, ContentSizeCategory category) {
    SymbolConfiguration c;
    c.textStyle = style;
    c.scale = scale;
    c.category = category;
    return c;
}

double SymbolConfiguration::drawnSize() const {
    double size = textStyle ? textSize(*textStyle, category) : pointSize;
    return size * (scale == Scale::Small ? 0.8 : scale == Scale::Large ? 1.3 : 1.0);
}

double SymbolConfiguration::ringLineWidth(double screenScale) const {
    const double regular = drawnSize() * 0.07;
    switch (weight) {
        case FontWeight::UltraLight: return 1 / (screenScale > 0 ? screenScale : 1);
        case FontWeight::Thin: return regular * 0.5;
        case FontWeight::Light: return regular * 0.75;
        case FontWeight::Regular: return regular;
        case FontWeight::Medium: return regular * 1.5;
        case FontWeight::Semibold: return regular * 2;
        case FontWeight::Bold: return regular * 3;
        case FontWeight::Heavy: return regular * 3.5;
        case FontWeight::Black: return regular * 4;
    }
    return regular;
}

bool hasSystemImage(std::string_view name) { return pictogram(name).has_value() || isDrawnShape(name); }

namespace {

// Images are immutable, so one drawing serves every cell that shows the symbol at that size; the
// names come from the table and the sizes from the screens, so the cache stays small, and it is
// emptied should it ever grow past its bound.
using SymbolKey = std::tuple<std::string, double, double, int>;
constexpr std::size_t SymbolCacheBound = 512;

std::mutex& symbolCacheLock() {
    static std::mutex lock;
    return lock;
}

std::map<SymbolKey, std::shared_ptr<Image>>& symbolCache() {
    static std::map<SymbolKey, std::shared_ptr<Image>> cache;
    return cache;
}

std::shared_ptr<Image> drawSymbol(std::string_view name, char32_t c, double drawnSize, double screenScale);
std::shared_ptr<Image> drawShape(std::string_view name, const SymbolConfiguration& configuration, double screenScale);

}  // namespace

std::shared_ptr<Image> systemImageNamed(std::string_view name, const SymbolConfiguration& configuration, double screenScale) {
    auto c = pictogram(name);
    const bool shape = isDrawnShape(name);
    if (!c && !shape) return nullptr;
    // Only a ring's drawing depends on the weight.
    const int weight = hasRing(name) ? int(configuration.weight) : -1;
    SymbolKey key{std::string(name), configuration.drawnSize(), screenScale, weight};
    {
        std::lock_guard<std::mutex> hold(symbolCacheLock());
        auto found = symbolCache().find(key);
        if (found != symbolCache().end()) return found->second;
    }
    auto image = shape ? drawShape(name, configuration, screenScale) : drawSymbol(name, *c, configuration.drawnSize(), screenScale);
    if (!image) return nullptr;
    std::lock_guard<std::mutex> hold(symbolCacheLock());
    if (symbolCache().size() >= SymbolCacheBound) symbolCache().clear();
    symbolCache().emplace(std::move(key), image);
    return image;
}

namespace {

std::shared_ptr<Image> drawSymbol(std::string_view name, char32_t c, double drawnSize, double screenScale) {
    Font font = Font::symbolFont(drawnSize);
    TextAttributes attributes;
    attributes.font = font;
    AttributedString text(Text::fromUTF16(std::u16string(1, char16_t(c))), attributes);
    TextLayoutOptions options;
    options.singleLine = true;
    TextLayout layout(text, options);
    Size size = ceilToPixels({font.advance(c), font.ascender() - font.descender()}, screenScale);
    ImageRenderer renderer(size, screenScale);
    auto image = renderer.image([&](GraphicsContext& g) { g.drawTextLayout(layout, {0, 0}); });
    if (!image) return nullptr;
    image = image->withRenderingMode(ImageRenderingMode::AlwaysTemplate)->withName(std::string(name), true);
    // Forward points the way text runs: right to left it is drawn mirrored.
    if (name.ends_with(".forward")) image = image->imageFlippedForRightToLeftLayoutDirection();
    return image;
}

// A square as wide as the drawn size: the disc fills it, the ring's outer edge touches its sides.
std::shared_ptr<Image> drawShape(std::string_view name, const SymbolConfiguration& configuration, double screenScale) {
    const double side = configuration.drawnSize();
    Size size = ceilToPixels({side, side}, screenScale);
    ImageRenderer renderer(size, screenScale);
    auto image = renderer.image([&](GraphicsContext& g) {
        g.setFillColor(Color::black());
        g.setStrokeColor(Color::black());
        auto symbol = circled(name);
        if (name == discSymbol || (symbol && symbol->filled)) {
            g.fillEllipse({0, 0, side, side});
        } else {
            const double line = std::min(configuration.ringLineWidth(screenScale), side / 2);
            g.setLineWidth(line);
            g.strokeEllipse({line / 2, line / 2, side - line, side - line});
        }
        if (!symbol) return;
        auto inner = drawSymbol(symbol->name, symbol->pictogram,
                                side * (symbol->filled ? pictogramInDiscShare : pictogramInRingShare), screenScale);
        if (!inner) return;
        const Size drawn = inner->size();
        g.drawImage(*inner, {(side - drawn.width) / 2, (side - drawn.height) / 2, drawn.width, drawn.height},
                    symbol->filled ? BlendMode::DestinationOut : BlendMode::Normal);
    });
    if (!image) return nullptr;
    return image->withRenderingMode(ImageRenderingMode::AlwaysTemplate)->withName(std::string(name), true);
}

}  // namespace

}  // namespace platform
