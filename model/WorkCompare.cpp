/*
 * Recomputes a work's results and lists how a student's work differs from a reference.
 * ComputeWorkResults has to run for both projects first, because CompareWorks takes the results as
 * they are and solves nothing. One comparer then appends to a single list, model differences
 * before result differences, so the order of its calls is the order the reader sees. Equal sizes
 * are the condition for comparing cells and probabilities, which are matched by index; elements
 * and characteristics are matched by name. CompareVerdict joins the phrases of the first
 * differences into one line.
 */
#include "WorkCompare.h"

#include "Characteristic.h"
#include "CpLiteral.h"
#include "Model.h"
#include "NumberText.h"
#include "Project.h"
#include "Texts.h"

#include <algorithm>
#include <cmath>

namespace compare {

CWorkResults ComputeWorkResults(CProject& project) {
    CWorkResults results;
    CModel& model = project.GetModel();
    // The solve comes first because the evaluation below depends on its outcome. On failure the
    // probabilities stay empty and the characteristics carry the solve's failure text.
    results.m_nSolveCode = model.Solve();
    if (results.m_nSolveCode == SOLVE_OK)
        results.m_Probabilities.assign(model.GetProbabilities(), model.GetProbabilities() + model.GetSize());
    // A failed solve may leave the file's old probabilities flagged as valid: evaluate nothing then.
    results.m_Characteristics = (results.m_nSolveCode == SOLVE_OK
                                     ? evaluation::Evaluate(project, evaluation::EStop::Never)
                                     : evaluation::NotEvaluated(project, SolveCodeText(results.m_nSolveCode)))
                                    .m_Outcomes;
    return results;
}

std::string CWorkDifference::Text() const {
    // The student's value stands before the reference's: sizes 3 and 4 give "число состояний 3
    // вместо 4".
    const std::string against = m_strStudent + std::string(CP(" вместо ")) + m_strReference;
    switch (m_eKind) {
    case EDifference::Size:
        return std::string(CP("число состояний ")) + against;
    case EDifference::Element:
        // An empty text marks the side that lacks the element, so whoever records a difference
        // must leave that side's text empty and fill the other.
        if (m_strStudent.empty())
            return std::string(CP("нет элемента ")) + m_strWhere;
        if (m_strReference.empty())
            return std::string(CP("лишний элемент ")) + m_strWhere;
        return std::string(CP("элемент ")) + m_strWhere + " = " + against;
    case EDifference::Cell:
        return std::string(CP("ячейка ")) + m_strWhere + ": " + against;
    case EDifference::Coefficient:
        return std::string(CP("ячейка ")) + m_strWhere + std::string(CP(": коэффициент ")) + against;
    case EDifference::Solve:
        // The reason of the failed solve travels in the student's text; the other fields are empty
        // for this kind.
        return std::string(CP("вероятности не рассчитаны: ")) + m_strStudent;
    case EDifference::Probability:
        return m_strWhere + " = " + against;
    case EDifference::Characteristic:
        // There is no phrase for an extra characteristic, because the comparison walks the
        // reference's list and does not look for extras.
        if (m_strStudent.empty())
            return std::string(CP("нет характеристики ")) + m_strWhere;
        return m_strWhere + " = " + against;
    }
    // Reached only with a value outside the enumeration, as each enumerator returns above.
    return {};
}

namespace {

// Numbers agree by the solve's rule, relative to the reference's value; probabilities below the solve's
// floor agree whatever their ratio.
bool Agree(double student, double reference, double tolerance, double floor = 0.0) {
    return solver::Agree(student, reference, tolerance, floor);
}

// Collects the differences between two models and their results. It keeps references to the
// models, so both projects must outlive it, and its methods append to one list in the order they
// are called.
class CComparer {
public:
    CComparer(const CProject& student, const CProject& reference, double tolerance)
        : m_Student(student.GetModel()), m_Reference(reference.GetModel()), m_dTolerance(tolerance) {}

    void RecordIfDifferent(EDifference kind, const std::string& where, float student, float reference,
                           double floor = 0.0) {
        // The order of the first two arguments matters, since the tolerance is relative to the
        // reference. The floats widen to double without loss, both here and in the stored numbers.
        if (!Agree(student, reference, m_dTolerance, floor))
            m_Differences.push_back(
                {kind, where, ShortestText(student), ShortestText(reference), student, reference});
    }

