/*
 * Turns the text of a rule program into a chain: its states, cells and characteristic formulas.
 * BuildChain parses the text and, if there are no errors, CGenerator explores the states reachable
 * from the initial one, numbers them, merges the transitions into cells, looks for absorbing
 * states and closed classes and expands the characteristics. A state has two indexes, the order it
 * was found in and its final number; m_Number and m_StateOf convert between them, and mixing them
 * up gives a wrong chain. Warnings are appended to the diagnostics and the work goes on. An error
 * is thrown from any depth and caught in BuildChain, which then returns an empty chain.
 */
#include "ChainBuilder.h"

#include "Limits.h"
#include "RuleFormula.h"
#include "RuleTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>
#include <unordered_map>

namespace rules {

namespace {

using texts::Fill;

// Carries an error out of the generator to BuildChain. Since the first one ends the build, at most
// one error is reported after parsing.
struct SBuildError {
    SPosition m_Pos;
    std::string m_strText;
};

[[noreturn]] void Fail(SPosition pos, std::string text) {
    throw SBuildError{pos, std::move(text)};
}

// One transition a rule makes, between states in the order they were found.
struct STransition {
    int m_nFrom;
    int m_nTo;
    // An index into the program's rules. It is kept because the element, the messages and the flow
    // of a rule are looked up by it.
    int m_nRule;
    // The rule's coefficient in the source state, finite and above zero, without the element's
    // value.
    double m_dValue;
};

// A list of at most three items, then " и еще K".
std::string ShortList(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (std::size_t k = 0; k < items.size() && k < 3; ++k) {
        if (k > 0)
            text += separator;
        text += items[k];
    }
    // Five items give three and K = 5 - 3 = 2; exactly three items get no ending.
    if (items.size() > 3)
        text += Fill(texts::kAndMore, {std::to_string(items.size() - 3)});
    return text;
}

// Builds one chain from one parsed program. Run is meant to be called once per object, because
// exploration appends to members that are not cleared. The program and the diagnostics are held by
// reference and must outlive the object.
class CGenerator {
public:
    CGenerator(const SProgram& program, std::vector<SDiagnostic>& diagnostics)
        : m_Program(program), m_Diagnostics(diagnostics), m_nVars(program.m_Variables.size()) {}

    SChain Run() {
        // The order is fixed: numbering needs all the states, and everything after it uses final
        // numbers.
        Explore();
        Number();
        SChain chain;
        for (const SElementDef& element : m_Program.m_Elements)
            chain.m_Elements.emplace_back(element.m_strName, element.m_dValue);
        // Explore keeps the count within kMaxCount; the cast relies on that limit fitting in 16
        // bits.
        chain.m_nStates = static_cast<std::uint16_t>(m_nStates);
        chain.m_Labels.resize(m_nStates);
        chain.m_nVariables = m_nVars;
        chain.m_Values.resize(std::size_t(m_nStates) * m_nVars);
        for (int s = 0; s < m_nStates; ++s) {
            // The loop runs in found order but writes by number. With three variables, a state
            // numbered 2 fills values 6 to 8, whenever it was found.
            chain.m_Labels[m_Number[s]] = Label(s);
            std::copy(State(s), State(s) + m_nVars, chain.m_Values.begin() + std::ptrdiff_t(m_Number[s] * m_nVars));
        }
        chain.m_Cells = Cells();
        // Needs the labels and the sorted cells already in the chain.
        Classes(chain);
        for (const SCharacteristicDef& def : m_Program.m_Characteristics)
            chain.m_Characteristics.push_back({def.m_strName, Formula(def)});
        return chain;
    }

private:
    // The pointer is into a growing vector, so an Insert can invalidate it. Fetch it again after
    // inserting instead of keeping it.
    const int* State(int s) const { return m_States.data() + std::size_t(s) * m_nVars; }

    // Takes raw values and not an index, so it can also name a target that was never stored. The
    // result looks like "n=2, mode=on"; an enumeration's value is stored as an index into its list
    // of names.
    std::string Label(const int* state) const {
        std::string text;
        for (std::size_t v = 0; v < m_nVars; ++v) {
            const SVariableDef& var = m_Program.m_Variables[v];
            if (v > 0)
                text += ", ";
            text += var.m_strName + '=';
            text += var.m_bEnum ? var.m_Values[state[v]] : std::to_string(state[v]);
        }
        return text;
    }

