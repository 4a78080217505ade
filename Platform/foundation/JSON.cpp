/*
 * Parses JSON text into Value trees and writes Value trees as compact or indented JSON. For
 * parsing, the library's lexer calls Builder for each token; Builder keeps the open containers on
 * a stack and hands over the finished top-level value. For writing, Writer walks the tree
 * recursively and appends to one string. Both stop at the first failure and keep a message, which
 * parse and write turn into the caller's error, so no partial result is returned.
 */
#include "Platform/foundation/JSON.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/internal/ErrorOut.hpp"

namespace platform::JSON {
namespace {

// Deeper input is refused: the Value tree is destroyed recursively.
constexpr std::size_t MaximumDepth = 512;

// Builds the Value straight from the parser's events, so that object keys keep their order and
// numbers keep the integer/real distinction.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Builder(bool allowFragments) : allowFragments_(allowFragments) {}

    bool null() override { return add(Value()); }
    bool boolean(bool v) override { return add(Value(v)); }
    bool number_integer(number_integer_t v) override { return add(Value(static_cast<std::int64_t>(v))); }
    // The parser reports non-negative integers here and negative ones through number_integer. Up
    // to 9223372036854775807 they stay integers; 9223372036854775808 no longer fits and becomes a
    // real.
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return add(Value(static_cast<double>(v)));
        return add(Value(static_cast<std::int64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(Value(static_cast<double>(v))); }
    bool string(string_t& v) override { return add(Value(std::move(v))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(Value(Dictionary())); }
    bool key(string_t& k) override {
        // Keys wait on their own stack because a member's value may be an object with keys of its
        // own; the outer key stays below them until its value is complete.
        keys_.push_back(std::move(k));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array())); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // The parser's own syntax errors arrive here. A message already set by fail is kept, as it
        // names the first cause.
        if (message_.empty()) message_ = ex.what();
        return false;
    }

    std::optional<Value> result() { return std::move(result_); }
    const std::string& message() const { return message_; }

private:
    bool fail(std::string message) {
        message_ = std::move(message);
        return false;
    }
    bool open(Value container) {
        // 512 containers may be open at once; opening the 513th fails.
        if (stack_.size() >= MaximumDepth) return fail("nesting deeper than " + std::to_string(MaximumDepth));
        // Remembered from the outermost container on, since the stack is empty again when that
        // container closes and add would otherwise take it for a bare value.
        if (stack_.empty() && !result_) topIsContainer_ = true;
        stack_.push_back(std::move(container));
        return true;
    }
    bool close() {
        // The container must leave the stack before add runs, so that add sees its parent on top.
        // For {"a":[1]}, 1 goes into the array, closing the array stores it under "a", and closing
        // the object makes it the result.
        Value done = std::move(stack_.back());
        stack_.pop_back();
        return add(std::move(done));
    }
    bool add(Value v) {
        if (stack_.empty()) {
            // A bare top-level value such as 5 gets here without any container having been opened
            // and passes only when fragments are allowed.
            if (!topIsContainer_ && !allowFragments_) return fail("top-level value is not an array or object");
            result_ = std::move(v);
            return true;
        }
        Value& parent = stack_.back();
        if (auto* array = parent.array()) {
            array->push_back(std::move(v));
        } else {
            // The stack holds just arrays and dictionaries, so this parent is a dictionary, and
            // the newest key is the one its value belongs to.
            parent.dictionary()->set(std::move(keys_.back()), std::move(v));
            keys_.pop_back();
        }
        return true;
    }

