/*
 * Shows the transient solution of a chain in a window with a table and a plot, and the absorption
 * times in a second, simpler one. OnCompute checks the fields, forms the generator and starts a
 * worker thread; OnPoll follows it from a timer, joins it and calls FinishRun, which hands the
 * result to the table and the curve list. The worker writes to m_WorkerComputed while the shown
 * result lives in m_Computed, so a cancelled run leaves the display alone. OnCurvesChanged
 * rebuilds the plot from the ticked curves. Both windows export through the same two table
 * helpers.
 */
#include "TransientWnd.h"

#include "AxisSettings.h"
#include "Help.h"
#include "HelpTopics.h"
#include "ImageEncoders.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "Project.h"
#include "QtDrawSurface.h"
#include "SaveGraphLogic.h"
#include "SweepCopy.h"
#include "ScreenText.h"
#include "TransientPlot.h"
#include "TransientTexts.h"
#include "Windows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString U(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* kTitle = "Переходный режим";
const char* kAbsorptionTitle = "Время до поглощения";
const char* kSaveTable = "Сохранить таблицу (CSV)...";
const char* kCopyTable = "Копировать таблицу";
// %1 takes the number of curves drawn and %2 the number ticked, in the order of the arg calls in
// OnCurvesChanged.
const char* kFirstCurvesOnly = "На графике первые %1 из %2 отмеченных кривых";

// How many probability curves are chosen at first.
constexpr std::size_t kFirstStates = 5;

QString NumberField(double value) {
    QString text = QString::fromStdString(SignificantText(value, 10));
    return text;
}

TableFileChooser g_TableFileChooser;

