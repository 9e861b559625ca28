# The application's fonts in the asset folder, taken from the packages at
# build time: Orbitron 700 and 900 made from the variable font of the npm
# package @fontsource-variable/orbitron, JetBrains Mono from Debian's
# fonts-jetbrains-mono, and their licence texts as assets/fonts/OFL.txt.
#
# Qt 6.4 registers only a variable font's default instance, so the build pins
# the weight axis once per weight (fontTools' instancer, with the name table
# updated): both faces then belong to the family "Orbitron", as Bold and Black.
if(NOT DEFINED VELTRAKIN_ASSET_DIR)
  set(VELTRAKIN_ASSET_DIR ${VELTRAKIN_DATA_DIR}/assets_root)
endif()
set(VELTRAKIN_FONT_DIR ${VELTRAKIN_ASSET_DIR}/assets/fonts)

set(orbitron_dir ${VELTRAKIN_NPM_DIR}/@fontsource-variable/orbitron)
set(orbitron_variable ${orbitron_dir}/files/orbitron-latin-wght-normal.woff2)
# Debian's Python, which has fontTools (another python3 may come first on PATH).
set(font_python /usr/bin/python3)
execute_process(COMMAND ${font_python} -c "import fontTools.varLib.instancer, brotli"
  RESULT_VARIABLE font_python_missing OUTPUT_QUIET ERROR_QUIET)
if(font_python_missing)
  message(FATAL_ERROR "${font_python} lacks fontTools or brotli: run scripts/setup.sh")
endif()
set(jetbrains_dir /usr/share/fonts/truetype/jetbrains-mono)
set(jetbrains_copyright /usr/share/doc/fonts-jetbrains-mono/copyright)
foreach(f ${orbitron_dir}/LICENSE ${orbitron_variable} ${jetbrains_copyright})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "missing ${f}: run scripts/setup.sh")
  endif()
endforeach()

# Upright styles only: the views use no italics.
file(GLOB jetbrains_fonts ${jetbrains_dir}/JetBrainsMono-*.ttf)
list(FILTER jetbrains_fonts EXCLUDE REGEX "Italic")

set(font_outputs)
set(font_commands)
foreach(pair "700=Orbitron-Bold.ttf" "900=Orbitron-Black.ttf")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 weight)
  list(GET pair 1 to)
  list(APPEND font_outputs ${VELTRAKIN_FONT_DIR}/${to})
  list(APPEND font_commands COMMAND ${font_python} -m fontTools.varLib.instancer -q
       ${orbitron_variable} wght=${weight} --update-name-table -o ${VELTRAKIN_FONT_DIR}/${to})
endforeach()
foreach(f ${jetbrains_fonts})
  get_filename_component(name ${f} NAME)
  list(APPEND font_outputs ${VELTRAKIN_FONT_DIR}/${name})
  list(APPEND font_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f}
       ${VELTRAKIN_FONT_DIR}/${name})
endforeach()

add_custom_command(OUTPUT ${font_outputs} ${VELTRAKIN_FONT_DIR}/OFL.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRAKIN_FONT_DIR}
  ${font_commands}
  COMMAND ${CMAKE_COMMAND} -DOUT=${VELTRAKIN_FONT_DIR}/OFL.txt
          -DORBITRON=${orbitron_dir}/LICENSE -DJETBRAINS=${jetbrains_copyright}
          -P ${CMAKE_CURRENT_LIST_DIR}/write_font_licence.cmake
  DEPENDS ${orbitron_dir}/LICENSE ${orbitron_variable} ${jetbrains_copyright} ${jetbrains_fonts}
          ${CMAKE_CURRENT_LIST_DIR}/write_font_licence.cmake
  COMMENT "Copying the application fonts and their licence into the asset folder")
add_custom_target(veltrakin_app_fonts ALL DEPENDS ${font_outputs} ${VELTRAKIN_FONT_DIR}/OFL.txt)
