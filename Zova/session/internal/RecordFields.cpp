/*
 * Reads loosely typed dictionary values into record fields and archives optional ones. In the read
 * functions a missing key leaves the field untouched, whereas a present key overwrites or clears
 * it. That lets a partial dictionary update an existing record.
 */
#include "Zova/session/internal/RecordFields.hpp"


namespace zova::detail {

std::optional<std::int64_t> integerOf(const platform::Value& value) { return value.wholeNumberValue(); }

// Tries a boolean, then a number, then text; a value that is none of these is false.
bool truthOf(const platform::Value& value) {
    if (auto flag = value.boolValue()) return *flag;
    if (auto number = value.numberValue()) return *number != 0;
    if (const std::string* text = value.text()) {
        std::size_t start = text->find_first_not_of(" \t\n");
        if (start == std::string::npos) return false;
        char c = (*text)[start];
        // Skips one sign and judges the next character; a lone sign counts as '0'. So " yes" and
        // "-5" are true, while "+" is false.
        if (c == '+' || c == '-') c = start + 1 < text->size() ? (*text)[start + 1] : '0';
        // Only this one character decides: "Today" is true, and text reaching this point as "05"
        // is false.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

// Folds a missing key and a null into one null pointer, for callers that need not tell them apart.
// The pointer refers to the dictionary's own value.
const platform::Value* presentValue(const platform::Dictionary& dictionary, std::string_view key) {
    const platform::Value* value = dictionary.find(key);
    return value && !value->isNull() ? value : nullptr;
}

void readText(const platform::Dictionary& dictionary, std::string_view key, std::optional<std::string>& field) {
    if (const platform::Value* value = dictionary.find(key)) field = value->textValue();
}

void readInteger(const platform::Dictionary& dictionary, std::string_view key, std::optional<std::int64_t>& field) {
    if (const platform::Value* value = dictionary.find(key)) field = integerOf(*value);
}

void readValue(const platform::Dictionary& dictionary, std::string_view key, std::optional<platform::Value>& field) {
    const platform::Value* value = dictionary.find(key);
    if (!value) return;
    // A null clears the field instead of being stored as a null value.
    if (value->isNull())
        field.reset();
    else
        field = *value;
}

// A present value that truthOf cannot interpret sets the flag to false rather than keeping it.
void readFlag(const platform::Dictionary& dictionary, std::string_view key, bool& field) {
    if (const platform::Value* value = dictionary.find(key)) field = truthOf(*value);
}

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::string>& field) {
    if (field) coder.encode(std::move(key), *field);
}

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::int64_t>& field) {
    if (field) coder.encode(std::move(key), *field);
}

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<platform::Value>& field) {
    if (field) coder.encode(std::move(key), *field);
}

std::optional<platform::Value> decodeValue(const platform::KeyedUnarchiver& coder, std::string_view key) {
    const platform::Value* value = coder.value(key);
    if (!value || value->isNull()) return std::nullopt;
    return *value;
}

}  // namespace zova::detail