// The two tables' export: the CSV text (UTF-8) into a file the user names, or the tab-separated text
// onto the clipboard.
void SaveTableFile(QWidget* owner, const QString& proposed, const std::string& text) {
    const QString path = g_TableFileChooser ? g_TableFileChooser(owner, proposed)
                                            : QFileDialog::getSaveFileName(owner, U("Сохранить таблицу"),
                                                                           proposed, U("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Opened without QIODevice::Text, so that the line ends reach the file exactly as the text has
    // them. A short write counts as a failure just like a file that does not open, and both give
    // the same message.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        MessageSink().Error(std::string(transient::texts::kTableNotWritten.View()) + ModelText(path));
}

void CopyTableText(const std::string& text) {
    QApplication::clipboard()->setText(U(text));
}

} // namespace

void SetTableFileChooser(TableFileChooser chooser) {
    g_TableFileChooser = std::move(chooser);
}

// The result table's cells, made when shown: 100000 rows of 2000 probabilities stay cheap.
class CTransientTableModel : public QAbstractTableModel {
public:
    explicit CTransientTableModel(QObject* parent) : QAbstractTableModel(parent) {}
    // `computed` is borrowed, not copied. The window passes the same m_Computed after each run, so
    // this reset is what tells the view that the rows and columns behind the pointer have changed.
    // The titles are made here once, the cells on demand.
    void Reset(const transientui::SComputed* computed, std::size_t n) {
        beginResetModel();
        m_pComputed = computed;
        m_nStates = n;
        m_Titles = computed ? transientui::ColumnTitles(*computed, n) : std::vector<std::string>{};
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // The table is flat, so a valid parent has no rows; neither has a model that holds no
        // result yet.
        return parent.isValid() || !m_pComputed ? 0 : static_cast<int>(m_pComputed->m_Result.m_Times.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_Titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !m_pComputed)
            return {};
        return U(transientui::CellText(*m_pComputed, m_nStates, static_cast<std::size_t>(index.row()),
                                       static_cast<std::size_t>(index.column())));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return section < static_cast<int>(m_Titles.size()) ? U(m_Titles[static_cast<std::size_t>(section)])
                                                           : QVariant();
    }

private:
    const transientui::SComputed* m_pComputed = nullptr;
    std::size_t m_nStates = 0;
    std::vector<std::string> m_Titles;
};

// The plot of the chosen curves, drawn by the graph engine.
class CTransientPlot : public QWidget {
public:
    explicit CTransientPlot(QWidget* parent) : QWidget(parent) { setMinimumSize(360, 260); }
    void Set(std::vector<double> times, std::vector<transient::SPlotCurve> curves) {
        m_Times = std::move(times);
        m_Curves = std::move(curves);
        update();
    }
    // Serves both the screen and SavePicture, so the size comes from the caller. The axis settings
    // are made afresh for each drawing, so nothing set on them carries over to the next.
    void Paint(QPainter& painter, int width, int height) {
        painter.fillRect(0, 0, width, height, Qt::white);
        CQtDrawSurface surface(painter);
        CAxisSettings y = CAxisSettings::DefaultY(), x = CAxisSettings::DefaultX();
        double labelWidth = 0.0;
        transient::DrawTransientPlot(surface, {0, 0, width, height}, m_Times, m_Curves, {y, x, labelWidth});
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Paint(painter, width(), height());
    }

private:
    std::vector<double> m_Times;
    std::vector<transient::SPlotCurve> m_Curves;
};

// The fields start from the settings kept in the project, while table, plot and curve list stay
// empty until a run has finished. The window holds a reference to the project, which must outlive
// it.
CTransientWnd::CTransientWnd(CProject& project, QWidget* parent) : QDialog(parent), m_Project(project) {
    setWindowTitle(U(kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    const transient::STransientSettings& s = project.m_TransientSettings;
    m_pState = new QLineEdit(
        s.m_strStartLabel.empty() ? QString::number(s.m_nStart) : ScreenText(s.m_strStartLabel), this);
    m_pFrom = new QLineEdit(NumberField(s.m_dFrom), this);
    m_pTo = new QLineEdit(NumberField(s.m_dTo), this);
    m_pStep = new QLineEdit(NumberField(s.m_dStep), this);
    m_pCompute = new QPushButton(U("Рассчитать"), this);
    m_pCancel = new QPushButton(U("Прервать"), this);
    m_pCancel->setEnabled(false);
    m_pProgress = new QProgressBar(this);
    // Thousandths of the run: OnPoll turns a fraction of 0.25 into 250.
    m_pProgress->setRange(0, 1000);
    m_pProgress->setValue(0);

    auto* form = new QFormLayout;
    form->addRow(U("Начальное состояние:"), m_pState);
    form->addRow(U("Время от:"), m_pFrom);
    form->addRow(U("до:"), m_pTo);
    form->addRow(U("Шаг:"), m_pStep);
    auto* run = new QHBoxLayout;
    run->addWidget(m_pCompute);
    run->addWidget(m_pCancel);
    run->addWidget(m_pProgress, 1);

    m_pTable = new QTableView(this);
    m_pModel = new CTransientTableModel(this);
    m_pTable->setModel(m_pModel);
    m_pTable->horizontalHeader()->setDefaultSectionSize(100);
    m_pTable->verticalHeader()->setDefaultSectionSize(20);
    m_pCurves = new QListWidget(this);
    m_pCurves->setMaximumWidth(160);
    m_pPlot = new CTransientPlot(this);
    m_pPlotNote = new QLabel(this);
    m_pPlotNote->setObjectName(QStringLiteral("plotNote"));
    m_pPlotNote->hide();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(splitter);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* plotColumn = new QVBoxLayout;
    plotColumn->addWidget(m_pPlot, 1);
    plotColumn->addWidget(m_pPlotNote);
    topLayout->addLayout(plotColumn, 1);
    topLayout->addWidget(m_pCurves);
    splitter->addWidget(top);
    splitter->addWidget(m_pTable);

    auto* buttons = new QHBoxLayout;
    auto* csv = new QPushButton(U(kSaveTable), this);
    auto* copy = new QPushButton(U(kCopyTable), this);
    auto* picture = new QPushButton(U("Сохранить рисунок..."), this);
    auto* help = new QPushButton(U("Справка"), this);
    auto* close = new QPushButton(U("Закрыть"), this);
    buttons->addWidget(csv);
    buttons->addWidget(copy);
    buttons->addWidget(picture);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(run);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(50);
    connect(m_pTimer, &QTimer::timeout, this, &CTransientWnd::OnPoll);
    connect(m_pCompute, &QPushButton::clicked, this, &CTransientWnd::OnCompute);
    connect(m_pCancel, &QPushButton::clicked, this, &CTransientWnd::OnCancel);
    connect(m_pCurves, &QListWidget::itemChanged, this, &CTransientWnd::OnCurvesChanged);
    connect(csv, &QPushButton::clicked, this, &CTransientWnd::ExportCsv);
    connect(copy, &QPushButton::clicked, this, &CTransientWnd::CopyTable);
    connect(picture, &QPushButton::clicked, this, &CTransientWnd::SavePicture);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, helptopic::kTransientWnd); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 700);
    PlaceBelowMainWindowBars(this);
}

// The worker uses members of this window, so it must have ended before they are destroyed;
// destroying a std::thread that is still joinable would also end the program.
CTransientWnd::~CTransientWnd() {
    Stop();
}

// At most one such window is opened: a further call brings the existing one forward and then uses
// neither `project` nor `parent`. The new window needs no owner to delete it, as it deletes itself
// when closed.
void CTransientWnd::Open(CProject& project, QWidget* parent) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<CTransientWnd*>(widget)) {
            open->raise();
            open->activateWindow();
            return;
        }
    auto* window = new CTransientWnd(project, parent);
    window->show();
    window->raise();
    window->activateWindow();
}