    std::string Label(int s) const { return Label(State(s)); }

    int Find(const int* state) const {
        // The key is the raw bytes of the values, with an explicit length because they contain
        // zero bytes. Equal values give equal bytes, so a match is exact. Insert must build its
        // key in the same way.
        const auto found = m_Index.find(std::string(reinterpret_cast<const char*>(state), m_nVars * sizeof(int)));
        return found == m_Index.end() ? -1 : found->second;
    }

    // Returns the new state's index in found order. The caller must have checked with Find that
    // the state is new: for a duplicate the index would keep the old entry while a second row was
    // added. `state` must not point into m_States, as a vector cannot insert a range of itself.
    int Insert(const int* state) {
        m_Index.emplace(std::string(reinterpret_cast<const char*>(state), m_nVars * sizeof(int)), m_nStates);
        m_States.insert(m_States.end(), state, state + m_nVars);
        return m_nStates++;
    }

    std::string BoundingConstants() const {
        // Names are kept once each, in the order they first appear, since one constant can bound
        // several variables.
        std::vector<std::string> names;
        for (const SVariableDef& var : m_Program.m_Variables)
            for (const std::string& name : var.m_BoundConstants)
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
        if (names.empty())
            return std::string(texts::kBoundingRanges);
        std::string list;
        for (const std::string& name : names)
            list += (list.empty() ? "" : ", ") + name;
        return Fill(texts::kBoundingConstants, {list});
    }

    // The guard in words for a target beyond a bound: "n < K" for a step of one.
    static std::string Suggestion(const SVariableDef& var, const SUpdate& update, bool above) {
        const std::string& bound = above ? var.m_strHighText : var.m_strLowText;
        switch (update.m_Op) {
        case EUpdate::Add:
            // For whole numbers n + 1 <= K is the same as n < K, so a step of 1 gets the shorter
            // form; a step of 2 reads "n + 2 <= K".
            return update.m_strExpr == "1" ? var.m_strName + " < " + bound
                                           : var.m_strName + " + " + update.m_strExpr + " <= " + bound;
        case EUpdate::Sub:
            return update.m_strExpr == "1" ? var.m_strName + " > " + bound
                                           : var.m_strName + " - " + update.m_strExpr + " >= " + bound;
        case EUpdate::Set:
            break;
        }
        // An assignment does not depend on the old value, so the condition is on the assigned
        // expression itself.
        return update.m_strExpr + (above ? " <= " : " >= ") + bound;
    }

