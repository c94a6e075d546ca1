# What `cmake --install` (make install, make deb) puts where, under the
# prefix:
#   lib/korva/            korva and the six module programs: korva starts
#                         modules only from its own program's folder
#   bin/korva             a link to lib/korva/korva (korva finds that folder
#                         through the link: /proc/self/exe is the resolved path)
#   bin/korva-batch
#   the Python package    where Debian's python3 imports from under the
#                         prefix (KORVA_PYTHON_DIR to choose another place)
#   share/man/man1/       korva.1, korva-batch.1
# Every file installed is listed in the build folder's install_manifest.txt,
# and so is every folder the install had to make (with a trailing /); the
# uninstall target (make uninstall) removes the files, and those folders
# once empty.
# Every rule is in the component "korva": cpack and the install test install
# that component, which keeps their lists (install_manifest_korva.txt) apart
# from the manifest of a real install (install_manifest.txt).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME korva)
include(GNUInstallDirs)
set(KORVA_INSTALL_PROGDIR lib/korva CACHE STRING
    "Where korva and the module programs are installed, under the prefix")
set(KORVA_PYTHON_DIR "" CACHE STRING
    "Where the Python package korva is installed (absolute, or under the prefix); empty: \
lib/python3/dist-packages for the prefix /usr, else lib/python3.X/dist-packages")

# First, at install time: the Python package's folder for the prefix then
# in force (cmake --install --prefix), and the folders about to be made.
set(destinations ${KORVA_INSTALL_PROGDIR} ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET korva_python)
  get_property(python_version GLOBAL PROPERTY KORVA_PYTHON_VERSION)
  list(APPEND destinations "\${korva_python_dir}/korva")
endif()
install(CODE "
  set(korva_python_dir [[${KORVA_PYTHON_DIR}]])
  if(NOT korva_python_dir AND CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(korva_python_dir lib/python3/dist-packages)
  elseif(NOT korva_python_dir)
    set(korva_python_dir lib/python${python_version}/dist-packages)
  endif()
  foreach(dir ${destinations})
    if(NOT IS_ABSOLUTE \"\${dir}\")
      set(dir \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    endif()
    while(NOT IS_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${dir}/\")
      get_filename_component(dir \"\${dir}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
")

install(TARGETS korva MG23 MG26 MG20 MG17 MG31 MG29
        RUNTIME DESTINATION ${KORVA_INSTALL_PROGDIR})
cmake_path(RELATIVE_PATH KORVA_INSTALL_PROGDIR BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE progdir_from_bin)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ${progdir_from_bin}/korva ${CMAKE_BINARY_DIR}/install/korva SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/korva DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/programs/korva/korva.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET korva-batch)
  install(TARGETS korva-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Its man page is its --help, through help2man.
  find_program(HELP2MAN help2man)
  if(HELP2MAN)
    set(page ${CMAKE_BINARY_DIR}/man/korva-batch.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:korva-batch>
              -DOUTPUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
      DEPENDS korva-batch ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
      COMMENT "korva-batch.1 from korva-batch --help")
    add_custom_target(korva_batch_man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    korva_left_out("korva-batch's man page" "help2man not found" "help2man")
  endif()
endif()

if(TARGET korva_python)
  # The package as built (build/python/korva), without bytecode a run from
  # the build folder may have left there.
  get_target_property(package_dir korva_python LIBRARY_OUTPUT_DIRECTORY)
  install(CODE "
    if(NOT IS_ABSOLUTE \"\${korva_python_dir}\")
      set(korva_python_dir \"\${CMAKE_INSTALL_PREFIX}/\${korva_python_dir}\")
    endif()
    file(INSTALL DESTINATION \"\${korva_python_dir}\" TYPE DIRECTORY FILES [[${package_dir}]]
         PATTERN __pycache__ EXCLUDE)
  ")
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
          ${CMAKE_BINARY_DIR}/install_manifest.txt
  COMMENT "Removing what install_manifest.txt lists")