void CTransientWnd::CloseOpen() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<CTransientWnd*>(widget))
            open->close();
}

// The flag goes up before the join, so that the computation can stop early instead of being waited
// for to its end. The result is dropped: FinishRun is not called and the project keeps its
// settings.
void CTransientWnd::Stop() {
    if (m_pWorker) {
        m_bCancel = true;
        m_pWorker->join();
        m_pWorker.reset();
    }
}

void CTransientWnd::OnCompute() {
    // A running worker reads m_Generator, m_Pending and m_PendingTimes, so a second start must not
    // overwrite them.
    if (m_pWorker)
        return;
    const std::size_t n = m_Project.GetModel().GetSize();
    transientui::SParsedInput input = transientui::ParseInput(
        m_pState->text().toStdString(), m_pFrom->text().toStdString(), m_pTo->text().toStdString(),
        m_pStep->text().toStdString(), m_Project.m_StateLabels, n, m_Project.m_TransientSettings);
    if (!input.m_Settings) {
        MessageSink().Error(input.m_strError);
        return;
    }
    const std::string error = transientui::FormChain(m_Project, m_Generator);
    if (!error.empty()) {
        MessageSink().Error(error);
        return;
    }
    // The new settings wait here and enter the project only in FinishRun, so a cancelled run
    // leaves the project's own as they were.
    m_Pending = *input.m_Settings;
    m_PendingTimes = std::move(input.m_Times);
    // Cleared before the thread starts: a cancel left from the last run would stop this one at
    // once, and an old m_bDone would make OnPoll take it for ended.
    m_bCancel = false;
    m_bDone = false;
    m_dProgress = 0.0;
    m_pCompute->setEnabled(false);
    m_pCancel->setEnabled(true);
    m_pProgress->setValue(0);
    // The characteristics on p(t) and the stationary solve (half a second at 2000 dense states) run in
    // the worker too, on a copy of the work; a work whose copy would not evaluate as it does keeps them
    // here, after the run.
    m_pWorkerProject = MakeSweepCopy(m_Project);
    // Apart from the flags and the progress, the thread uses only members that the interface
    // thread leaves alone until the join. It works on the copy and does not read the project
    // itself.
    m_pWorker = std::make_unique<std::thread>([this] {
        transient::STransientOptions options;
        options.m_pCancel = &m_bCancel;
        options.m_Progress = [this](double fraction) { m_dProgress = fraction; };
        m_WorkerComputed = {};
        m_WorkerComputed.m_Result = transient::Transient(
            m_Generator, transient::StartIn(m_Generator.Size(), m_Pending.m_nStart), m_PendingTimes, options);
        // Finish needs a solved p(t). A cancel during it leaves partial characteristics, so the
        // whole run is marked Cancelled and FinishRun discards it.
        if (m_pWorkerProject && m_WorkerComputed.m_Result.m_eOutcome == transient::ETransientOutcome::Solved &&
            !transientui::Finish(*m_pWorkerProject, m_WorkerComputed, &m_bCancel))
            m_WorkerComputed.m_Result.m_eOutcome = transient::ETransientOutcome::Cancelled;
        // Must stay the last step: once OnPoll sees it, the result is complete and the join has
        // next to nothing to wait for.
        m_bDone = true;
    });
    m_pTimer->start();
}

