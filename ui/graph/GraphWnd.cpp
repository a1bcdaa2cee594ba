/*
 * Shows a project's sweep as plotted curves beside a list of the varied elements' values, with
 * menu commands to save the picture and to edit graphs and axes. The plot keeps no picture of its
 * own: a paint reads the project and the global axes afresh, so a command changes the data and
 * then calls update(). Changes made through other windows are noticed by an application-wide event
 * filter, which queues CheckSweep to compare the current DrawnSweep with the one in m_Drawn. When
 * the project's content is replaced as a whole, OnProjectReplaced has to be called so that the old
 * list is dropped.
 */
#include "GraphWnd.h"

#include "ScreenText.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>
#include <filesystem>

#include "AxisFormatDlg.h"
#include "AxisSettings.h"
#include "Cp1251.h"
#include "GraphDialogs.h"
#include "GraphUiTexts.h"
#include "ResultStamps.h"
#include "Texts.h"
#include "Help.h"
#include "HelpTopics.h"
#include "ImageEncoders.h"
#include "PlotImage.h"
#include "Project.h"
#include "RecentFiles.h"
#include "SystemError.h"
#include "ValueRows.h"
#include "Windows.h"

namespace {

// Shared by the whole process. While it is empty, ChooseImageFile runs the real file dialog; a
// chooser set through SetImageFileChooser takes its place, and setting an empty one brings the
// dialog back.
ImageFileChooser g_ImageChooser;

QString RunImageFileDialog() {
    // No owner window, as the command has always had it; replacing a file asks nothing.
    QFileDialog dialog(nullptr);
    dialog.setWindowTitle(ScreenText(graphtexts::kMenuSaveGraph));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Two parallel lists: the suffix at a position belongs to the filter at the same position,
    // which is how the handler below finds it.
    QStringList filters;
    QStringList suffixes;
    for (const auto& [description, pattern] : SaveImageFilters())
        filters << ScreenText(description);
    for (const std::string& suffix : DefaultImageSuffixes())
        suffixes << QString::fromStdString(suffix);
    dialog.setNameFilters(filters);
    // A name typed without an extension gets the one of the chosen format.
    dialog.setDefaultSuffix(suffixes.value(0));
    // The lists are captured by reference, which works because the dialog is run to its end inside
    // this function. A filter that is not in the list gives position -1, for which value() returns
    // an empty suffix instead of failing.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(suffixes.value(int(filters.indexOf(filter))));
    });
    dialog.selectFile(ScreenText(graphtexts::kSaveProposedName));
    // Cancelling and an empty selection both give an empty string, which AskImagePath turns into
    // no path.
    if (ExecInLastFolder(dialog, EFolderKind::GraphImage) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString ChooseImageFile(QWidget* owner) {
    return g_ImageChooser ? g_ImageChooser(owner) : RunImageFileDialog();
}

// Converted once, at the first call, and used both to title the window and to find it again, so
// the two cannot drift apart.
const QString& WindowTitle() {
    static const QString title = ScreenText(graphtexts::kWindowTitle);
    return title;
}

} // namespace

void SetImageFileChooser(ImageFileChooser chooser) {
    g_ImageChooser = std::move(chooser);
}

// Holds the project by reference, so the project must outlive the view.
CPlotView::CPlotView(CProject& project, QWidget* parent) : QWidget(parent), m_Project(project) {
    setObjectName(QStringLiteral("plot"));
    // Not marked opaque, although it paints every pixel: an opaque child is left out when its window
    // repaints, and other windows ask the graph window, not its plot, to repaint.
}

// Draws the whole widget whatever region the event names, always from the current data; after a
// change update() is therefore enough.
void CPlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPlot(painter, m_Project, {0, 0, width(), height()}, GlobalAxes());
}

// The save command's view of the window: the plot area is rendered off-screen at its current size
// with the window's own drawing, and encoded by the first encoder whose extension text holds the
// file's extension.
class CGraficsWnd::CSaveHost final : public ISaveGraphHost {
public:
    // Made for a single save and gone when OnSaveGraph returns. CapturePlot leaves its picture in
    // m_Image and EncodeImage reads it from there, so the capture has to come first.
    explicit CSaveHost(CGraficsWnd& window) : m_Window(window) {}

