/*
 * Builds predicate trees; nothing is evaluated or checked here, neither key paths nor value types.
 * Nodes are made through make and are const from then on, so copies of a Predicate share their
 * subtrees. The comparisons of Key end in compare, which wraps the key path, value and options in
 * a leaf, and the operators join such leaves into larger trees.
 */
#include "Platform/store/Predicate.hpp"

namespace platform {

// A default Node has Op::True, so a fresh Predicate matches everything.
Predicate::Predicate() : node_(std::make_shared<Node>()) {}
Predicate Predicate::make(Node node) {
    Predicate p;
    p.node_ = std::make_shared<const Node>(std::move(node));
    return p;
}
Predicate Predicate::truePredicate() { return Predicate(); }
Predicate Predicate::falsePredicate() { return make(Node{Op::False, {}, {}, NoCompareOptions, {}}); }
// One part is returned as it is, without a wrapper. An empty list stays an And without children,
// which has to be read as true.
Predicate Predicate::andPredicate(std::vector<Predicate> parts) {
    if (parts.size() == 1) return parts.front();
    return make(Node{Op::And, {}, {}, NoCompareOptions, std::move(parts)});
}
Predicate Predicate::orPredicate(std::vector<Predicate> parts) {
    // An Or without children is never built through here: the empty case becomes False.
    if (parts.empty()) return falsePredicate();
    if (parts.size() == 1) return parts.front();
    return make(Node{Op::Or, {}, {}, NoCompareOptions, std::move(parts)});
}
Predicate Predicate::any(std::string toManyKeyPath, Predicate predicate) {
    return make(Node{Op::Any, std::move(toManyKeyPath), {}, NoCompareOptions, {std::move(predicate)}});
}
Predicate Predicate::noneRelated(std::string toManyKeyPath) {
    return make(Node{Op::NoneRelated, std::move(toManyKeyPath), {}, NoCompareOptions, {}});
}

// Chains nest instead of flattening: a && b && c gives And(And(a, b), c).
Predicate operator&&(Predicate a, Predicate b) { return Predicate::andPredicate({std::move(a), std::move(b)}); }
Predicate operator||(Predicate a, Predicate b) { return Predicate::orPredicate({std::move(a), std::move(b)}); }
Predicate operator!(Predicate a) {
    return Predicate::make(Predicate::Node{Predicate::Op::Not, {}, {}, NoCompareOptions, {std::move(a)}});
}

Predicate Key::compare(Predicate::Op op, Value value, CompareOptions options) const {
    return Predicate::make(Predicate::Node{op, keyPath_, std::move(value), options, {}});
}
Predicate Key::operator==(Value value) const {
    // A null operand turns into the nil test, so no Equal leaf made here carries null; != does the
    // same with IsNotNil.
    if (value.isNull()) return isNil();
    return compare(Predicate::Op::Equal, std::move(value));
}
Predicate Key::operator!=(Value value) const {
    if (value.isNull()) return isNotNil();
    return compare(Predicate::Op::NotEqual, std::move(value));
}
Predicate Key::equals(std::string text, CompareOptions options) const {
    return compare(Predicate::Op::Equal, Value(std::move(text)), options);
}
Predicate Key::beginsWith(std::string text, CompareOptions options) const {
    return compare(Predicate::Op::BeginsWith, Value(std::move(text)), options);
}
Predicate Key::contains(std::string text, CompareOptions options) const {
    return compare(Predicate::Op::Contains, Value(std::move(text)), options);
}
Predicate Key::endsWith(std::string text, CompareOptions options) const {
    return compare(Predicate::Op::EndsWith, Value(std::move(text)), options);
}

}  // namespace platform
