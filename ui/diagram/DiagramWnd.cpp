/*
 * Shows the state diagram of a project's chain in a window of its own and lets the user zoom,
 * drag, shade, save and copy it. CDiagramWnd::Rebuild builds the picture from the model and hands
 * it to CDiagramView, which keeps a scale and an offset and paints through them. A click travels
 * the other way: the view maps it into picture coordinates and emits an arrow number, which the
 * window turns into a status text. Activating the window compares a signature of the model with
 * the one last drawn and rebuilds if they differ.
 */
#include "DiagramWnd.h"

#include "DiagramImage.h"
#include "DiagramLogic.h"

#include "MessageSink.h"
#include "Help.h"
#include "HelpTopics.h"
#include "Project.h"
#include "RecentFiles.h"
#include "RuleStates.h"
#include "ScreenText.h"
#include "Windows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

constexpr double kZoomStep = 1.25;
// Fit and Zoom both clamp to these limits, which also keeps the scale away from zero, by which
// ToPicture divides.
constexpr double kMinScale = 0.05, kMaxScale = 8.0;

DiagramFileChooser g_FileChooser;

QString RunSaveDialog(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setWindowTitle(ScreenText(diagramui::kSaveAs));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = ScreenText(diagramui::kSaveFilter).split(QStringLiteral(";;"));
    // Matched with the filters by position, so the order must stay that of the formats in
    // kSaveFilter.
    const QStringList suffixes = {QStringLiteral("svg"), QStringLiteral("png"), QStringLiteral("pdf")};
    dialog.setNameFilters(filters);
    // A name typed without an extension gets the one of the chosen format, as in the graph window.
    dialog.setDefaultSuffix(suffixes.value(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // A filter that is not in the list gives index -1, for which value() returns an empty
        // suffix. Capturing by reference works because the dialog runs and ends inside this
        // function.
        dialog.setDefaultSuffix(suffixes.value(int(filters.indexOf(filter))));
    });
    dialog.selectFile(ScreenText(diagramui::kSaveProposedName));
    if (ExecInLastFolder(dialog, EFolderKind::GraphImage) != QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The same text titles the window and is what FindDiagramWindow searches for, so the two must not
// drift apart.
const QString& WindowTitle() {
    static const QString title = ScreenText(diagramui::kDiagramTitle);
    return title;
}

// Folds the raw bytes of the values into the seed. The multiplication makes the order of the calls
// matter, so equal data in two different arrays is told apart. T has to be a plain type without
// padding, since padding bytes could differ between equal values.
template <typename T> void Mix(std::uint64_t& seed, const std::vector<T>& values) {
    const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    seed = seed * 1099511628211ull ^ std::hash<std::string_view>()(bytes);
}

} // namespace

// A chooser set here replaces the save dialog; an empty one brings the dialog back.
void SetDiagramFileChooser(DiagramFileChooser chooser) {
    g_FileChooser = std::move(chooser);
}

// ---- the view ----

CDiagramView::CDiagramView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("diagramView"));
    // Move events then arrive only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

// With fit off, the scale and offset stay as the user left them, unless the view is still in
// fitted mode.
void CDiagramView::SetPicture(diagram::CDiagramPicture picture, bool fit) {
    m_Picture = std::move(picture);
    if (fit)
        Fit();
    else if (m_bFitPending)
        Fit(); // still fitted: a picture of another size is fitted too
    // Needed even after Fit, which returns without a repaint when the picture is empty; the old
    // picture would stay on the screen.
    update();
}

void CDiagramView::Fit() {
    // The view stays fitted, through resizes too, until the user zooms or drags.
    m_bFitPending = true;
    // Avoids a division by zero. The flag is already set, so the next resize tries again.
    if (width() <= 0 || height() <= 0 || m_Picture.m_nWidth <= 0 || m_Picture.m_nHeight <= 0)
        return;
    // A small chain is shown at its own size rather than blown up.
    m_dScale = std::clamp(
        std::min({double(width()) / m_Picture.m_nWidth, double(height()) / m_Picture.m_nHeight, 1.0}),
        kMinScale, kMaxScale);
    // Centres the picture. A view of 900x500 and a picture of 1800x800 give a scale of 0.5 and an
    // offset of (0, 50). A picture too large even for the smallest scale gets a negative offset
    // and sticks out equally on both sides.
    m_Offset = QPointF((width() - m_Picture.m_nWidth * m_dScale) / 2,
                       (height() - m_Picture.m_nHeight * m_dScale) / 2);
    update();
}

