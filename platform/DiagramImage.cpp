/*
 * Measures, paints and exports state diagrams through Qt. Composing and rendering both use a
 * Canvas of the same resolution, so texts take the room that was measured for them, and the image
 * and file outputs share PaintDiagram.
 */
#include "DiagramImage.h"

#include "ImageEncoders.h"
#include "QtDrawSurface.h"

#include <QPainter>

#include <algorithm>

namespace {

QImage Canvas(int width, int height) {
    // A QImage with a zero side is null, so an empty picture still gets one pixel; a null image
    // then means the allocation failed.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(3780); // 96 dpi: font sizes resolve to the same pixels everywhere
    image.setDotsPerMeterY(3780);
    return image;
}

} // namespace

diagram::CDiagramPicture ComposeScreenDiagram(diagram::CChainGraph graph,
                                              const diagram::CDiagramOptions& options) {
    // Nothing is drawn here: the pixel only gives the painter a device to measure texts on.
    QImage scratch = Canvas(1, 1);
    QPainter painter(&scratch);
    CQtDrawSurface surface(painter);
    return diagram::ComposeDiagram(std::move(graph), surface, options);
}

void PaintDiagram(QPainter& painter, const diagram::CDiagramPicture& picture) {
    CQtDrawSurface surface(painter);
    // The arrows are curves: smoothed, unlike the plot's classic raster lines.
    painter.setRenderHint(QPainter::Antialiasing, true);
    diagram::DrawDiagram(picture, surface);
}

QImage RenderDiagram(const diagram::CDiagramPicture& picture) {
    QImage image = Canvas(picture.m_nWidth, picture.m_nHeight);
    if (image.isNull())
        return image;
    // A new QImage has uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintDiagram(painter, picture);
    return image;
}

bool RenderDiagramToFile(const diagram::CDiagramPicture& picture, const std::filesystem::path& path) {
    return WritePicture(path, picture.m_nWidth, picture.m_nHeight,
                        [&](QPainter& painter) { PaintDiagram(painter, picture); });
}
