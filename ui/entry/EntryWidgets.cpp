#include "EntryWidgets.h"

#include "Cp1251.h"
#include "GridCtrl.h"
#include "Windows.h"

#include <QEvent>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

} // namespace

int DialogUnitsX(int units) {
    return static_cast<int>(std::lround(units * kBaseUnitX / 4.0));
}

int DialogUnitsY(int units) {
    return static_cast<int>(std::lround(units * kBaseUnitY / 8.0));
}

QFont BarFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QRect ToQRect(const CWindowRect& rect) {
    return QRect(QPoint(rect.m_nLeft, rect.m_nTop),
                 QSize(rect.m_nRight - rect.m_nLeft, rect.m_nBottom - rect.m_nTop));
}

void EndGridEdit(CGridCtrl* grid) {
    if (grid && grid->IsEditing())
        grid->EndEdit();
}

CButtonBar::CButtonBar(QWidget* parent, std::span<const CBarControl> controls, int heightUnits,
                       std::function<void(int)> onCommand)
    : QWidget(parent) {
    setObjectName(QStringLiteral("bar"));
    setFont(BarFont());
    setFixedHeight(DialogUnitsY(heightUnits));
    for (const CBarControl& control : controls) {
        auto* button = new QPushButton(ScreenText(control.m_strText), this);
        button->setObjectName(QStringLiteral("bar%1").arg(control.m_nId));
        button->setGeometry(DialogUnitsX(control.m_nX), DialogUnitsY(control.m_nY),
                            DialogUnitsX(control.m_nWidth), DialogUnitsY(control.m_nHeight));
        const int id = control.m_nId;
        connect(button, &QPushButton::clicked, this, [onCommand, id] { onCommand(id); });
        m_Buttons[id] = button;
    }
}

QPushButton* CButtonBar::Button(int id) const {
    const auto found = m_Buttons.find(id);
    return found == m_Buttons.end() ? nullptr : found->second;
}

CGridBarWnd::CGridBarWnd(QWidget* parent, std::string_view title, const CWindowRect& rect,
                         std::span<const CBarControl> bar, int barHeightUnits)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_pClient(new QWidget(this)), m_pGrid(new CGridCtrl(m_pClient, IDC_GRID)),
      m_pBar(new CButtonBar(m_pClient, bar, barHeightUnits, [this](int id) { OnBarCommand(id); })) {
    setWindowTitle(ScreenText(title));
    setCentralWidget(m_pClient);
    m_pClient->installEventFilter(this);
    setGeometry(ToQRect(rect));
    BindSecondaryWindow(this);
}

void CGridBarWnd::FinishGrid() {
    m_pGrid->GridEditable(true);
    m_pGrid->ClearGridSelection();
    m_pGrid->GridSelectionEnabled(false);
    m_pGrid->ClearGridSelection();
}

void CGridBarWnd::FixClientHeight(int height) {
    // Qt's window size is its client size; the frame around it is the window manager's, so the
    // non-client height of the sizing rules is 0 here.
    setFixedSize(width(), height);
    LayoutClient();
}

bool CGridBarWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pClient && event->type() == QEvent::Resize)
        LayoutClient();
    return QMainWindow::eventFilter(watched, event);
}

// The bar spans the bottom of the client area; the grid takes the rest above it.
void CGridBarWnd::LayoutClient() {
    const int width = m_pClient->width();
    const int height = m_pClient->height();
    const int barHeight = m_pBar->height();
    m_pBar->setGeometry(0, height - barHeight, width, barHeight);
    m_pGrid->setGeometry(0, 0, width, std::max(0, height - barHeight));
}