    // The reachable states, breadth first from the initial one, and every transition between them.
    void Explore() {
        std::vector<int> initial(m_nVars);
        for (std::size_t v = 0; v < m_nVars; ++v)
            initial[v] = m_Program.m_Variables[v].m_nInitial;
        // The initial state gets index 0, which the message about too few states relies on.
        Insert(initial.data());
        std::vector<int> target(m_nVars);
        std::vector<int> selfLoops(m_Program.m_Rules.size(), 0);
        std::vector<std::string> firstSelfLoop(m_Program.m_Rules.size());
        // The state list is also the queue: m_nStates grows as targets are inserted, and the loop
        // ends once every stored state has been expanded.
        for (int s = 0; s < m_nStates; ++s) {
            for (std::size_t r = 0; r < m_Program.m_Rules.size(); ++r) {
                const SRuleDef& rule = m_Program.m_Rules[r];
                // The guard comes first, so the coefficient and the updates need to make sense
                // only in states where the guard holds.
                if (Evaluate(m_Program, rule.m_nGuard, State(s)) == 0.0)
                    continue;
                const double value = Evaluate(m_Program, rule.m_nCoefficient, State(s));
                // A zero coefficient makes no transition, and its updates are not evaluated, so a
                // target out of range is not reported here.
                if (value == 0.0)
                    continue;
                // A value that is not a number is neither equal to zero nor below it, so it must
                // be caught by this test.
                if (!std::isfinite(value))
                    Fail(rule.m_RatePos, Fill(texts::kNonFiniteRate, {rule.m_strName, Label(s)}));
                if (value < 0.0)
                    Fail(rule.m_RatePos, Fill(texts::kNegativeRate, {rule.m_strName, Label(s), FormulaNumberText(value)}));
                // Starts from the source state, so variables without an update keep their values.
                std::copy(State(s), State(s) + m_nVars, target.begin());
                // All updates read the source state, not the half-filled target. From n=1, m=5 the
                // updates n+1 and m=n give n=2, m=1.
                for (const SUpdate& update : rule.m_Updates)
                    target[update.m_nVar] = Target(rule, update, s);
                // A transition to the same state is dropped and counted per rule. It therefore
                // appears neither in the cells nor in the flow of the rule.
                if (std::equal(target.begin(), target.end(), State(s))) {
                    if (selfLoops[r]++ == 0)
                        firstSelfLoop[r] = Label(s);
                    continue;
                }
                int to = Find(target.data());
                if (to < 0) {
                    // Tested before inserting, so exactly kMaxCount states are still accepted. The
                    // rejected target has no index yet and is labelled from its values.
                    if (m_nStates == kMaxCount)
                        Fail(rule.m_Pos, Fill(texts::kTooManyStates, {Label(target.data()), BoundingConstants()}));
                    to = Insert(target.data());
                }
                // Transitions of different rules between the same two states stay separate here:
                // Cells merges them, while a flow needs them by rule.
                m_Transitions.push_back({s, to, static_cast<int>(r), value});
            }
        }
        // One warning per rule, however many states loop: with four such states it names the first
        // and says 3 more.
        for (std::size_t r = 0; r < m_Program.m_Rules.size(); ++r) {
            if (selfLoops[r] == 0)
                continue;
            std::string text = Fill(texts::kSelfLoop, {m_Program.m_Rules[r].m_strName, firstSelfLoop[r]});
            if (selfLoops[r] > 1)
                text += Fill(texts::kSelfLoopMore, {std::to_string(selfLoops[r] - 1)});
            m_Diagnostics.push_back({m_Program.m_Rules[r].m_Pos, true, std::move(text)});
        }
        if (m_nStates < kMinSize)
            Fail(m_Program.m_Variables.front().m_Pos, Fill(texts::kTooFewStates, {Label(0)}));
    }

    int Target(const SRuleDef& rule, const SUpdate& update, int s) const {
        const SVariableDef& var = m_Program.m_Variables[update.m_nVar];
        const double e = Evaluate(m_Program, update.m_nExpr, State(s));
        // Taken as a double, so the addition or subtraction below cannot overflow an int.
        const double now = State(s)[update.m_nVar];
        const double value = update.m_Op == EUpdate::Add ? now + e : update.m_Op == EUpdate::Sub ? now - e : e;
        // Written as a negated equality so that a value that is not a number fails here too. An
        // infinity equals its own floor and is caught by the range test.
        if (!(value == std::floor(value)))
            Fail(update.m_Pos, Fill(texts::kNotIntegerTarget,
                                    {rule.m_strName, Label(s), var.m_strName, FormulaNumberText(value)}));
        // Must precede the cast at the end, as converting a double outside the range of int is
        // undefined.
        if (value < var.m_nLow || value > var.m_nHigh) {
            const bool above = value > var.m_nHigh;
            Fail(update.m_Pos,
                 Fill(texts::kOutOfRange, {rule.m_strName, Label(s), var.m_strName, var.m_strLowText,
                                           var.m_strHighText, var.m_strName, FormulaNumberText(value),
                                           Suggestion(var, update, above)}));
        }
        return static_cast<int>(value);
    }

    // The number of each state: its rank in the lexicographic order of the values, the first variable
    // most significant (an enumeration's values in their listed order).
    void Number() {
        // Sorts the found indexes, not the states themselves. Stored states are all different, so
        // the order has no ties: (0, 1) comes before (1, 0).
        std::vector<int> order(m_nStates);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return std::lexicographical_compare(State(a), State(a) + m_nVars, State(b), State(b) + m_nVars);
        });
        m_Number.resize(m_nStates);
        // The two tables are inverse to each other. If the sorted order is 2, 0, 1, the state
        // found third gets number 0, so m_StateOf[0] = 2 and m_Number[2] = 0.
        m_StateOf = order;
        for (int k = 0; k < m_nStates; ++k)
            m_Number[order[k]] = k;
    }

    std::string Multiplier(int rule) const {
        // A negative index means the rate is a plain number without an element.
        const int element = m_Program.m_Rules[rule].m_nElement;
        return element < 0 ? std::string(texts::kNumberWord) : m_Program.m_Elements[element].m_strName;
    }

