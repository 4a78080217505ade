/*
 * Keeps linear constraints over layout variables in a simplex tableau and re-solves from the
 * current basis as constraints come, go or change their constant. A row states one basic symbol as
 * a constant plus multiples of nonbasic symbols, which count as 0, so a variable's value is its
 * row's constant. Adding turns a definition into a row, makes one symbol basic and pivots until no
 * objective weight is negative; a changed constant shifts rows in place and repairs them with dual
 * pivots. Rows, columns and objective must change together, so a pivot runs takeRow, substitute
 * and putRow in that order.
 */
#include "Platform/ui/layout/LayoutSolver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/runtime/Fatal.hpp"

namespace platform {

namespace {

// Sums that should cancel rarely reach exactly 0 (0.1 + 0.2 - 0.3 leaves about 5.6e-17); below
// this they count as 0 and their cells are dropped.
constexpr double solverEpsilon = 1.0e-8;
bool solverNearZero(double value) { return std::fabs(value) < solverEpsilon; }

}  // namespace

// Weight -----------------------------------------------------------------------------------------

void LayoutSolver::Weight::add(const Weight& other, double scale) {
    // Parts stay sorted from the highest level down without near-zero coefficients, so the front
    // decides the sign and an empty weight means zero.
    for (auto [level, coefficient] : other.parts) {
        auto at = std::lower_bound(parts.begin(), parts.end(), level,
                                   [](const std::pair<int, double>& part, int l) { return part.first > l; });
        if (at != parts.end() && at->first == level) {
            at->second += coefficient * scale;
            if (solverNearZero(at->second)) parts.erase(at);
        } else if (!solverNearZero(coefficient * scale)) {
            parts.insert(at, {level, coefficient * scale});
        }
    }
}

// Levels compare lexicographically: {750: 1, 250: -1000} is not negative, since no amount at a
// lower level outweighs a higher one.
bool LayoutSolver::Weight::isNegative() const {
    for (auto [level, coefficient] : parts)
        if (!solverNearZero(coefficient)) return coefficient < 0;
    return false;
}

// Tells whether this / a is below other / b by the sign of the difference. Neither divisor may be
// 0; dualOptimize passes positive ones.
bool LayoutSolver::Weight::ratioLess(double a, const Weight& other, double b) const {
    Weight difference;
    difference.add(*this, 1 / a);
    difference.add(other, -1 / b);
    return difference.isNegative();
}

// Row --------------------------------------------------------------------------------------------

namespace {

auto cellAt(std::vector<std::pair<std::uint32_t, double>>& cells, std::uint32_t symbol) {
    return std::lower_bound(cells.begin(), cells.end(), symbol,
                            [](const std::pair<std::uint32_t, double>& cell, std::uint32_t s) { return cell.first < s; });
}

}  // namespace

double LayoutSolver::Row::coefficientFor(Symbol symbol) const {
    auto at = std::lower_bound(cells.begin(), cells.end(), symbol,
                               [](const Cell& cell, Symbol s) { return cell.first < s; });
    return at != cells.end() && at->first == symbol ? at->second : 0;
}

// Keeps cells sorted by symbol and free of near-zero entries; the merge in addScaled relies on
// that order.
void LayoutSolver::Row::insert(Symbol symbol, double coefficient) {
    auto at = cellAt(cells, symbol);
    if (at != cells.end() && at->first == symbol) {
        at->second += coefficient;
        if (solverNearZero(at->second)) cells.erase(at);
    } else if (!solverNearZero(coefficient)) {
        cells.insert(at, {symbol, coefficient});
    }
}

void LayoutSolver::Row::reverseSign() {
    constant = -constant;
    for (auto& cell : cells) cell.second = -cell.second;
}

// Reads the row as an expression equal to 0 and solves it for a symbol it must contain: -100 + w +
// d = 0 becomes w = 100 - d.
void LayoutSolver::Row::solveFor(Symbol symbol) {
    auto at = cellAt(cells, symbol);
    double scale = -1 / at->second;
    cells.erase(at);
    constant *= scale;
    for (auto& cell : cells) cell.second *= scale;
}

// Here the row is the value of lhs, so -lhs is added first: s = 10 - 2e becomes e = 5 - 0.5s.
void LayoutSolver::Row::solveFor(Symbol lhs, Symbol rhs) {
    insert(lhs, -1);
    solveFor(rhs);
}

// The tableau ------------------------------------------------------------------------------------

// One pass over both sorted rows: a dense row of a long chain of views costs its length once,
// not once per cell of the source.
void LayoutSolver::addScaled(Row& target, Symbol basic, const Row& source, double coefficient, Symbol drop) {
    target.constant += source.constant * coefficient;
    // A basic of 0 marks a target outside the tableau, such as a row under construction or the
    // artificial objective: no move is noted and no column entry made.
    if (basic && source.constant * coefficient != 0) noteMoved(basic);
    auto& out = scratch_;
    out.clear();
    out.reserve(target.cells.size() + source.cells.size());
    auto a = target.cells.begin(), aEnd = target.cells.end();
    auto b = source.cells.begin(), bEnd = source.cells.end();
    while (a != aEnd || b != bEnd) {
        // The dropped symbol is the one source replaces. With x = 10 + 2s and s = 5 + t, the
        // coefficient 2 gives x = 20 + 2t.
        if (a != aEnd && a->first == drop) {
            ++a;
        } else if (b == bEnd || (a != aEnd && a->first < b->first)) {
            out.push_back(*a++);
        } else if (a == aEnd || b->first < a->first) {
            double value = b->second * coefficient;
            if (!solverNearZero(value)) {
                out.push_back({b->first, value});
                if (basic) columnInsert(b->first, basic);
            }
            ++b;
        } else {
            double value = a->second + b->second * coefficient;
            // A symbol that cancels out leaves a stale column entry, dropped when the column is read.
            if (!solverNearZero(value)) out.push_back({a->first, value});
            ++a, ++b;
        }
    }
    std::swap(target.cells, out);
}

// Columns are kept lazily: a row that comes to name a symbol adds itself to the symbol's column,
// and entries of rows that no longer name it (or are gone) stay until the column is read or has
// doubled since it was last made exact. A pivot's rows of thousands of cells thus cost no
// searches in long lists. Column order is the order rows came to name the symbol; every choice
// made while walking one breaks ties by symbol, so the order decides nothing.
void LayoutSolver::columnInsert(Symbol symbol, Symbol basic) {
    auto& column = columns_[symbol];
    if (column.basics.empty()) column.basics.reserve(4);
    column.basics.push_back(basic);
    // Not made exact here: the row being written may not name the symbol yet.
    if (column.basics.size() == 2 * column.exact + 16) overgrown_.push_back(symbol);
}

// Called once the rows being written are complete, because rowsWith discards entries whose row
// does not name the symbol.
void LayoutSolver::compactOvergrown() {
    for (Symbol symbol : overgrown_) (void)rowsWith(symbol);
    overgrown_.clear();
}

// Gathers the rows that name the symbol and trims its column to exactly those. The row pointers
// lead into rows_, so callers finish with them before adding or taking a row.
std::vector<LayoutSolver::Use> LayoutSolver::rowsWith(Symbol symbol) {
    std::vector<Use> uses;
    auto found = columns_.find(symbol);
    if (found == columns_.end()) return uses;
    auto& basics = found->second.basics;
    uses.reserve(basics.size());
    ++stamp_;
    for (Symbol basic : basics) {
        auto row = rows_.find(basic);
        // A row is listed twice when the symbol cancelled out and came back between reads. The
        // stamp counts it once; otherwise substitute would apply the same change twice.
        if (row == rows_.end() || row->second.seen == stamp_) continue;
        double coefficient = row->second.coefficientFor(symbol);
        if (coefficient == 0) continue;
        row->second.seen = stamp_;
        uses.push_back({basic, &row->second, coefficient});
    }
    basics.resize(uses.size());
    for (std::size_t i = 0; i < uses.size(); ++i) basics[i] = uses[i].basic;
    found->second.exact = uses.size();
    if (uses.empty()) columns_.erase(found);
    return uses;
}

void LayoutSolver::putRow(Symbol basic, Row row) {
    noteMoved(basic);
    for (auto& cell : row.cells) columnInsert(cell.first, basic);
    rows_[basic] = std::move(row);
    // Only after the row is stored: earlier, rowsWith would not find it and would discard the
    // entries just made.
    compactOvergrown();
    if (columns_.size() > columnSweepAt_) sweepColumns();
}

// As rowsWith makes each column exact, without gathering the uses nobody reads here.
void LayoutSolver::sweepColumns() {
    for (Symbol symbol : columns_.keys()) {
        auto* found = columns_.find(symbol);
        auto& basics = found->second.basics;
        ++stamp_;
        std::size_t kept = 0;
        for (Symbol basic : basics) {
            auto* row = rows_.find(basic);
            if (row == rows_.end() || row->second.seen == stamp_ || row->second.coefficientFor(symbol) == 0) continue;
            row->second.seen = stamp_;
            basics[kept++] = basic;
        }
        basics.resize(kept);
        found->second.exact = kept;
        if (kept == 0) columns_.erase(found);
    }
    // The next sweep waits until the columns have doubled, which spreads its cost: with 3000 left
    // it comes past 6000.
    columnSweepAt_ = std::max<std::size_t>(1024, 2 * columns_.size());
}

// The symbol must be basic. It counts as moved because value reads 0 for a variable without a row.
LayoutSolver::Row LayoutSolver::takeRow(Symbol basic) {
    auto* at = rows_.find(basic);
    noteMoved(basic);
    Row row = std::move(at->second);
    rows_.erase(at);
    return row;
}

// Keeps the negative set in step with the cells: it holds the symbols whose growth would lower the
// objective, from which optimize picks. Dummies stay out, as they must remain 0.
void LayoutSolver::objectiveAdd(Symbol symbol, const Weight& weight, double scale) {
    auto& cell = objective_.cells[symbol];
    cell.add(weight, scale);
    if (cell.parts.empty()) {
        objective_.cells.erase(symbol);
        objective_.negative.erase(symbol);
    } else if (kind(symbol) != Kind::Dummy && cell.isNegative()) {
        objective_.negative.insert(symbol);
    } else {
        objective_.negative.erase(symbol);
    }
}

void LayoutSolver::objectiveAddRow(const Row& row, const Weight& weight) {
    for (auto [symbol, coefficient] : row.cells) objectiveAdd(symbol, weight, coefficient);
}

// Replaces a symbol that turns basic by its row, so that the objective is stated in nonbasic
// symbols. The row's constant is dropped, since only the weights steer pivots.
void LayoutSolver::objectiveSubstitute(Symbol symbol, const Row& row) {
    auto at = objective_.cells.find(symbol);
    if (at == objective_.cells.end()) return;
    Weight weight = std::move(at->second);
    objective_.cells.erase(at);
    objective_.negative.erase(symbol);
    objectiveAddRow(row, weight);
}

// The solver -------------------------------------------------------------------------------------

LayoutSolver::Symbol LayoutSolver::newSymbol(Kind kind) {
    kinds_.push_back(kind);
    return static_cast<Symbol>(kinds_.size() - 1);
}

LayoutSolver::Variable LayoutSolver::newVariable() { return newSymbol(Kind::External); }

double LayoutSolver::value(Variable variable) const {
    auto row = rows_.find(variable);
    return row == rows_.end() ? 0 : row->second.constant;
}

// States the constraint as an expression equal to 0, with basic variables replaced by their rows.
// x <= 100 enters as x - 100 + slack = 0; an optional one also gets an error to absorb a
// violation.
LayoutSolver::Row LayoutSolver::createRow(Record& record) {
    const auto& definition = record.definition;
    Row row;
    row.constant = definition.constant;
    row.cells.reserve(definition.terms.size() + 2);  // the terms, a marker and an error
    for (auto term : definition.terms) {
        if (solverNearZero(term.coefficient)) continue;
        auto basic = rows_.find(term.variable);
        if (basic != rows_.end())
            addScaled(row, 0, basic->second, term.coefficient, 0);
        else
            row.insert(term.variable, term.coefficient);
    }
    Weight weight{{{definition.priority, 1.0}}};
    bool required = definition.priority >= Required;
    if (definition.relation == Relation::Equal) {
        // A required equality has nothing to give. Its dummy only tracks where the constraint went
        // in the tableau, for remove and setConstant.
        if (required) {
            record.marker = newSymbol(Kind::Dummy);
            record.markerCoefficient = 1;
            row.insert(record.marker, 1);
        } else {
            // The two errors take up the deviation on either side, both weighted: if an optional x
            // = 100 ends at 130, marker is 30 and other is 0.
            record.marker = newSymbol(Kind::Error);
            record.other = newSymbol(Kind::Error);
            record.markerCoefficient = -1;
            row.insert(record.marker, -1);
            row.insert(record.other, 1);
            objectiveAdd(record.marker, weight, 1);
            objectiveAdd(record.other, weight, 1);
        }
    } else {
        double coefficient = definition.relation == Relation::LessOrEqual ? 1 : -1;
        record.marker = newSymbol(Kind::Slack);
        record.markerCoefficient = coefficient;
        row.insert(record.marker, coefficient);
        if (!required) {
            // The error opposes the slack and alone has a weight: an optional x <= 100 with x held
            // at 130 gives a slack of 0 and an error of 30.
            record.other = newSymbol(Kind::Error);
            row.insert(record.other, -coefficient);
            objectiveAdd(record.other, weight, 1);
        }
    }
    // chooseSubject and the artificial row need a constant of at least 0. markerCoefficient keeps
    // its sign from before the flip, the one setConstant reckons with.
    if (row.constant < 0) row.reverseSign();
    return row;
}

// An external symbol if there is one, the one named by the fewest rows (a new variable is named by
// none, so making it basic touches nothing); else the marker or error when it can be basic.
LayoutSolver::Symbol LayoutSolver::chooseSubject(const Row& row, const Record& record) const {
    Symbol best = 0;
    std::size_t fewest = 0;
    for (auto [symbol, coefficient] : row.cells) {
        if (kind(symbol) != Kind::External) continue;
        // The list may hold stale or repeated entries, so this is an upper estimate; a poor one
        // costs time, not correctness.
        auto column = columns_.find(symbol);
        std::size_t uses = column == columns_.end() ? 0 : column->second.basics.size();
        if (best == 0 || uses < fewest) best = symbol, fewest = uses;
    }
    if (best != 0) return best;
    for (Symbol candidate : {record.marker, record.other}) {
        if (candidate == 0) continue;
        auto k = kind(candidate);
        // A negative coefficient gives a valid start value: 20 - slack = 0 makes slack 20, while
        // 20 + slack = 0 would need -20.
        if ((k == Kind::Slack || k == Kind::Error) && row.coefficientFor(candidate) < 0) return candidate;
    }
    return 0;
}

LayoutSolver::Record& LayoutSolver::constraintAt(ConstraintId id) {
    auto* found = constraints_.find(id);
    if (!found) detail::fatal("layout solver: no constraint " + std::to_string(id));
    return found->second;
}

const LayoutSolver::Definition& LayoutSolver::definition(ConstraintId id) const {
    const auto* found = constraints_.find(id);
    if (!found) detail::fatal("layout solver: no constraint " + std::to_string(id));
    return found->second.definition;
}

// The record is stored first because tryAdd looks it up by id, and erased before a rebuild so that
// the refused constraint is not added again.
std::optional<LayoutSolver::ConstraintId> LayoutSolver::add(const Definition& definition) {
    ConstraintId id = nextId_++;
    constraints_[id] = Record{definition};
    if (tryAdd(id)) return id;
    constraints_.erase(id);
    if (rebuildNeeded_) rebuild();
    return std::nullopt;
}

// Tries the constraint on a full copy, so the cost grows with the tableau; the copy is discarded
// in whatever state a refusal leaves it.
bool LayoutSolver::canAdd(const Definition& definition) const {
    LayoutSolver trial = *this;
    ConstraintId id = trial.nextId_++;
    trial.constraints_[id] = Record{definition};
    return trial.tryAdd(id);
}

// False leaves the tableau holding the constraints it held before.
bool LayoutSolver::tryAdd(ConstraintId id) {
    auto& record = constraintAt(id);
    Row row = createRow(record);
    Symbol subject = chooseSubject(row, record);
    // With only dummies left, earlier required equalities already fix the expression. After x =
    // 100, a required x = 120 leaves a constant of 20 and is refused; a second x = 100 leaves 0
    // and is kept as redundant, with its marker basic.
    if (subject == 0 && std::all_of(row.cells.begin(), row.cells.end(),
                                    [this](const auto& cell) { return kind(cell.first) == Kind::Dummy; })) {
        if (!solverNearZero(row.constant)) return false;
        subject = record.marker;
    }
    // Only a required constraint gets here: an optional one has two symbols of its own with
    // opposite signs, one of which can be basic.
    if (subject == 0) {
        if (!addWithArtificialVariable(row)) return false;
    } else {
        row.solveFor(subject);
        substitute(subject, row);
        putRow(subject, std::move(row));
    }
    return optimize();
}

// Makes the row the value of a temporary symbol and pivots that towards 0; the constraint can hold
// only if it gets there. With a required x = 100, a required x <= 80 gives 20 - dummy + slack,
// which no pivot can lower, so it is refused.
bool LayoutSolver::addWithArtificialVariable(const Row& row) {
    Symbol art = newSymbol(Kind::Slack);
    putRow(art, row);
    // The objective is a separate copy because it must follow later substitutions even when the
    // artificial symbol has left the basis.
    artificial_ = row;
    optimizeArtificial();
    bool success = solverNearZero(artificial_->constant);
    artificial_.reset();
    if (rows_.count(art)) {
        Row basic = takeRow(art);
        if (!success) {
            // The artificial row never led a pivot, so no other row took any of the new
            // constraint in: without it the tableau is the old system, only its optimum may have
            // moved to another basis.
            optimize();
            return false;
        }
        if (basic.cells.empty()) return true;
        Symbol entering = 0;
        // Either sign will do: the row's constant is near 0 here, so the entering symbol starts
        // near 0 too.
        for (auto [symbol, coefficient] : basic.cells)
            if (kind(symbol) == Kind::Slack || kind(symbol) == Kind::Error) {
                entering = symbol;
                break;
            }
        if (entering == 0) return false;
        basic.solveFor(art, entering);
        substitute(entering, basic);
        putRow(entering, std::move(basic));
    } else if (!success) {
        // The artificial symbol was pivoted out, so other rows have taken the new constraint in
        // and it cannot simply be lifted out; add then rebuilds.
        rebuildNeeded_ = true;
        return false;
    }
    // Erasing the artificial symbol from the rows fixes it at 0, which turns the relaxed row back
    // into the real constraint.
    for (auto use : rowsWith(art)) {
        auto& cells = use.row->cells;
        if (auto at = cellAt(cells, art); at != cells.end() && at->first == art) cells.erase(at);
    }
    columns_.erase(art);
    objectiveSubstitute(art, Row{});
    return success;
}

// Replaces the symbol by its row in the tableau, the objective and any artificial objective. The
// uses are gathered before the column is erased, since they are read from it.
void LayoutSolver::substitute(Symbol symbol, const Row& row) {
    auto uses = rowsWith(symbol);
    columns_.erase(symbol);
    for (auto use : uses) {
        addScaled(*use.row, use.basic, row, use.coefficient, symbol);
        // dualOptimize works this list off and checks the constant again, since later pivots may
        // have raised the row or removed it.
        if (restricted(use.basic) && use.row->constant < 0) infeasible_.push_back(use.basic);
    }
    compactOvergrown();
    objectiveSubstitute(symbol, row);
    if (artificial_) {
        double coefficient = artificial_->coefficientFor(symbol);
        if (coefficient != 0) addScaled(*artificial_, 0, row, coefficient, symbol);
    }
}

// Finds the restricted row that reaches 0 first as the entering symbol grows. With a = 10 - 2e and
// b = 4 - e the limits are 5 and 4, so b leaves, e becomes 4 and a stays at 2. A result of 0 means
// no row sets a limit.
LayoutSolver::Symbol LayoutSolver::leavingRowFor(Symbol entering) {
    double best = std::numeric_limits<double>::max();
    Symbol found = 0;
    for (auto [basic, row, coefficient] : rowsWith(entering)) {
        if (!restricted(basic)) continue;
        if (coefficient < 0) {
            double ratio = -row->constant / coefficient;
            if (ratio < best || (ratio == best && basic < found)) {
                best = ratio;
                found = basic;
            }
        }
    }
    return found;
}

// The leaving row is taken out first, so that substitute does not rewrite it with itself.
void LayoutSolver::pivot(Symbol leaving, Symbol entering) {
    Row row = takeRow(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    putRow(entering, std::move(row));
}

// Errors carry positive weights and cannot go below 0, so the objective has a floor and finding no
// limit is fatal. A normal return is therefore true.
bool LayoutSolver::optimize() {
    while (!objective_.negative.empty()) {
        Symbol entering = *objective_.negative.begin();
        Symbol leaving = leavingRowFor(entering);
        if (leaving == 0) detail::fatal("layout solver: the objective is unbounded");
        pivot(leaving, entering);
    }
    return true;
}

// Works like optimize with the artificial row as objective. The scan starts over after a pivot,
// because substitute rewrites the cells it walks.
void LayoutSolver::optimizeArtificial() {
    for (;;) {
        Symbol entering = 0;
        for (auto [symbol, coefficient] : artificial_->cells)
            if (kind(symbol) != Kind::Dummy && coefficient < 0 && !solverNearZero(coefficient)) {
                entering = symbol;
                break;
            }
        if (entering == 0) return;
        Symbol leaving = leavingRowFor(entering);
        if (leaving == 0) detail::fatal("layout solver: the artificial objective is unbounded");
        pivot(leaving, entering);
    }
}

// Repairs rows that a shifted constant made negative, starting from weights that are already
// optimal. A symbol with a positive coefficient enters and lifts the row to 0; if there is none,
// the constraints cannot hold together and the result is false.
bool LayoutSolver::dualOptimize() {
    static const Weight none;
    while (!infeasible_.empty()) {
        Symbol leaving = infeasible_.back();
        infeasible_.pop_back();
        auto at = rows_.find(leaving);
        if (at == rows_.end() || solverNearZero(at->second.constant) || at->second.constant >= 0) continue;
        Symbol entering = 0;
        const Weight* best = nullptr;
        double bestCoefficient = 1;
        for (auto [symbol, coefficient] : at->second.cells) {
            if (coefficient <= 0 || kind(symbol) == Kind::Dummy) continue;
            auto cell = objective_.cells.find(symbol);
            const Weight& weight = cell == objective_.cells.end() ? none : cell->second;
            // The smallest weight per unit keeps the other weights from turning negative: weights
            // 6 and 4 at one level with coefficients 2 and 1 give 3 and 4, so the first enters.
            if (!best || weight.ratioLess(coefficient, *best, bestCoefficient)) {
                best = &weight;
                bestCoefficient = coefficient;
                entering = symbol;
            }
        }
        if (entering == 0) {
            infeasible_.clear();
            return false;
        }
        pivot(leaving, entering);
    }
    return true;
}

// Picks the row to swap against the marker so that its constraint can be taken out. Negative
// coefficients come first, by the usual ratio test. Failing those, s = 6 + 2m and t = 5 + m give 3
// and 5, so s leaves and t stays at 2. A variable's row is the last resort, since the variable
// then falls to 0.
LayoutSolver::Symbol LayoutSolver::markerLeavingRow(Symbol marker) {
    double r1 = std::numeric_limits<double>::max();
    double r2 = r1;
    Symbol first = 0, second = 0, third = 0;
    for (auto [basic, row, coefficient] : rowsWith(marker)) {
        if (kind(basic) == Kind::External) {
            if (third == 0 || basic > third) third = basic;
        } else if (coefficient < 0) {
            double ratio = -row->constant / coefficient;
            if (ratio < r1 || (ratio == r1 && basic < first)) {
                r1 = ratio;
                first = basic;
            }
        } else {
            double ratio = row->constant / coefficient;
            if (ratio < r2 || (ratio == r2 && basic < second)) {
                r2 = ratio;
                second = basic;
            }
        }
    }
    if (first) return first;
    if (second) return second;
    return third;
}

// Withdraws an error's weight from the objective. For a basic error that weight was spread over
// its row's cells, so it is taken back through the same row, before any pivot changes it.
void LayoutSolver::removeMarkerEffects(Symbol marker, int priority) {
    Weight weight{{{priority, -1.0}}};
    auto at = rows_.find(marker);
    if (at != rows_.end())
        objectiveAddRow(at->second, weight);
    else
        objectiveAdd(marker, weight, 1);
}

// An unknown id is ignored, whereas setConstant and definition treat it as fatal. Weights are
// withdrawn first; then the marker is made basic, so that its row carries the constraint and can
// be taken out.
void LayoutSolver::remove(ConstraintId id) {
    auto* found = constraints_.find(id);
    if (found == constraints_.end()) return;
    Record record = std::move(found->second);
    constraints_.erase(found);
    for (Symbol symbol : {record.marker, record.other})
        if (symbol != 0 && kind(symbol) == Kind::Error) removeMarkerEffects(symbol, record.definition.priority);
    if (rows_.count(record.marker)) {
        (void)takeRow(record.marker);
    } else if (Symbol leaving = markerLeavingRow(record.marker)) {
        pivot(leaving, record.marker);
        (void)takeRow(record.marker);
    }
    // With a constraint gone, the errors of others may be able to shrink.
    optimize();
}

bool LayoutSolver::setConstant(ConstraintId id, double constant) {
    auto& record = constraintAt(id);
    double change = constant - record.definition.constant;
    if (change == 0) return true;
    // The constraint's row reads expression + constant + k * marker = 0, so a new constant is the
    // old system with the marker shifted by change / k.
    auto shift = [this, &record](double amount) {
        // From x = 100 to x = 120 the constant goes from -100 to -120 with k = 1: delta is -20,
        // and x = 100 - marker becomes x = 120 - marker.
        double delta = amount / record.markerCoefficient;
        auto at = rows_.find(record.marker);
        // Other rows do not name a basic marker, so only its own constant moves. A dummy must stay
        // 0: of two required x = 100, the redundant one cannot change while the other holds.
        if (at != rows_.end()) {
            at->second.constant -= delta;
            if (restricted(record.marker) && at->second.constant < 0) infeasible_.push_back(record.marker);
            return kind(record.marker) != Kind::Dummy || solverNearZero(at->second.constant);
        }
        for (auto [basic, row, coefficient] : rowsWith(record.marker)) {
            row->constant += coefficient * delta;
            noteMoved(basic);
            if (restricted(basic) && row->constant < 0) infeasible_.push_back(basic);
        }
        return true;
    };
    if (shift(change) && dualOptimize()) {
        record.definition.constant = constant;
        return true;
    }
    // The definition still has the old constant. Leftovers of the failed attempt are dropped, the
    // opposite shift restores the old system, and dual pivots find its optimum from whatever basis
    // the attempt left.
    infeasible_.clear();
    shift(-change);
    dualOptimize();
    return false;
}

// Adds the remaining constraints again by rising id, the order in which add numbered them.
// Variables keep their symbols because kinds_ is not cleared; markers and errors are made anew.
void LayoutSolver::rebuild() {
    rebuildNeeded_ = false;
    // Values may come out differently, so the basics are noted as moved while their rows still
    // exist to list them.
    for (Symbol basic : rows_.keys()) noteMoved(basic);
    rows_.clear();
    columns_.clear();
    columnSweepAt_ = 1024;
    objective_ = {};
    artificial_.reset();
    infeasible_.clear();
    auto ids = constraints_.keys();
    std::sort(ids.begin(), ids.end());
    for (ConstraintId id : ids) {
        auto& record = constraintAt(id);
        record.marker = record.other = 0;
        if (!tryAdd(id)) detail::fatal("layout solver: a constraint that held before no longer holds");
    }
}

}  // namespace platform
