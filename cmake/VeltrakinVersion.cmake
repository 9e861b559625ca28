# The program's version, in one place: 1.1.1, build 15. Both the main build
# and the Windows cross build read it before their project() call and write
# it into version.h (cmake/version.h.in): the Windows resources and the build
# configuration read it there, and the Linux program's library has it on its
# include path.
set(VELTRAKIN_VERSION 1.1.1)
set(VELTRAKIN_BUILD_NUMBER 15)

set(VELTRAKIN_VERSION_FULL ${VELTRAKIN_VERSION}.${VELTRAKIN_BUILD_NUMBER})
set(VELTRAKIN_VERSION_TEXT "${VELTRAKIN_VERSION}+${VELTRAKIN_BUILD_NUMBER}")
string(REPLACE "." ", " VELTRAKIN_VERSION_NUMBERS ${VELTRAKIN_VERSION_FULL})

# Writes <dir>/version.h from the template.
function(veltrakin_write_version_header dir)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/version.h @ONLY)
endfunction()
