#pragma once

#include "TransientLogic.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CProject;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class CTransientPlot;
class CTransientTableModel;

// "Расчет → Переходный режим...": the initial state, the time range and step, and "Рассчитать", which
// computes p(t) on a worker thread with progress and "Прервать"; the result as a table (time down,
// probabilities and characteristics across) and as a plot of the chosen curves over time with the
// stationary values dashed; export of the table (CSV, clipboard) and of the picture.
class CTransientWnd : public QDialog {
    Q_OBJECT
public:
    CTransientWnd(CProject& project, QWidget* parent);
    ~CTransientWnd() override;

    // Opens the window, or brings the open one to the front.
    static void Open(CProject& project, QWidget* parent);
    // Closes the open window (its run cancelled): the work it shows is being replaced.
    static void CloseOpen();

    // For tests: starts a computation as "Рассчитать" does and waits for it to end.
    bool ComputeAndWait();
    const transientui::SComputed& Computed() const { return m_Computed; }

private:
    void OnCompute();
    void OnCancel();
    void OnPoll();
    void FinishRun();
    void OnCurvesChanged();
    void FillCurves();
    void ExportCsv();
    void CopyTable();
    void SavePicture();
    void Stop();

    CProject& m_Project;
    QLineEdit *m_pState, *m_pFrom, *m_pTo, *m_pStep;
    QPushButton *m_pCompute, *m_pCancel;
    QProgressBar* m_pProgress;
    QTableView* m_pTable;
    CTransientTableModel* m_pModel;
    QListWidget* m_pCurves;
    CTransientPlot* m_pPlot;
    QLabel* m_pPlotNote; // says when more curves are chosen than the plot draws
    QTimer* m_pTimer;

    transient::CGenerator m_Generator;
    transient::STransientSettings m_Pending;
    std::vector<double> m_PendingTimes;
    transientui::SComputed m_Computed;
    std::size_t m_nComputedStates = 0; // the states of the chain m_Computed was computed for
    std::unique_ptr<std::thread> m_pWorker;
    std::atomic<bool> m_bCancel{false}, m_bDone{false};
    std::atomic<double> m_dProgress{0.0};
    // The run's own copy of the work (the characteristics and the stationary solve change it on the
    // way) and what the run gives; the worker alone touches them until m_bDone.
    std::unique_ptr<CProject> m_pWorkerProject;
    transientui::SComputed m_WorkerComputed;
};

// "Расчет → Время до поглощения": a table of the mean time to absorption and the absorption
// probabilities, or the message why the chain has none; its table is saved (CSV) and copied as the
// transient table is.
void OpenAbsorptionWindow(CProject& project, QWidget* parent);

// Replaces the save dialog of both tables' CSV export in tests: answers the file chosen (`proposed` is
// the name offered), or empty for a cancel.
using TableFileChooser = std::function<QString(QWidget* owner, const QString& proposed)>;
void SetTableFileChooser(TableFileChooser chooser);
