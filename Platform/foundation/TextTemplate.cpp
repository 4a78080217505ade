/*
 * Fills the placeholders of a display text in one pass from left to right, copying ordinary bytes
 * and replacing the slots it recognises. The three public functions share this loop and differ in
 * which slots they know and what fills them. Inserted text goes straight to the output and is not
 * scanned again, so a "%@" inside a given text stays literal. What is not a slot loses nothing:
 * its "%" is copied and the scan goes on at the next byte.
 */
#include "Platform/foundation/TextTemplate.hpp"

#include <cstddef>

namespace platform::TextTemplate {

std::string fill(std::string_view format, const std::vector<std::string>& texts) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;  // the text "%@" takes
    // An index past the end gives an empty view, which is how a placeholder without a text becomes
    // empty.
    auto textAt = [&](std::size_t index) -> std::string_view {
        return index < texts.size() ? std::string_view(texts[index]) : std::string_view();
    };
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        // A "%" that ends the format is copied here, so format[i + 1] exists for everything below.
        if (c != '%' || i + 1 == format.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        char after = format[i + 1];
        if (after == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        if (after == '@') {
            // Numbered slots leave this counter alone: "%2$@ %@" with the texts a and b gives "b
            // a".
            out.append(textAt(next++));
            i += 2;
            continue;
        }
        // "%n$@": digits, then "$@"; the position saturates, so a huge one is just missing.
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            // With two texts the position stops growing once it reaches 3 or more, so a long run
            // of digits cannot overflow and wrap round to a valid index.
            if (position < texts.size() + 1) position = position * 10 + static_cast<std::size_t>(format[j] - '0');
            ++j;
        }
        if (j > i + 1 && position > 0 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == '@') {
            out.append(textAt(position - 1));
            i = j + 2;
            continue;
        }
        // One byte is consumed, so a slot right behind still counts: "%5%@" with the text x gives
        // "%5x".
        out.push_back('%');
        ++i;
    }
    return out;
}

std::string fillInteger(std::string_view format, long long value) {
    std::string out;
    out.reserve(format.size());
    bool filled = false;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out.push_back(format[i++]);
            continue;
        }
        std::string_view rest = format.substr(i + 1);
        std::size_t length = 0;
        if (rest.starts_with("%")) {
            out.push_back('%');
            i += 2;
            continue;
        }
        if (rest.starts_with("d") || rest.starts_with("i"))
            length = 1;
        else if (rest.starts_with("ld"))
            length = 2;
        // Positions mean nothing here, so "%1$d" and "%@" both stay as they stand.
        if (length == 0) {
            out.push_back('%');
            ++i;
            continue;
        }
        // A later slot is skipped without output: "%d of %d" with 3 gives "3 of ".
        if (!filled) out += std::to_string(value);
        filled = true;
        i += 1 + length;
    }
    return out;
}

namespace {

// The length of a slot's kind at the start of `rest` ("@", "d", "i" or "ld"), or 0.
std::size_t slotKindLength(std::string_view rest) {
    if (rest.starts_with("@") || rest.starts_with("d") || rest.starts_with("i")) return 1;
    if (rest.starts_with("ld")) return 2;
    return 0;
}

void appendValue(std::string& out, const std::vector<Value>& values, std::size_t index) {
    if (index >= values.size()) return;
    // Value has two alternatives, so what is not a string must be the number and std::get cannot
    // throw.
    if (const auto* text = std::get_if<std::string>(&values[index]))
        out += *text;
    else
        out += std::to_string(std::get<long long>(values[index]));
}

}  // namespace

std::string fillValues(std::string_view format, const std::vector<Value>& values) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out.push_back(format[i++]);
            continue;
        }
        std::string_view rest = format.substr(i + 1);
        if (rest.starts_with("%")) {
            out.push_back('%');
            i += 2;
            continue;
        }
        if (std::size_t length = slotKindLength(rest)) {
            appendValue(out, values, next++);
            i += 1 + length;
            continue;
        }
        // "%n$" then a kind; the position saturates, so a huge one is just missing.
        std::size_t j = 0;
        std::size_t position = 0;
        while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') {
            if (position < values.size() + 1) position = position * 10 + static_cast<std::size_t>(rest[j] - '0');
            ++j;
        }
        if (j > 0 && position > 0 && j < rest.size() && rest[j] == '$') {
            // An unknown kind, as in "%1$s", falls through to the plain "%" copy below.
            if (std::size_t length = slotKindLength(rest.substr(j + 1))) {
                appendValue(out, values, position - 1);
                // Skips "%", the digits, "$" and the kind: for "%12$ld" that is 1 + 2 + 1 + 2 = 6
                // bytes.
                i += 1 + j + 1 + length;
                continue;
            }
        }
        out.push_back('%');
        ++i;
    }
    return out;
}

}  // namespace platform::TextTemplate
