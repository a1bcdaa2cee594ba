/*
 * Names the places in the help file that windows open. The constants are string literals that live
 * as long as the program, which SetWindowHelpTopic relies on, as it keeps only the pointer.
 * ShowHelpTopic checks that the page exists but not the anchor, so a mistyped anchor brings no
 * error message.
 */
#pragma once

// Help topics, "page#anchor" inside the help file, by the window that asks.
namespace helptopic {

inline constexpr const char* kDataDlg = "windows.htm#datadlg";
inline constexpr const char* kUserDlg = "windows.htm#userdlg";
// The anchor has to match the one in the help page, not the constant's name, as here and in
// "varprobwnd" below.
inline constexpr const char* kFormulaCountDlg = "windows.htm#formdlg";
inline constexpr const char* kItemsWnd = "windows.htm#itemswnd";
inline constexpr const char* kMatrixWnd = "windows.htm#matrixwnd";
inline constexpr const char* kFormulasWnd = "windows.htm#formwnd";
inline constexpr const char* kCharValues = "windows.htm#viewchar";
inline constexpr const char* kVarWnd = "windows.htm#varwnd";
inline constexpr const char* kVarResultsWnd = "windows.htm#varprobwnd";
inline constexpr const char* kGraphWnd = "windows.htm#graphwnd";
inline constexpr const char* kAddGraphDlg = "windows.htm#addgraphdlg";
inline constexpr const char* kRemoveGraphDlg = "windows.htm#removegraphdlg";
inline constexpr const char* kAxisDlg = "windows.htm#axisdlg";
inline constexpr const char* kAxisOptions = "windows.htm#axisoptions";
inline constexpr const char* kTemplateDlg = "windows.htm#templatedlg";
inline constexpr const char* kRuleTextDlg = "windows.htm#ruletextdlg";
inline constexpr const char* kTransientWnd = "windows.htm#transientwnd";
inline constexpr const char* kAbsorbWnd = "windows.htm#absorbwnd";
inline constexpr const char* kDiagramWnd = "windows.htm#diagramwnd";
inline constexpr const char* kEquationsWnd = "windows.htm#equationswnd";

// Holds every topic above, though in another order, and leaves out the default page. Nothing ties
// it to the constants, so a new topic has to be added here by hand.
inline constexpr const char* kAll[] = {
    kDataDlg, kUserDlg,  kFormulaCountDlg, kItemsWnd,  kMatrixWnd,      kFormulasWnd, kCharValues,
    kVarWnd,  kVarResultsWnd, kGraphWnd,   kAddGraphDlg, kRemoveGraphDlg, kAxisDlg, kAxisOptions, kTemplateDlg,
    kDiagramWnd, kEquationsWnd, kRuleTextDlg, kTransientWnd, kAbsorbWnd,
};

// The page shown for the default topic (the main frame's "Справка").
inline constexpr const char* kDefaultPage = "index.htm";

} // namespace helptopic
