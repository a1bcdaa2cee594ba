// Scanning, checking and evaluating arbitrary formula texts and names against a small fixed project.
#include "Formula.h"
#include "MessageSink.h"
#include "Project.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CSilentSink final : public IMessageSink {
public:
    void Show(EKind, const std::string&) override {}
    bool Ask(const std::string&) override { return false; }
};

CProject& FixedProject() {
    // Built on the first call and shared by all later inputs, so whatever one run changes in it is
    // still there for the next.
    static CProject* project = [] {
        static CSilentSink sink;
        SetMessageSink(&sink);
        auto* p = new CProject;
        CModel& model = p->GetModel();
        model.SetElementCount(2);
        model.GetElement(0)->SetName("la");
        model.GetElement(0)->SetValue(2.0f);
        model.GetElement(1)->SetName("mu");
        model.GetElement(1)->SetValue(4.0f);
        model.SetRate(0, 1, 2.0f);
        model.SetRate(1, 2, 2.0f);
        model.SetRate(1, 0, 4.0f);
        model.SetRate(2, 1, 4.0f);
        model.Solve();
        // Slots 0 and 1 give formulas the fixed names A and B; slot 2 is rewritten by each input.
        p->SetCharCount(3);
        p->GetCharacteristic(0)->SetStoredName("A");
        p->GetCharacteristic(0)->SetValue(0.5f);
        p->GetCharacteristic(1)->SetStoredName("B");
        p->GetCharacteristic(1)->SetValue(-3.0f);
        return p;
    }();
    return *project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CProject& project = FixedProject();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCharacteristic& c = *project.GetCharacteristic(2);
    c.SetFormula(text);
    // A known value set before evaluating, so that a refused or throwing formula that still writes
    // a result shows up as something other than 7.
    c.SetValue(7.0f);
    try {
        if (!c.Evaluate() && c.GetValue() != 7.0f)
            std::abort(); // a refused formula must keep the value
    } catch (const CEvalError& e) {
        // Only these two codes may escape Evaluate, and they too must leave the 7 in place.
        if ((e.m_nCode != EVAL_DIVISION_BY_ZERO && e.m_nCode != EVAL_INDEFINITE) || c.GetValue() != 7.0f)
            std::abort();
    }
    const std::string before = c.GetName();
    if (!c.SetName(text) && c.GetName() != before)
        std::abort();
    // An accepted name would otherwise stay in the shared project and make the next input's
    // outcome depend on this one.
    c.SetStoredName("C");
    return 0;
}
