#pragma once

#include "StateDiagram.h"

#include <QMainWindow>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CProject;
class QAction;
class QLabel;
class QSpinBox;

// The picture of the state diagram, zoomed and panned: Ctrl+wheel zooms about the pointer, dragging
// pans, the wheel alone scrolls; a click on an arrow (its line or label) tells the window which one.
class CDiagramView final : public QWidget {
    Q_OBJECT
public:
    explicit CDiagramView(QWidget* parent = nullptr);

    // Shows a new picture; `fit` scales it to the view, otherwise the zoom and position stay.
    void SetPicture(diagram::CDiagramPicture picture, bool fit);
    const diagram::CDiagramPicture& Picture() const { return m_Picture; }
    double Scale() const { return m_dScale; }

    // Scales the picture into the view (never above its own size) and keeps it so through resizes
    // until the user zooms or drags.
    void Fit();
    // Zooms by `factor` about the view's point `at` (its centre when none).
    void Zoom(double factor, const QPointF* at = nullptr);
    // The picture's point under the view's point.
    QPointF ToPicture(const QPointF& viewPoint) const;
    QPointF ToView(const QPointF& picturePoint) const;

signals:
    void ArrowClicked(int arrow); // -1: a click beside every arrow

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    diagram::CDiagramPicture m_Picture;
    double m_dScale = 1.0;
    QPointF m_Offset; // where the picture's (0, 0) is in the view
    QPointF m_PressAt;
    QPointF m_PressOffset;
    bool m_bPressed = false;
    bool m_bDragged = false;
    bool m_bFitPending = true; // fitted: a resize fits again
};

// "Граф состояний": the chain's state diagram over the work. Up to 100 states the whole chain, beyond
// that the neighbourhood of the state in the box at the depth in the box, with a line saying so. The
// picture is made again when the window is activated after the work changed. Export as SVG, PNG or
// PDF in the graph window's image folder; Ctrl+C copies the picture.
class CDiagramWnd final : public QMainWindow {
    Q_OBJECT
public:
    CDiagramWnd(CProject& project, QWidget* parent);

    CDiagramView* View() const { return m_pView; }
    QAction* ShadeAction() const { return m_pShade; }
    QSpinBox* StateBox() const { return m_pState; }
    QSpinBox* DepthBox() const { return m_pDepth; }
    QLabel* NoteLabel() const { return m_pNote; }

    // Composes the picture from the work as it stands now.
    void Rebuild(bool fit);
    // Writes the picture to `path` (its extension names the format); false after the message.
    bool SaveTo(const QString& path);
    void CopyPicture();

protected:
    bool event(QEvent* event) override;

private:
    void OnArrowClicked(int arrow);
    void OnSaveAs();
    std::uint64_t WorkSignature() const;

    CProject& m_Project;
    CDiagramView* m_pView;
    QLabel* m_pNote;
    QAction* m_pShade;
    QAction* m_pStateLabel = nullptr;
    QAction* m_pStateAction = nullptr;
    QAction* m_pDepthLabel = nullptr;
    QAction* m_pDepthAction = nullptr;
    QSpinBox* m_pState;
    QSpinBox* m_pDepth;
    std::uint64_t m_nSignature = 0;
};

// Replaces the save dialog in tests: answers the file chosen, or empty for a cancel.
using DiagramFileChooser = std::function<QString(QWidget* owner)>;
void SetDiagramFileChooser(DiagramFileChooser chooser);

// The open state diagram window, or null; and the command's handler, which opens one.
CDiagramWnd* FindDiagramWindow();
CDiagramWnd* OpenDiagramWindow(CProject& project, QWidget* owner);