    std::vector<SCell> Cells() {
        std::vector<std::size_t> order(m_Transitions.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        // Both ends are converted to final numbers, so the cells come out row by row, which
        // Classes depends on.
        const auto key = [&](std::size_t t) {
            return std::pair(m_Number[m_Transitions[t].m_nFrom], m_Number[m_Transitions[t].m_nTo]);
        };
        // The sort is stable, so transitions of one cell stay in the order of their rules, and the
        // first rule named in a message is the earlier one.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        std::vector<SCell> cells;
        cells.reserve(order.size());
        // Two rules can meet in many cells; the pair is remembered so that it is warned about
        // once, in the first such cell.
        std::set<std::pair<int, int>> warned;
        // The place in `order` of the current cell's first transition, whose rule is the one the
        // later rules are compared with.
        std::size_t cellStart = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const STransition& t = m_Transitions[order[k]];
            const auto [from, to] = key(order[k]);
            const int element = m_Program.m_Rules[t.m_nRule].m_nElement;
            if (!cells.empty() && cells.back().m_nFrom == from && cells.back().m_nTo == to) {
                const STransition& first = m_Transitions[order[cellStart]];
                const SRuleDef& a = m_Program.m_Rules[first.m_nRule];
                const SRuleDef& b = m_Program.m_Rules[t.m_nRule];
                // A cell holds one element and one number, so a sum such as 2*la + 3*mu cannot be
                // stored and the build fails.
                if (cells.back().m_nElement != element)
                    Fail(b.m_Pos, Fill(texts::kMixedCell, {a.m_strName, b.m_strName, std::to_string(from),
                                                           std::to_string(to), Multiplier(first.m_nRule),
                                                           Multiplier(t.m_nRule)}));
                // With the same element the numbers add up: 2*la and 1*la become 3*la.
                cells.back().m_dValue += t.m_dValue;
                if (warned.insert({first.m_nRule, t.m_nRule}).second) {
                    const std::string cellFrom = std::to_string(from), cellTo = std::to_string(to);
                    m_Diagnostics.push_back(
                        {b.m_Pos, true,
                         element < 0 ? Fill(texts::kSameCellNumber, {a.m_strName, b.m_strName, cellFrom, cellTo})
                                     : Fill(texts::kSameCell, {a.m_strName, b.m_strName, cellFrom, cellTo,
                                                               m_Program.m_Elements[element].m_strName})});
                }
                continue;
            }
            cellStart = k;
            cells.push_back({static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to), element, t.m_dValue});
        }
        return cells;
    }

    // Absorbing states and closed classes (strongly connected components with no way out), each named
    // in a warning; the chain is still built.
    void Classes(const SChain& chain) {
        const int n = chain.m_nStates;
        // Row offsets into `next`. Rows with 2, 0 and 1 cells are counted as 0, 2, 0, 1 and summed
        // to 0, 2, 2, 3, so state s owns the entries from start[s] up to, but not including,
        // start[s + 1].
        std::vector<int> start(n + 1, 0), next;
        for (const SCell& cell : chain.m_Cells)
            ++start[cell.m_nFrom + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        next.resize(chain.m_Cells.size());
        for (std::size_t k = 0; k < chain.m_Cells.size(); ++k)
            next[k] = chain.m_Cells[k].m_nTo; // the cells come row by row
        // These warnings concern the whole chain and not one rule, so they are placed at the first
        // variable.
        const SPosition at = m_Program.m_Variables.front().m_Pos;

        std::vector<std::string> absorbing;
        // An empty row means no way out. Explore drops self-loops, so a state whose rules all lead
        // back to itself counts as absorbing too.
        for (int s = 0; s < n; ++s)
            if (start[s] == start[s + 1])
                absorbing.push_back(std::to_string(s) + " (" + chain.m_Labels[s] + ')');
        if (absorbing.size() == 1)
            m_Diagnostics.push_back({at, true, Fill(texts::kAbsorbingOne, {absorbing.front()})});
        else if (!absorbing.empty())
            m_Diagnostics.push_back({at, true, Fill(texts::kAbsorbing, {ShortList(absorbing, ", ")})});

        // Tarjan's components without recursion.
        std::vector<int> index(n, -1), low(n, 0), component(n, -1), stack, calls;
        std::vector<char> onStack(n, 0);
        // The next transition to look at in each state; it lets a state resume where it stopped
        // after a child is finished.
        std::vector<int> edge(n, 0);
        int counter = 0, components = 0;
        // Not every state can be reached from state 0, which need not be the initial one, so each
        // unvisited state starts a search.
        for (int root = 0; root < n; ++root) {
            if (index[root] >= 0)
                continue;
            calls.push_back(root);
            while (!calls.empty()) {
                const int v = calls.back();
                if (index[v] < 0) {
                    index[v] = low[v] = counter++;
                    edge[v] = start[v];
                    stack.push_back(v);
                    onStack[v] = 1;
                }
                // One transition per pass. An unvisited target goes on top of `calls` and is
                // handled before this state continues. A visited target counts only while on the
                // stack; otherwise it belongs to a finished component.
                if (edge[v] < start[v + 1]) {
                    const int w = next[edge[v]++];
                    if (index[w] < 0)
                        calls.push_back(w);
                    else if (onStack[w])
                        low[v] = std::min(low[v], index[w]);
                    continue;
                }
                // Stands for the return from a recursive call: the finished state passes its
                // lowest reachable index to the state that called it.
                calls.pop_back();
                if (!calls.empty())
                    low[calls.back()] = std::min(low[calls.back()], low[v]);
                // The state reaches nothing earlier on the stack, so it and everything above it
                // form one component.
                if (low[v] == index[v]) {
                    int w;
                    do {
                        w = stack.back();
                        stack.pop_back();
                        onStack[w] = 0;
                        component[w] = components;
                    } while (w != v);
                    ++components;
                }
            }
        }
        std::vector<char> open(components, 0);
        std::vector<std::vector<int>> members(components);
        for (int s = 0; s < n; ++s) {
            // States are added in increasing number, which the sort of the classes and their
            // printed form depend on.
            members[component[s]].push_back(s);
            for (int k = start[s]; k < start[s + 1]; ++k)
                if (component[next[k]] != component[s])
                    open[component[s]] = 1;
        }
        std::vector<std::vector<int>> closed;
        for (int c = 0; c < components; ++c)
            if (!open[c])
                closed.push_back(members[c]);
        // A finite chain has at least one closed class, and a single one is no reason to warn. An
        // absorbing state is a closed class by itself, so two of them cause this warning as well
        // as the one above.
        if (closed.size() < 2)
            return;
        // Components come out in search order. As their members are ascending and no state is in
        // two classes, this orders the classes by their smallest state.
        std::sort(closed.begin(), closed.end());
        std::vector<std::string> names;
        for (const std::vector<int>& states : closed) {
            std::string text = "{";
            // At most four states are shown: five members print as {0, 1, 2, 3, ...}, four print
            // in full.
            for (std::size_t k = 0; k < states.size() && k < 4; ++k)
                text += (k ? ", " : "") + std::to_string(states[k]);
            text += states.size() > 4 ? ", ...}" : "}";
            names.push_back(std::move(text));
        }
        m_Diagnostics.push_back({at, true, Fill(texts::kClosedClasses, {ShortList(names, texts::kAnd)})});
    }

    // ---- characteristics ----

    std::string Expansion(const SPiece& piece) const {
        std::string text;
        // Appends one term. A weight of 1 is left out for a probability, giving "p0+p3", but is
        // written in a sum or a flow.
        const auto term = [&](double weight, int number) {
            if (!text.empty())
                text += '+';
            if (weight == 1.0 && piece.m_Kind == EPiece::Prob)
                text += 'p' + std::to_string(number);
            else
                text += FormulaNumberText(weight) + "*p" + std::to_string(number);
        };
        // The flow of a rule is the sum over its source states of the coefficient times the
        // state's probability. A rule makes at most one transition from a state, so no state
        // occurs twice.
        if (piece.m_Kind == EPiece::Flow) {
            std::vector<std::pair<int, double>> terms;
            for (const STransition& t : m_Transitions)
                if (t.m_nRule == piece.m_nRule)
                    terms.emplace_back(m_Number[t.m_nFrom], t.m_dValue);
            std::sort(terms.begin(), terms.end());
            // A weight that becomes zero as a float is left out, though it was not zero as a
            // double.
            for (const auto& [number, weight] : terms)
                if (static_cast<float>(weight) != 0.0f)
                    term(weight, number);
            const int element = m_Program.m_Rules[piece.m_nRule].m_nElement;
            // Returns before the element is added, so a rule that never fires gives a plain "0"
            // and not an empty pair of brackets.
            if (text.empty())
                return "0";
            // The element is taken out of the sum: weights 2 and 3 from states 1 and 2 under mu
            // give "mu*(2*p1+3*p2)".
            return element < 0 ? text : m_Program.m_Elements[element].m_strName + "*(" + text + ')';
        }
        // Goes by final number so that the terms are ascending. The values are stored in found
        // order, hence the lookup in m_StateOf.
        for (int k = 0; k < m_nStates; ++k) {
            const int* state = State(m_StateOf[k]);
            const double weight = Evaluate(m_Program, piece.m_nExpr, state);
            // For a probability the expression is a condition: its value decides whether the state
            // is included and is not used as a weight.
            if (piece.m_Kind == EPiece::Prob) {
                if (weight != 0.0)
                    term(1.0, k);
                continue;
            }
            // Checked before the sign, because a value that is not a number would pass the test
            // below.
            if (!std::isfinite(weight))
                Fail(piece.m_Pos, Fill(texts::kNonFiniteSum, {Label(state)}));
            if (weight < 0.0)
                Fail(piece.m_Pos, Fill(texts::kNegativeSum, {Label(state), FormulaNumberText(weight)}));
            if (static_cast<float>(weight) != 0.0f)
                term(weight, k);
        }
        return text.empty() ? "0" : text;
    }

    std::string Formula(const SCharacteristicDef& def) const {
        std::string formula;
        // The brackets keep a sum whole inside the surrounding text: "2*" followed by p0+p1 must
        // become "2*(p0+p1)". A single piece has nothing around it.
        const bool alone = def.m_Pieces.size() == 1;
        for (const SPiece& piece : def.m_Pieces) {
            if (piece.m_Kind == EPiece::Text)
                formula += piece.m_strText;
            else if (alone)
                formula += Expansion(piece);
            else
                formula += '(' + Expansion(piece) + ')';
        }
        return formula;
    }

    const SProgram& m_Program;
    // The same list the parser wrote to, so the generator's messages follow the parser's.
    std::vector<SDiagnostic>& m_Diagnostics;
    const std::size_t m_nVars;
    std::vector<int> m_States; // m_nVars values per state, in the order found
    int m_nStates = 0;
    // From the key made of a state's bytes to its index in found order.
    std::unordered_map<std::string, int> m_Index;
    std::vector<STransition> m_Transitions;
    std::vector<int> m_Number;  // found order -> number
    std::vector<int> m_StateOf; // number -> found order
};

} // namespace

