// The application's font families: "Orbitron" (700, 900) and "JetBrainsMono"
// (the family Debian ships as "JetBrains Mono"), loaded from the asset folder.
#pragma once

#include <QStringList>
#include <string>

namespace veltrakin::app {

// Makes "JetBrainsMono" name the "JetBrains Mono" family. The engine has
// registered the asset folder's fonts by the time the application starts.
void aliasAppFonts();

// Registers every font file under <assetFolder>/assets/fonts, as the engine
// does, then names the alias; for views built without the engine (tests).
// Returns the families registered; a file Qt does not take is skipped with a
// warning.
QStringList loadAppFonts(const std::string& assetFolder);

}  // namespace veltrakin::app
