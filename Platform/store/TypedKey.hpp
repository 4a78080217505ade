#pragma once
// Typed keys: each declaration macro line of ManagedObject.hpp also gives its class a key
// constant named after the property with "Key" appended, typed by entity and value:
//
//     using Task = NUVProgramTask;
//     auto mine = Task::learnerIDKey == learnerID && Task::endDateKey < now;   // Where<Task>
//     auto soonest = Task::endDateKey.ascending();                              // Sort<Task>
//     auto owner = Task::programKey / NUVProgram::titleKey == "Onboarding";    // through a to-one
//     auto request = platform::Fetch<Task>(mine).sortedBy(soonest).properties(Task::titleKey);
//
// A misspelt key does not compile, nor does a value of the wrong type (text for an Integer, a
// number for a Text, a comparison of a Transformable), nor a key of another entity. Underneath they
// make the untyped Predicate, SortDescriptor and FetchRequest, which stay for generic code.
//
// Equalities joined by && on an entity's own attributes stay a Match: firstOrInsert (see the
// context) fetches by it and, when nothing matches, inserts a record with those values set.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/Predicate.hpp"

namespace platform {

class ManagedObject;

template <class E>
class Where;
template <class E>
class Match;
template <class E>
struct Sort;

namespace detail {

// Whether a value of V may stand for the key's value type T: integers (never booleans) for
// Integer, numbers for Real, booleans for Boolean, text for Text, dates and bytes as they are.
template <class T, class V>
[[nodiscard]] constexpr bool operandFits() {
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, std::int64_t>) return std::is_integral_v<U> && !std::is_same_v<U, bool>;
    else if constexpr (std::is_same_v<T, double>) return std::is_arithmetic_v<U> && !std::is_same_v<U, bool>;
    else if constexpr (std::is_same_v<T, bool>) return std::is_same_v<U, bool>;
    else if constexpr (std::is_same_v<T, std::string>) return std::is_convertible_v<const U&, std::string_view>;
    else if constexpr (std::is_same_v<T, Date>) return std::is_same_v<U, Date>;
    else if constexpr (std::is_same_v<T, Data>) return std::is_same_v<U, Data>;
    else return false;  // Transformable: only nil tests
}

template <class T, class V>
Value operand(const V& value) {
    if constexpr (std::is_same_v<T, std::string>) return Value(std::string(std::string_view(value)));
    else return Value(static_cast<T>(value));
}

// Base to derived: a key, condition or order of an entity also serves its sub-entities.
template <class From, class To>
concept EntityOf = std::is_same_v<From, To> || std::is_base_of_v<From, To>;

}  // namespace detail

// The attribute keys and paths: what the comparisons below take.
template <class K>
concept AttributeKeyLike = requires(const K& key) {
    typename K::Entity;
    typename K::Type;
    { key.keyPath() } -> std::convertible_to<std::string>;
    requires K::isAttributeKey;
};

template <class E, class T>
struct AttributeKey {
    using Entity = E;
    using Type = T;
    static constexpr bool isAttributeKey = true;
    std::string_view name;
    constexpr explicit AttributeKey(std::string_view n) : name(n) {}
    std::string keyPath() const { return std::string(name); }
    Sort<E> ascending() const;
    Sort<E> descending() const;
    // Text by the locale's collation, case ignored.
    Sort<E> localized(bool ascending = true) const requires std::is_same_v<T, std::string>;
};

// An attribute reached through to-one relationships.
template <class E, class T>
struct AttributePath {
    using Entity = E;
    using Type = T;
    static constexpr bool isAttributeKey = true;
    std::string path;
    std::string keyPath() const { return path; }
    Sort<E> ascending() const;
    Sort<E> descending() const;
    Sort<E> localized(bool ascending = true) const requires std::is_same_v<T, std::string>;
};

template <class E, class D>
struct ToOneKey {
    using Entity = E;
    using Destination = D;
    static constexpr bool isToOneKey = true;
    std::string_view name;
    constexpr explicit ToOneKey(std::string_view n) : name(n) {}
    std::string keyPath() const { return std::string(name); }
};

template <class E, class D>
struct ToOnePath {
    using Entity = E;
    using Destination = D;
    static constexpr bool isToOneKey = true;
    std::string path;
    std::string keyPath() const { return path; }
};

template <class E, class D>
struct ToManyKey {
    using Entity = E;
    using Destination = D;
    std::string_view name;
    constexpr explicit ToManyKey(std::string_view n) : name(n) {}
    std::string keyPath() const { return std::string(name); }
};

template <class K>
concept ToOneKeyLike = requires(const K& key) {
    typename K::Entity;
    typename K::Destination;
    { key.keyPath() } -> std::convertible_to<std::string>;
    requires K::isToOneKey;
};

// A condition on records of E (or of a sub-entity of E).
template <class E>
class Where {
public:
    Where() = default;  // every record
    explicit Where(Predicate predicate) : predicate_(std::move(predicate)) {}
    template <class B>
        requires(!std::is_same_v<B, E> && detail::EntityOf<B, E>)
    Where(const Where<B>& other) : predicate_(other.predicate()) {}

