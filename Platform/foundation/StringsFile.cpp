/*
 * Turns a Dictionary into strings-file text and reads such text back. Going out, the table is
 * walked recursively into one growing string, which is returned as a flat list, wrapped in braces,
 * or saved to a path. Coming in, the text is checked as UTF-8 and then handed to a Reader, whose
 * methods share one position and one error message. A failure at any depth gives up the whole
 * result, so no caller sees half a table. Numbers and booleans do not keep their type over a round
 * trip: the reader builds only texts and nested tables.
 */
#include "Platform/foundation/StringsFile.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"

namespace platform::StringsFile {

namespace {

void fail(Error* error, ErrorCode code, const std::string& why) {
    if (error) *error = makeError(ErrorDomain, code, why);
}

// Quotes, backslashes and control characters are escaped so that Reader::string() gets the same
// bytes back. Bytes from 0x80 up pass through unchanged, which keeps multi-byte characters whole.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative and would pass for a control character. Byte 0x1B becomes \U001B, six
                // characters and a terminator, which fits the eight-byte buffer.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\U%04X", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// The text a scalar is written as, or nothing when the value has none. The forms are tried in
// order, so a value that answers as a boolean is written "1" or "0" before the number forms are
// asked.
std::optional<std::string> scalarText(const Value& value) {
    if (const std::string* text = value.text()) return *text;
    if (auto flag = value.boolValue()) return *flag ? "1" : "0";
    if (auto integer = value.integerValue()) return std::to_string(*integer);
    // Infinity and NaN fall through to the empty result, which appendEntries reports as an
    // unsupported value. Seventeen significant digits are enough to restore any double exactly, at
    // the price of forms like 0.10000000000000001 for 0.1.
    if (auto real = value.realValue(); real && std::isfinite(*real)) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", *real);
        return std::string(number);
    }
    return std::nullopt;
}

// Appends `"key" = value;` for each pair and calls itself for a nested table. On failure `out`
// keeps what was already appended, so the caller has to discard it, as entries() does.
bool appendEntries(std::string& out, const Dictionary& table, Error* error) {
    for (const auto& [key, value] : table) {
        // Nulls are passed over before the key is checked, so a null under a key that is not UTF-8
        // is no error.
        if (value.isNull()) continue;
        if (!Text::isValidUTF8(key)) {
            fail(error, UnsupportedValue, "a key is not UTF-8");
            return false;
        }
        appendQuoted(out, key);
        out += " = ";
        if (const Dictionary* nested = value.dictionary()) {
            out += "{\n";
            // The inner call has already filled in the error, so it is not set again here.
            if (!appendEntries(out, *nested, error)) return false;
            out += "}";
        } else if (auto text = scalarText(value); text && Text::isValidUTF8(*text)) {
            appendQuoted(out, *text);
        } else {
            fail(error, UnsupportedValue, "the value of \"" + key + "\" is no text");
            return false;
        }
        out += ";\n";
    }
    return true;
}

// A recursive-descent reader over the text; every method leaves pos_ after what it read.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Reads the whole text as one table, braced or flat. Empty text, or text of comments alone, is
    // a flat list without entries and gives an empty table.
    std::optional<Dictionary> document() {
        skip();
        std::optional<Dictionary> table;
        if (peek() == '{') {
            ++pos_;
            table = entriesUntil('}');
            if (table) ++pos_;
        } else {
            // A NUL byte inside the text also ends the flat list, since peek() gives the same '\0'
            // for it. The check for the end of the text below then rejects the document.
            table = entriesUntil('\0');
        }
        if (!table) return std::nullopt;
        skip();
        if (pos_ != text_.size()) return failed("text after the table");
        return table;
    }