    std::optional<std::string> AskImagePath() override {
        const QString name = ChooseImageFile(&m_Window);
        if (name.isEmpty())
            return std::nullopt;
        // The path becomes bytes in the encoding the system uses for file names; EncodeImage
        // builds its filesystem path from the same bytes.
        return QFile::encodeName(name).toStdString();
    }
    // Qt keeps override cursors on a stack, so each call with true needs one with false, or the
    // wait cursor stays.
    void SetWaitCursor(bool wait) override {
        if (wait)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    // The client area is rebuilt from the plot's own position, so that width less side bar gives
    // back the plot's width: with the plot at x 200 and 620 wide, 820 - 200 = 620. The height is
    // the plot's alone, which leaves out the menu and the status line.
    int ClientWidth() const override { return m_Window.m_pPlot->x() + m_Window.m_pPlot->width(); }
    int ClientHeight() const override { return m_Window.m_pPlot->height(); }
    int SideBarWidth() const override { return m_Window.m_pPlot->x(); }
    ECapture CapturePlot(int width, int height, std::uint32_t& errorCode) override {
        m_Image = RenderPlot(m_Window.m_Project, width, height, GlobalAxes());
        // A null image carries no error code of its own, so it is reported as lack of memory.
        if (m_Image.isNull()) {
            errorCode = ENOMEM;
            return ECapture::SystemError;
        }
        return ECapture::Done;
    }
    // The encoder's position is its distance from the start of the table, which requires
    // FindImageEncoder to return a pointer into that same table. The -1 for an unknown extension
    // must not reach EncodeImage, which uses the number as an index.
    int FindEncoder(const std::string& extension) override {
        const CImageEncoder* encoder = FindImageEncoder(extension);
        return encoder ? int(encoder - ImageEncoders().data()) : -1;
    }
    bool EncodeImage(int encoder, const std::string& path) override {
        const CImageEncoder& chosen = ImageEncoders()[std::size_t(encoder)];
        return chosen.m_Write(std::filesystem::path(path), m_Image.width(), m_Image.height(),
                              [this](QPainter& painter) { painter.drawImage(0, 0, m_Image); });
    }
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    void ShowSystemError(std::uint32_t code) override { ::ShowSystemError(code); }

private:
    CGraficsWnd& m_Window;
    QImage m_Image;
};

CGraficsWnd::CGraficsWnd(CProject& project, QWidget* owner) : QMainWindow(owner, Qt::Window), m_Project(project) {
    setWindowTitle(WindowTitle());
    SetWindowHelpTopic(this, helptopic::kGraphWnd);
    setObjectName(QStringLiteral("graphWindow"));
    BindSecondaryWindow(this);
    // The window is still hidden, so Qt holds the resize event back until it is shown. By then the
    // list and the plot that PlaceVarList uses exist.
    resize(820, 520);
    KeepSizeWithinRun(this, QStringLiteral("graph"));
    PlaceBelowMainWindowBars(this); // rather than over the main window's menu bar and toolbar

    QMenu* file = menuBar()->addMenu(ScreenText(graphtexts::kMenuFile));
    QMenu* edit = menuBar()->addMenu(ScreenText(graphtexts::kMenuEdit));
    QMenu* help = menuBar()->addMenu(ScreenText(graphtexts::kMenuHelp));
    // Stores the command id in the action's data, where Action() looks for it. The handler is a
    // generic parameter so that member functions and lambdas both fit.
    const auto add = [this](QMenu* menu, unsigned id, std::string_view text, auto handler) {
        QAction* action = menu->addAction(ScreenText(text));
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
    };
    add(file, ID_GRAPH_SAVE, graphtexts::kMenuSaveGraph, &CGraficsWnd::OnSaveGraph);
    file->addSeparator();
    add(file, ID_GRAPH_CLOSE, graphtexts::kMenuClose, &QWidget::close);
    add(edit, ID_GRAPH_ADD, graphtexts::kMenuAddGraph, &CGraficsWnd::OnAddGraph);
    add(edit, ID_GRAPH_REMOVE, graphtexts::kMenuRemoveGraph, &CGraficsWnd::OnRemoveGraph);
    add(edit, ID_GRAPH_AXES, graphtexts::kMenuAxisFormat, &CGraficsWnd::OnAxisFormat);
    add(help, ID_GRAPH_HELP, graphtexts::kMenuHelp, [this] { ShowHelpTopic(this, helptopic::kGraphWnd); });

    m_pVarBar = new QDockWidget(this);
    m_pVarBar->setObjectName(QStringLiteral("varBar"));
    m_pVarBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_pVarBar->setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* noTitle = new QWidget(m_pVarBar); // a bar, not a dock window: no title line
    noTitle->setFixedHeight(0);
    m_pVarBar->setTitleBarWidget(noTitle);
    m_pVarBarBody = new QWidget(m_pVarBar);
    // Equal minimum and maximum widths fix the bar's width; only its height follows the window.
    m_pVarBarBody->setMinimumSize(kVarBarWidth, 50);
    m_pVarBarBody->setMaximumWidth(kVarBarWidth);
    auto* caption = new QLabel(ScreenText(graphtexts::kVarBarCaption), m_pVarBarBody);
    caption->setAlignment(Qt::AlignCenter);
    // The body has no layout: the caption is placed here once, and the list by PlaceVarList at
    // each resize.
    caption->setGeometry(0, 10, kVarBarWidth, 20);
    m_pVarList = new QTreeWidget(m_pVarBarBody);
    m_pVarList->setObjectName(QStringLiteral("varList"));
    m_pVarList->setRootIsDecorated(false);
    m_pVarList->setUniformRowHeights(true);
    m_pVarList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pVarList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pVarList->header()->setStretchLastSection(false);
    m_pVarList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pVarList->setColumnCount(0);
    m_pVarList->setHeaderLabels({});
    m_pVarBar->setWidget(m_pVarBarBody);
    addDockWidget(Qt::LeftDockWidgetArea, m_pVarBar);

    m_pPlot = new CPlotView(project, this);
    setCentralWidget(m_pPlot);
    m_pStaleLine = new QLabel(ScreenText(texts::kStaleResults), this);
    m_pStaleLine->setObjectName(QStringLiteral("stale"));
    statusBar()->addWidget(m_pStaleLine);
    ShowStaleLine();
    // The starting point for CheckSweep, so that its first run repaints only if the sweep has
    // changed since the window was built.
    m_Drawn = DrawnSweep(project);
    // Installed last, because from here on events of other objects arrive in eventFilter, which
    // relies on the finished window.
    qApp->installEventFilter(this);
}

// Searches nested menus too and returns null for an unknown id. Actions without data are skipped
// by isValid(), since their data would otherwise read as id 0.
QAction* CGraficsWnd::Action(unsigned id) const {
    for (QAction* action : findChildren<QAction*>())
        if (action->data().isValid() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

bool CGraficsWnd::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        RefreshVarList();
    return QMainWindow::event(event);
}

// Only watches: the event goes on to its receiver. The isWidgetType() test has to come before the
// cast below, as the filter also sees objects that are not widgets.
bool CGraficsWnd::eventFilter(QObject* watched, QEvent* event) {
    // Another window came or went (tooltips and menus, which change nothing, left out).
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched != this &&
        watched->isWidgetType()) {
        const QWidget* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Child widgets send Show and Hide as well, so only top-level ones count. Several queued
        // checks do no harm, because CheckSweep repaints only on a difference.
        if (widget->isWindow() && type != Qt::ToolTip && type != Qt::Popup)
            QTimer::singleShot(0, this, &CGraficsWnd::CheckSweep); // after the other window's handler is done
    }
    return QMainWindow::eventFilter(watched, event);
}

void CGraficsWnd::ShowStaleLine() {
    const bool stale = stale::SweepStale(m_Project);
    m_pStaleLine->setVisible(stale);
    // The whole bar is hidden with its label; an empty bar would still take height from the plot.
    statusBar()->setVisible(stale);
}

void CGraficsWnd::CheckSweep() {
    RefreshVarList();
    ShowStaleLine();
    // The snapshot covers the sweep but not the graphs or axes, so the commands that edit those
    // call update() themselves.
    const CDrawnSweep now = DrawnSweep(m_Project);
    if (now == m_Drawn)
        return;
    m_Drawn = now;
    m_pPlot->update();
}

void CGraficsWnd::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PlaceVarList();
}