    const Predicate& predicate() const { return predicate_; }

    friend Where operator&&(const Where& a, const Where& b) { return Where(a.predicate_ && b.predicate_); }
    friend Where operator||(const Where& a, const Where& b) { return Where(a.predicate_ || b.predicate_); }
    friend Where operator!(const Where& a) { return Where(!a.predicate_); }

private:
    Predicate predicate_;
};

// Equalities on E's own attributes joined by &&: a condition that can also fill in a new record.
template <class E>
class Match : public Where<E> {
public:
    using Values = std::vector<std::pair<std::string, Value>>;
    Match(Predicate predicate, Values values) : Where<E>(std::move(predicate)), values_(std::move(values)) {}
    template <class B>
        requires(!std::is_same_v<B, E> && detail::EntityOf<B, E>)
    Match(const Match<B>& other) : Where<E>(other.predicate()), values_(other.values()) {}

    const Values& values() const { return values_; }

    friend Match operator&&(const Match& a, const Match& b) {
        Values values = a.values_;
        values.insert(values.end(), b.values_.begin(), b.values_.end());
        return Match(a.predicate() && b.predicate(), std::move(values));
    }

private:
    Values values_;
};

template <class E>
struct Sort {
    SortDescriptor descriptor;
    Sort(SortDescriptor d) : descriptor(std::move(d)) {}
    template <class B>
        requires(!std::is_same_v<B, E> && detail::EntityOf<B, E>)
    Sort(const Sort<B>& other) : descriptor(other.descriptor) {}
};

// ---- Comparisons ------------------------------------------------------------------------------

template <class E, class T, class V>
    requires(detail::operandFits<T, V>())
Match<E> operator==(const AttributeKey<E, T>& key, const V& value) {
    Value operand = detail::operand<T>(value);
    return Match<E>(Key(key.keyPath()) == operand, {{key.keyPath(), operand}});
}
// Through a path, == is only a condition (firstOrInsert cannot set it).
template <class E, class T, class V>
    requires(detail::operandFits<T, V>())
Where<E> operator==(const AttributePath<E, T>& key, const V& value) {
    return Where<E>(Key(key.keyPath()) == detail::operand<T>(value));
}

// (Both key kinds spelt out: with one generic template, C++20 would prefer the rewritten == for !=.)
#define STORE_DETAIL_TYPED_COMPARE(OP)                                                          \
    template <class E, class T, class V>                                                        \
        requires(detail::operandFits<T, V>())                                                   \
    Where<E> operator OP(const AttributeKey<E, T>& key, const V& value) {                      \
        return Where<E>(Key(key.keyPath()) OP detail::operand<T>(value));                       \
    }                                                                                           \
    template <class E, class T, class V>                                                        \
        requires(detail::operandFits<T, V>())                                                   \
    Where<E> operator OP(const AttributePath<E, T>& key, const V& value) {                     \
        return Where<E>(Key(key.keyPath()) OP detail::operand<T>(value));                       \
    }
STORE_DETAIL_TYPED_COMPARE(!=)
STORE_DETAIL_TYPED_COMPARE(<)
STORE_DETAIL_TYPED_COMPARE(<=)
STORE_DETAIL_TYPED_COMPARE(>)
STORE_DETAIL_TYPED_COMPARE(>=)
#undef STORE_DETAIL_TYPED_COMPARE

template <AttributeKeyLike K>
Where<typename K::Entity> isNil(const K& key) {
    return Where<typename K::Entity>(Key(key.keyPath()).isNil());
}
template <AttributeKeyLike K>
Where<typename K::Entity> isNotNil(const K& key) {
    return Where<typename K::Entity>(Key(key.keyPath()).isNotNil());
}

template <AttributeKeyLike K, class V>
    requires(detail::operandFits<typename K::Type, V>())
Where<typename K::Entity> in(const K& key, const std::vector<V>& values) {
    Array list;
    list.reserve(values.size());
    for (const V& v : values) list.push_back(detail::operand<typename K::Type>(v));
    return Where<typename K::Entity>(Key(key.keyPath()).in(std::move(list)));
}
template <AttributeKeyLike K, class V>
    requires(detail::operandFits<typename K::Type, V>())
Where<typename K::Entity> in(const K& key, std::initializer_list<V> values) {
    return in(key, std::vector<V>(values));
}
template <AttributeKeyLike K, class V>
    requires(detail::operandFits<typename K::Type, V>())
Where<typename K::Entity> notIn(const K& key, const std::vector<V>& values) {
    Array list;
    list.reserve(values.size());
    for (const V& v : values) list.push_back(detail::operand<typename K::Type>(v));
    return Where<typename K::Entity>(Key(key.keyPath()).notIn(std::move(list)));
}

// Text tests (Text attributes only).
template <AttributeKeyLike K>
    requires std::is_same_v<typename K::Type, std::string>
Where<typename K::Entity> beginsWith(const K& key, std::string text, CompareOptions options = NoCompareOptions) {
    return Where<typename K::Entity>(Key(key.keyPath()).beginsWith(std::move(text), options));
}
template <AttributeKeyLike K>
    requires std::is_same_v<typename K::Type, std::string>