// Only asks for the stop; buttons and progress bar change in FinishRun, after the worker has
// ended.
void CTransientWnd::OnCancel() {
    m_bCancel = true;
}

void CTransientWnd::OnPoll() {
    m_pProgress->setValue(static_cast<int>(std::lround(1000.0 * m_dProgress.load())));
    if (!m_bDone)
        return;
    // The join comes before FinishRun, which reads what the worker wrote, and the empty pointer
    // lets OnCompute start again.
    m_pTimer->stop();
    m_pWorker->join();
    m_pWorker.reset();
    FinishRun();
}

void CTransientWnd::FinishRun() {
    m_pCompute->setEnabled(true);
    m_pCancel->setEnabled(false);
    // Noted before the copy is dropped: a worker that had one has already run Finish.
    const bool finished = m_pWorkerProject != nullptr;
    m_pWorkerProject.reset();
    if (m_WorkerComputed.m_Result.m_eOutcome != transient::ETransientOutcome::Solved) {
        m_pProgress->setValue(0);
        return; // cancelled: the previous result stays
    }
    m_pProgress->setValue(1000);
    m_Computed = std::move(m_WorkerComputed);
    // Kept with the result, because each row of p(t) is read with this length, whatever size the
    // model has later.
    m_nComputedStates = m_Generator.Size();
    // Without a copy the characteristics are evaluated here, on the project itself. No cancel flag
    // is passed, so the answer can only be true and is not tested.
    if (!finished)
        transientui::Finish(m_Project, m_Computed);
    // The settings go with the work; the chosen curves are kept as they were unless there were none.
    m_Project.m_TransientSettings = m_Pending;
    // Has to follow the change of m_Computed, which the table model reads through its pointer.
    m_pModel->Reset(&m_Computed, m_nComputedStates);
    FillCurves();
}

void CTransientWnd::FillCurves() {
    const std::size_t n = m_nComputedStates;
    transient::STransientSettings& s = m_Project.m_TransientSettings;
    // When nothing at all is chosen, the first states are ticked, five or fewer: n = 3 gives p0,
    // p1 and p2.
    if (s.m_States.empty() && s.m_Characteristics.empty()) {
        for (std::size_t j = 0; j < std::min(n, kFirstStates); ++j)
            s.m_States.push_back(static_cast<std::uint16_t>(j));
    }
    // Each setCheckState would otherwise call OnCurvesChanged, which empties the very choices
    // these loops still look up. The direct call at the end draws the plot once.
    const QSignalBlocker block(m_pCurves);
    m_pCurves->clear();
    for (std::size_t j = 0; j < n; ++j) {
        auto* item = new QListWidgetItem(QStringLiteral("p%1").arg(j), m_pCurves);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const bool on = std::find(s.m_States.begin(), s.m_States.end(), j) != s.m_States.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, static_cast<int>(j));
    }
    for (std::size_t k = 0; k < m_Computed.m_Characteristics.size(); ++k) {
        const std::string& name = m_Computed.m_Characteristics[k].m_strName;
        auto* item = new QListWidgetItem(ScreenText(name), m_pCurves);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const bool on = std::find(s.m_Characteristics.begin(), s.m_Characteristics.end(), name) !=
                        s.m_Characteristics.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // One index runs over both kinds of curve: 0..n-1 for the states, n + k for characteristic
        // k. With n = 4 the second characteristic gets 5.
        item->setData(Qt::UserRole, static_cast<int>(n + k));
    }
    OnCurvesChanged();
}

