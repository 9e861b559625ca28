# Writes assets/fonts/OFL.txt from the font packages' own licence files.
# Arguments: OUT, ORBITRON (the npm package's LICENSE), JETBRAINS (Debian's
# copyright file of fonts-jetbrains-mono).
file(READ ${ORBITRON} orbitron)
file(READ ${JETBRAINS} jetbrains)
file(WRITE ${OUT}
  "Orbitron (the weights 700 and 900 of the variable font in the package "
  "@fontsource-variable/orbitron)\n\n${orbitron}\n\n"
  "JetBrains Mono (from the Debian package fonts-jetbrains-mono)\n\n${jetbrains}")
