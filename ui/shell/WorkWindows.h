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
bool WorkWindowsHoldEdits(EEditScope scope);

// Closes the work windows as their close boxes would, those that ask about their edits first. False as
// soon as one stays open; the windows not yet closed then stay open too.
bool CloseWorkWindows();

// Destroys every secondary window of `frame` at once, without a question.
void DestroySecondaryWindows(QWidget* frame);
