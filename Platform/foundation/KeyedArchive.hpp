#pragma once
// Keyed archives: the project's one stored format for objects and values.
//
// An archive is a binary property list, laid out as follows (a stored format: keep it stable):
//
//   root dictionary
//     "$archiver" : "ZovaKeyedArchive"   (text; anything else is a foreign file)
//     "$version"  : 1                    (integer; the archive format version)
//     "$top"      : item
//
//   item  = a plain value: text, integer, real, boolean, date, data, array of items,
//           dictionary of items; a Null is stored as the UID 0
//         | an object: dictionary { "$class": "<archiveClassName()>",
//                                   "$fields": dictionary { key: item, ... } }
//
// Objects nest: a field may hold an object or an array of objects. Only decodeObject() and
// decodeObjects() read a dictionary as an object; plain values are never reinterpreted.
// Unarchiving never throws: missing, truncated or foreign data, an unregistered class or a
// factory that gives nothing decodes as none.
//
// Classes are found by their archived name. A class with a static ArchiveClassName and a static
// initWithCoder(const KeyedUnarchiver&) registers itself the first time it is read by type
// (decodeObject<T>, decodeObjects<T>, unarchiveObjectOfClass<T> ...), so no static initialiser
// has to survive the linker; a class read only through a base type registers by hand
// (KeyedArchive::registerClass).

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

struct Archivable {
    virtual ~Archivable();
    // The name the class is registered under.
    virtual std::string archiveClassName() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

// A class that reads itself from an archive under a name of its own.
template <class T>
concept SelfDecoding = std::derived_from<T, Archivable> && requires(const KeyedUnarchiver& coder) {
    { T::ArchiveClassName } -> std::convertible_to<std::string_view>;
    { T::initWithCoder(coder) } -> std::convertible_to<std::shared_ptr<Archivable>>;
};

namespace KeyedArchive {

using Factory = std::function<std::shared_ptr<Archivable>(KeyedUnarchiver&)>;

// Registering a name again replaces its factory. Thread-safe.
void registerClass(std::string className, Factory factory);

// Registers T's factory once per process; the typed reads call it.
template <class T>
void registerClassOf() {
    if constexpr (SelfDecoding<T>) {
        static const bool registered =
            (registerClass(std::string(T::ArchiveClassName),
                           [](KeyedUnarchiver& coder) -> std::shared_ptr<Archivable> { return T::initWithCoder(coder); }),
             true);
        (void)registered;
    }
}

}  // namespace KeyedArchive

class KeyedArchiver {
public:
    // A later encode under the same key replaces the earlier one.
    void encode(std::string key, Value value);
    void encodeObject(std::string key, const Archivable& object);
    // An empty pointer encodes nothing: the key stays missing.
    void encodeObject(std::string key, const std::shared_ptr<const Archivable>& object);
    template <class T>
    void encodeObjects(std::string key, const std::vector<std::shared_ptr<T>>& objects) {
        std::vector<const Archivable*> list;
        list.reserve(objects.size());
        for (const auto& object : objects)
            if (object) list.push_back(object.get());
        encodeObjectList(std::move(key), list);
    }

    // The encoded fields, in the archive's own item form.
    const Dictionary& fields() const { return fields_; }

private:
    void encodeObjectList(std::string key, const std::vector<const Archivable*>& objects);
    Dictionary fields_;
};

class KeyedUnarchiver {
public:
    explicit KeyedUnarchiver(Dictionary fields) : fields_(std::make_shared<const Dictionary>(std::move(fields))) {}

    bool contains(std::string_view key) const { return fields_->contains(key); }
    // The plain value under key; nullptr when missing.
    const Value* value(std::string_view key) const { return fields_->find(key); }
    // Strict typed getters: a value of another type gives nothing.
    [[nodiscard]] std::optional<std::string> text(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    [[nodiscard]] std::optional<double> real(std::string_view key) const;  // an integer reads as a real too
    std::optional<bool> boolean(std::string_view key) const;
    [[nodiscard]] std::optional<Date> date(std::string_view key) const;
    std::optional<Data> data(std::string_view key) const;

    [[nodiscard]] std::shared_ptr<Archivable> decodeObject(std::string_view key) const;
    template <class T>
    [[nodiscard]] std::shared_ptr<T> decodeObject(std::string_view key) const {
        KeyedArchive::registerClassOf<T>();
        return std::dynamic_pointer_cast<T>(decodeObject(key));
    }
    // Nothing when the key is missing or holds no array; elements that do not decode (or are
    // not a T) are left out.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<Archivable>>> decodeObjects(std::string_view key) const;
    template <class T>
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<T>>> decodeObjects(std::string_view key) const {
        KeyedArchive::registerClassOf<T>();
        auto objects = decodeObjects(key);
        if (!objects) return std::nullopt;
        std::vector<std::shared_ptr<T>> typed;
        for (auto& object : *objects)
            if (auto t = std::dynamic_pointer_cast<T>(object)) typed.push_back(std::move(t));
        return typed;
    }

private:
    // A nested object's fields, read where they lie in the parent's (which they keep alive).
    KeyedUnarchiver(const KeyedUnarchiver& parent, const Dictionary& fields) : fields_(parent.fields_, &fields) {}
    [[nodiscard]] std::shared_ptr<Archivable> decode(const Value& item) const;

    std::shared_ptr<const Dictionary> fields_;
};

namespace KeyedArchive {

Data archivedData(const Archivable& object);
[[nodiscard]] std::shared_ptr<Archivable> unarchiveObject(const Data& data);
template <class T>
[[nodiscard]] std::shared_ptr<T> unarchiveObjectOfClass(const Data& data) {
    registerClassOf<T>();
    return std::dynamic_pointer_cast<T>(unarchiveObject(data));
}

// Files, written atomically; a missing or unreadable file unarchives as none.
[[nodiscard]] bool archiveRootObject(const Archivable& object, const std::string& path, Error* error = nullptr);
std::shared_ptr<Archivable> unarchiveObjectWithFile(const std::string& path);
template <class T>
[[nodiscard]] std::shared_ptr<T> unarchiveObjectOfClassWithFile(const std::string& path) {
    registerClassOf<T>();
    return std::dynamic_pointer_cast<T>(unarchiveObjectWithFile(path));
}

// Plain values (any Value, nested, Nulls included).
Data archivedData(const Value& value);
[[nodiscard]] std::optional<Value> unarchiveValue(const Data& data);

}  // namespace KeyedArchive

}  // namespace platform
