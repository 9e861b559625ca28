// Logical pixels (96 per inch) to physical pixels of a monitor.
#ifndef VELTRAKIN_HOST_WINDOWS_DPI_SCALE_H_
#define VELTRAKIN_HOST_WINDOWS_DPI_SCALE_H_

#include <windows.h>

// The monitor's DPI, as the engine reports it, divided by 96.
double ScaleFactorForMonitor(HMONITOR monitor);
// A logical length in physical pixels, truncated toward zero.
int Scale(unsigned int logical, double scale_factor);

#endif  // VELTRAKIN_HOST_WINDOWS_DPI_SCALE_H_
