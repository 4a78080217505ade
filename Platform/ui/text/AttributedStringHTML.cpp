// The HTML importer of AttributedString (the mapping is in the header). libxml2's headers stay in
// this file.
#include "Platform/ui/text/AttributedString.hpp"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <mutex>

#include "Platform/foundation/Text.hpp"

namespace platform {

namespace {

constexpr double HeadingScales[] = {2.0, 1.8, 1.6, 1.4, 1.2, 1.0};
constexpr std::size_t ListIndent = 4;

// What an element passes down to its contents. An open element gets a copy of its parent's style,
// changed by its tag and inline style, so closing it just drops the copy.
struct HTMLStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    double scale = 1;
    Color color = Color::black();
    std::optional<std::string> link;
    bool operator==(const HTMLStyle&) const = default;
};

bool named(const xmlNode* node, const char* name) {
    return node->name && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// xmlGetProp() hands over a fresh copy that the caller must release with xmlFree(), so the value
// goes into a std::string first. None means the attribute is absent.
std::optional<std::string> property(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Lowers A to Z alone, whatever the locale, which is enough for comparing with ASCII keywords.
std::string lowerTrimmed(std::string_view text) {
    std::string s = Text::trimmingWhitespaceAndNewlines(text);
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The whole text must be digits: 12g stops early at the g and gives none, as does an empty text.
// No sign or 0x prefix is accepted.
std::optional<unsigned> hexDigits(std::string_view digits) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<Color> htmlColor(std::string_view text) {
    std::string s = lowerTrimmed(text);
    if (s.size() == 4 && s[0] == '#') {
        auto v = hexDigits(std::string_view(s).substr(1));
        if (!v) return std::nullopt;
        // Multiplying by 17 doubles a digit, as 17 times 0xF is 0xFF. For #f80 the digits 15, 8
        // and 0 become 255, 136 and 0, the same as #ff8800.
        unsigned r = (*v >> 8) & 0xF, g = (*v >> 4) & 0xF, b = *v & 0xF;
        return Color::fromHex((r * 17) << 16 | (g * 17) << 8 | (b * 17));
    }
    if (s.size() == 7 && s[0] == '#') {
        auto v = hexDigits(std::string_view(s).substr(1));
        if (!v) return std::nullopt;
        return Color::fromHex(*v);
    }
    static constexpr std::pair<std::string_view, unsigned> basic[] = {
        {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"white", 0xFFFFFF},
        {"maroon", 0x800000}, {"red", 0xFF0000},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
        {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x808000},  {"yellow", 0xFFFF00},
        {"navy", 0x000080},   {"blue", 0x0000FF},   {"teal", 0x008080},   {"aqua", 0x00FFFF},
    };
    for (auto& [name, rgb] : basic)
        if (s == name) return Color::fromHex(rgb);
    return std::nullopt;
}

// Expects a value already trimmed and lowered. None means unreadable and leaves the weight as it
// was, unlike false, which turns bold off: 600 gives true, 550 gives false, 1000 gives none.
std::optional<bool> boldWeight(const std::string& value) {
    if (value == "bold" || value == "bolder") return true;
    if (value == "normal" || value == "lighter") return false;
    int number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 100 || number > 900) return std::nullopt;
    return number >= 600;
}

// Declarations the mapping knows; anything else (and any value it cannot read) is ignored.
void applyInlineStyle(std::string_view css, HTMLStyle& style) {
    while (!css.empty()) {
        auto semicolon = css.find(';');
        std::string_view declaration = css.substr(0, semicolon);
        // Steps past the declaration before the colon test, so a piece without a colon, such as a
        // blank after the last semicolon, cannot stall the loop. A later declaration overrides an
        // earlier one.
        css = semicolon == std::string_view::npos ? std::string_view() : css.substr(semicolon + 1);
        auto colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = lowerTrimmed(declaration.substr(0, colon));
        std::string value = lowerTrimmed(declaration.substr(colon + 1));
        if (name == "color") {
            if (auto c = htmlColor(value)) style.color = *c;
        } else if (name == "font-weight") {
            if (auto bold = boldWeight(value)) style.bold = *bold;
        } else if (name == "font-style") {
            if (value == "italic" || value == "oblique") style.italic = true;
            else if (value == "normal") style.italic = false;
        }
    }
}

// A no-break space is not listed, so it survives the collapsing.
bool isHTMLSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Walks the parsed tree and writes text and runs side by side into the caller's two containers,
// which must outlive it. walk() opens and closes elements through enter() and leave(), and the
// style stack tells characters() how to write the text between. Lists keep their own stack for
// depth and numbering.
class HTMLImport {
public:
    HTMLImport(std::u16string& text, std::vector<AttributedString::Run>& runs) : text_(text), runs_(runs) {}

    void walk(xmlNode* root) {
        struct Step {
            xmlNode* node;
            bool leaving;
        };
        // An explicit stack replaces recursion, so deep nesting does not use up the call stack.
        std::vector<Step> steps{{root, false}};
        if (styles_.empty()) styles_.push_back(HTMLStyle{});
        while (!steps.empty()) {
            Step step = steps.back();
            steps.pop_back();
            if (step.leaving) {
                // Runs before the pop because leave() writes its line break in the element's own
                // style.
                leave(step.node);
                styles_.pop_back();
                continue;
            }
            xmlNode* node = step.node;
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content) characters(reinterpret_cast<const char*>(node->content));
                continue;
            }
            // An ignored element is dropped with its whole subtree, and no style is pushed for it,
            // so pushes and pops stay paired. Comments end here too.
            if (node->type != XML_ELEMENT_NODE || ignored(node)) continue;
            styles_.push_back(enter(node));
            // Lies under the children on the stack, so the element closes after the last of them.
            steps.push_back({node, true});
            std::size_t first = steps.size();
            for (xmlNode* child = node->children; child; child = child->next) steps.push_back({child, false});
            // The children were pushed first to last; reversed, the first one is on top and the
            // text comes out in document order.
            std::reverse(steps.begin() + std::ptrdiff_t(first), steps.end());
        }
    }

private:
    static bool ignored(const xmlNode* node) {
        return named(node, "img") || named(node, "link") || named(node, "script") || named(node, "style") ||
               named(node, "head") || named(node, "title");
    }

    static int headingLevel(const xmlNode* node) {
        const char* names[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
        for (int i = 0; i < 6; ++i)
            if (named(node, names[i])) return i + 1;
        return 0;
    }

    static bool isParagraph(const xmlNode* node) {
        return named(node, "p") || named(node, "div") || headingLevel(node) > 0;
    }

    // The style for the element's contents, after what its start writes.
    HTMLStyle enter(const xmlNode* node) {
        HTMLStyle style = styles_.back();
        if (named(node, "b") || named(node, "strong")) style.bold = true;
        else if (named(node, "i") || named(node, "em")) style.italic = true;
        else if (named(node, "u")) style.underline = true;
        else if (named(node, "s") || named(node, "strike") || named(node, "del")) style.strike = true;
        else if (named(node, "a")) {
            if (auto href = property(node, "href")) style.link = *href;
        } else if (named(node, "font")) {
            if (auto colour = property(node, "color"))
                if (auto c = htmlColor(*colour)) style.color = *c;
        } else if (int level = headingLevel(node)) {
            style.bold = true;
            style.scale = HeadingScales[level - 1];
        }
        // Applied after the tag's own effect, so a b element styled with font-weight: normal is
        // not bold.
        if (auto css = property(node, "style")) applyInlineStyle(*css, style);

        if (named(node, "br")) {
            lineBreak(style);
        } else if (isParagraph(node)) {
            endLine(style);
        } else if (named(node, "ul") || named(node, "ol")) {
            endLine(style);
            lists_.push_back({named(node, "ol"), 1});
        } else if (named(node, "li")) {
            endLine(style);
            // An item outside any list is treated as one level deep, with a bullet. In a list
            // within a list the indent is 2 times 4, so 8 spaces.
            std::string prefix(ListIndent * std::max<std::size_t>(1, lists_.size()), ' ');
            // The counter belongs to the innermost list, so an outer ordered list goes on with its
            // own number after a nested one ends.
            if (!lists_.empty() && lists_.back().ordered) prefix += std::to_string(lists_.back().next++) + ". ";
            else prefix += "\u2022 ";
            append(Text::toUTF16(prefix), style);
        }
        return style;
    }

    void leave(const xmlNode* node) {
        const HTMLStyle& style = styles_.back();
        if (isParagraph(node) || named(node, "li")) {
            endLine(style);
        } else if (named(node, "ul") || named(node, "ol")) {
            if (!lists_.empty()) lists_.pop_back();
            endLine(style);
        }
    }

    // White space collapses to one space, none at the start of a line.
    void characters(const char* utf8) {
        std::u16string chunk = Text::toUTF16(utf8);
        std::u16string collapsed;
        collapsed.reserve(chunk.size());
        // Starting from the last character written carries the collapsing across elements: a space
        // ending one text node swallows a space beginning the next. An empty text counts as a line
        // start, so leading white space disappears.
        char16_t last = text_.empty() ? u'\n' : text_.back();
        for (char16_t c : chunk) {
            if (isHTMLSpace(c)) {
                if (last == u' ' || last == u'\n') continue;
                c = u' ';
            }
            collapsed.push_back(c);
            last = c;
        }
        append(collapsed, styles_.back());
    }

    void lineBreak(const HTMLStyle& style) {
        // The space must go first, or it would stay hidden before the line break. Two br elements
        // give two breaks, whereas endLine() adds none to a line already ended.
        dropTrailingSpace();
        append(u"\n", style);
    }
    // Blocks start and end on a line of their own.
    void endLine(const HTMLStyle& style) {
        if (!text_.empty() && text_.back() != u'\n') lineBreak(style);
    }

    void dropTrailingSpace() {
        if (text_.empty() || text_.back() != u' ') return;
        text_.pop_back();
        // append() grows text and runs together, so a text ending in a space has a last run to
        // shorten. A run emptied by this is removed.
        if (--runs_.back().length == 0) runs_.pop_back();
    }

    void append(std::u16string_view part, const HTMLStyle& style) {
        if (part.empty()) return;
        // The font and attributes are built again only when the style changes. The style and its
        // attributes are replaced together so that they match.
        if (!cachedStyle_ || !(*cachedStyle_ == style)) {
            cachedStyle_ = style;
            cached_ = attributes(style);
        }
        text_.append(part);
        if (!runs_.empty() && runs_.back().attributes == cached_) runs_.back().length += part.size();
        else runs_.push_back({part.size(), cached_});
    }

    static TextAttributes attributes(const HTMLStyle& style) {
        TextAttributes a;
        unsigned traits = (style.bold ? FontTrait::Bold : 0u) | (style.italic ? FontTrait::Italic : 0u);
        a.font = Font::systemFont(Font::DefaultSize * style.scale, style.bold ? FontWeight::Bold : FontWeight::Regular)
                     .withSymbolicTraits(traits);
        a.foregroundColor = style.color;
        // Left unset when off, not set to 0, so plain text carries no underline attribute.
        if (style.underline) a.underlineStyle = UnderlineStyle::Single;
        if (style.strike) a.strikethroughStyle = UnderlineStyle::Single;
        a.link = style.link;
        return a;
    }

    struct List {
        bool ordered;
        int next;
    };
    std::u16string& text_;
    std::vector<AttributedString::Run>& runs_;
    // The back is the style in force, with one entry per open element above the base style.
    std::vector<HTMLStyle> styles_;
    std::vector<List> lists_;
    std::optional<HTMLStyle> cachedStyle_;
    TextAttributes cached_;
};

}  // namespace

std::optional<AttributedString> AttributedString::fromHTML(const Data& bytes) {
    // Checked before anything is copied. The limit also keeps the size within the int that
    // htmlReadMemory() takes.
    if (bytes.size() > MaximumHTMLBytes) return std::nullopt;
    std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!Text::isValidUTF8(source)) return std::nullopt;
    if (source.empty()) return AttributedString();
    static std::once_flag initialised;
    // libxml2 must be set up before several threads parse at the same time, and call_once() makes
    // the other callers wait until that is done.
    std::call_once(initialised, [] { xmlInitParser(); });
    // No network, no DTD, no entity substitution; errors recovered from, not printed. The parser
    // makes bare text at the very start a paragraph of its own; inside an opened body it stays
    // text. (A document's own html, head and body tags after it are then misplaced and skipped,
    // their contents kept.) Nesting deeper than the parser's limit (256) ends the document there.
    static constexpr std::string_view opening = "<body>";
    std::string markup;
    markup.reserve(opening.size() + source.size());
    markup.append(opening).append(source);
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD;
    htmlDocPtr document = htmlReadMemory(markup.data(), int(markup.size()), nullptr, "UTF-8", options);
    if (!document) return std::nullopt;
    AttributedString result;
    // One importer serves all the top-level nodes, so collapsing and styles continue from one to
    // the next.
    HTMLImport import(result.text_, result.runs_);
    for (xmlNode* node = document->children; node; node = node->next) import.walk(node);
    // The caller owns the document from htmlReadMemory() and must free it. The importer has copied
    // the text into the result, so the tree is no longer needed.
    xmlFreeDoc(document);
    result.normalise();
    return result;
}

}  // namespace platform
