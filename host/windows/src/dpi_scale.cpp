/*
 * Turns a monitor's DPI into a factor over 96 (144 DPI gives 1.5) and scales lengths by it.
 */
#include "dpi_scale.h"

#include "veltrakin/engine/embedding.h"

double ScaleFactorForMonitor(HMONITOR monitor) {
    return VeDesktopGetDpiForMonitor(monitor) / 96.0;
}

int Scale(unsigned int logical, double scale_factor) {
    return static_cast<int>(logical * scale_factor);
}