// VarListGeometry expects screen coordinates, hence the mapping of the bar's right edge and the
// frame's position.
void CGraficsWnd::PlaceVarList() {
    const int barRight = m_pVarBar->mapToGlobal(QPoint(m_pVarBar->width(), 0)).x();
    const CPixelRect place = VarListGeometry(barRight, frameGeometry().x(), m_pPlot->height());
    // In a very small window the computed size can fall below zero; it is then cut to 0, so a
    // width of -15 becomes 0.
    m_pVarList->setGeometry(place.m_nLeft, place.m_nTop, std::max(0, place.m_nWidth), std::max(0, place.m_nHeight));
    m_pVarList->update();
}

// Only a rebuilt list is shown anew; otherwise the rows keep their selection and scroll position.
// The :: picks the free function, which this method's name would hide.
void CGraficsWnd::RefreshVarList() {
    if (::RefreshVarList(m_Project, m_VarList) == EVarListRefresh::Rebuilt)
        ShowVarList();
}

void CGraficsWnd::ShowVarList() {
    m_pVarList->clear();
    QStringList headers;
    for (const CVarListColumn& column : m_VarList.m_Columns)
        headers << ScreenText(column.m_strHeader);
    m_pVarList->setColumnCount(int(headers.size()));
    m_pVarList->setHeaderLabels(headers);
    // Each column as wide as given, or as its header needs where this platform's font is wider.
    const QFontMetrics metrics = m_pVarList->header()->fontMetrics();
    constexpr int kHeaderMargin = 12;
    // Takes the larger of the two widths: a column given 55 pixels whose header text needs 70
    // becomes 70 + 12 = 82 wide.
    for (int c = 0; c < int(m_VarList.m_Columns.size()); ++c)
        m_pVarList->setColumnWidth(c, std::max(m_VarList.m_Columns[std::size_t(c)].m_nWidth,
                                               metrics.horizontalAdvance(headers[c]) + kHeaderMargin));
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_VarList.m_Rows.size()));
    for (const std::vector<std::string>& row : m_VarList.m_Rows) {
        QStringList texts;
        for (const std::string& text : row)
            texts << ScreenText(text);
        items << new QTreeWidgetItem(texts);
    }
    m_pVarList->addTopLevelItems(items);
    m_pVarList->setCurrentItem(nullptr);
}

