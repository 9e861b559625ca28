// A console of the program's own for its standard output and error streams.
#ifndef VELTRAKIN_HOST_WINDOWS_DEBUG_CONSOLE_H_
#define VELTRAKIN_HOST_WINDOWS_DEBUG_CONSOLE_H_

// Opens a console and connects the standard streams to it; does nothing more
// when no console can be made.
void OpenDebugConsole();

#endif  // VELTRAKIN_HOST_WINDOWS_DEBUG_CONSOLE_H_