    bool allowFragments_;
    bool topIsContainer_ = false;
    std::vector<Value> stack_;
    std::vector<std::string> keys_;
    std::optional<Value> result_;
    std::string message_;
};

// Quotes and escapes text that the caller has already checked to be UTF-8.
void writeText(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[(c >> 4) & 0xF]);
                    out.push_back(hex[c & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

class Writer {
public:
    explicit Writer(bool pretty) : pretty_(pretty) {}

    // Appends the value to out, with depth as the nesting level used for indenting. After false,
    // out may hold the beginning of the text, and the caller must discard it.
    bool write(const Value& value, std::size_t depth) {
        switch (value.type()) {
            case Value::Type::Null: out += "null"; return true;
            case Value::Type::Boolean: out += *value.boolValue() ? "true" : "false"; return true;
            case Value::Type::Integer: out += std::to_string(*value.integerValue()); return true;
            case Value::Type::Real: return writeReal(*value.realValue());
            case Value::Type::Text:
                if (!Text::isValidUTF8(*value.text())) return fail("text is not UTF-8");
                writeText(out, *value.text());
                return true;
            case Value::Type::Data:
            // JSON has no form for bytes or dates, so one such value anywhere in the tree makes
            // the whole write fail.
            case Value::Type::Date: return fail(std::string("a ") + Value::typeName(value.type()) + " is not JSON");
            case Value::Type::Array: {
                const auto& array = *value.array();
                out.push_back('[');
                for (std::size_t i = 0; i < array.size(); ++i) {
                    if (i) out.push_back(',');
                    newline(depth + 1);
                    if (!write(array[i], depth + 1)) return false;
                }
                // The closing bracket goes on its own line at the parent's indent; an empty array
                // stays "[]" even when pretty.
                if (!array.empty()) newline(depth);
                out.push_back(']');
                return true;
            }
            case Value::Type::Dictionary: {
                const auto& dictionary = *value.dictionary();
                out.push_back('{');
                bool first = true;
                for (const auto& [key, member] : dictionary) {
                    if (!first) out.push_back(',');
                    first = false;
                    newline(depth + 1);
                    // Checked before anything of the key is written, as writeText copies bytes
                    // from 0x80 up without looking at them.
                    if (!Text::isValidUTF8(key)) return fail("key is not UTF-8");
                    writeText(out, key);
                    out += pretty_ ? ": " : ":";
                    if (!write(member, depth + 1)) return false;
                }
                if (!dictionary.empty()) newline(depth);
                out.push_back('}');
                return true;
            }
        }
        return fail("unknown value");
    }

    std::string out;
    std::string message;

private:
    bool fail(std::string why) {
        message = std::move(why);
        return false;
    }
    void newline(std::size_t depth) {
        if (!pretty_) return;
        out.push_back('\n');
        // Two spaces a level: a member at depth 2 is indented by four.
        out.append(depth * 2, ' ');
    }
    bool writeReal(double d) {
        // JSON has no notation for NaN or the infinities.
        if (!std::isfinite(d)) return fail("a non-finite number is not JSON");
        char buffer[64];
        // Gives the shortest text that reads back as the same double, whatever the process's
        // locale. 0.1 is written "0.1"; 3.0 comes out as "3", and the check below makes it "3.0".
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
        std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
        out += text;
        // Keep it a real when read back.
        if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
        return true;
    }

    bool pretty_;
};

}  // namespace

std::optional<Value> parse(std::string_view text, Error* error, bool allowFragments) {
    // The library's lexer takes a NUL for the end of the input and would ignore whatever follows;
    // no JSON text holds one (inside a string it must be escaped).
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        internal::setError(error, ErrorDomain, InvalidInput, "Invalid JSON: a NUL byte at offset " + std::to_string(nul));
        return std::nullopt;
    }
    Builder builder(allowFragments);
    bool ok = false;
    // Exceptions thrown while parsing are turned into the same kind of error as a refused input,
    // so they do not reach the caller.
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        internal::setError(error, ErrorDomain, InvalidInput, std::string("Invalid JSON: ") + ex.what());
        return std::nullopt;
    }
    auto result = builder.result();
    // Covers both syntax errors and input that Builder refused, such as nesting too deep; the
    // message is Builder's in either case.
    if (!ok || !result) {
        internal::setError(error, ErrorDomain, InvalidInput, "Invalid JSON: " + builder.message());
        return std::nullopt;
    }
    return result;
}

std::optional<Value> parse(const Data& bytes, Error* error, bool allowFragments) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                 allowFragments);
}

std::optional<std::string> write(const Value& value, bool pretty, Error* error) {
    Writer writer(pretty);
    if (!writer.write(value, 0)) {
        internal::setError(error, ErrorDomain, UnsupportedValue, "Cannot write JSON: " + writer.message);
        return std::nullopt;
    }
    // The string is a member of writer, so without std::move it would be copied.
    return std::move(writer.out);
}

}  // namespace platform::JSON