void CDiagramView::Zoom(double factor, const QPointF* at) {
    m_bFitPending = false;
    const QPointF anchor = at ? *at : QPointF(width() / 2.0, height() / 2.0);
    // The picture point under the anchor is read with the old scale, so this has to come before
    // the change of scale. The new offset then puts it back: with offset 0, scale 1, anchor 100
    // and factor 1.25 the offset becomes -25, and 100 * 1.25 - 25 is 100 again.
    const QPointF fixed = ToPicture(anchor);
    m_dScale = std::clamp(m_dScale * factor, kMinScale, kMaxScale);
    m_Offset = anchor - fixed * m_dScale;
    update();
}

QPointF CDiagramView::ToPicture(const QPointF& viewPoint) const {
    return (viewPoint - m_Offset) / m_dScale;
}

// The inverse of ToPicture: scale first, then shift.
QPointF CDiagramView::ToView(const QPointF& picturePoint) const {
    return picturePoint * m_dScale + m_Offset;
}

void CDiagramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_Picture.m_nWidth <= 0)
        return;
    // QPainter applies the later transformation to the points first, so this order scales and then
    // shifts, as ToView does. Swapped, the offset would be scaled too and clicks would miss their
    // arrows.
    painter.translate(m_Offset);
    painter.scale(m_dScale, m_dScale);
    PaintDiagram(painter, m_Picture);
}

void CDiagramView::wheelEvent(QWheelEvent* event) {
    // One notch of a usual wheel is 120 units. Finer devices send less, which gives a fraction of
    // a step, and two notches at once zoom by 1.25 squared, about 1.56.
    const double steps = event->angleDelta().y() / 120.0;
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF at = event->position();
        Zoom(std::pow(kZoomStep, steps), &at);
    } else {
        m_bFitPending = false;
        // Without Ctrl the wheel scrolls, 60 pixels for a notch.
        m_Offset += QPointF(event->angleDelta().x() / 2.0, event->angleDelta().y() / 2.0);
        update();
    }
    event->accept();
}

void CDiagramView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    m_bDragged = false;
    m_PressAt = event->position();
    // A drag is measured from this start rather than from the last move, so the picture stays
    // under the pointer without adding up errors.
    m_PressOffset = m_Offset;
}

void CDiagramView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bPressed)
        return;
    const QPointF moved = event->position() - m_PressAt;
    // A hand that trembles by less than 4 pixels still makes a click. Once the drag has begun the
    // limit no longer applies, so the picture can be dragged back to where it started.
    if (!m_bDragged && moved.manhattanLength() < 4)
        return;
    m_bDragged = true;
    m_bFitPending = false;
    setCursor(Qt::ClosedHandCursor);
    m_Offset = m_PressOffset + moved;
    update();
}

void CDiagramView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bPressed || event->button() != Qt::LeftButton)
        return;
    m_bPressed = false;
    unsetCursor();
    // The end of a drag is not a click and leaves the status line alone.
    if (m_bDragged)
        return;
    const QPointF at = ToPicture(event->position());
    // Emitted for a miss as well; the window then clears its status line.
    emit ArrowClicked(diagram::ArrowAt(m_Picture, int(std::lround(at.x())), int(std::lround(at.y()))));
}

void CDiagramView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_bFitPending)
        Fit();
}

// ---- the window ----

