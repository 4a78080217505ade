/*
 * Reads a one-line layout format into constraints in a single pass from left to right, with at_ as
 * the cursor. A view's size constraints are made as its brackets are read, while the gap after it
 * is held until the next view or the closing bar shows what it connects to. Alignments come last,
 * as they need the whole list of views. An error at any depth throws FormatError, which
 * VisualFormat::constraints catches. The constraints are returned without being activated here.
 */
#include "Platform/ui/layout/VisualFormat.hpp"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

namespace {

// A type of its own, so that the catch below takes format errors and lets other exceptions
// through.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One condition on a size or a gap: ">=20@750" becomes GreaterThanOrEqual, 20 and priority 750.
// Left at its defaults it means equal to 0 and required, which connection uses for views side by
// side.
struct FormatPredicate {
    LayoutRelation relation = LayoutRelation::Equal;
    double constant = 0;
    std::shared_ptr<View> view;  // a size against another view
    float priority = LayoutPriority::Required;
};

// Good for one parse, since the cursor and the output are not reset. It refers to the caller's
// text and maps, which have to outlive it.
class FormatParser {
public:
    FormatParser(std::string_view text, const std::map<std::string, double>& metrics,
                 const std::map<std::string, std::shared_ptr<View>>& views)
        : text_(text), metrics_(metrics), views_(views) {}

