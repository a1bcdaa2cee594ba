/*
 * Runs a sweep on a worker thread against a private copy of the project and shows a progress
 * dialog if it takes longer than a short delay. The worker publishes its step count and end
 * through CSweepJob, which the dialog polls by timer; the dialog's only influence on the worker is
 * the cancel flag. After the join, the interface thread alone decides whether the copy's outcome
 * enters the project. A thrown error or a cancel leaves the project as it was.
 */
#include "SweepProgress.h"

#include "ScreenText.h"

#include "SweepCopy.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "MessageSink.h"
#include "Project.h"

#include <QCloseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr auto kProgressTitle = CP("Варьирование");
constexpr auto kProgressLabel = CP("Выполнено шагов: %1 из %2");
constexpr auto kStopping = CP("Варьирование прерывается...");
constexpr auto kInterrupted = CP("Варьирование прервано");
constexpr auto kCancelText = CP("Отмена");
constexpr int kPollMs = 40;

// Called from the sweeping thread, after the step count has been stored.
std::function<void(unsigned)> g_StepHook;

// What the sweeping thread and the interface thread share.
struct CSweepJob {
    std::atomic<bool> m_bCancel{false};
    std::atomic<unsigned> m_nDone{0};
    std::mutex m_Mutex;
    std::condition_variable m_Ended;
    bool m_bEnded = false; // under m_Mutex
    // The outcome and the error are not under the mutex: the worker writes them before it ends,
    // and the interface thread reads them after join.
    CVarResultsLogic::EOutcome m_eOutcome = CVarResultsLogic::EOutcome::Failed;
    std::exception_ptr m_pError;

    bool Ended() {
        std::lock_guard lock(m_Mutex);
        return m_bEnded;
    }
};

// The progress dialog. Closing it in any way (the button, Escape, the close box) asks the sweep to stop;
// the dialog stays until the sweep has ended, so that nothing waits on the interface thread.
class CSweepProgressDlg final : public QProgressDialog {
public:
    CSweepProgressDlg(QWidget* owner, CSweepJob& job, unsigned total)
        : QProgressDialog(owner), m_Job(job), m_nTotal(total) {
        setWindowTitle(ScreenText(kProgressTitle));
        setWindowModality(Qt::ApplicationModal);
        // Otherwise reaching the last step would reset and hide the dialog while the sweep may
        // still be finishing.
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
        setRange(0, static_cast<int>(total));
        m_pCancel = new QPushButton(ScreenText(kCancelText), this);
        m_pCancel->setObjectName(QStringLiteral("cancel"));
        setCancelButton(m_pCancel);
        // The stock reaction to "Отмена" hides the dialog at once; here it only asks the sweep to stop.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, &CSweepProgressDlg::RequestStop);
        ShowProgress();
        connect(&m_Poll, &QTimer::timeout, this, &CSweepProgressDlg::Update);
        m_Poll.start(kPollMs);
    }

    void reject() override { RequestStop(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The event is refused so that the window stays open; Update closes it once the sweep has
        // ended.
        event->ignore();
        RequestStop();
    }

private:
    void RequestStop() {
        m_Job.m_bCancel.store(true);
        m_pCancel->setEnabled(false);
        setLabelText(ScreenText(kStopping));
    }

    void Update() {
        // The only place that ends the dialog, so exec() does not return before the worker has set
        // m_bEnded.
        if (m_Job.Ended()) {
            m_Poll.stop();
            done(QDialog::Accepted);
            return;
        }
        ShowProgress();
    }

    void ShowProgress() {
        const unsigned doneSteps = m_Job.m_nDone.load();
        // After a stop request the label keeps the stopping text while the bar still follows the
        // steps.
        if (!m_Job.m_bCancel.load())
            setLabelText(ScreenText(kProgressLabel).arg(doneSteps).arg(m_nTotal));
        setValue(static_cast<int>(doneSteps));
    }

    CSweepJob& m_Job;
    unsigned m_nTotal;
    QPushButton* m_pCancel;
    QTimer m_Poll;
};

} // namespace

void SetSweepStepHook(std::function<void(unsigned done)> hook) {
    g_StepHook = std::move(hook);
}

CVarResultsLogic::EOutcome RunSweepWithProgress(CProject& project, QWidget* owner) {
    std::unique_ptr<CProject> copy = MakeSweepCopy(project);
    // In this case the sweep blocks the calling thread, without a dialog or a way to cancel.
    if (!copy)
        return CVarResultsLogic::Run(project); // no faithful copy: sweep the project itself, here

    CSweepJob job;
    CSweepControl control;
    control.m_pCancel = &job.m_bCancel;
    // The hook is copied into the callback, so replacing it during a sweep does not touch the
    // function the worker is calling.
    control.m_OnProgress = [&job, hook = g_StepHook](unsigned doneSteps, unsigned) {
        job.m_nDone.store(doneSteps);
        if (hook)
            hook(doneSteps);
    };
    // The worker refers to job, control and the copy, all locals here, so it must be joined before
    // this function is left. Exceptions are caught because one escaping a thread function would
    // terminate the program.
    std::thread worker([&job, &control, sweep = copy.get()] {
        try {
            job.m_eOutcome = CVarResultsLogic::Run(*sweep, &control);
        } catch (...) {
            job.m_pError = std::current_exception();
        }
        {
            std::lock_guard lock(job.m_Mutex);
            job.m_bEnded = true;
        }
        job.m_Ended.notify_all();
    });

    bool ended = false;
    {
        std::unique_lock lock(job.m_Mutex);
        // The predicate covers a sweep that ended before the wait began, and spurious wakeups. A
        // sweep that finishes within the delay shows no dialog.
        ended = job.m_Ended.wait_for(lock, std::chrono::milliseconds(kSweepProgressDelayMs),
                                     [&job] { return job.m_bEnded; });
    }
    if (!ended) {
        CSweepProgressDlg dialog(owner, job, project.m_nSteps);
        dialog.exec();
    }
    worker.join();
    // Checked before the cancel flag, so an error reaches the caller even when a stop was
    // requested.
    if (job.m_pError)
        std::rethrow_exception(job.m_pError);

    // Stopping was asked for: whatever the sweep reached, the project keeps its state from before.
    if (job.m_bCancel.load()) {
        MessageSink().Show(IMessageSink::EKind::Information, std::string(kInterrupted));
        return CVarResultsLogic::EOutcome::Cancelled;
    }
    // Done for a Failed outcome too, so the project then shows the state the run left.
    TakeSweepOutcome(project, *copy);
    return job.m_eOutcome;
}
