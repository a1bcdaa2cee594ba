#pragma once

#include <string>

class CMainFrame;
class CProject;

// "Данные → Описание цепи...": the rule text window; its OK replaces the work (after the question
// about unsaved work) by the chain it built and shows the solved probabilities.
void NewWorkFromRules(CMainFrame& frame, CProject& project);
// The same window started from `text` (cp1251), as the templates dialog's "Описание цепи..." does.
void NewWorkFromRuleText(CMainFrame& frame, CProject& project, const std::string& text);

// "Данные → Пересоздать по правилам": the work built again from its rule text, after asking whether
// the elements keep their current values or take those written in the text. A text that no longer
// builds opens in the rule text window with its errors.
void RebuildWorkFromRules(CMainFrame& frame, CProject& project);
