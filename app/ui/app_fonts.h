// The application's font families: "Orbitron" (700, 900) and "JetBrainsMono"
// (the family Debian ships as "JetBrains Mono"), loaded from the asset folder.
#pragma once

#include <QStringList>
#include <string>

namespace ve {

// Registers every font file under <assetFolder>/assets/fonts and makes
// "JetBrainsMono" name the "JetBrains Mono" family. Returns the families
// registered; a file Qt does not take is skipped with a warning.
QStringList loadAppFonts(const std::string& assetFolder);

}  // namespace ve
