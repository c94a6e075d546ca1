# korva_test(NAME SOURCES... LIBS libs... [LOCK resource])
# A GoogleTest executable kept out of build/bin, registered with CTest.
# Tests run with their own source folder as working directory so that
# fixtures (decks, golden listings) can be found by relative path.
# tests/support (golden.h: files, listing checks, scratch folders, program
# runs) is on every test's include path. LOCK: the tests never run at the
# same time as others holding that ctest resource lock. Nothing without
# BUILD_TESTING.
function(korva_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(KT "" "LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set(lock)
  if(KT_LOCK)
    set(lock PROPERTIES RESOURCE_LOCK ${KT_LOCK})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    ${lock})
endfunction()

# korva_model_tests(MGnn test sources...)
# The tests of one model, run in its folder; built after the module program,
# because tests also run it.
function(korva_model_tests name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  string(TOLOWER ${name} lower)
  korva_test(${lower}_tests SOURCES ${ARGN} LIBS korva_modulerun)
  add_dependencies(${lower}_tests ${name})
endfunction()

# korva_left_out(WHAT WHY PACKAGES)
# A front door or extra that cannot be built here: one configure line saying
# what is left out, why, and which Debian packages bring it; the same line
# goes into the build folder's left-out.txt (korva_write_left_out), which
# `make test` prints at its end.
function(korva_left_out what why packages)
  set(line "Left out: ${what}: ${why} (Debian: ${packages})")
  message(STATUS "${line}")
  set_property(GLOBAL APPEND PROPERTY KORVA_LEFT_OUT "${line}")
endfunction()

function(korva_write_left_out file)
  get_property(lines GLOBAL PROPERTY KORVA_LEFT_OUT)
  set(text "")
  foreach(line IN LISTS lines)
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
