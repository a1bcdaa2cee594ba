#pragma once

#include "StateDiagram.h"

#include <QImage>

#include <filesystem>

class QPainter;

// The state diagram measured and drawn with the screen's fonts, for the window, the images and the
// batch tool. Needs a Qt GUI application.

// Composes the diagram with its texts measured as the window and the images draw them (96 dpi).
diagram::CDiagramPicture ComposeScreenDiagram(diagram::CChainGraph graph,
                                              const diagram::CDiagramOptions& options = {});

// Draws the picture onto the painter at its own size (one unit a pixel).
void PaintDiagram(QPainter& painter, const diagram::CDiagramPicture& picture);

// The picture as an image of its own size; a null image when the memory cannot be had.
QImage RenderDiagram(const diagram::CDiagramPicture& picture);

// Saves the picture to `path` in the format its extension names (the graph window's encoders: PNG,
// SVG, PDF and the others). Failures are reported through the message sink; false then.
bool RenderDiagramToFile(const diagram::CDiagramPicture& picture, const std::filesystem::path& path);
