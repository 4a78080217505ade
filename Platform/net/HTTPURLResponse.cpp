/*
 * Reads the MIME type, body length and a file name to save under from a response's header fields,
 * and converts a response to a plain Value and back. The file name takes the longest route:
 * headerParameters splits Content-Disposition, extendedValue decodes the starred form, and
 * plainFileName checks the chosen name, whether it came from the header or the URL. The helpers
 * keep no state between calls.
 */
#include "Platform/net/HTTPURLResponse.hpp"

#include <charconv>
#include <utility>
#include <vector>

#include "Platform/foundation/ASCIIText.hpp"

namespace platform {
namespace {

// The last component of a name that may carry a path; nothing when no safe name is left.
std::optional<std::string> plainFileName(std::string_view name) {
    // Both slash kinds count as separators on every platform: "dir/a.txt" and "dir\a.txt" both
    // give "a.txt". A name that ends in a slash leaves nothing and is refused.
    auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative, which would make them
    // look like control characters where char is signed.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return std::string(name);
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The parameters of a header value ("attachment; filename=\"a;b.zip\""), names lower-cased and
// quoted values unquoted; a ";" inside quotes belongs to the value.
std::vector<std::pair<std::string, std::string>> headerParameters(std::string_view value) {
    std::vector<std::pair<std::string, std::string>> parameters;
    // Everything before the first ";" is the main value, such as "attachment", and is skipped.
    // From here on, at is the position of a ";" or npos.
    std::size_t at = value.find(';');
    while (at != std::string_view::npos && at < value.size()) {
        ++at;
        std::size_t equals = value.find_first_of("=;", at);
        // A piece without "=" is passed over. In "a; b; c=1" the search stops at the second ";",
        // drops "b" and goes on to read c as "1".
        if (equals == std::string_view::npos || value[equals] == ';') {
            at = equals;
            continue;
        }
        std::string name = ASCIIText::lowercased(trimmedBlanks(value.substr(at, equals - at)));
        std::size_t cursor = equals + 1;
        while (cursor < value.size() && (value[cursor] == ' ' || value[cursor] == '\t')) ++cursor;
        std::string text;
        if (cursor < value.size() && value[cursor] == '"') {
            ++cursor;
            while (cursor < value.size() && value[cursor] != '"') {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value. A lone backslash at the very end is kept as it is.
                if (value[cursor] == '\\' && cursor + 1 < value.size()) ++cursor;
                text += value[cursor++];
            }
            // Searching from the closing quote skips any ";" within the value. If the quote is
            // never closed, the value runs to the end and the loop stops.
            at = value.find(';', cursor);
        } else {
            std::size_t end = value.find(';', cursor);
            text = std::string(trimmedBlanks(value.substr(cursor, end == std::string_view::npos ? end : end - cursor)));
            at = end;
        }
        parameters.emplace_back(std::move(name), std::move(text));
    }
    return parameters;
}

// charset'language'percent-encoded; only UTF-8 (and its ASCII subset) is read.
std::optional<std::string> extendedValue(std::string_view value) {
    auto first = value.find('\'');
    if (first == std::string_view::npos) return std::nullopt;
    auto second = value.find('\'', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // For "UTF-8'en'na%20me" the charset is "utf-8", the language "en" is ignored and "na%20me" is
    // decoded to "na me".
    std::string charset = ASCIIText::lowercased(value.substr(0, first));
    if (charset != "utf-8" && charset != "us-ascii") return std::nullopt;
    return percentDecode(value.substr(second + 1));
}

}  // namespace

std::optional<std::string> HTTPURLResponse::mimeType() const {
    auto type = valueForHTTPHeaderField("Content-Type");
    if (!type) return std::nullopt;
    // Without a ";" find gives npos and substr keeps the whole text. A value of only blanks ends
    // up as an empty string, not as nothing.
    std::string mime = type->substr(0, type->find(';'));
    mime.erase(0, mime.find_first_not_of(" \t"));
    mime.erase(mime.find_last_not_of(" \t") + 1);
    return ASCIIText::lowercased(mime);
}

std::int64_t HTTPURLResponse::expectedContentLength() const {
    auto length = valueForHTTPHeaderField("Content-Length");
    std::int64_t value = -1;
    // A missing, non-numeric or overflowing length gives -1. Parsing stops at the first character
    // that is not a digit, so "12, 12" gives 12.
    if (!length || std::from_chars(length->data(), length->data() + length->size(), value).ec != std::errc{}) return -1;
    return value;
}

std::optional<std::string> HTTPURLResponse::suggestedFilename() const {
    if (auto disposition = valueForHTTPHeaderField("Content-Disposition")) {
        std::optional<std::string> plain, extended;
        for (const auto& [name, value] : headerParameters(*disposition)) {
            // The first usable value of each form is kept. A starred value that cannot be read
            // leaves extended empty, so a plain filename can still serve.
            if (name == "filename*" && !extended) extended = extendedValue(value);
            else if (name == "filename" && !plain) plain = value;
        }
        // A name the header gives but that is not safe is refused, not replaced by the URL's.
        if (extended) return plainFileName(*extended);
        if (plain) return plainFileName(*plain);
    }
    std::string last = url.lastPathComponent();
    if (last == "/") return std::nullopt;
    return plainFileName(last);
}

Value HTTPURLResponse::toValue() const {
    Array fields;
    // Stored as pairs in an array, not as a dictionary, so that repeated header names and their
    // order survive.
    for (const auto& [name, value] : allHeaderFields) fields.push_back(Array{name, value});
    return Dictionary{{"URL", url.absoluteString()}, {"statusCode", statusCode}, {"headerFields", fields}};
}

std::shared_ptr<const HTTPURLResponse> HTTPURLResponse::fromValue(const Value& value) {
    auto text = value["URL"].textValue();
    auto status = value["statusCode"].integerValue();
    // URL and status are required, while a malformed header pair below is just skipped. Missing
    // headerFields give a response without headers.
    if (!text || !status) return nullptr;
    auto url = URL::parse(*text);
    if (!url) return nullptr;
    auto response = std::make_shared<HTTPURLResponse>();
    response->url = *url;
    response->statusCode = static_cast<int>(*status);
    if (const Array* fields = value["headerFields"].array()) {
        for (const Value& field : *fields) {
            const Array* pair = field.array();
            if (pair && pair->size() == 2 && (*pair)[0].isText() && (*pair)[1].isText())
                response->allHeaderFields.emplace_back(*(*pair)[0].text(), *(*pair)[1].text());
        }
    }
    return response;
}

}  // namespace platform
