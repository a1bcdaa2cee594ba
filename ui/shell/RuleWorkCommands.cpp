#include "RuleWorkCommands.h"

#include "CpLiteral.h"
#include "MainFrame.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "Project.h"
#include "RuleTextDlg.h"
#include "ShellDialogs.h"
#include "rules/RuleFormula.h"
#include "rules/RuleWork.h"

namespace {

constexpr auto kTakeCurrentValues =
    CP("Взять нынешние значения элементов?\n\"Нет\" - взять значения, записанные в описании цепи.");

// Replaces the work by the built chain the way every new work comes in (the questions, the windows,
// the axes of a new program), then shows its probabilities or why the solve failed. False when the
// user kept the current work.
bool ReplaceByChain(CMainFrame& frame, const rules::SBuildResult& built) {
    std::uint8_t code = SOLVE_OK;
    const bool replaced = frame.ReplaceWork({[&](CProject& project, QString&) {
        code = rules::MakeRuleWork(built.m_Chain, built.m_strText, project);
        return true;
    }});
    if (!replaced)
        return false;
    if (code != SOLVE_OK) {
        MessageSink().Error(SolveFailureMessage(code, frame.Project().GetModel().m_SolveNote));
        return true;
    }
    CProbabilitiesDlg probabilities(frame.Project(), &frame);
    probabilities.exec();
    return true;
}

// The dialog on `text`; on OK the work is replaced. With `prebuilt`, the text's messages show at once.
// When the user keeps the current work (cancels the question about saving it), the text as typed
// comes back in the window.
void EditAndReplace(CMainFrame& frame, std::string text, bool prebuilt) {
    for (;;) {
        CRuleTextDlg dialog(text, &frame);
        if (prebuilt)
            dialog.Build();
        if (dialog.exec() != QDialog::Accepted || ReplaceByChain(frame, dialog.Built()))
            return;
        text = dialog.Text();
        prebuilt = true;
    }
}

} // namespace

void NewWorkFromRules(CMainFrame& frame, CProject& project) {
    EditAndReplace(frame, project.m_strRuleText.empty() ? StarterRuleText() : project.m_strRuleText, false);
}

void NewWorkFromRuleText(CMainFrame& frame, const std::string& text) {
    EditAndReplace(frame, text, false);
}

void RebuildWorkFromRules(CMainFrame& frame, CProject& project) {
    if (project.m_strRuleText.empty())
        return;
    const std::string text = project.m_strRuleText;
    rules::COverrides overrides;
    if (MessageSink().Ask(std::string(kTakeCurrentValues))) {
        const CModel& model = project.GetModel();
        for (std::uint16_t k = 0; k < model.GetElementCount(); ++k)
            if (const CElement* element = model.GetElement(k))
                overrides[element->GetName()] = DecimalToDouble(rules::FormulaNumberText(element->GetValue()));
    }
    rules::SBuildResult built = rules::BuildChain(text, overrides);
    if (built.HasErrors()) {
        EditAndReplace(frame, text, true);
        return;
    }
    ReplaceByChain(frame, built);
}
