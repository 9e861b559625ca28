// What the test engine offers the other test libraries beside the embedding
// interface: one report file that every recorded event goes to.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_TEST_ENGINE_API_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_TEST_ENGINE_API_H_

#include "veltrakin/engine/embedding.h"

#ifdef __cplusplus
extern "C" {
#endif

// Appends one line to the report named by VELTRAKIN_TEST_REPORT.
VE_EXPORT void VeTestRecord(const char* line);
// The plug-in name a registrar was handed out for.
VE_EXPORT const char* VeTestRegistrarName(VePluginRegistrarRef registrar);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_TEST_ENGINE_API_H_
