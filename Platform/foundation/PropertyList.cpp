/*
 * Turns property list bytes into a Value and back, and does the same for files. parse() tells
 * binary from XML by the bytes and hands XML to XMLReader, a recursive descent parser whose
 * methods start at the cursor at_ and on success leave it just past what they took. write() uses
 * the binary writer or XMLWriter, which walks the Value and appends to one string. Reader and
 * writer both put the reason for a failure into the caller's why string and give up the whole
 * document. The public functions then turn that reason into an Error.
 */
#include "Platform/foundation/PropertyList.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/internal/BinaryPropertyList.hpp"
#include "Platform/foundation/internal/ErrorOut.hpp"

namespace platform::PropertyList {
namespace {

using internal::MaximumPropertyListDepth;

// XML is read and written here, as the binary format is: the plist library guessed the base of
// an integer ("010" read as 8), wrapped or clamped one past 64 bits, let a key that is not UTF-8
// through, and took dates through 32-bit seconds.

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's storage, which must outlive it. Text of white space alone
// becomes empty.
std::string_view trimmedXMLSpace(std::string_view text) {
    while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXMLSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Dates are "YYYY-MM-DDTHH:MM:SSZ" in UTC: whole seconds of the years 0000 to 9999.
std::optional<double> secondsOfXMLDate(std::string_view text) {
    // Each d stands for a digit and the rest for themselves. The length test and this one pass
    // prove every position, so number() below can subtract '0' without checking.
    static constexpr std::string_view Shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != Shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < Shape.size(); ++i)
        if (Shape[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != Shape[i]) return std::nullopt;
    // Reads a field at a fixed offset: number(5, 2) is the month. At most four digits are asked
    // for, so the int cannot overflow.
    auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year{number(0, 4)},
                                          std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                          std::chrono::day{static_cast<unsigned>(number(8, 2))}};
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // day.ok() refuses dates the calendar lacks, such as 2023-02-29 or month 13, and must come
    // before the conversion to days. A leap second (":60") is refused too.
    if (!day.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // Days count from 1970-01-01 and are negative before it: "1969-12-31T23:59:59Z" is -1 * 86400
    // + 86399 = -1.
    const auto days = std::chrono::sys_days(day).time_since_epoch().count();
    return static_cast<double>(days) * 86400.0 + hour * 3600 + minute * 60 + second;
}

// Rounds down, not toward zero: -0.5 becomes -1 and is written as 1969-12-31T23:59:59Z. An empty
// result means the date has no XML form, which the writer reports as a failure.
std::optional<std::string> xmlDateText(double secondsSince1970) {
    // XML holds whole seconds.
    const double seconds = std::floor(secondsSince1970);
    // Beyond the years 0000 to 9999 by far: not converted at all.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) return std::nullopt;
    // The check above makes this cast defined: NaN, infinities and values too big for 64 bits
    // never get here.
    const auto whole = static_cast<std::int64_t>(seconds);
    const std::chrono::sys_seconds at{std::chrono::seconds{whole}};
    // Flooring keeps the time of day from 0 to 86399 for moments before 1970 too. For -1, midnight
    // is -86400 and inDay is 86399, which gives 23:59:59.
    const auto midnight = std::chrono::floor<std::chrono::days>(at);
    const std::chrono::year_month_day day{midnight};
    const auto inDay = (at - midnight).count();
    const int year = static_cast<int>(day.year());
    // Another year would need a sign or a fifth digit and break the fixed shape that
    // secondsOfXMLDate() demands.
    if (year < 0 || year > 9999) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", year, static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()), static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return std::string(text);
}

// A decimal integer with an optional sign: leading zeros are decimal too, and a value outside
// the 64-bit signed range (which is all a Value holds) is refused, not wrapped or clamped.
std::optional<std::int64_t> xmlInteger(std::string_view text, std::string& why) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches a lone sign as well as empty text, since the sign is already removed.
    if (text.empty()) {
        why = "an integer holds no digits";
        return std::nullopt;
    }
    // The digits are gathered unsigned because the lowest signed value, -2^63, has a magnitude one
    // above Largest.
    constexpr std::uint64_t Largest = std::numeric_limits<std::int64_t>::max();
    std::uint64_t magnitude = 0;
    bool outOfRange = false;
    for (char c : text) {
        if (c < '0' || c > '9') {
            why = "an integer is not decimal digits";
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so magnitude never exceeds 2^63. After 922337203685477580, a
        // digit 8 gives exactly 2^63 and passes, while a 9 sets the flag.
        if (magnitude > (Largest + 1 - digit) / 10) outOfRange = true;
        // The loop goes on after an overflow so that a later stray character is still reported as
        // such: twenty nines and an "x" are "not decimal digits", not out of range.
        if (!outOfRange) magnitude = magnitude * 10 + digit;
    }
    // A magnitude of 2^63 is allowed only with a minus sign.
    if (outOfRange || magnitude > Largest + (negative ? 1 : 0)) {
        why = "an integer is outside the 64-bit range";
        return std::nullopt;
    }
    // 2^63 does not fit the signed type, so the minimum is returned directly instead of being made
    // by negation.
    if (negative) return magnitude == Largest + 1 ? std::numeric_limits<std::int64_t>::min()
                                                  : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

// from_chars takes no leading plus, so one is dropped first. "+-5" keeps its plus and is therefore
// refused.
std::optional<double> xmlReal(std::string_view text) {
    // "+infinity" is how some writers put it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "1.5x" stops early and is refused, as are empty text
    // and "1e999", which is out of a double's range.
    if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads one document in a single forward pass. A method that fails returns false or nothing and
// its callers return at once, so the cursor is not used after a failure. The document type is
// skipped unread, so entities declared in it stay unknown.
class XMLReader {
public:
    // The input is not copied and why is held by reference, so both must outlive the reader.
    XMLReader(std::string_view input, std::string& why) : in_(input), why_(why) {}

    std::optional<Value> read() {
        // Steps over the three bytes of a UTF-8 byte order mark.
        if (in_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        if (!skipMisc(true)) return std::nullopt;
        std::optional<Value> value;
        // The <plist> wrapper is optional: a document whose root is a bare <dict> or <string>
        // reads too.
        if (startsTag("plist")) {
            std::string name;
            bool empty = false;
            if (!startTag(name, empty)) return std::nullopt;
            if (empty) return fail("an empty <plist>");
            value = element(0);
            // Exactly one value may stand inside. "<plist></plist>" fails in element(), which
            // finds no name after "<", and a second value fails in endTag().
            if (!value || !skipMisc(false) || !endTag("plist")) return std::nullopt;
        } else {
            value = element(0);
            if (!value) return std::nullopt;
        }
        if (!skipMisc(false)) return std::nullopt;
        if (at_ != in_.size()) return fail("text after the property list");
        return value;
    }

private:
    std::nullopt_t fail(std::string why) {
        // The first reason is kept, so a caller that also fails on the way out cannot hide the
        // original cause.
        if (why_.empty()) why_ = std::move(why);
        return std::nullopt;
    }
    // The same as fail(), for methods that return bool.
    bool refuse(std::string why) {
        fail(std::move(why));
        return false;
    }

    // at_ may equal the size, and then nothing is ahead. It must not go beyond, since substr would
    // throw.
    bool ahead(std::string_view text) const { return in_.substr(at_).starts_with(text); }

    // "<name" followed by the end of the name.
    bool startsTag(std::string_view name) const {
        if (!ahead("<") || in_.substr(at_ + 1, name.size()) != name) return false;
        const std::size_t after = at_ + 1 + name.size();
        // The character after the name must end it, so "<plists>" is not taken for <plist>.
        return after < in_.size() && (isXMLSpace(in_[after]) || in_[after] == '>' || in_[after] == '/');
    }

    bool skipPast(std::string_view end, const char* what) {
        const auto found = in_.find(end, at_);
        if (found == std::string_view::npos) {
            fail(std::string("an unfinished ") + what);
            return false;
        }
        at_ = found + end.size();
        return true;
    }

    // White space, comments and processing instructions; in the prolog also the document type
    // (its internal subset in brackets, quoted texts taken whole).
    bool skipMisc(bool prolog) {
        // Runs until none of the cases applies, since white space, comments and instructions may
        // follow one another in any order.
        for (;;) {
            while (at_ < in_.size() && isXMLSpace(in_[at_])) ++at_;
            if (ahead("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (ahead("<?")) {
                if (!skipPast("?>", "processing instruction")) return false;
            } else if (prolog && ahead("<!DOCTYPE")) {
                int brackets = 0;
                // 9 is the length of "<!DOCTYPE".
                for (at_ += 9;; ++at_) {
                    if (at_ >= in_.size()) return refuse("an unfinished document type");
                    const char c = in_[at_];
                    if (c == '"' || c == '\'') {
                        const auto close = in_.find(c, at_ + 1);
                        if (close == std::string_view::npos) return refuse("an unfinished document type");
                        // Leaves the cursor on the closing quote, which the loop's increment then
                        // steps over. A '>' or bracket inside quotes therefore does not count.
                        at_ = close;
                    } else if (c == '[') {
                        ++brackets;
                    } else if (c == ']') {
                        --brackets;
                    } else if (c == '>' && brackets <= 0) {
                        // Only a '>' outside the brackets ends the document type; one inside them
                        // closes a declaration of the internal subset.
                        ++at_;
                        break;
                    }
                }
            } else {
                // True means only that nothing is left to skip. The end of the input gives true as
                // well, and the caller finds out what is ahead.
                return true;
            }
        }
    }

    // "<name attributes>" or "<name attributes/>"; the attributes are not looked at.
    bool startTag(std::string& name, bool& empty) {
        if (!ahead("<")) return refuse("text where an element belongs");
        // The name ends at white space, '>' or '/'. An end tag such as "</dict>" therefore yields
        // an empty name and is refused below.
        std::size_t end = ++at_;
        while (end < in_.size() && !isXMLSpace(in_[end]) && in_[end] != '>' && in_[end] != '/') ++end;
        name.assign(in_.substr(at_, end - at_));
        if (name.empty()) return refuse("an element without a name");
        for (at_ = end; at_ < in_.size(); ++at_) {
            const char c = in_[at_];
            // Quoted attribute values are passed over whole, so a '>' or '/' inside one neither
            // ends the tag nor marks it empty.
            if (c == '"' || c == '\'') {
                const auto close = in_.find(c, at_ + 1);
                if (close == std::string_view::npos) break;
                at_ = close;
            } else if (c == '<') {
                break;
            } else if (c == '>') {
                // The character just before '>' decides: "<array/>" and "<array />" are empty,
                // <array> is not.
                empty = in_[at_ - 1] == '/';
                ++at_;
                return true;
            }
        }
        return refuse("an unfinished <" + name + ">");
    }

    bool endTag(std::string_view name) {
        if (!ahead("</") || in_.substr(at_ + 2, name.size()) != name) return refuse("no </" + std::string(name) + ">");
        at_ += 2 + name.size();
        while (at_ < in_.size() && isXMLSpace(in_[at_])) ++at_;
        // After the name only white space may come before '>', so "</dictionary>" does not close a
        // <dict>.
        if (!ahead(">")) return refuse("no </" + std::string(name) + ">");
        ++at_;
        return true;
    }

    // The character data of an element up to its end tag: entities and character references
    // replaced, CDATA sections taken as they stand, comments left out.
    std::optional<std::string> text(std::string_view name) {
        std::string out;
        for (;;) {
            // Only '<' and '&' mean anything in character data, so everything before the next one
            // is copied in one piece.
            const auto next = in_.find_first_of("<&", at_);
            if (next == std::string_view::npos) return fail("no </" + std::string(name) + ">");
            out.append(in_.substr(at_, next - at_));
            at_ = next;
            if (in_[at_] == '&') {
                if (!reference(out)) return std::nullopt;
            } else if (ahead("<![CDATA[")) {
                at_ += 9;
                const auto close = in_.find("]]>", at_);
                if (close == std::string_view::npos) return fail("an unfinished CDATA section");
                out.append(in_.substr(at_, close - at_));
                at_ = close + 3;
            } else if (ahead("<!--")) {
                if (!skipPast("-->", "comment")) return std::nullopt;
            } else if (ahead("</")) {
                if (!endTag(name)) return std::nullopt;
                // Catches NUL bytes that stand in the input itself; reference() already refuses
                // "&#0;".
                if (out.find('\0') != std::string::npos) return fail("an XML property list cannot hold a NUL");
                return out;
            } else {
                return fail("an element inside <" + std::string(name) + ">");
            }
        }
    }

    // Starts on the '&', appends the character it stands for to out and moves past the semicolon.
    bool reference(std::string& out) {
        const auto semicolon = in_.find(';', at_);
        // The distance limit keeps a stray '&' from pairing with a semicolon far off. The highest
        // code point, "&#x10FFFF;", has its semicolon 9 characters on.
        if (semicolon == std::string_view::npos || semicolon - at_ > 12) return refuse("a bad entity");
        const std::string_view entity = in_.substr(at_ + 1, semicolon - at_ - 1);
        at_ = semicolon + 1;
        static constexpr std::pair<std::string_view, char> Named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [named, c] : Named) {
            if (entity == named) {
                out.push_back(c);
                return true;
            }
        }
        if (!entity.starts_with("#")) return refuse("an unknown entity &" + std::string(entity) + ";");
        // "&#x41;" and "&#65;" both give 'A'. Only a lower-case x marks hexadecimal.
        const bool hex = entity.size() > 1 && entity[1] == 'x';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The digits must be used up to the last one. NUL, values past U+10FFFF and lone
        // surrogates (U+D800 to U+DFFF) are not characters that may be referred to.
        if (digits.empty() || failure != std::errc() || end != digits.data() + digits.size() || code == 0 ||
            code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return refuse("a bad character reference &" + std::string(entity) + ";");
        std::u16string units;
        if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            // A code point above U+FFFF becomes a surrogate pair. For U+1F600 the offset is
            // 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        out += Text::fromUTF16(units);
        return true;
    }

    // Used for strings and keys. The check runs on the finished text, after references and CDATA
    // sections have been put in.
    std::optional<std::string> utf8Text(std::string_view name, bool empty) {
        auto content = empty ? std::optional<std::string>(std::string()) : text(name);
        if (content && !Text::isValidUTF8(*content)) return fail("text is not UTF-8");
        return content;
    }

    std::optional<Value> element(std::size_t depth) {
        // The root has depth 0 and each container adds one. The limit bounds the recursion, so
        // deep nesting cannot exhaust the call stack.
        if (depth > MaximumPropertyListDepth) return fail("nested too deeply");
        if (!skipMisc(false)) return std::nullopt;
        std::string name;
        bool empty = false;
        if (!startTag(name, empty)) return std::nullopt;
        if (name == "dict") return empty ? Value(Dictionary{}) : dictionary(depth);
        if (name == "array") return empty ? Value(Array{}) : array(depth);
        if (name == "true" || name == "false") {
            // "<true></true>" is accepted like "<true/>", but nothing may stand between the tags,
            // not even white space.
            if (!empty && !endTag(name)) return std::nullopt;
            return Value(name == "true");
        }
        if (name == "key") return fail("a <key> outside a <dict>");
        if (name != "string" && name != "data" && name != "integer" && name != "real" && name != "date")
            return fail("an unknown element <" + name + ">");
        // An empty element counts as empty text, so "<integer/>" goes on to fail for want of
        // digits and "<string/>" is an empty string.
        auto content = name == "string" ? utf8Text(name, empty) : empty ? std::string() : text(name);
        if (!content) return std::nullopt;
        if (name == "string") return Value(std::move(*content));
        if (name == "data") {
            // Base64 in property lists is commonly broken into indented lines, so the white space
            // is taken out before decoding.
            std::string base64;
            for (char c : *content)
                if (!isXMLSpace(c)) base64.push_back(c);
            auto bytes = Base64::decode(base64);
            if (!bytes) return fail("<data> is not base64");
            return Value(std::move(*bytes));
        }
        // A view into content, which therefore has to stay unchanged until the value is made.
        const std::string_view trimmed = trimmedXMLSpace(*content);
        if (name == "integer") {
            std::string why;
            auto integer = xmlInteger(trimmed, why);
            // At most 40 bytes of the faulty text are quoted, to keep the message short.
            if (!integer) return fail(why + ": \"" + std::string(trimmed.substr(0, 40)) + "\"");
            return Value(*integer);
        }
        if (name == "date") {
            auto seconds = secondsOfXMLDate(trimmed);
            if (!seconds) return fail("a date is not YYYY-MM-DDTHH:MM:SSZ: \"" + std::string(trimmed.substr(0, 40)) + "\"");
            return Value(Date{*seconds});
        }
        auto real = xmlReal(trimmed);
        if (!real) return fail("a real is not a number in range: \"" + std::string(trimmed.substr(0, 40)) + "\"");
        return Value(*real);
    }

    // The children of an element up to its end tag, each read by one().
    template <class One>
    bool children(std::string_view tag, One one) {
        // Each call of one() must consume input or fail, or this loop would not end. At the end of
        // the input one() fails, because startTag() finds no '<'.
        for (;;) {
            if (!skipMisc(false)) return false;
            if (ahead("</")) return endTag(tag);
            if (!one()) return false;
        }
    }

    std::optional<Value> dictionary(std::size_t depth) {
        Dictionary members;
        const bool read = children("dict", [&] {
            std::string name;
            bool empty = false;
            if (!startTag(name, empty)) return false;
            // Members come in pairs, so each round of children() takes one <key> and the element
            // after it.
            if (name != "key") return refuse("a <" + name + "> where a <dict> needs a <key>");
            auto key = utf8Text("key", empty);
            if (!key || !skipMisc(false)) return false;
            // Checked here for a clear message; element() would only complain of an element
            // without a name.
            if (ahead("</")) return refuse("a <key> without a value");
            auto member = element(depth + 1);
            if (!member) return false;
            members.set(std::move(*key), std::move(*member));
            return true;
        });
        if (!read) return std::nullopt;
        return Value(std::move(members));
    }

    std::optional<Value> array(std::size_t depth) {
        Array elements;
        const bool read = children("array", [&] {
            // The local variable hides the method of the same name, hence this->.
            auto element = this->element(depth + 1);
            if (element) elements.push_back(std::move(*element));
            return element.has_value();
        });
        if (!read) return std::nullopt;
        return Value(std::move(elements));
    }

    std::string_view in_;
    std::size_t at_ = 0;
    std::string& why_;
};

class XMLWriter {
public:
    explicit XMLWriter(std::string& why) : why_(why) {}

    std::optional<Data> write(const Value& root) {
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
        if (!value(root, 0)) return std::nullopt;
        out_ += "</plist>\n";
        return Data(out_.begin(), out_.end());
    }

private:
    // Replaces the reason, unlike the reader's fail(). Each failure ends the writing at once, so
    // there is just one.
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    // The root has depth 0 and gets no tab, so it lines up with <plist>.
    void indent(std::size_t depth) { out_.append(depth, '\t'); }

    // <tag>text</tag>, the text escaped.
    bool textElement(std::size_t depth, std::string_view tag, const std::string& text) {
        if (!Text::isValidUTF8(text)) return fail("text is not UTF-8");
        if (text.find('\0') != std::string::npos) return fail("an XML property list cannot hold a NUL");
        indent(depth);
        out_.append("<").append(tag).append(">");
        // Going byte by byte is sound in UTF-8, where the bytes of a longer character are never
        // '&', '<' or '>'. Escaping '>' also keeps "]]>" out of the text.
        for (char c : text) {
            if (c == '&')
                out_ += "&amp;";
            else if (c == '<')
                out_ += "&lt;";
            else if (c == '>')
                out_ += "&gt;";
            else
                out_.push_back(c);
        }
        out_.append("</").append(tag).append(">\n");
        return true;
    }

    // Nothing is escaped, so content must be free of markup. The integers, reals, base64 and dates
    // passed here are.
    void simple(std::size_t depth, std::string_view tag, std::string_view content) {
        indent(depth);
        out_.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">\n");
    }

    // <tag/> when empty, else <tag>, what members() writes, </tag>.
    template <class Members>
    bool container(std::size_t depth, std::string_view tag, bool empty, Members members) {
        indent(depth);
        if (empty) {
            out_.append("<").append(tag).append("/>\n");
            return true;
        }
        out_.append("<").append(tag).append(">\n");
        // A failure leaves an unfinished element in out_, which does no harm because write() then
        // returns nothing.
        if (!members()) return false;
        indent(depth);
        out_.append("</").append(tag).append(">\n");
        return true;
    }

    bool value(const Value& v, std::size_t depth) {
        // The same limit and count as in the reader, so what is written here is not too deep to be
        // read back.
        if (depth > MaximumPropertyListDepth) return fail("nested too deeply");
        switch (v.type()) {
            case Value::Type::Null: return fail("a property list cannot hold a null");
            case Value::Type::Boolean:
                indent(depth);
                out_ += *v.boolValue() ? "<true/>\n" : "<false/>\n";
                return true;
            case Value::Type::Integer: simple(depth, "integer", std::to_string(*v.integerValue())); return true;
            case Value::Type::Real: {
                const double real = *v.realValue();
                if (!std::isfinite(real)) return fail("an XML property list cannot hold a non-finite real");
                char text[32];
                // The longest such form of a double has 24 characters, so 32 are enough. 1.0 comes
                // out as "1" and stays a real through its tag.
                const auto end = std::to_chars(text, text + sizeof text, real).ptr;  // shortest exact form
                simple(depth, "real", std::string_view(text, static_cast<std::size_t>(end - text)));
                return true;
            }
            case Value::Type::Text: return textElement(depth, "string", *v.text());
            case Value::Type::Data: simple(depth, "data", Base64::encode(*v.data())); return true;
            case Value::Type::Date: {
                auto text = xmlDateText(v.dateValue()->timeIntervalSince1970);
                if (!text) return fail("an XML property list holds dates of the years 0000 to 9999 only");
                simple(depth, "date", *text);
                return true;
            }
            case Value::Type::Array:
                return container(depth, "array", v.array()->empty(), [&] {
                    for (const auto& element : *v.array())
                        if (!value(element, depth + 1)) return false;
                    return true;
                });
            case Value::Type::Dictionary:
                return container(depth, "dict", v.dictionary()->empty(), [&] {
                    // A key and its value stand side by side at the same depth, in the
                    // dictionary's own order.
                    for (const auto& [key, member] : *v.dictionary())
                        if (!textElement(depth + 1, "key", key) || !value(member, depth + 1)) return false;
                    return true;
                });
        }
        return fail("unknown value");
    }

    std::string& why_;
    std::string out_;
};

}  // namespace

// Binary is tested first, and any other bytes that are not empty are tried as XML. Data that is
// neither thus fails with the XML reader's reason.
std::optional<Value> parse(const Data& bytes, Error* error) {
    std::string why;
    std::optional<Value> result;
    if (internal::isBinaryPropertyList(bytes)) {
        result = internal::readBinaryPropertyList(bytes, false, why);
    } else if (!bytes.empty()) {
        result = XMLReader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why).read();
    } else {
        why = "not a property list";
    }
    // The error is set only on failure.
    if (!result) internal::setError(error, ErrorDomain, InvalidInput, "Cannot read the property list: " + why);
    return result;
}

std::optional<Data> write(const Value& value, Format format, Error* error) {
    std::string why;
    std::optional<Data> result =
        format == Format::Binary ? internal::writeBinaryPropertyList(value, false, why) : XMLWriter(why).write(value);
    if (!result) internal::setError(error, ErrorDomain, UnsupportedValue, "Cannot write the property list: " + why);
    return result;
}

std::optional<Value> readFile(const std::string& path, Error* error) {
    // The qualified name is needed: a plain readFile would find this function and call itself.
    auto bytes = platform::readFile(path, error);
    if (!bytes) return std::nullopt;
    return parse(*bytes, error);
}

bool writeFile(const std::string& path, const Value& value, Format format, Error* error) {
    auto bytes = write(value, format, error);
    // The bytes are complete before the file is touched, so a value that cannot be written leaves
    // an existing file as it was.
    return bytes && writeFileAtomically(path, *bytes, error);
}

}  // namespace platform::PropertyList
