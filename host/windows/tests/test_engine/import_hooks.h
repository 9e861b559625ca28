// Watches the program's calls into the system: replaces entries of the
// program's import table, in memory, by recording wrappers.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_IMPORT_HOOKS_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_IMPORT_HOOKS_H_

// Installs the wrappers once; later calls do nothing.
void InstallImportHooks();

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_IMPORT_HOOKS_H_
