# The application's fonts in the asset folder, taken from the packages at
# build time: Orbitron 700 and 900 from the npm package @fontsource/orbitron
# (WOFF, which Qt's font engine reads as it is), JetBrains Mono from Debian's
# fonts-jetbrains-mono, and their licence texts as assets/fonts/OFL.txt.
if(NOT DEFINED VELTRAKIN_ASSET_DIR)
  set(VELTRAKIN_ASSET_DIR ${VELTRAKIN_DATA_DIR}/assets_root)
endif()
set(VELTRAKIN_FONT_DIR ${VELTRAKIN_ASSET_DIR}/assets/fonts)

set(orbitron_dir ${VELTRAKIN_NPM_DIR}/@fontsource/orbitron)
set(jetbrains_dir /usr/share/fonts/truetype/jetbrains-mono)
set(jetbrains_copyright /usr/share/doc/fonts-jetbrains-mono/copyright)
foreach(f ${orbitron_dir}/LICENSE ${orbitron_dir}/files/orbitron-latin-700-normal.woff
          ${orbitron_dir}/files/orbitron-latin-900-normal.woff ${jetbrains_copyright})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "missing ${f}: run scripts/setup.sh")
  endif()
endforeach()

# Upright styles only: the views use no italics.
file(GLOB jetbrains_fonts ${jetbrains_dir}/JetBrainsMono-*.ttf)
list(FILTER jetbrains_fonts EXCLUDE REGEX "Italic")

set(font_outputs)
set(font_commands)
foreach(pair "orbitron-latin-700-normal.woff=Orbitron-Bold.woff"
             "orbitron-latin-900-normal.woff=Orbitron-Black.woff")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  list(APPEND font_outputs ${VELTRAKIN_FONT_DIR}/${to})
  list(APPEND font_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
       ${orbitron_dir}/files/${from} ${VELTRAKIN_FONT_DIR}/${to})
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
  DEPENDS ${orbitron_dir}/LICENSE ${jetbrains_copyright} ${jetbrains_fonts}
          ${CMAKE_CURRENT_LIST_DIR}/write_font_licence.cmake
  COMMENT "Copying the application fonts and their licence into the asset folder")
add_custom_target(veltrakin_app_fonts ALL DEPENDS ${font_outputs} ${VELTRAKIN_FONT_DIR}/OFL.txt)
