#include "Platform/foundation/PropertyList.hpp"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/internal/BinaryPropertyList.hpp"
#include "Platform/foundation/internal/ErrorOut.hpp"

namespace platform::PropertyList {
namespace {

using internal::MaximumPropertyListDepth;
using internal::PropertyListEpoch;

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

// XML goes through the plist library; its nodes are converted here.
class XMLConverter {
public:
    std::string why;

    Node toNode(const Value& v, std::size_t depth) {
        if (depth > MaximumPropertyListDepth) return fail("nested too deeply");
        switch (v.type()) {
            case Value::Type::Null: return fail("a property list cannot hold a null");
            case Value::Type::Boolean: return Node(plist_new_bool(*v.boolValue() ? 1 : 0));
            case Value::Type::Integer: return Node(plist_new_uint(static_cast<std::uint64_t>(*v.integerValue())));
            case Value::Type::Real:
                if (!std::isfinite(*v.realValue())) return fail("an XML property list cannot hold a non-finite real");
                return Node(plist_new_real(*v.realValue()));
            case Value::Type::Text:
                if (!writableText(*v.text())) return nullptr;
                return Node(plist_new_string(v.text()->c_str()));
            case Value::Type::Data:
                return Node(plist_new_data(reinterpret_cast<const char*>(v.data()->data()), v.data()->size()));
            case Value::Type::Date: {
                // XML holds whole seconds.
                double seconds = std::floor(v.dateValue()->timeIntervalSince1970 - PropertyListEpoch);
                if (seconds < std::numeric_limits<std::int32_t>::min() || seconds > std::numeric_limits<std::int32_t>::max())
                    return fail("date out of range");
                return Node(plist_new_date(static_cast<std::int32_t>(seconds), 0));
            }
            case Value::Type::Array: {
                Node array(plist_new_array());
                for (const auto& element : *v.array()) {
                    Node child = toNode(element, depth + 1);
                    if (!child) return nullptr;
                    plist_array_append_item(array.get(), child.release());
                }
                return array;
            }
            case Value::Type::Dictionary: {
                Node dictionary(plist_new_dict());
                for (const auto& [key, member] : *v.dictionary()) {
                    if (!writableText(key)) return nullptr;
                    Node child = toNode(member, depth + 1);
                    if (!child) return nullptr;
                    plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
                }
                return dictionary;
            }
        }
        return fail("unknown value");
    }

    std::optional<Value> toValue(plist_t node, std::size_t depth) {
        if (depth > MaximumPropertyListDepth) return failValue("nested too deeply");
        switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: {
                std::uint8_t b = 0;
                plist_get_bool_val(node, &b);
                return Value(b != 0);
            }
            case PLIST_UINT: {
                std::uint64_t u = 0;
                plist_get_uint_val(node, &u);
                return Value(static_cast<std::int64_t>(u));
            }
            case PLIST_REAL: {
                double d = 0;
                plist_get_real_val(node, &d);
                return Value(d);
            }
            case PLIST_STRING:
            case PLIST_KEY: {
                std::uint64_t length = 0;
                const char* text = plist_get_string_ptr(node, &length);
                std::string s(text ? text : "", text ? length : 0);
                if (!Text::isValidUTF8(s)) return failValue("text is not UTF-8");
                return Value(std::move(s));
            }
            case PLIST_DATA: {
                std::uint64_t length = 0;
                const char* bytes = plist_get_data_ptr(node, &length);
                return Value(bytes ? Data(bytes, bytes + length) : Data());
            }
            case PLIST_DATE: {
                std::int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                // The library reports a negative time as -(|sec| + usec).
                double seconds = sec + (sec < 0 ? -usec : usec) / 1e6;
                return Value(Date{seconds + PropertyListEpoch});
            }
            case PLIST_UID: {
                std::uint64_t uid = 0;
                plist_get_uid_val(node, &uid);
                return Value(Dictionary{{"CF$UID", static_cast<std::int64_t>(uid)}});
            }
            case PLIST_ARRAY: {
                Array array;
                std::uint32_t size = plist_array_get_size(node);
                for (std::uint32_t i = 0; i < size; ++i) {
                    auto element = toValue(plist_array_get_item(node, i), depth + 1);
                    if (!element) return std::nullopt;
                    array.push_back(std::move(*element));
                }
                return Value(std::move(array));
            }
            case PLIST_DICT: {
                Dictionary dictionary;
                plist_dict_iter iter = nullptr;
                plist_dict_new_iter(node, &iter);
                std::optional<Value> result;
                for (;;) {
                    char* key = nullptr;
                    plist_t member = nullptr;
                    plist_dict_next_item(node, iter, &key, &member);
                    if (!member) {
                        std::free(key);
                        result = Value(std::move(dictionary));
                        break;
                    }
                    std::string name(key ? key : "");
                    std::free(key);
                    auto v = toValue(member, depth + 1);
                    if (!v) break;
                    dictionary.set(std::move(name), std::move(*v));
                }
                std::free(iter);
                return result;
            }
            default: return failValue("unknown node");
        }
    }

private:
    Node fail(std::string reason) {
        why = std::move(reason);
        return nullptr;
    }
    std::optional<Value> failValue(std::string reason) {
        why = std::move(reason);
        return std::nullopt;
    }
    bool writableText(const std::string& text) {
        if (!Text::isValidUTF8(text))
            why = "text is not UTF-8";
        else if (text.find('\0') != std::string::npos)
            why = "an XML property list cannot hold a NUL";
        else
            return true;
        return false;
    }
};

}  // namespace

std::optional<Value> parse(const Data& bytes, Error* error) {
    std::string why;
    std::optional<Value> result;
    if (internal::isBinaryPropertyList(bytes)) {
        result = internal::readBinaryPropertyList(bytes, false, why);
    } else if (!bytes.empty() && bytes.size() <= std::numeric_limits<std::uint32_t>::max()) {
        plist_t root = nullptr;
        plist_from_xml(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
        Node owner(root);
        if (root) {
            XMLConverter converter;
            result = converter.toValue(root, 0);
            why = converter.why;
        } else {
            why = "not a property list";
        }
    } else {
        why = "not a property list";
    }
    if (!result) internal::setError(error, ErrorDomain, InvalidInput, "Cannot read the property list: " + why);
    return result;
}

std::optional<Data> write(const Value& value, Format format, Error* error) {
    std::string why;
    std::optional<Data> result;
    if (format == Format::Binary) {
        result = internal::writeBinaryPropertyList(value, false, why);
    } else {
        XMLConverter converter;
        if (Node root = converter.toNode(value, 0)) {
            char* xml = nullptr;
            std::uint32_t length = 0;
            plist_to_xml(root.get(), &xml, &length);
            if (xml) {
                result = Data(xml, xml + length);
                plist_to_xml_free(xml);
            } else {
                why = "the plist library wrote nothing";
            }
        } else {
            why = converter.why;
        }
    }
    if (!result) internal::setError(error, ErrorDomain, UnsupportedValue, "Cannot write the property list: " + why);
    return result;
}

std::optional<Value> readFile(const std::string& path, Error* error) {
    auto bytes = platform::readFile(path, error);
    if (!bytes) return std::nullopt;
    return parse(*bytes, error);
}

bool writeFile(const std::string& path, const Value& value, Format format, Error* error) {
    auto bytes = write(value, format, error);
    return bytes && writeFileAtomically(path, *bytes, error);
}

}  // namespace platform::PropertyList
