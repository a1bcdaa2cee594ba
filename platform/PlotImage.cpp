/*
 * Every route to a picture ends in PaintPlot, which wraps the given painter in a CQtDrawSurface
 * and lets DrawGraphs draw on that. RenderPlot gives it a painter over an image in memory, while
 * RenderPlotToFile passes it to WritePicture as a callback.
 */
#include "PlotImage.h"

#include "ImageEncoders.h"
#include "MessageSink.h"
#include "Plot.h"
#include "Project.h"
#include "QtDrawSurface.h"

#include <QPainter>

void PaintPlot(QPainter& painter, CProject& project, const CRect& rect, const CAxes& axes) {
    painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), Qt::white);
    if (!project.m_bVarEntered)
        return;
    CQtDrawSurface surface(painter);
    DrawGraphs(project, surface, rect, axes);
}

QImage RenderPlot(CProject& project, int width, int height, const CAxes& axes) {
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // 96 dots per inch / 0.0254 m = 3779.5, rounded up.
    image.setDotsPerMeterX(3780); // 96 dpi: font points resolve to the same pixels everywhere
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    PaintPlot(painter, project, {0, 0, width, height}, axes);
    return image;
}

bool RenderPlotToFile(CProject& project, const std::filesystem::path& path, int width, int height,
                      const CAxes& axes) {
    if (width <= 0 || height <= 0) {
        MessageSink().Show(IMessageSink::EKind::Exclamation, texts::kGraphSaveFailed);
        return false;
    }
    // The callback holds references to this call's arguments, so it must not be kept after the
    // function returns.
    return WritePicture(path, width, height, [&](QPainter& painter) {
        PaintPlot(painter, project, {0, 0, width, height}, axes);
    });
}
