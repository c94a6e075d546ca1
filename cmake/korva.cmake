# korva_test(NAME SOURCES... LIBS libs...)
# A GoogleTest executable kept out of build/bin, registered with CTest.
# Tests run with their own source folder as working directory so that
# fixtures (decks, golden listings) can be found by relative path.
# modules/common/testing (golden.h: files, listing checks, scratch folders,
# program runs) is on every test's include path.
function(korva_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/modules/common/testing)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

# korva_module(MGnn SOURCES core sources... TESTS test sources...)
# One equation module in its own folder: the library mgnn_core from SOURCES
# (with korva_common; the folder on its include path, for tests and
# benchmarks), the program MGnn from main.cpp, and the test binary
# mgnn_tests, built after the program because tests also run it.
function(korva_module name)
  cmake_parse_arguments(KM "" "" "SOURCES;TESTS" ${ARGN})
  string(TOLOWER ${name} lower)
  add_library(${lower}_core STATIC ${KM_SOURCES})
  target_link_libraries(${lower}_core PUBLIC korva_common)
  target_include_directories(${lower}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${lower}_core)

  if(KM_TESTS)
    korva_test(${lower}_tests SOURCES ${KM_TESTS} LIBS ${lower}_core)
    add_dependencies(${lower}_tests ${name})
  endif()
endfunction()