// The list is emptied first because RefreshVarList leaves it untouched when the new project has no
// sweep, and the old rows would remain. For the same reason its answer is ignored and the list is
// shown in every case.
void CGraficsWnd::OnProjectReplaced() {
    // The list shows the new work's sweep, or nothing when it has none: never the previous work's.
    m_VarList = CVarList{};
    ::RefreshVarList(m_Project, m_VarList);
    ShowVarList();
    ShowStaleLine();
    m_Drawn = DrawnSweep(m_Project);
    m_pPlot->update();
}

void CGraficsWnd::OnSaveGraph() {
    CSaveHost host(*this);
    m_Save.OnSaveGraph(host);
}

void CGraficsWnd::OnAddGraph() {
    CAddGraphDlg dialog(m_Project, this);
    // The dialog changes nothing itself, so a cancel leaves the project as it was. The second test
    // guards the dereference below.
    if (dialog.exec() != QDialog::Accepted || !dialog.Result())
        return;
    ApplyAddGraph(m_Project, *dialog.Result());
    m_pPlot->update();
}

void CGraficsWnd::OnRemoveGraph() {
    // The dialog removes graphs while it is still open; the callback lets the plot behind it
    // follow each removal.
    CRemoveGraphDlg dialog(m_Project, [this] { m_pPlot->update(); }, this);
    dialog.exec();
    m_pPlot->update();
}

void CGraficsWnd::OnAxisFormat() {
    // Collected anew at each opening, so the dialog offers the elements varied at this moment, in
    // the order VariedElements gives them.
    std::vector<std::string> varied;
    for (const unsigned e : VariedElements(m_Project))
        varied.push_back(m_Project.GetModel().GetElement(static_cast<std::int32_t>(e))->GetName());
    CAxisFormatDlg dialog(GlobalAxes(), m_Project.m_nSteps, varied, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyAxisFormat(dialog.Result(), GlobalAxes());
    m_pPlot->update();
}

// Returns null when no window has the title, and also when the one found is of another class,
// since qobject_cast checks the type.
CGraficsWnd* FindGraphWindow() {
    return qobject_cast<CGraficsWnd*>(FindTopLevelWindow(WindowTitle()));
}

// Makes a new window at each call and does not look for an open one; a caller that wants to reuse
// a window asks FindGraphWindow first. The window is shown before it is activated, and the
// activation event then fills the list through event().
CGraficsWnd* OpenGraphWindow(CProject& project, QWidget* owner) {
    auto* window = new CGraficsWnd(project, owner);
    window->show();
    window->activateWindow();
    return window;
}