    // "|-[a(100)]-[b]|" gives, in this order: a's width is 100, a starts the edge spacing after
    // its superview's leading edge, b starts the standard spacing after a's end, and the superview
    // ends where b ends.
    std::vector<std::shared_ptr<LayoutConstraint>> parse(unsigned options) {
        bool vertical = false;
        // Without a prefix the format is horizontal.
        if (text_.starts_with("H:")) {
            at_ = 2;
        } else if (text_.starts_with("V:")) {
            vertical = true;
            at_ = 2;
        }
        LayoutAttribute lead = vertical ? LayoutAttribute::Top : LayoutAttribute::Leading;
        LayoutAttribute trail = vertical ? LayoutAttribute::Bottom : LayoutAttribute::Trailing;
        LayoutAttribute size = vertical ? LayoutAttribute::Height : LayoutAttribute::Width;

        bool leadingEdge = accept('|');
        // Empty only for a first view with no bar before it, and in that case neither branch below
        // reads it.
        std::optional<std::vector<FormatPredicate>> pendingGap;
        if (leadingEdge) pendingGap = connection(true);
        std::shared_ptr<View> previous;
        std::shared_ptr<View> first;
        std::vector<std::shared_ptr<View>> inOrder;
        for (;;) {
            if (!accept('[')) fail("a view in brackets expected");
            auto view = findView(name());
            if (accept('(')) {
                do {
                    // Each entry of the list is a constraint of its own, so "[a(>=50,<=100)]"
                    // makes two. An entry that names a view compares the same dimension of both,
                    // with a constant of 0.
                    for (auto& p : std::vector<FormatPredicate>{predicate(true)}) {
                        auto c = std::make_shared<LayoutConstraint>(view, size, p.relation, p.view,
                                                                    p.view ? size : LayoutAttribute::NotAnAttribute, 1,
                                                                    p.constant);
                        c->setPriority(p.priority);
                        out_.push_back(c);
                    }
                } while (accept(','));
                if (!accept(')')) fail("')' expected");
            }
            if (!accept(']')) fail("']' expected");
            if (!first) first = view;
            inOrder.push_back(view);
            if (previous) {
                for (auto& p : *pendingGap) add(view, lead, p, previous, trail);
            } else if (leadingEdge) {
                // The bar stands for the view's superview at this moment, so the view must be in
                // the hierarchy before the format is read.
                auto parent = view->superview();
                if (!parent) fail("'|' needs a superview");
                for (auto& p : *pendingGap) add(view, lead, p, parent, lead);
            }
            previous = view;
            // Ending after a view is allowed and leaves its trailing edge without a constraint.
            if (at_ == text_.size()) break;
            // Read before it is known whether a view or the bar follows, so a bare dash comes back
            // as the spacing between siblings and is corrected below.
            auto gap = connection(false);
            if (accept('|')) {
                auto parent = view->superview();
                if (!parent) fail("'|' needs a superview");
                // The standard spacing to an edge, not between siblings.
                if (gap.size() == 1 && gap[0].constant == VisualFormat::StandardSpacing && standardGap_)
                    gap[0].constant = VisualFormat::StandardEdgeSpacing;
                // The superview comes first so that the constant counts inwards and relations keep
                // their sense: "->=12-" in its bracketed form, "-(>=12)-", leaves at least 12 at
                // the end.
                for (auto& p : gap) add(parent, trail, p, view, trail);
                if (at_ != text_.size()) fail("nothing may follow the closing '|'");
                break;
            }
            pendingGap = gap;
        }
        alignments(options, inOrder, vertical);
        return out_;
    }

private:
    // The position reported is where the cursor stands, which for an unknown name is just after
    // it.
    [[noreturn]] void fail(const std::string& what) {
        throw FormatError("visual format: " + what + " at " + std::to_string(at_) + " in \"" + std::string(text_) + "\"");
    }
    // Answers a null character at the end, so callers can test for a character without a bounds
    // check.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    bool accept(std::string_view s) {
        if (text_.substr(at_, s.size()) != s) return false;
        at_ += s.size();
        return true;
    }
    std::string name() {
        std::size_t start = at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
        if (start == at_) fail("a name expected");
        return std::string(text_.substr(start, at_ - start));
    }
    std::shared_ptr<View> findView(const std::string& n) {
        auto found = views_.find(n);
        // An entry with a null view counts as unknown.
        if (found == views_.end() || !found->second) fail("no view named \"" + n + "\"");
        return found->second;
    }
    // A number or a metric name; `views` allows a view name instead.
    bool constantOrView(double& value, std::shared_ptr<View>* view) {
        char c = peek();
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            // strtod needs a terminated string, which a string view does not promise. It stops at
            // the first character that is not part of the number, and a leading minus belongs to
            // it: "[a]--5-[b]" overlaps the views by 5.
            std::string copy(text_.substr(at_));
            char* end = nullptr;
            value = std::strtod(copy.c_str(), &end);
            if (end == copy.c_str()) fail("a number expected");
            at_ += std::size_t(end - copy.c_str());
            return true;
        }
        // False means that nothing was consumed, and the caller reports what it expected.
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return false;
        std::string n = name();
        // Metrics are searched first, so a metric hides a view of the same name.
        if (auto metric = metrics_.find(n); metric != metrics_.end()) {
            value = metric->second;
            return true;
        }
        // A view leaves `value` as it was, which is 0 for a new predicate.
        if (view) {
            auto found = views_.find(n);
            if (found == views_.end() || !found->second) fail("no metric or view named \"" + n + "\"");
            *view = found->second;
            return true;
        }
        fail("no metric named \"" + n + "\"");
    }
    FormatPredicate predicate(bool allowView) {
        FormatPredicate p;
        if (accept("=="))
            p.relation = LayoutRelation::Equal;
        else if (accept(">="))
            p.relation = LayoutRelation::GreaterThanOrEqual;
        else if (accept("<="))
            p.relation = LayoutRelation::LessThanOrEqual;
        if (!constantOrView(p.constant, allowView ? &p.view : nullptr)) fail("a constant expected");
        if (accept('@')) {
            double priority = 0;
            if (!constantOrView(priority, nullptr)) fail("a priority expected");
            // Checked after the lookup, since a metric can supply the priority too.
            if (priority < 1 || priority > 1000) fail("a priority is 1 to 1000");
            p.priority = float(priority);
        }
        return p;
    }
    // Between two items: none (side by side), "-" (standard), "-c-" or "-(list)-".
    std::vector<FormatPredicate> connection(bool fromEdge) {
        // Reset on each call, so the flag describes the latest gap and not an earlier one.
        standardGap_ = false;
        if (!accept('-')) return {FormatPredicate{}};
        // A bare dash is known by what follows it, which is left in place for parse to read.
        if (peek() == '[' || peek() == '|') {
            standardGap_ = true;
            FormatPredicate p;
            p.constant = fromEdge ? VisualFormat::StandardEdgeSpacing : VisualFormat::StandardSpacing;
            return {p};
        }
        std::vector<FormatPredicate> list;
        if (accept('(')) {
            do list.push_back(predicate(false));
            while (accept(','));
            if (!accept(')')) fail("')' expected");
        } else {
            // The short form takes a constant and a priority, as in "-12@500-"; a relation needs
            // the parentheses.
            FormatPredicate p;
            if (!constantOrView(p.constant, nullptr)) fail("a spacing expected");
            if (accept('@')) {
                double priority = 0;
                if (!constantOrView(priority, nullptr)) fail("a priority expected");
                p.priority = float(priority);
            }
            list.push_back(p);
        }
        if (!accept('-')) fail("'-' expected after a spacing");
        return list;
    }
    // first.attribute (relation) second.attribute + constant
    void add(const std::shared_ptr<View>& a, LayoutAttribute aa, const FormatPredicate& p,
             const std::shared_ptr<View>& b, LayoutAttribute ba) {
        auto c = std::make_shared<LayoutConstraint>(a, aa, p.relation, b, ba, 1, p.constant);
        c->setPriority(p.priority);
        out_.push_back(c);
    }
    void alignments(unsigned options, const std::vector<std::shared_ptr<View>>& views, bool vertical) {
        static const std::pair<unsigned, LayoutAttribute> all[] = {
            {FormatOptions::AlignAllLeft, LayoutAttribute::Left},
            {FormatOptions::AlignAllRight, LayoutAttribute::Right},
            {FormatOptions::AlignAllTop, LayoutAttribute::Top},
            {FormatOptions::AlignAllBottom, LayoutAttribute::Bottom},
            {FormatOptions::AlignAllLeading, LayoutAttribute::Leading},
            {FormatOptions::AlignAllTrailing, LayoutAttribute::Trailing},
            {FormatOptions::AlignAllCenterX, LayoutAttribute::CenterX},
            {FormatOptions::AlignAllCenterY, LayoutAttribute::CenterY},
            {FormatOptions::AlignAllFirstBaseline, LayoutAttribute::FirstBaseline},
            {FormatOptions::AlignAllLastBaseline, LayoutAttribute::LastBaseline},
        };
        // Options combine, and each set bit adds its own constraints.
        for (auto [bit, attribute] : all) {
            if (!(options & bit)) continue;
            bool horizontalAttribute = attribute == LayoutAttribute::Left || attribute == LayoutAttribute::Right ||
                                       attribute == LayoutAttribute::Leading ||
                                       attribute == LayoutAttribute::Trailing || attribute == LayoutAttribute::CenterX;
            // An alignment must run across the format: AlignAllLeading suits "V:[a]-[b]", while
            // AlignAllTop fails there.
            if (horizontalAttribute != vertical) fail("an alignment along the format's own orientation");
            // Views are tied to the first one, so a single view adds nothing.
            for (std::size_t i = 1; i < views.size(); ++i)
                out_.push_back(std::make_shared<LayoutConstraint>(views[i], attribute, LayoutRelation::Equal,
                                                                  views[0], attribute, 1, 0));
        }
    }

    std::string_view text_;
    const std::map<std::string, double>& metrics_;
    const std::map<std::string, std::shared_ptr<View>>& views_;
    std::size_t at_ = 0;
    // Tells a bare dash from a written number that happens to equal the standard spacing; the
    // written number is kept at the closing edge.
    bool standardGap_ = false;
    std::vector<std::shared_ptr<LayoutConstraint>> out_;
};

}  // namespace

std::vector<std::shared_ptr<LayoutConstraint>> VisualFormat::constraints(
    std::string_view format, unsigned options, const std::map<std::string, double>& metrics,
    const std::map<std::string, std::shared_ptr<View>>& views) {
    try {
        return FormatParser(format, metrics, views).parse(options);
    } catch (const FormatError& error) {
#ifndef NDEBUG
        detail::fatal(error.what());
#else
        Log::error("ui", error.what());
        // What was built before the error is dropped with the parser, so the caller gets no half
        // layout.
        return {};
#endif
    }
}

}  // namespace platform