    const std::string& why() const { return why_; }

private:
    // Keeps the first message only, with the offset where reading stood at that moment. The return
    // type suits the table methods; string() and hex4() call it for the message and return their
    // own empty result.
    std::optional<Dictionary> failed(std::string why) {
        if (why_.empty()) why_ = std::move(why) + " at offset " + std::to_string(pos_);
        return std::nullopt;
    }

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    // White space and comments.
    void skip() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                // The line break is left for the next pass of the loop, which skips it as white
                // space. An unclosed block comment runs to the end of the text.
                std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end;
            } else if (text_.substr(pos_, 2) == "/*") {
                std::size_t end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else if (text_.substr(pos_, 3) == "\xEF\xBB\xBF") {
                pos_ += 3;  // a byte-order mark
            } else {
                return;
            }
        }
    }

    // Entries up to the closing character ('\0': the end of the text), which is not consumed.
    std::optional<Dictionary> entriesUntil(char close) {
        Dictionary table;
        while (true) {
            skip();
            // The end is tested before the closing character because peek() cannot tell it from a
            // NUL byte. Reaching it is right for a flat list and an error inside braces.
            if (pos_ >= text_.size()) {
                if (close == '\0') return table;
                return failed("a table is not closed");
            }
            if (peek() == close) return table;
            auto key = string();
            if (!key) return std::nullopt;
            skip();
            if (peek() != '=') return failed("\"=\" expected");
            ++pos_;
            skip();
            Value value;
            if (peek() == '{') {
                // Recursion stops here before input can exhaust the stack: 64 nested tables are
                // read and the 65th fails. The braces of the root do not count, as document()
                // handles them. The count is not lowered on failure, since a failure ends the
                // whole read.
                if (++depth_ > 64) return failed("tables nested too deeply");
                ++pos_;
                auto nested = entriesUntil('}');
                if (!nested) return std::nullopt;
                ++pos_;
                --depth_;
                value = Value(std::move(*nested));
            } else {
                auto text = string();
                if (!text) return std::nullopt;
                value = Value(std::move(*text));
            }
            skip();
            if (peek() != ';') return failed("\";\" expected");
            ++pos_;
            table.set(std::move(*key), std::move(value));
        }
    }

    // The slash belongs to bare words, so a comment is recognised only where skip() runs, before a
    // word starts: `a//b` is one word, while `a //b` is a word and a comment.
    static bool isBareCharacter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '$' || c == ':' || c == '/' || c == '-';
    }

    // Reads a key or a value, quoted or bare. A quoted string may be empty and may contain raw
    // line breaks; a bare word needs at least one character.
    std::optional<std::string> string() {
        if (peek() != '"') {
            std::size_t start = pos_;
            while (pos_ < text_.size() && isBareCharacter(text_[pos_])) ++pos_;
            if (pos_ == start) {
                failed("a string expected");
                return std::nullopt;
            }
            return std::string(text_.substr(start, pos_ - start));
        }
        ++pos_;
        std::string out;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                case 'U':
                case 'u': {
                    auto unit = hex4();
                    if (!unit) return std::nullopt;
                    // The escape gives a UTF-16 unit, not a character. \UD83D\UDE00 fills both
                    // units and becomes the single character U+1F600, while a surrogate left alone
                    // becomes U+FFFD in fromUTF16.
                    char16_t units[2] = {static_cast<char16_t>(*unit), 0};
                    std::size_t count = 1;
                    // A surrogate pair is written as two escapes, "\\U" or "\\u" alike; an escape
                    // that is no low surrogate is read on its own.
                    if (*unit >= 0xD800 && *unit < 0xDC00 &&
                        (text_.substr(pos_, 2) == "\\U" || text_.substr(pos_, 2) == "\\u")) {
                        std::size_t next = pos_;
                        pos_ += 2;
                        auto low = hex4();
                        if (!low) return std::nullopt;
                        if (*low >= 0xDC00 && *low < 0xE000) {
                            units[1] = static_cast<char16_t>(*low);
                            count = 2;
                        } else {
                            // Goes back to the backslash, so the outer loop reads the second
                            // escape again as a character of its own.
                            pos_ = next;
                        }
                    }
                    out += Text::fromUTF16(std::u16string_view(units, count));
                    break;
                }
                default:
                    out += e;  // \" \\ \' and any other character stand for themselves
            }
        }
        failed("a string is not closed");
        return std::nullopt;
    }

    // Reads exactly four hex digits of either case, shifting four bits for each: 00E9 goes through
    // 0, 0, 0xE and ends as 0xE9.
    std::optional<unsigned> hex4() {
        if (pos_ + 4 > text_.size()) {
            failed("a \\U escape is cut short");
            return std::nullopt;
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else {
                failed("a \\U escape needs four hex digits");
                return std::nullopt;
            }
        }
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string why_;
};

}  // namespace

std::optional<std::string> entries(const Dictionary& table, Error* error) {
    std::string out;
    if (!appendEntries(out, table, error)) return std::nullopt;
    return out;
}

// The closing brace has no line break after it; an empty table gives an opening brace, a line
// break and a closing brace.
std::optional<std::string> write(const Dictionary& table, Error* error) {
    auto body = entries(table, error);
    if (!body) return std::nullopt;
    return "{\n" + *body + "}";
}

// The UTF-8 check comes first because the Reader copies bytes without looking at them. It can work
// byte by byte: in valid UTF-8 no part of a multi-byte character equals an ASCII quote, brace or
// backslash.
std::optional<Dictionary> parse(std::string_view text, Error* error) {
    if (!Text::isValidUTF8(text)) {
        fail(error, InvalidInput, "the text is not UTF-8");
        return std::nullopt;
    }
    Reader reader(text);
    auto table = reader.document();
    if (!table) fail(error, InvalidInput, reader.why());
    return table;
}

std::optional<Dictionary> parse(const Data& bytes, Error* error) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<Dictionary> readFile(const std::string& path, Error* error) {
    // Qualified, because the plain name would first find the function of the same name in this
    // namespace.
    auto bytes = platform::readFile(path, error);
    if (!bytes) return std::nullopt;
    return parse(*bytes, error);
}

bool writeFile(const std::string& path, const Dictionary& table, Error* error) {
    // The text is complete before the file is touched, so a value that cannot be written leaves an
    // existing file as it was.
    auto text = write(table, error);
    if (!text) return false;
    return writeFileAtomically(path, Text::data(*text), error);
}

}  // namespace platform::StringsFile
