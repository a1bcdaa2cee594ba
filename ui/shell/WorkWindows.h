#pragma once

#include <vector>

class QWidget;

// The open windows that show or edit the work's data and would go stale when it is replaced: the
// elements, matrix, formulas, variation input and variation results windows. The graph window is not
// among them: it follows a replaced project (CMainFrame::ProjectReplaced).
std::vector<QWidget*> OpenWorkWindows();

// Which windows' edits a question about the whole work speaks for.
enum class EEditScope {
    All,                // every open work window's
    WithoutOwnQuestion, // only those of windows that close without asking (the matrix window asks itself)
};

// Ends the in-place edits still open in the work windows' grids, as a click elsewhere would, and tells
// whether a window in `scope` holds an edited cell.
bool CommitCellEditsAndFindEdited(EEditScope scope);

// Puts the edits of every open work window that holds an edited cell into the work, as the window's own
// confirming command would (IEditWindow::ApplyEdits), the elements window's first: the others name the
// elements it may rename. False at the first window that refuses, which has shown its messages; every
// window stays open with its edits.
bool ApplyWorkWindowsEdits();

// What became of the work windows' edits before they close.
enum class EWindowEdits {
    Unconfirmed, // still only in the windows
    Applied,     // in the work (ApplyWorkWindowsEdits)
};

// Closes the work windows, those that ask about their edits first: as their close boxes would, or with
// applied edits as their confirming command closes them, without a question. False as soon as one stays
// open; the windows not yet closed then stay open too.
bool CloseWorkWindows(EWindowEdits edits);

// Destroys every secondary window of `frame` at once, without a question.
void DestroySecondaryWindows(QWidget* frame);
