#pragma once

#include "VarResultsLogic.h"

#include <functional>

class CProject;
class QWidget;

// Runs the sweep of `project` as CVarResultsLogic::Run does, with the same outcome, without freezing
// the program. The sweep runs on a private copy (MakeSweepCopy) on a thread of its own; the interface
// thread waits for it up to kSweepProgressDelayMs, and when it takes longer shows a modal progress
// dialog ("Варьирование": steps done of S, "Отмена"). The outcome enters the project only when the run
// has ended, in one step on the interface thread, so the project never changes under a window that
// reads it.
//
// "Отмена" stops the sweep at the next step boundary. An interrupted sweep puts nothing into the
// project (it stays as it was before, elements and characteristics at their own values), shows
// "Варьирование прервано" and answers Cancelled.
CVarResultsLogic::EOutcome RunSweepWithProgress(CProject& project, QWidget* owner);

inline constexpr int kSweepProgressDelayMs = 500;

// For tests: runs on the sweeping thread after each finished step (1 .. S), so that a test can slow a
// sweep down. Null removes it.
void SetSweepStepHook(std::function<void(unsigned done)> hook);
