/*
 * Defines the process-wide axes, which start at the default settings.
 */
#include "AxisSettings.h"

CAxisSettings g_AxisY = CAxisSettings::DefaultY();
CAxisSettings g_AxisX = CAxisSettings::DefaultX();
double g_dYLabelWidth = 0.0;
