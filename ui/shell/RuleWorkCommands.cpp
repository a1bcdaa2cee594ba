#include "RuleWorkCommands.h"

#include <QWidget>

#include "Commands.h"
#include "CpLiteral.h"
#include "MainFrame.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "Project.h"
#include "RuleTextDlg.h"
#include "ShellDialogs.h"
#include "Windows.h"
#include "rules/RuleFormula.h"
#include "rules/RuleWork.h"

namespace {

constexpr auto kTakeCurrentValues =
    CP("Взять нынешние значения элементов?\n\"Нет\" - взять значения, записанные в описании цепи.");

// Replaces the work by the built chain and tells the windows, as a new work from a template does.
void ReplaceByChain(CMainFrame& frame, CProject& project, const rules::SBuildResult& built) {
    const std::uint8_t code = rules::MakeRuleWork(built.m_Chain, built.m_strText, project);
    ResetGlobalAxes();
    emit frame.ProjectReplaced();
    if (QWidget* graph = FindTopLevelWindow(QString::fromUtf8(WindowCommandOf(ID_GRAPH).m_pszTitle)))
        graph->update();
    frame.UpdateCommandUI();
    if (code != SOLVE_OK) {
        MessageSink().Error(SolveFailureMessage(code));
        return;
    }
    CProbabilitiesDlg probabilities(project, &frame);
    probabilities.exec();
}

// The dialog on `text`; on OK the work is replaced. With `prebuilt`, the text's messages show at once.
void EditAndReplace(CMainFrame& frame, CProject& project, const std::string& text, bool prebuilt) {
    CRuleTextDlg dialog(text, &frame);
    if (prebuilt)
        dialog.Build();
    if (dialog.exec() != QDialog::Accepted || !frame.MakeWayForOtherWork())
        return;
    ReplaceByChain(frame, project, dialog.Built());
}

} // namespace

void NewWorkFromRules(CMainFrame& frame, CProject& project) {
    EditAndReplace(frame, project, project.m_strRuleText.empty() ? StarterRuleText() : project.m_strRuleText,
                   false);
}

void NewWorkFromRuleText(CMainFrame& frame, CProject& project, const std::string& text) {
    EditAndReplace(frame, project, text, false);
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
        EditAndReplace(frame, project, text, true);
        return;
    }
    if (!frame.MakeWayForOtherWork())
        return;
    ReplaceByChain(frame, project, built);
}
