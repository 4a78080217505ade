/*
 * Solves prioritised linear constraints incrementally with the simplex method. Each row expresses
 * one basic symbol as a constant plus multiples of non-basic symbols, which count as zero, so a
 * solution is read straight from the row constants. Adding a constraint turns it into a row, finds
 * a symbol to solve it for and then lowers the objective, the weighted sum of the errors of the
 * non-required constraints. Changing a constant instead shifts the existing rows and repairs those
 * that went negative. rows_, columns_ and objective_ describe one system and have to change
 * together.
 */
#include "Platform/ui/LayoutSolver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/runtime/Fatal.hpp"

namespace platform {

namespace {

// Magnitudes below this count as zero, so rounding left by repeated pivots neither keeps dead
// cells in a row nor makes a met constraint look like a conflict.
constexpr double solverEpsilon = 1.0e-8;
bool solverNearZero(double value) { return std::fabs(value) < solverEpsilon; }

}  // namespace

// Weight -----------------------------------------------------------------------------------------

void LayoutSolver::Weight::add(const Weight& other, double scale) {
    for (auto [level, coefficient] : other.parts) {
        // Parts stay sorted from the highest level down, which isNegative relies on. A part that
        // cancels is erased: adding 2 with scale -0.5 to a 1 at the same level leaves 0.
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

// The highest level with a non-zero coefficient decides alone: +1 at level 750 with -5 at level
// 250 is not negative, so no gain at a low priority can pay for a loss at a higher one.
bool LayoutSolver::Weight::isNegative() const {
    for (auto [level, coefficient] : parts)
        if (!solverNearZero(coefficient)) return coefficient < 0;
    return false;
}

// Tests this / a < other / b level by level. With 6 / 3 against 3 / 1 at one level the difference
// is 2 - 3 = -1, so the answer is true. Both divisors must be non-zero.
bool LayoutSolver::Weight::ratioLess(double a, const Weight& other, double b) const {
    Weight difference;
    difference.add(*this, 1 / a);
    difference.add(other, -1 / b);
    return difference.isNegative();
}

// Row --------------------------------------------------------------------------------------------

double LayoutSolver::Row::coefficientFor(Symbol symbol) const {
    auto at = std::lower_bound(cells.begin(), cells.end(), symbol,
                               [](const std::pair<Symbol, double>& cell, Symbol s) { return cell.first < s; });
    return at != cells.end() && at->first == symbol ? at->second : 0;
}

// Keeps cells sorted by symbol for the binary searches and drops a coefficient that cancels, so a
// stored cell means the row really depends on that symbol.
void LayoutSolver::Row::insert(Symbol symbol, double coefficient) {
    auto at = std::lower_bound(cells.begin(), cells.end(), symbol,
                               [](const std::pair<Symbol, double>& cell, Symbol s) { return cell.first < s; });
    if (at != cells.end() && at->first == symbol) {
        at->second += coefficient;
        if (solverNearZero(at->second)) cells.erase(at);
    } else if (!solverNearZero(coefficient)) {
        cells.insert(at, {symbol, coefficient});
    }
}

void LayoutSolver::Row::insertRow(const Row& row, double coefficient) {
    constant += row.constant * coefficient;
    for (auto [symbol, c] : row.cells) insert(symbol, c * coefficient);
}

void LayoutSolver::Row::remove(Symbol symbol) {
    auto at = std::lower_bound(cells.begin(), cells.end(), symbol,
                               [](const std::pair<Symbol, double>& cell, Symbol s) { return cell.first < s; });
    if (at != cells.end() && at->first == symbol) cells.erase(at);
}

void LayoutSolver::Row::reverseSign() {
    constant = -constant;
    for (auto& cell : cells) cell.second = -cell.second;
}

// Reads the row as 0 = constant + cells and isolates the symbol, whose coefficient must not be
// zero. From 10 - 2x + s the scale is 0.5, giving x = 5 + 0.5s.
void LayoutSolver::Row::solveFor(Symbol symbol) {
    double scale = -1 / coefficientFor(symbol);
    remove(symbol);
    constant *= scale;
    for (auto& cell : cells) cell.second *= scale;
}

void LayoutSolver::Row::solveFor(Symbol lhs, Symbol rhs) {
    // The row so far means lhs = constant + cells; moving lhs across with -1 gives the zero form
    // that the other overload expects.
    insert(lhs, -1);
    solveFor(rhs);
}

bool LayoutSolver::Row::substitute(Symbol symbol, const Row& row) {
    double coefficient = coefficientFor(symbol);
    if (coefficient == 0) return false;
    remove(symbol);
    insertRow(row, coefficient);
    return true;
}

void LayoutSolver::Objective::insert(Symbol symbol, const Weight& weight) {
    auto& cell = cells[symbol];
    cell.add(weight, 1);
    if (cell.parts.empty()) cells.erase(symbol);
}

// Only the cells matter here. The row's constant would change the total cost but not which symbol
// is worth moving, so it is not kept.
void LayoutSolver::Objective::insertRow(const Row& row, const Weight& weight) {
    for (auto [symbol, coefficient] : row.cells) {
        auto& cell = cells[symbol];
        cell.add(weight, coefficient);
        if (cell.parts.empty()) cells.erase(symbol);
    }
}

void LayoutSolver::Objective::substitute(Symbol symbol, const Row& row) {
    auto at = cells.find(symbol);
    if (at == cells.end()) return;
    // The weight is moved out and the cell erased before the row is spread in, since insertRow
    // adds to the same map.
    Weight weight = std::move(at->second);
    cells.erase(at);
    insertRow(row, weight);
}

// The solver -------------------------------------------------------------------------------------

LayoutSolver::Symbol LayoutSolver::newSymbol(Kind kind) {
    // A symbol is its index in kinds_, so entries are never removed and the variables handed out
    // stay valid through a rebuild.
    kinds_.push_back(kind);
    return static_cast<Symbol>(kinds_.size() - 1);
}

LayoutSolver::Variable LayoutSolver::newVariable() { return newSymbol(Kind::External); }

void LayoutSolver::putRow(Symbol basic, Row row) {
    // columns_ lists, for each non-basic symbol, the basic symbols whose rows contain it. A row
    // stored without this step would be missed by substitute and go stale.
    for (auto& cell : row.cells) columns_[cell.first].insert(basic);
    rows_[basic] = std::move(row);
}

// Takes out a row that must exist, along with its column entries; callers check first or pass a
// symbol just found in rows_.
LayoutSolver::Row LayoutSolver::takeRow(Symbol basic) {
    auto at = rows_.find(basic);
    Row row = std::move(at->second);
    rows_.erase(at);
    for (auto& cell : row.cells) {
        auto column = columns_.find(cell.first);
        if (column == columns_.end()) continue;
        column->second.erase(basic);
        if (column->second.empty()) columns_.erase(column);
    }
    return row;
}

// Returns a copy because callers change columns_ while they walk the result.
std::vector<LayoutSolver::Symbol> LayoutSolver::rowsWith(Symbol symbol) const {
    auto column = columns_.find(symbol);
    if (column == columns_.end()) return {};
    return {column->second.begin(), column->second.end()};
}

// A variable without a row is non-basic, or not constrained at all, and reads as 0.
double LayoutSolver::value(Variable variable) const {
    auto row = rows_.find(variable);
    return row == rows_.end() ? 0 : row->second.constant;
}

LayoutSolver::Row LayoutSolver::createRow(Record& record) {
    const auto& definition = record.definition;
    Row row;
    row.constant = definition.constant;
    for (auto term : definition.terms) {
        if (solverNearZero(term.coefficient)) continue;
        // A basic variable is replaced by its own row, so the new row mentions non-basic symbols
        // only.
        auto basic = rows_.find(term.variable);
        if (basic != rows_.end())
            row.insertRow(basic->second, term.coefficient);
        else
            row.insert(term.variable, term.coefficient);
    }
    Weight weight{{{definition.priority, 1.0}}};
    bool required = definition.priority >= Required;
    if (definition.relation == Relation::Equal) {
        if (required) {
            record.marker = newSymbol(Kind::Dummy);
            record.markerCoefficient = 1;
            row.insert(record.marker, 1);
        } else {
            // A soft equality gets one error for each direction, both with a cost. For x - 10 = 0
            // at x = 12 the marker is 2; at x = 7 the other error is 3.
            record.marker = newSymbol(Kind::Error);
            record.other = newSymbol(Kind::Error);
            record.markerCoefficient = -1;
            row.insert(record.marker, -1);
            row.insert(record.other, 1);
            objective_.insert(record.marker, weight);
            objective_.insert(record.other, weight);
        }
    } else {
        // The slack takes up the room left in the inequality: for x - 10 <= 0 at x = 7 it is 3.
        double coefficient = definition.relation == Relation::LessOrEqual ? 1 : -1;
        record.marker = newSymbol(Kind::Slack);
        record.markerCoefficient = coefficient;
        row.insert(record.marker, coefficient);
        if (!required) {
            // The error has the opposite sign to the slack and absorbs a violation: a soft x <= 10
            // at x = 12 gives an error of 2, charged at the constraint's priority.
            record.other = newSymbol(Kind::Error);
            row.insert(record.other, -coefficient);
            objective_.insert(record.other, weight);
        }
    }
    // The constant has to be non-negative, both for the sign test in chooseSubject and for the
    // start value of an artificial variable.
    if (row.constant < 0) row.reverseSign();
    return row;
}

// An external variable is preferred because it may take any value. Otherwise a new slack or error
// will do if its coefficient is negative, since solving for it then gives a value of at least 0.
// Returns 0 when neither exists.
LayoutSolver::Symbol LayoutSolver::chooseSubject(const Row& row, const Record& record) const {
    for (auto [symbol, coefficient] : row.cells)
        if (kind(symbol) == Kind::External) return symbol;
    for (Symbol candidate : {record.marker, record.other}) {
        if (candidate == 0) continue;
        auto k = kind(candidate);
        if ((k == Kind::Slack || k == Kind::Error) && row.coefficientFor(candidate) < 0) return candidate;
    }
    return 0;
}

std::optional<LayoutSolver::ConstraintId> LayoutSolver::add(const Definition& definition) {
    ConstraintId id = nextId_++;
    constraints_[id] = Record{definition};
    if (tryAdd(id)) return id;
    // A failed attempt may already have pivoted the rows, so the system is built again from the
    // constraints that remain. The id is used up either way.
    constraints_.erase(id);
    rebuild();
    return std::nullopt;
}

bool LayoutSolver::canAdd(const Definition& definition) const {
    // The trial runs on a full copy, which leaves this solver untouched but costs a copy of all
    // its rows.
    LayoutSolver trial = *this;
    ConstraintId id = trial.nextId_++;
    trial.constraints_[id] = Record{definition};
    return trial.tryAdd(id);
}

bool LayoutSolver::tryAdd(ConstraintId id) {
    auto& record = constraints_.at(id);
    Row row = createRow(record);
    Symbol subject = chooseSubject(row, record);
    // With nothing but dummies left, the required equalities already fix the expression. After x =
    // 10, a required x = 12 leaves a constant of 2 and is refused, while a second x = 10 leaves 0
    // and is kept as redundant.
    if (subject == 0 && std::all_of(row.cells.begin(), row.cells.end(),
                                    [this](const auto& cell) { return kind(cell.first) == Kind::Dummy; })) {
        if (!solverNearZero(row.constant)) return false;
        subject = record.marker;
    }
    if (subject == 0) {
        if (!addWithArtificialVariable(row)) return false;
    } else {
        row.solveFor(subject);
        substitute(subject, row);
        putRow(subject, std::move(row));
    }
    return optimize();
}

// Used when no subject is at hand: a temporary symbol stands for the row's value and is minimised.
// The constraint can be met only if that value reaches zero.
bool LayoutSolver::addWithArtificialVariable(const Row& row) {
    Symbol art = newSymbol(Kind::Slack);
    putRow(art, row);
    // This copy serves as the objective; substitute keeps it in step with the rows while
    // optimizeArtificial pivots.
    artificial_ = row;
    optimizeArtificial();
    bool success = solverNearZero(artificial_->constant);
    artificial_.reset();
    // The temporary symbol may still be basic, so it is pivoted out in favour of a slack or error
    // before it is deleted.
    if (rows_.count(art)) {
        Row basic = takeRow(art);
        if (basic.cells.empty()) return success;
        Symbol entering = 0;
        for (auto [symbol, coefficient] : basic.cells)
            if (kind(symbol) == Kind::Slack || kind(symbol) == Kind::Error) {
                entering = symbol;
                break;
            }
        if (entering == 0) return false;
        basic.solveFor(art, entering);
        substitute(entering, basic);
        putRow(entering, std::move(basic));
    }
    // From here on it has to stay zero, so its cells are dropped from the rows, the columns and
    // the objective.
    for (Symbol basic : rowsWith(art)) rows_[basic].remove(art);
    columns_.erase(art);
    objective_.cells.erase(art);
    return success;
}

void LayoutSolver::substitute(Symbol symbol, const Row& row) {
    for (Symbol basic : rowsWith(symbol)) {
        Row& r = rows_[basic];
        if (!r.substitute(symbol, row)) continue;
        // Spreading the row in can add cells or cancel them, so the column entry of each symbol
        // involved is set again from the result.
        for (auto& cell : row.cells) {
            if (r.coefficientFor(cell.first) != 0)
                columns_[cell.first].insert(basic);
            else if (auto column = columns_.find(cell.first); column != columns_.end())
                column->second.erase(basic);
        }
        // A restricted symbol may not be negative; such rows are queued for dualOptimize to
        // repair.
        if (restricted(basic) && r.constant < 0) infeasible_.push_back(basic);
    }
    columns_.erase(symbol);
    objective_.substitute(symbol, row);
    if (artificial_) artificial_->substitute(symbol, row);
}

// Finds the row that limits how far the entering symbol can grow. Only restricted rows with a
// negative coefficient shrink: for 10 - 2e and 6 - 3e the limits are 5 and 2, so the second
// leaves. Returns the end when nothing limits it.
std::map<LayoutSolver::Symbol, LayoutSolver::Row>::iterator LayoutSolver::leavingRowFor(Symbol entering,
                                                                                      const Row* objectiveRow) {
    double best = std::numeric_limits<double>::max();
    auto found = rows_.end();
    for (Symbol basic : rowsWith(entering)) {
        auto it = rows_.find(basic);
        if (!restricted(it->first)) continue;
        if (objectiveRow && &it->second == objectiveRow) continue;
        double coefficient = it->second.coefficientFor(entering);
        if (coefficient < 0) {
            double ratio = -it->second.constant / coefficient;
            if (ratio < best) {
                best = ratio;
                found = it;
            }
        }
    }
    return found;
}

void LayoutSolver::pivot(Symbol leaving, Symbol entering) {
    // The row is taken out first so that substitute does not meet it among the rows it rewrites.
    Row row = takeRow(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    putRow(entering, std::move(row));
}

bool LayoutSolver::optimize() {
    for (;;) {
        Symbol entering = 0;
        // A negative weight means that raising this symbol from zero lowers the cost. Dummies may
        // not enter, because a required equality holds only while its marker is zero.
        for (auto& [symbol, weight] : objective_.cells)
            if (kind(symbol) != Kind::Dummy && weight.isNegative()) {
                entering = symbol;
                break;
            }
        if (entering == 0) return true;
        auto leaving = leavingRowFor(entering, nullptr);
        if (leaving == rows_.end()) detail::fatal("layout solver: the objective is unbounded");
        pivot(leaving->first, entering);
    }
}

void LayoutSolver::optimizeArtificial() {
    for (;;) {
        Symbol entering = 0;
        for (auto [symbol, coefficient] : artificial_->cells)
            if (kind(symbol) != Kind::Dummy && coefficient < 0 && !solverNearZero(coefficient)) {
                entering = symbol;
                break;
            }
        if (entering == 0) return;
        auto leaving = leavingRowFor(entering, nullptr);
        if (leaving == rows_.end()) detail::fatal("layout solver: the artificial objective is unbounded");
        pivot(leaving->first, entering);
    }
}

// Repairs rows whose constant went negative while keeping the objective optimal. An entry may be
// out of date by the time it is popped, so the row is looked up and tested again.
bool LayoutSolver::dualOptimize() {
    while (!infeasible_.empty()) {
        Symbol leaving = infeasible_.back();
        infeasible_.pop_back();
        auto at = rows_.find(leaving);
        if (at == rows_.end() || solverNearZero(at->second.constant) || at->second.constant >= 0) continue;
        Symbol entering = 0;
        const Weight* best = nullptr;
        double bestCoefficient = 1;
        static const Weight none;
        for (auto [symbol, coefficient] : at->second.cells) {
            if (coefficient <= 0 || kind(symbol) == Kind::Dummy) continue;
            auto cell = objective_.cells.find(symbol);
            const Weight& weight = cell == objective_.cells.end() ? none : cell->second;
            // Picks the smallest cost per unit of coefficient; any other choice could leave a
            // negative weight in the objective.
            if (!best || weight.ratioLess(coefficient, *best, bestCoefficient)) {
                best = &weight;
                bestCoefficient = coefficient;
                entering = symbol;
            }
        }
        // No symbol can raise this row back to zero, so the constraints conflict.
        if (entering == 0) {
            infeasible_.clear();
            return false;
        }
        pivot(leaving, entering);
    }
    return true;
}

// Chooses the row to exchange with a non-basic marker about to be deleted. The smallest ratio
// keeps the other restricted rows non-negative, and an external row is the last resort, when no
// other kind contains the marker.
std::map<LayoutSolver::Symbol, LayoutSolver::Row>::iterator LayoutSolver::markerLeavingRow(Symbol marker) {
    double r1 = std::numeric_limits<double>::max();
    double r2 = r1;
    auto first = rows_.end(), second = rows_.end(), third = rows_.end();
    for (Symbol basic : rowsWith(marker)) {
        auto it = rows_.find(basic);
        double coefficient = it->second.coefficientFor(marker);
        if (coefficient == 0) continue;
        if (kind(it->first) == Kind::External) {
            third = it;
        } else if (coefficient < 0) {
            double ratio = -it->second.constant / coefficient;
            if (ratio < r1) {
                r1 = ratio;
                first = it;
            }
        } else {
            double ratio = it->second.constant / coefficient;
            if (ratio < r2) {
                r2 = ratio;
                second = it;
            }
        }
    }
    if (first != rows_.end()) return first;
    if (second != rows_.end()) return second;
    return third;
}

void LayoutSolver::removeMarkerEffects(Symbol marker, int priority) {
    Weight weight{{{priority, -1.0}}};
    auto at = rows_.find(marker);
    // The cost was spread over the row's cells if the symbol is basic, so it has to be taken back
    // the same way.
    if (at != rows_.end())
        objective_.insertRow(at->second, weight);
    else
        objective_.insert(marker, weight);
}

void LayoutSolver::remove(ConstraintId id) {
    auto found = constraints_.find(id);
    if (found == constraints_.end()) return;
    Record record = std::move(found->second);
    constraints_.erase(found);
    // The costs go first, while the marker's row, if it has one, is still there to say where they
    // were spread.
    for (Symbol symbol : {record.marker, record.other})
        if (symbol != 0 && kind(symbol) == Kind::Error) removeMarkerEffects(symbol, record.definition.priority);
    if (rows_.count(record.marker)) {
        (void)takeRow(record.marker);
    } else {
        // Making the marker basic gathers the constraint into one row, which can then be dropped
        // whole.
        auto leaving = markerLeavingRow(record.marker);
        if (leaving != rows_.end()) pivot(leaving->first, record.marker), (void)takeRow(record.marker);
    }
    optimize();
}

// Moves a constraint without adding it again; an unknown id throws, unlike in remove. Returns
// false and keeps the old constant when the new one cannot be met.
bool LayoutSolver::setConstant(ConstraintId id, double constant) {
    auto& record = constraints_.at(id);
    double change = constant - record.definition.constant;
    if (change == 0) return true;
    // The constraint's row reads expression + constant + k * marker = 0, so a new constant is the
    // old system with the marker shifted by change / k.
    auto shift = [this, &record](double amount) {
        // For x - 10 >= 0 moved to x - 15 >= 0 the change is -5 and k is -1, so delta is 5 and the
        // row x = 10 + s becomes x = 15 + s.
        double delta = amount / record.markerCoefficient;
        auto at = rows_.find(record.marker);
        if (at != rows_.end()) {
            at->second.constant -= delta;
            if (restricted(record.marker) && at->second.constant < 0) infeasible_.push_back(record.marker);
            // A basic dummy marks a redundant required equality, which cannot move away from zero.
            return kind(record.marker) != Kind::Dummy || solverNearZero(at->second.constant);
        }
        for (Symbol basic : rowsWith(record.marker)) {
            Row& row = rows_[basic];
            double coefficient = row.coefficientFor(record.marker);
            if (coefficient == 0) continue;
            row.constant += coefficient * delta;
            if (restricted(basic) && row.constant < 0) infeasible_.push_back(basic);
        }
        return true;
    };
    if (shift(change) && dualOptimize()) {
        record.definition.constant = constant;
        return true;
    }
    // Leftover entries belong to the failed attempt; the shift is then reversed and the rows it
    // upsets are repaired.
    infeasible_.clear();
    shift(-change);
    dualOptimize();
    return false;
}

void LayoutSolver::rebuild() {
    rows_.clear();
    columns_.clear();
    objective_ = {};
    artificial_.reset();
    infeasible_.clear();
    for (auto& [id, record] : constraints_) {
        // The old symbols mean nothing once the rows are gone, and chooseSubject reads 0 as no
        // symbol.
        record.marker = record.other = 0;
        if (!tryAdd(id)) detail::fatal("layout solver: a constraint that held before no longer holds");
    }
}

}  // namespace platform