bool SBuildResult::HasErrors() const {
    return std::any_of(m_Diagnostics.begin(), m_Diagnostics.end(), [](const SDiagnostic& d) { return !d.m_bWarning; });
}

SBuildResult BuildChain(std::string_view text, const COverrides& overrides) {
    SBuildResult result;
    const SProgram program = ParseRules(text, overrides, result.m_Diagnostics, &result.m_UsedOverrides);
    // Set before the error check, so the caller gets this text even when the program has errors.
    result.m_strText = WithReplacedValues(text, program);
    // Parser warnings do not stop the build; an error does, and the chain stays empty.
    if (result.HasErrors())
        return result;
    try {
        // The generator writes warnings straight into the result, so those made before an error
        // are kept.
        result.m_Chain = CGenerator(program, result.m_Diagnostics).Run();
    } catch (const SBuildError& error) {
        // The false flag marks an error and not a warning, so HasErrors is true for the returned
        // result.
        result.m_Diagnostics.push_back({error.m_Pos, false, error.m_strText});
        result.m_Chain = SChain();
    }
    return result;
}

std::string DiagnosticText(const SDiagnostic& diagnostic) {
    // The form is line, column and text, such as "3:14: ...", with a prefix before the text of a
    // warning only.
    return std::to_string(diagnostic.m_Pos.m_nLine) + ':' + std::to_string(diagnostic.m_Pos.m_nColumn) + ": " +
           (diagnostic.m_bWarning ? std::string(texts::kWarningPrefix) : std::string()) + diagnostic.m_strText;
}

} // namespace rules