void CTransientWnd::OnCurvesChanged() {
    const std::size_t n = m_nComputedStates;
    transient::STransientSettings& s = m_Project.m_TransientSettings;
    // The choice is rebuilt from the ticks, so a stored state or name without a row in the list
    // drops out here.
    s.m_States.clear();
    s.m_Characteristics.clear();
    std::vector<transient::SPlotCurve> curves;
    // The plot draws no more points than its pixels can show: at most two a column of the screen.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // On a screen 1920 pixels wide up to 3840 time points are all drawn; with more, each column
    // gives its first and last. The same width is assumed when no screen is known.
    const std::vector<std::size_t> points = transientui::PlotPoints(
        m_Computed.m_Result.m_Times.size(), screen ? static_cast<std::size_t>(screen->geometry().width()) : 1920);
    std::vector<double> times;
    for (const std::size_t k : points)
        times.push_back(m_Computed.m_Result.m_Times[k]);
    std::size_t chosen = 0;
    for (int row = 0; row < m_pCurves->count(); ++row) {
        const QListWidgetItem* item = m_pCurves->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        const std::size_t which = static_cast<std::size_t>(item->data(Qt::UserRole).toInt());
        if (which < n)
            s.m_States.push_back(static_cast<std::uint16_t>(which));
        else
            s.m_Characteristics.push_back(m_Computed.m_Characteristics[which - n].m_strName);
        // A curve past the limit is counted and stays in the settings, but is not drawn. With 45
        // ticked, 40 are drawn and the note gives both numbers.
        if (++chosen > transientui::kMostPlotCurves)
            continue;
        transient::SPlotCurve curve;
        curve.m_Look = transient::CurveLook(curves.size(), ModelText(item->text()));
        curve.m_Values.resize(points.size());
        if (which < n) {
            // k is the place in the thinned curve, points[k] the row in the full result.
            for (std::size_t k = 0; k < points.size(); ++k)
                curve.m_Values[k] = static_cast<float>(m_Computed.m_Result.At(points[k], n)[which]);
            if (!m_Computed.m_Stationary.empty()) {
                curve.m_bHasLimit = true;
                curve.m_fLimit = m_Computed.m_Stationary[which];
            }
        } else {
            const std::size_t c = which - n;
            for (std::size_t k = 0; k < points.size(); ++k)
                curve.m_Values[k] = static_cast<float>(m_Computed.m_Characteristics[c].m_Values[points[k]]);
            // The list is empty without a stationary solution, and a NaN marks a single
            // characteristic that has no value there; either way the curve goes without its limit.
            if (c < m_Computed.m_StationaryCharacteristics.size() &&
                std::isfinite(m_Computed.m_StationaryCharacteristics[c])) {
                curve.m_bHasLimit = true;
                curve.m_fLimit = m_Computed.m_StationaryCharacteristics[c];
            }
        }
        curves.push_back(std::move(curve));
    }
    m_pPlotNote->setVisible(chosen > transientui::kMostPlotCurves);
    m_pPlotNote->setText(U(kFirstCurvesOnly).arg(transientui::kMostPlotCurves).arg(chosen));
    m_pPlot->Set(std::move(times), std::move(curves));
}

