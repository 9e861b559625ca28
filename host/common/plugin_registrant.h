// Registers the nine host-side plug-ins with the engine, in their fixed order.
#ifndef VELTRAKIN_HOST_COMMON_PLUGIN_REGISTRANT_H_
#define VELTRAKIN_HOST_COMMON_PLUGIN_REGISTRANT_H_

#include "veltrakin/engine/embedding.h"

void RegisterAllPlugins(VePluginRegistryRef registry);

#endif  // VELTRAKIN_HOST_COMMON_PLUGIN_REGISTRANT_H_
