# korva_test(NAME SOURCES... LIBS libs...)
# A GoogleTest executable kept out of build/bin, registered with CTest.
# Tests run with their own source folder as working directory so that
# fixtures (decks, golden listings) can be found by relative path.
# tests/support (golden.h: files, listing checks, scratch folders, program
# runs) is on every test's include path.
function(korva_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# korva_model_tests(MGnn test sources...)
# The tests of one model, run in its folder; built after the module program,
# because tests also run it.
function(korva_model_tests name)
  string(TOLOWER ${name} lower)
  korva_test(${lower}_tests SOURCES ${ARGN} LIBS korva_modulerun)
  add_dependencies(${lower}_tests ${name})
endfunction()