// The exports cover all time points and all columns of the last finished run, not just the thinned
// points and ticked curves of the plot.
void CTransientWnd::ExportCsv() {
    SaveTableFile(this, U("transient.csv"), transientui::TableText(m_Computed, m_nComputedStates, true));
}

void CTransientWnd::CopyTable() {
    CopyTableText(transientui::TableText(m_Computed, m_nComputedStates, false));
}

void CTransientWnd::SavePicture() {
    QStringList filters;
    for (const auto& [description, pattern] : SaveImageFilters())
        filters << ScreenText(description);
    const QString path = QFileDialog::getSaveFileName(this, U("Сохранить рисунок"), U("transient.png"),
                                                      filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    // The picture takes the plot's present size on the screen, so it shows the same layout.
    const int width = m_pPlot->width(), height = m_pPlot->height();
    WritePicture(path.toStdString(), width, height,
                 [this, width, height](QPainter& painter) { m_pPlot->Paint(painter, width, height); });
}

// Runs a computation to its end while the caller waits, without the event loop. No worker after
// OnCompute means that the input or the chain was refused; a run already going is waited for
// instead.
bool CTransientWnd::ComputeAndWait() {
    OnCompute();
    if (!m_pWorker)
        return false;
    m_pWorker->join();
    m_pWorker.reset();
    // A tick after this point would find m_bDone raised and call join through the empty m_pWorker.
    m_pTimer->stop();
    FinishRun();
    return m_Computed.m_Result.m_eOutcome == transient::ETransientOutcome::Solved &&
           !m_Computed.m_Result.m_P.empty();
}

// Everything is computed on the calling thread before the window is made, so a chain that cannot
// be formed or solved shows a message and no window.
void OpenAbsorptionWindow(CProject& project, QWidget* parent) {
    transient::CGenerator q;
    const std::string error = transientui::FormChain(project, q);
    if (!error.empty()) {
        MessageSink().Error(error);
        return;
    }
    const transient::SAbsorption result = transient::Absorb(q);
    if (result.m_eOutcome != transient::EAbsorptionOutcome::Solved) {
        MessageSink().Error(transient::texts::AbsorptionText(result));
        return;
    }
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(U(kAbsorptionTitle));
    const std::vector<std::string> titles = transientui::AbsorptionTitles(result);
    const std::vector<std::string>& labels = project.m_StateLabels;
    // Labels are used only when there is one for each state of the chain; otherwise the rows show
    // bare numbers.
    const std::vector<std::vector<std::string>> rows =
        transientui::AbsorptionRows(result, false, labels.size() == q.Size() ? &labels : nullptr);
    auto* table = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(titles.size()), dialog);
    for (std::size_t c = 0; c < titles.size(); ++c)
        table->setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(U(titles[c])));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(U(rows[r][c])));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultSectionSize(200);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    auto* buttons = new QHBoxLayout;
    auto* csv = new QPushButton(U(kSaveTable), dialog);
    auto* copy = new QPushButton(U(kCopyTable), dialog);
    auto* help = new QPushButton(U("Справка"), dialog);
    auto* close = new QPushButton(U("Закрыть"), dialog);
    buttons->addWidget(csv);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The window is not modal and outlives this function, so each export handler holds its own
    // copy of `result`. The project is not captured, so the exports give the absorption as it was
    // when the window opened.
    QObject::connect(csv, &QPushButton::clicked, dialog, [dialog, result] {
        SaveTableFile(dialog, U("absorption.csv"), transientui::AbsorptionTableText(result, true));
    });
    QObject::connect(copy, &QPushButton::clicked, dialog,
                     [result] { CopyTableText(transientui::AbsorptionTableText(result, false)); });
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog] { ShowHelpTopic(dialog, helptopic::kAbsorbWnd); });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    dialog->resize(640, 400);
    PlaceBelowMainWindowBars(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
