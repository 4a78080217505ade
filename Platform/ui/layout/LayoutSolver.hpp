#pragma once
// An incremental linear-constraint solver (the Cassowary simplex with slack, error and dummy
// markers). Constraints are added and removed one at a time without a rebuild; a changed constant
// moves the tableau the way an edit variable does, then the dual simplex restores feasibility.
//
// Priorities 1-999 are levels, not weights: the objective is lexicographic, so one constraint of
// a higher priority beats any number of lower ones; constraints of one priority share their level
// and its error. 1000 is required. Level 0 sits below every priority (the ambiguity probe).
//
// A required constraint that cannot hold is refused (add returns none) and the solver is as it
// was before the call. Main thread only (it belongs to the layout engine).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {

class LayoutSolver {
public:
    using Variable = std::uint32_t;
    using ConstraintId = std::uint32_t;
    enum class Relation { Equal, LessOrEqual, GreaterOrEqual };
    static constexpr int Required = 1000;
    struct Term {
        Variable variable;
        double coefficient;
    };
    // sum(terms) + constant  <relation>  0
    struct Definition {
        std::vector<Term> terms;
        double constant = 0;
        Relation relation = Relation::Equal;
        int priority = Required;
    };

    Variable newVariable();
    // None when a required constraint cannot hold with the ones already added.
    std::optional<ConstraintId> add(const Definition& definition);
    void remove(ConstraintId id);
    // False (and the constant unchanged) when a required constraint cannot hold with it.
    bool setConstant(ConstraintId id, double constant);
    // Whether the constraint could be added now (a trial on a copy; for the conflict report).
    bool canAdd(const Definition& definition) const;
    double value(Variable variable) const;
    const Definition& definition(ConstraintId id) const;
    std::size_t constraintCount() const { return constraints_.size(); }
    // The variables whose value may have changed since the last call, some more than once: the
    // engine sets the frames of those views only.
    std::vector<Variable> takeMoved() { return std::exchange(moved_, {}); }

private:
    enum class Kind : std::uint8_t { Invalid, External, Slack, Error, Dummy };
    using Symbol = std::uint32_t;
    // Priority level -> coefficient, highest level first.
    struct Weight {
        std::vector<std::pair<int, double>> parts;
        void add(const Weight& other, double scale);
        bool isNegative() const;
        // this / a < other / b, lexicographically
        bool ratioLess(double a, const Weight& other, double b) const;
    };
    using Cell = std::pair<Symbol, double>;
    struct Row {
        std::vector<Cell> cells;  // sorted by symbol
        double constant = 0;
        mutable std::uint64_t seen = 0;  // the column walk that last met it
        double coefficientFor(Symbol symbol) const;
        void insert(Symbol symbol, double coefficient);
        void reverseSign();
        void solveFor(Symbol symbol);
        void solveFor(Symbol lhs, Symbol rhs);
    };
    // The objective over the parametric symbols, with the ones whose weight is negative kept
    // apart: the entering symbol of a pivot is the lowest of them, found without a scan.
    struct Objective {
        std::map<Symbol, Weight> cells;
        std::set<Symbol> negative;
    };
    struct Record {
        Definition definition;
        Symbol marker = 0;
        Symbol other = 0;
        double markerCoefficient = 1;
    };

    Symbol newSymbol(Kind kind);
    Kind kind(Symbol symbol) const { return kinds_[symbol]; }
    bool restricted(Symbol symbol) const { return kind(symbol) != Kind::External; }
    Row createRow(Record& record);
    Symbol chooseSubject(const Row& row, const Record& record) const;
    bool addWithArtificialVariable(const Row& row);
    void substitute(Symbol symbol, const Row& row);
    bool optimize();
    void optimizeArtificial();
    bool dualOptimize();
    void pivot(Symbol leaving, Symbol entering);
    // The restricted row that limits the entering symbol first (ties: the lowest basic symbol).
    Symbol leavingRowFor(Symbol entering);
    Symbol markerLeavingRow(Symbol marker);
    void removeMarkerEffects(Symbol marker, int priority);
    bool tryAdd(ConstraintId id);
    Record& constraintAt(ConstraintId id);
    void rebuild();
    // target += coefficient * source, leaving out `drop`; a tableau row's column entries follow
    // the symbols that appear in it or vanish from it (basic 0: not a tableau row).
    void addScaled(Row& target, Symbol basic, const Row& source, double coefficient, Symbol drop);
    void objectiveAdd(Symbol symbol, const Weight& weight, double scale);
    void objectiveAddRow(const Row& row, const Weight& weight);
    void objectiveSubstitute(Symbol symbol, const Row& row);
    // The tableau's rows go in and out through these, which keep the column index.
    void putRow(Symbol basic, Row row);
    Row takeRow(Symbol basic);
    struct Column {
        std::vector<Symbol> basics;
        std::size_t exact = 0;  // the length when it was last made exact
    };
    void columnInsert(Symbol symbol, Symbol basic);
    void compactOvergrown();
    // The rows whose cells name the symbol, once each, with its coefficient there; the column is
    // made exact on the way.
    struct Use {
        Symbol basic;
        Row* row;
        double coefficient;
    };
    std::vector<Use> rowsWith(Symbol symbol);

