#include "dpi_scale.h"

#include <cstdint>

#include "veltrakin/engine/embedding.h"

double ScaleFactorForMonitor(HMONITOR monitor) {
    return VeDesktopGetDpiForMonitor(reinterpret_cast<intptr_t>(monitor)) / 96.0;
}

int Scale(unsigned int logical, double scale_factor) {
    return static_cast<int>(logical * scale_factor);
}
