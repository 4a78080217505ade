/*
 * Prepares text for script: string contents are escaped, names that go in unquoted are checked,
 * and values are written as JSON. Escaping works on decoded code points, since U+2028 and the
 * controls from U+0080 take several bytes, and copies ordinary characters through as their
 * original bytes. The JSON path starts from finished JSON text and replaces just the two line
 * separators.
 */
#include "Platform/web/JavaScriptText.hpp"

#include <array>
#include <cstdint>

#include "Platform/foundation/JSON.hpp"

namespace platform::JavaScriptText {

namespace {

constexpr std::size_t longestCallbackName = 256;

constexpr std::array<std::string_view, 46> reservedWords = {
    "await",      "break",   "case",      "catch",   "class",     "const",   "continue", "debugger",
    "default",    "delete",  "do",        "else",    "enum",      "export",  "extends",  "false",
    "finally",    "for",     "function",  "if",      "implements", "import", "in",       "instanceof",
    "interface",  "let",     "new",       "null",    "package",   "private", "protected", "public",
    "return",     "static",  "super",     "switch",  "this",      "throw",   "true",     "try",
    "typeof",     "var",     "void",      "while",   "with",      "yield"};

// The code point starting at `i` and its length; a byte that starts no valid sequence gives
// nothing (length 1), so each bad byte becomes one U+FFFD.
std::pair<std::optional<char32_t>, std::size_t> decodeAt(std::string_view text, std::size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative in the comparisons
    // below.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    // A sequence running past the end gives up its first byte alone, so what follows is decoded
    // afresh: the bytes E2 41 become U+FFFD and then "A".
    if (length == 0 || i + length > text.size()) return {std::nullopt, 1};
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {std::nullopt, 1};
        // Each continuation byte adds six bits: E2 80 A8 goes from 0x2 to 0x80 to 0x2028.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Longer forms of a shorter character are refused, such as E0 80 AF for "/"; two-byte ones
    // cannot get here, as their leads start at C2.
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {std::nullopt, 1};
    return {code, length};
}

void appendHexEscape(std::string& out, char32_t code) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
}

bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isIdentifierPart(char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool isIdentifier(std::string_view part) {
    if (part.empty() || !isIdentifierStart(part.front())) return false;
    for (char c : part)
        if (!isIdentifierPart(c)) return false;
    // The whole part is compared, case included: "new" is refused, "newItem" and "New" pass.
    for (auto word : reservedWords)
        if (part == word) return false;
    return true;
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        auto [code, length] = decodeAt(text, i);
        if (!code) {
            out += "\xEF\xBF\xBD";
        } else if (*code == '\\' || *code == '\'') {
            out += '\\';
            out += static_cast<char>(*code);
        } else if (*code == '\n') {
            out += "\\n";
        } else if (*code == '\r') {
            out += "\\r";
        } else if (*code == 0x2028 || *code == 0x2029 || *code < 0x20 || (*code >= 0x7F && *code <= 0x9F)) {
            appendHexEscape(out, *code);
        } else {
            out.append(text.substr(i, length));
        }
        // Moves by the decoded length, which is at least 1 even for a bad byte, so the loop ends.
        i += length;
    }
    return out;
}

std::string quoted(std::string_view text) {
    return "'" + escaped(text) + "'";
}

bool isCallbackName(std::string_view text) {
    if (text.empty() || text.size() > longestCallbackName) return false;
    std::size_t start = 0;
    for (;;) {
        auto dot = text.find('.', start);
        // Empty parts fail in isIdentifier, which refuses ".a", "a..b" and "a."; for the last, the
        // search starts at the text's end and takes an empty part.
        if (!isIdentifier(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
            return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

std::optional<std::string> json(const Value& value) {
    auto text = JSON::write(value);
    if (!text) return std::nullopt;
    // Both can only stand inside strings in JSON, where the escape means the same.
    std::string out;
    out.reserve(text->size());
    for (std::size_t i = 0; i < text->size(); ++i) {
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8, so the third byte picks the
        // escape.
        if ((*text)[i] == '\xE2' && i + 2 < text->size() && (*text)[i + 1] == '\x80' &&
            ((*text)[i + 2] == '\xA8' || (*text)[i + 2] == '\xA9')) {
            out += (*text)[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // Skips two bytes, and the loop's own step the third.
            i += 2;
        } else {
            out += (*text)[i];
        }
    }
    return out;
}

}  // namespace platform::JavaScriptText