    void sweepColumns();
    void noteMoved(Symbol basic) {
        if (kind(basic) == Kind::External) moved_.push_back(basic);
    }

    // Symbol -> value, open addressing with linear probing (symbol 0 marks a free slot). The
    // tableau looks its rows and columns up for every cell it writes: a probe or two in one array
    // instead of a bucket and a node. A pointer it hands out holds until the next insertion or
    // erasure.
    template <class T>
    class SymbolMap {
    public:
        struct Slot {
            Symbol first = 0;
            T second{};
        };
        Slot* find(Symbol key) { return const_cast<Slot*>(std::as_const(*this).find(key)); }
        const Slot* find(Symbol key) const {
            if (slots_.empty()) return nullptr;
            for (std::size_t i = home(key);; i = (i + 1) & mask()) {
                if (slots_[i].first == key) return &slots_[i];
                if (slots_[i].first == 0) return nullptr;
            }
        }
        static constexpr Slot* end() { return nullptr; }
        std::size_t count(Symbol key) const { return find(key) ? 1 : 0; }
        std::size_t size() const { return size_; }
        T& operator[](Symbol key) {
            if (2 * (size_ + 1) > slots_.size()) grow();
            std::size_t i = home(key);
            for (; slots_[i].first != 0; i = (i + 1) & mask())
                if (slots_[i].first == key) return slots_[i].second;
            slots_[i].first = key;
            ++size_;
            return slots_[i].second;
        }
        void erase(Symbol key) {
            if (Slot* slot = find(key)) erase(slot);
        }
        // Backward shift: the slots after it that probed past it move up, so no marker is left.
        void erase(Slot* slot) {
            std::size_t hole = static_cast<std::size_t>(slot - slots_.data());
            for (std::size_t next = (hole + 1) & mask(); slots_[next].first != 0; next = (next + 1) & mask()) {
                std::size_t want = home(slots_[next].first);
                bool staysPut = hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
                if (staysPut) continue;
                slots_[hole] = std::move(slots_[next]);
                hole = next;
            }
            slots_[hole] = Slot{};
            --size_;
        }
        void clear() {
            slots_.clear();
            size_ = 0;
            bits_ = 0;
        }
        std::vector<Symbol> keys() const {
            std::vector<Symbol> out;
            out.reserve(size_);
            for (const auto& slot : slots_)
                if (slot.first != 0) out.push_back(slot.first);
            return out;
        }

    private:
        std::size_t mask() const { return slots_.size() - 1; }
        // Fibonacci hashing: symbols are handed out in sequence, and their runs should not crowd
        // one stretch of slots.
        std::size_t home(Symbol key) const { return static_cast<std::uint32_t>(key * 2654435769u) >> (32 - bits_); }
        void grow() {
            std::vector<Slot> old = std::move(slots_);
            bits_ = old.empty() ? 4 : bits_ + 1;
            slots_.assign(std::size_t(1) << bits_, Slot{});
            size_ = 0;
            for (auto& slot : old)
                if (slot.first != 0) (*this)[slot.first] = std::move(slot.second);
        }
        std::vector<Slot> slots_;
        std::size_t size_ = 0;
        unsigned bits_ = 0;
    };

    std::vector<Kind> kinds_{Kind::Invalid};
    SymbolMap<Row> rows_;
    // Symbol -> the basic symbols of the rows that name it (kept lazily, see columnInsert): an
    // edit or a pivot touches those rows only, not the whole tableau.
    SymbolMap<Column> columns_;
    // Columns of symbols no row names any more are only found stale when read: past this many
    // columns every column is made exact, so the gone ones do not pile up.
    std::size_t columnSweepAt_ = 1024;
    // By id (ids start at 1, so none is the free slot's 0); a rebuild takes them in id order.
    SymbolMap<Record> constraints_;
    Objective objective_;
    std::optional<Row> artificial_;
    std::vector<Symbol> infeasible_;
    std::vector<Cell> scratch_;
    std::vector<Symbol> overgrown_;
    std::vector<Variable> moved_;
    std::uint64_t stamp_ = 0;
    ConstraintId nextId_ = 1;
    // Set when a refused constraint left the tableau in a state only a rebuild restores.
    bool rebuildNeeded_ = false;
};

}  // namespace platform
