#pragma once
// Fetch predicates, built in code (never parsed from text). Every value is bound as an SQL
// parameter; text matching never goes through LIKE, so "%", "_" and quotes in values are plain
// characters.
//
//     using platform::Key;
//     auto p = Key("assetID").in(ids) && (Key("resourceAssetType") == "COURSE" ||
//                                         Key("metaData.resourceAssetType") != "RECOMMENDATION");
//     auto q = Key("title").contains("eclair", platform::CaseInsensitive | platform::DiacriticInsensitive);
//     auto r = platform::Predicate::any("userData", Key("learnerID") == learnerID);
//     auto s = platform::Predicate::noneRelated("categories");
//
// Key paths run through to-one relationships ("metaData.title"); any/noneRelated test a to-many.
// A to-one itself compares with its record's primary key: Key("program") == program->objectID().primaryKey.
// A missing value (nil) matches ==, <, <=, >, >=, IN and the text tests never, and != and NOT IN
// always (unless the value compared with is nil too); Key == nullptr is the nil test. NOT turns
// exactly true into false and back. A value must suit the attribute's type (numbers and booleans
// for Integer, Real and Boolean attributes; text for Text; dates for Date; data for Data): a
// mismatch fails the fetch instead of matching nothing silently.

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

enum CompareOptions : unsigned { NoCompareOptions = 0, CaseInsensitive = 1, DiacriticInsensitive = 2 };
inline CompareOptions operator|(CompareOptions a, CompareOptions b) {
    return static_cast<CompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class Predicate {
public:
    enum class Op {
        Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In, NotIn,
        BeginsWith, Contains, EndsWith, IsNil, IsNotNil, And, Or, Not, Any, NoneRelated, True, False
    };
    struct Node {
        Op op = Op::True;
        std::string keyPath;
        Value value;  // a single value, or the Array of IN / NOT IN
        CompareOptions options = NoCompareOptions;
        std::vector<Predicate> children;
    };

    // Matches every record.
    Predicate();
    static Predicate truePredicate();
    static Predicate falsePredicate();
    static Predicate andPredicate(std::vector<Predicate> parts);  // empty: true
    static Predicate orPredicate(std::vector<Predicate> parts);   // empty: false
    // Some record of the to-many at keyPath matches.
    static Predicate any(std::string toManyKeyPath, Predicate predicate);
    // The to-many at keyPath holds no record at all.
    static Predicate noneRelated(std::string toManyKeyPath);
    static Predicate make(Node node);

    const Node& node() const { return *node_; }

private:
    std::shared_ptr<const Node> node_;
};

Predicate operator&&(Predicate a, Predicate b);
Predicate operator||(Predicate a, Predicate b);
Predicate operator!(Predicate a);

class Key {
public:
    explicit Key(std::string keyPath) : keyPath_(std::move(keyPath)) {}

    Predicate operator==(Value value) const;
    Predicate operator!=(Value value) const;
    Predicate operator<(Value value) const { return compare(Predicate::Op::Less, std::move(value)); }
    Predicate operator<=(Value value) const { return compare(Predicate::Op::LessOrEqual, std::move(value)); }
    Predicate operator>(Value value) const { return compare(Predicate::Op::Greater, std::move(value)); }
    Predicate operator>=(Value value) const { return compare(Predicate::Op::GreaterOrEqual, std::move(value)); }
    // Text equality with options (== and != above compare exactly).
    Predicate equals(std::string text, CompareOptions options) const;
    Predicate in(Array values) const { return compare(Predicate::Op::In, Value(std::move(values))); }
    Predicate notIn(Array values) const { return compare(Predicate::Op::NotIn, Value(std::move(values))); }
    Predicate beginsWith(std::string text, CompareOptions options = NoCompareOptions) const;
    Predicate contains(std::string text, CompareOptions options = NoCompareOptions) const;
    Predicate endsWith(std::string text, CompareOptions options = NoCompareOptions) const;
    Predicate isNil() const { return compare(Predicate::Op::IsNil, Value()); }
    Predicate isNotNil() const { return compare(Predicate::Op::IsNotNil, Value()); }

private:
    Predicate compare(Predicate::Op op, Value value, CompareOptions options = NoCompareOptions) const;
    std::string keyPath_;
};

}  // namespace platform
