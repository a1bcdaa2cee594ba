#pragma once

#include "AxisSettings.h"
#include "DrawSurface.h"

#include <QImage>

#include <filesystem>

class CProject;
class QPainter;

// Paints the plot area as the graph window shows it: white, and the graphs when a sweep has been
// entered. `rect` is in the painter's pixels.
void PaintPlot(QPainter& painter, CProject& project, const CRect& rect, const CAxes& axes);

// The plot area of the given size as an image; a null image when the size is not positive or the
// memory for it cannot be had.
QImage RenderPlot(CProject& project, int width, int height, const CAxes& axes);

// Saves the plot area of the given size to `path`, in the format its extension names (BMP, GIF, JPEG,
// PNG, TIFF, SVG or PDF). On failure shows the message of the failing step through the message sink
// and returns false; a partly written file may remain.
bool RenderPlotToFile(CProject& project, const std::filesystem::path& path, int width, int height,
                      const CAxes& axes);