    void Size() {
        // Only records the difference. CompareWorks compares the sizes again to decide whether
        // cells and probabilities can be matched.
        const std::uint16_t n = m_Student.GetSize(), r = m_Reference.GetSize();
        if (n != r)
            m_Differences.push_back({EDifference::Size, "N", std::to_string(n), std::to_string(r), n, r});
    }

    void Elements() {
        // Two passes by name, so the order of the lists does not matter. With la, mu in the
        // reference and mu, nu in the student's work, this pass reports la as missing and compares
        // mu; the second reports nu as extra.
        for (std::uint16_t k = 0; k < m_Reference.GetElementCount(); ++k) {
            const CElement* reference = m_Reference.GetElement(k);
            const CElement* student = m_Student.FindElement(reference->GetName());
            if (!student)
                m_Differences.push_back({EDifference::Element,
                                         reference->GetName(),
                                         {},
                                         ShortestText(reference->GetValue()),
                                         std::nullopt,
                                         reference->GetValue()});
            else
                RecordIfDifferent(EDifference::Element, reference->GetName(), student->GetValue(),
                                  reference->GetValue());
        }
        for (std::uint16_t k = 0; k < m_Student.GetElementCount(); ++k) {
            const CElement* student = m_Student.GetElement(k);
            // Elements present in both were compared in the first pass; recording them here would
            // report them twice.
            if (!m_Reference.FindElement(student->GetName()))
                m_Differences.push_back({EDifference::Element,
                                         student->GetName(),
                                         ShortestText(student->GetValue()),
                                         {},
                                         student->GetValue(),
                                         std::nullopt});
        }
    }

    void Cells() {
        // The reference's size bounds the indexes into both models, so this may run only when the
        // sizes are equal.
        const std::uint16_t n = m_Reference.GetSize();
        for (std::uint16_t i = 0; i < n; ++i) {
            for (std::uint16_t j = 0; j < n; ++j) {
                if (i == j)
                    continue;
                const std::string where = std::to_string(i) + " -> " + std::to_string(j);
                // Ties are compared by element name and not by index, so the same element at
                // different places in the two lists still counts as the same tie.
                const std::string studentTie = TieText(m_Student, i, j),
                                  referenceTie = TieText(m_Reference, i, j);
                const float studentRate = m_Student.GetRate(i, j), referenceRate = m_Reference.GetRate(i, j);
                // Three cases: two plain numbers are compared by tolerance; different ties, or a
                // tie against a number, always differ; equal ties go straight to the coefficient,
                // as the element's value is compared in Elements.
                if (studentTie.empty() && referenceTie.empty()) {
                    RecordIfDifferent(EDifference::Cell, where, studentRate, referenceRate);
                    if (studentRate == 0.0f && referenceRate == 0.0f)
                        continue; // an empty cell's coefficient weighs nothing
                } else if (studentTie != referenceTie) {
                    // A number is stored just for an untied side. A student's tie to mu against a
                    // reference rate of 0.5 is stored with the texts "mu" and "0.5", and the
                    // numbers nothing and 0.5.
                    const auto value = [](const std::string& tie, float rate) -> std::optional<double> {
                        return tie.empty() ? std::optional<double>(rate) : std::nullopt;
                    };
                    m_Differences.push_back(
                        {EDifference::Cell, where,
                         studentTie.empty() ? ShortestText(studentRate) : studentTie,
                         referenceTie.empty() ? ShortestText(referenceRate) : referenceTie,
                         value(studentTie, studentRate), value(referenceTie, referenceRate)});
                }
                // Also reached after a cell difference was recorded, so one cell can add two
                // entries to the list.
                RecordIfDifferent(EDifference::Coefficient, where, m_Student.GetCoefficient(i, j),
                                  m_Reference.GetCoefficient(i, j));
            }
        }
    }