Where<typename K::Entity> contains(const K& key, std::string text, CompareOptions options = NoCompareOptions) {
    return Where<typename K::Entity>(Key(key.keyPath()).contains(std::move(text), options));
}
template <AttributeKeyLike K>
    requires std::is_same_v<typename K::Type, std::string>
Where<typename K::Entity> endsWith(const K& key, std::string text, CompareOptions options = NoCompareOptions) {
    return Where<typename K::Entity>(Key(key.keyPath()).endsWith(std::move(text), options));
}
template <AttributeKeyLike K>
    requires std::is_same_v<typename K::Type, std::string>
Where<typename K::Entity> equals(const K& key, std::string text, CompareOptions options) {
    return Where<typename K::Entity>(Key(key.keyPath()).equals(std::move(text), options));
}

// A to-one compared with a record (its primary key), or tested for none.
template <ToOneKeyLike K, class D>
    requires detail::EntityOf<typename K::Destination, D>
Where<typename K::Entity> operator==(const K& key, const std::shared_ptr<D>& object);
template <ToOneKeyLike K>
Where<typename K::Entity> isNil(const K& key) {
    return Where<typename K::Entity>(Key(key.keyPath()).isNil());
}

// Some record of the to-many matches; the to-many holds none.
template <class E, class D, class W>
    requires detail::EntityOf<W, D>
Where<E> any(const ToManyKey<E, D>& key, const Where<W>& where) {
    return Where<E>(Predicate::any(key.keyPath(), where.predicate()));
}
template <class E, class D>
Where<E> noneRelated(const ToManyKey<E, D>& key) {
    return Where<E>(Predicate::noneRelated(key.keyPath()));
}

// ---- Paths through to-ones --------------------------------------------------------------------

template <ToOneKeyLike K, AttributeKeyLike A>
    requires detail::EntityOf<typename A::Entity, typename K::Destination>
AttributePath<typename K::Entity, typename A::Type> operator/(const K& toOne, const A& attribute) {
    return {toOne.keyPath() + "." + attribute.keyPath()};
}
template <ToOneKeyLike K, ToOneKeyLike N>
    requires detail::EntityOf<typename N::Entity, typename K::Destination>
ToOnePath<typename K::Entity, typename N::Destination> operator/(const K& toOne, const N& next) {
    return {toOne.keyPath() + "." + next.keyPath()};
}

// ---- Orders -----------------------------------------------------------------------------------

template <class E, class T>
Sort<E> AttributeKey<E, T>::ascending() const {
    return Sort<E>(SortDescriptor{keyPath(), true});
}
template <class E, class T>
Sort<E> AttributeKey<E, T>::descending() const {
    return Sort<E>(SortDescriptor{keyPath(), false});
}
template <class E, class T>
Sort<E> AttributeKey<E, T>::localized(bool ascending) const requires std::is_same_v<T, std::string> {
    return Sort<E>(SortDescriptor{keyPath(), ascending, SortDescriptor::Comparison::LocalizedCaseInsensitive});
}
template <class E, class T>
Sort<E> AttributePath<E, T>::ascending() const {
    return Sort<E>(SortDescriptor{keyPath(), true});
}
template <class E, class T>
Sort<E> AttributePath<E, T>::descending() const {
    return Sort<E>(SortDescriptor{keyPath(), false});
}
template <class E, class T>
Sort<E> AttributePath<E, T>::localized(bool ascending) const requires std::is_same_v<T, std::string> {
    return Sort<E>(SortDescriptor{keyPath(), ascending, SortDescriptor::Comparison::LocalizedCaseInsensitive});
}

// ---- Requests ---------------------------------------------------------------------------------

// A FetchRequest of T built from typed parts; usable wherever a FetchRequest is.
template <class T>
struct Fetch : FetchRequest {
    Fetch() : FetchRequest(T::entityName()) {}
    // Made with its predicate rather than assigned one: g++ 12 reads a fresh optional's assignment
    // as a use of the empty payload (-Wmaybe-uninitialized).
    explicit Fetch(const Where<T>& where) : FetchRequest(T::entityName(), where.predicate()) {}

    Fetch& where(const Where<T>& condition) {
        predicate = condition.predicate();
        return *this;
    }
    template <class... S>
    Fetch& sortedBy(const S&... sorts) {
        sortDescriptors = {Sort<T>(sorts).descriptor...};
        return *this;
    }
    Fetch& limit(std::size_t count) {
        fetchLimit = count;
        return *this;
    }
    Fetch& offset(std::size_t count) {
        fetchOffset = count;
        return *this;
    }
    // Dictionary results: these attributes of T.
    template <class... K>
        requires(sizeof...(K) > 0 && (detail::EntityOf<typename K::Entity, T> && ...) &&
                 (std::is_same_v<K, AttributeKey<typename K::Entity, typename K::Type>> && ...))
    Fetch& properties(const K&... keys) {
        propertiesToFetch = {keys.keyPath()...};
        return *this;
    }
};

}  // namespace platform