CDiagramWnd::CDiagramWnd(CProject& project, QWidget* parent) : QMainWindow(parent), m_Project(project) {
    setObjectName(QStringLiteral("diagramWnd"));
    setWindowTitle(WindowTitle());
    BindSecondaryWindow(this);
    resize(900, 560);
    PlaceBelowMainWindowBars(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pNote = new QLabel(central);
    m_pNote->setObjectName(QStringLiteral("note"));
    m_pNote->setWordWrap(true);
    m_pNote->setContentsMargins(6, 3, 6, 3);
    m_pView = new CDiagramView(central);
    layout->addWidget(m_pNote);
    layout->addWidget(m_pView, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("status"));

    QToolBar* bar = addToolBar(WindowTitle());
    bar->setObjectName(QStringLiteral("diagramBar"));
    bar->setMovable(false);
    // Goes straight to the view, since fitting needs nothing from the model.
    QAction* fit = bar->addAction(ScreenText(diagramui::kFit), m_pView, &CDiagramView::Fit);
    fit->setObjectName(QStringLiteral("fit"));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction* zoomIn =
        bar->addAction(ScreenText(diagramui::kZoomIn), this, [this] { m_pView->Zoom(kZoomStep); });
    zoomIn->setObjectName(QStringLiteral("zoomIn"));
    // On many keyboards plus shares a key with the equals sign, so Ctrl and that key zoom in
    // without Shift.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut =
        bar->addAction(ScreenText(diagramui::kZoomOut), this, [this] { m_pView->Zoom(1 / kZoomStep); });
    zoomOut->setObjectName(QStringLiteral("zoomOut"));
    zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    bar->addSeparator();
    m_pShade = bar->addAction(ScreenText(diagramui::kShade));
    m_pShade->setObjectName(QStringLiteral("shade"));
    m_pShade->setCheckable(true);
    // Shading changes the colours and not what is drawn, so the user's zoom is kept. Another state
    // or depth draws a different graph, and those controls ask for a new fit.
    connect(m_pShade, &QAction::toggled, this, [this] { Rebuild(false); });
    bar->addSeparator();
    m_pState = new QSpinBox(bar);
    m_pState->setObjectName(QStringLiteral("state"));
    m_pDepth = new QSpinBox(bar);
    m_pDepth->setObjectName(QStringLiteral("depth"));
    m_pDepth->setRange(0, 20);
    m_pDepth->setValue(int(diagram::kDefaultDepth));
    // The actions are kept because a widget on a toolbar is shown and hidden through its action,
    // not through itself.
    m_pStateLabel = bar->addWidget(new QLabel(ScreenText(diagramui::kStateLabel) + QLatin1Char(' '), bar));
    m_pStateAction = bar->addWidget(m_pState);
    m_pDepthLabel = bar->addWidget(
        new QLabel(QStringLiteral("  ") + ScreenText(diagramui::kDepthLabel) + QLatin1Char(' '), bar));
    m_pDepthAction = bar->addWidget(m_pDepth);
    // Connected only after the initial depth is set, so that setting it does not start a rebuild.
    connect(m_pState, &QSpinBox::valueChanged, this, [this] { Rebuild(true); });
    connect(m_pDepth, &QSpinBox::valueChanged, this, [this] { Rebuild(true); });
    bar->addSeparator();
    QAction* save = bar->addAction(ScreenText(diagramui::kSaveAs), this, &CDiagramWnd::OnSaveAs);
    save->setObjectName(QStringLiteral("saveAs"));
    save->setShortcut(QKeySequence::Save);
    QAction* copy = bar->addAction(ScreenText(diagramui::kCopy), this, &CDiagramWnd::CopyPicture);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    bar->addSeparator();
    QAction* help = bar->addAction(ScreenText(diagramui::kHelp), this,
                                   [this] { ShowHelpTopic(this, helptopic::kDiagramWnd); });
    help->setObjectName(QStringLiteral("help"));
    help->setShortcut(QKeySequence::HelpContents);

    connect(m_pView, &CDiagramView::ArrowClicked, this, &CDiagramWnd::OnArrowClicked);
    // Must come last: Rebuild uses the note, the view, the shade action and both spin boxes.
    Rebuild(true);
}

// Covers the rates, the cell contents, the element values and the probabilities, so an edit or a
// new solution changes the number. It is meant for comparison within one run only, as std::hash
// promises no more.
std::uint64_t CDiagramWnd::WorkSignature() const {
    const CModel& model = m_Project.GetModel();
    // Doubling the size leaves the lowest bit for the flag: 5 states give 11 with a matrix and 10
    // without.
    std::uint64_t seed = model.GetSize() * 2 + (model.m_bMatrixEntered ? 1 : 0);
    Mix(seed, model.m_pRates);
    Mix(seed, model.m_pCellElement);
    Mix(seed, model.m_pCoefficients);
    std::vector<float> values;
    for (const auto& element : model.m_Elements)
        values.push_back(element->GetValue());
    Mix(seed, values);
    // Null as long as there are no probabilities; the signature then covers the rest alone.
    if (const float* p = model.GetProbabilities())
        Mix(seed, std::vector<float>(p, p + model.GetSize()));
    return seed;
}

void CDiagramWnd::Rebuild(bool fit) {
    const CModel& model = m_Project.GetModel();
    // Taken together with the data about to be drawn, also when there is no matrix, so that the
    // next activation compares against what is on the screen.
    m_nSignature = WorkSignature();
    const bool large = model.GetSize() > diagram::kMaxDrawnStates;
    for (QAction* action : {m_pStateLabel, m_pStateAction, m_pDepthLabel, m_pDepthAction})
        action->setVisible(large);
    {
        // A smaller range can pull the current value down, say from 1500 to 1000 when 1001 states
        // are left. That would emit valueChanged and enter Rebuild again from within itself.
        const QSignalBlocker block(m_pState);
        m_pState->setRange(0, std::max(0, model.GetSize() - 1));
    }
    if (!model.m_bMatrixEntered) {
        m_pNote->setText(ScreenText(diagramui::kNoMatrix));
        m_pNote->show();
        // An empty picture removes the previous diagram, which would otherwise remain under the
        // note.
        m_pView->SetPicture({}, fit);
        return;
    }
    diagram::CChainGraph graph =
        diagramui::DrawnGraph(model, std::uint16_t(m_pState->value()), unsigned(m_pDepth->value()));
    // Must be composed before the graph is moved away at the end.
    QString note = ScreenText(diagramui::NeighbourhoodNote(graph));
    diagram::CDiagramOptions options;
    // A rule work's states stand on the grid of its two variables and carry their labels (building
    // the text again takes a few milliseconds even at 2000 states).
    const diagram::CStateSource source = diagram::RuleStateSource(m_Project);
    diagram::UseStateSource(source, graph, options);
    if (m_pShade->isChecked()) {
        // Without probabilities the picture is still composed, and the reason is added behind any
        // neighbourhood note.
        options.m_pProbabilities = model.GetProbabilities();
        if (!options.m_pProbabilities)
            note = (note.isEmpty() ? QString() : note + QLatin1Char(' ')) + ScreenText(diagramui::kNotSolved);
    }
    m_pNote->setText(note);
    // An empty label would take height from the view.
    m_pNote->setVisible(!note.isEmpty());
    m_pView->SetPicture(ComposeScreenDiagram(std::move(graph), options), fit);
}

bool CDiagramWnd::event(QEvent* event) {
    // The work may have changed while another window was in front: the picture follows it.
    if (event->type() == QEvent::WindowActivate && WorkSignature() != m_nSignature)
        Rebuild(true);
    return QMainWindow::event(event);
}

void CDiagramWnd::OnArrowClicked(int arrow) {
    const diagram::CDiagramPicture& picture = m_pView->Picture();
    if (arrow < 0 || std::size_t(arrow) >= picture.m_Arrows.size()) {
        statusBar()->clearMessage();
        return;
    }
    // The number refers to the arrows of the picture; each arrow holds the index of its transition
    // in the graph.
    const diagram::CTransition& transition =
        picture.m_Graph.m_Transitions[picture.m_Arrows[arrow].m_nTransition];
    statusBar()->showMessage(ScreenText(diagramui::TransitionStatus(transition)));
}

bool CDiagramWnd::SaveTo(const QString& path) {
    // An empty path is what a cancelled dialog returns.
    if (path.isEmpty())
        return false;
    // UTF-16 carries file names outside the local code page unchanged.
    return RenderDiagramToFile(m_pView->Picture(), std::filesystem::path(path.toStdU16String()));
}

void CDiagramWnd::OnSaveAs() {
    SaveTo(g_FileChooser ? g_FileChooser(this) : RunSaveDialog(this));
}

void CDiagramWnd::CopyPicture() {
    // Renders the picture itself, so the copy does not depend on the zoom or on the part in view.
    QApplication::clipboard()->setImage(RenderDiagram(m_pView->Picture()));
}

CDiagramWnd* FindDiagramWindow() {
    // Null if there is no window with this title or if it is of another class.
    return qobject_cast<CDiagramWnd*>(FindTopLevelWindow(WindowTitle()));
}

// Makes a new window on each call; looking for an open one is left to FindDiagramWindow. The owner
// becomes its Qt parent and deletes it along with itself.
CDiagramWnd* OpenDiagramWindow(CProject& project, QWidget* owner) {
    auto* window = new CDiagramWnd(project, owner);
    window->show();
    RestoreAndActivate(window);
    return window;
}