    void Results(const CWorkResults& student, const CWorkResults& reference, bool sameSize) {
        // A failed student solve is one entry instead of one per state. If only the reference
        // failed, the probabilities are skipped without an entry. Characteristics are compared in
        // either case.
        if (student.m_nSolveCode != SOLVE_OK)
            m_Differences.push_back({EDifference::Solve,
                                     {},
                                     std::string(SolveCodeText(student.m_nSolveCode)),
                                     {},
                                     std::nullopt,
                                     std::nullopt});
        else if (sameSize && reference.m_nSolveCode == SOLVE_OK)
            for (std::size_t k = 0; k < reference.m_Probabilities.size(); ++k) {
                // The index is valid for both vectors only if each set of results was computed
                // from the project whose size was compared.
                const float s = student.m_Probabilities[k], r = reference.m_Probabilities[k];
                RecordIfDifferent(EDifference::Probability, 'p' + std::to_string(k), s, r, solver::kCompareFrom);
            }

        for (const CWorkResults::CChar& r : reference.m_Characteristics) {
            // If a name occurs more than once in the student's list, the first one is taken.
            const auto s =
                std::find_if(student.m_Characteristics.begin(), student.m_Characteristics.end(),
                             [&](const CWorkResults::CChar& c) { return c.m_strName == r.m_strName; });
            if (s == student.m_Characteristics.end()) {
                m_Differences.push_back({EDifference::Characteristic,
                                         r.m_strName,
                                         {},
                                         Outcome(r),
                                         std::nullopt,
                                         Optional(r.m_Value)});
                // There is no student entry to read from here on, as the iterator points past the
                // end.
                continue;
            }
            // Two values agree by tolerance and two failures by identical text. A value against a
            // failure never agrees.
            const bool agree = s->m_Value && r.m_Value
                                   ? Agree(*s->m_Value, *r.m_Value, m_dTolerance)
                                   : !s->m_Value && !r.m_Value && s->m_strFailure == r.m_strFailure;
            if (!agree)
                m_Differences.push_back({EDifference::Characteristic, r.m_strName, Outcome(*s), Outcome(r),
                                         Optional(s->m_Value), Optional(r.m_Value)});
        }
    }

    // Public so that CompareWorks can move the finished list out.
    std::vector<CWorkDifference> m_Differences;

private:
    // The element a cell is tied to by name; "#k" for a tie past the end of the list; empty when untied.
    static std::string TieText(const CModel& model, std::uint16_t i, std::uint16_t j) {
        const std::int32_t tie = model.GetCellElement(i, j);
        if (tie == -1)
            return {};
        const CElement* element = model.GetElement(tie);
        // Two ties past the end with the same index, say 7, both give "#7" and so count as equal.
        return element ? element->GetName() : '#' + std::to_string(tie);
    }

    static std::string Outcome(const CWorkResults::CChar& c) {
        return c.m_Value ? ShortestText(*c.m_Value) : c.m_strFailure;
    }

    static std::optional<double> Optional(const std::optional<float>& value) {
        return value ? std::optional<double>(*value) : std::nullopt;
    }

    const CModel& m_Student;
    const CModel& m_Reference;
    double m_dTolerance;
};

} // namespace

std::vector<CWorkDifference> CompareWorks(const CProject& student, const CWorkResults& studentResults,
                                          const CProject& reference, const CWorkResults& referenceResults,
                                          double tolerance) {
    // Each set of results must belong to the project passed just before it; nothing here checks
    // that.
    CComparer comparer(student, reference, tolerance);
    comparer.Size();
    comparer.Elements();
    const bool sameSize = student.GetModel().GetSize() == reference.GetModel().GetSize();
    if (sameSize)
        comparer.Cells();
    comparer.Results(studentResults, referenceResults, sameSize);
    // The move is needed because a member of a local object is not moved on return by itself;
    // without it the list would be copied.
    return std::move(comparer.m_Differences);
}

std::string CompareVerdict(const std::vector<CWorkDifference>& differences, std::size_t shown) {
    if (differences.empty())
        return std::string(CP("совпадает"));
    std::string verdict = std::string(CP("различается: "));
    // The limit applies to the phrases, not to the count: 12 differences with `shown` at 10 give
    // ten phrases and a total of 12.
    for (std::size_t k = 0; k < differences.size() && k < shown; ++k) {
        if (k > 0)
            verdict += "; ";
        verdict += differences[k].Text();
    }
    return verdict + std::string(CP(" (всего различий: ")) + std::to_string(differences.size()) + ')';
}

} // namespace compare
