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
#include <unordered_map>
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
    const Definition& definition(ConstraintId id) const { return constraints_.at(id).definition; }
    std::size_t constraintCount() const { return constraints_.size(); }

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

    std::vector<Kind> kinds_{Kind::Invalid};
    std::unordered_map<Symbol, Row> rows_;
    // Symbol -> the basic symbols of the rows that name it (kept lazily, see columnInsert): an
    // edit or a pivot touches those rows only, not the whole tableau.
    std::unordered_map<Symbol, Column> columns_;
    std::map<ConstraintId, Record> constraints_;
    Objective objective_;
    std::optional<Row> artificial_;
    std::vector<Symbol> infeasible_;
    std::vector<Cell> scratch_;
    std::vector<Symbol> overgrown_;
    std::uint64_t stamp_ = 0;
    ConstraintId nextId_ = 1;
    // Set when a refused constraint left the tableau in a state only a rebuild restores.
    bool rebuildNeeded_ = false;
};

}  // namespace platform
