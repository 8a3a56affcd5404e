# Short calls for the three kinds of targets in this tree.
#
#   velorin_library(NAME velorin_money SOURCES a.cpp b.cpp DEPS velorin_text_case
#                   PRIVATE_DEPS SQLite::SQLite3)
#   velorin_program(NAME vlrprod SOURCES main.cpp DEPS velorin_shop_forms
#                   ACCOUNTING velorin_money_standin)
#   velorin_test(NAME engine_test SOURCES engine_test.cpp DEPS velorin_money)
#
# Libraries expose the repository's src/ folder as their include root, so code
# includes "accounting/TBFTable.h", "common/text/Codec.h" and so on. DEPS are
# what a library's own headers need (its users get them too); PRIVATE_DEPS are
# used only inside its sources (the system libraries behind a wrapper), so a
# user that wants one of those names it itself.
#
# ACCOUNTING names the back end of the accounting interface (src/accounting)
# that a program is linked with; libraries never name one. Tests and
# benchmarks run on the stand-in (velorin_money_standin) unless they say
# otherwise. See velorin_choose_accounting.

set(VELORIN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
# GCC 12 at -O3 reports -Wrestrict inside libstdc++'s char_traits for plain
# string concatenation (GCC bug 105329: the optimiser's impossible sizes of
# 2^63 bytes, not an overlap in our code). Release builds would fail on it in a
# dozen files; the warning stays on for every other compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VELORIN_WARNINGS -Wno-restrict)
endif()
# Our own code builds without a warning with GCC and clang; a new warning fails
# the build. A newer compiler with new warnings can be built with
# -DVELORIN_WARNINGS_AS_ERRORS=OFF until the code is mended.
option(VELORIN_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)
if(VELORIN_WARNINGS_AS_ERRORS)
  list(APPEND VELORIN_WARNINGS -Werror)
endif()

# moc runs only for targets with a source or header that declares Q_OBJECT,
# Q_GADGET or Q_NAMESPACE (a header is found beside its .cpp), not for every
# target that links Qt.
function(velorin_enable_moc_when_needed target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "\\.[^./]*$" ".h" header ${path})
    foreach(candidate IN ITEMS ${path} ${header})
      if(EXISTS ${candidate})
        file(STRINGS ${candidate} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(declarations)
          set_target_properties(${target} PROPERTIES AUTOMOC ON)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

function(velorin_apply_options target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:${VELORIN_WARNINGS}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  get_target_property(sources ${target} SOURCES)
  velorin_enable_moc_when_needed(${target} ${sources})
endfunction()

function(velorin_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  velorin_apply_options(${ARG_NAME})
endfunction()

# The accounting interface's library (velorin_accounting) adds the back end
# named by its consumer's VELORIN_ACCOUNTING_BACKEND property to the link line.
# So the back end comes after every library that calls into it, however deep,
# without any library linking it, and a program that names none and calls the
# interface fails to link.
function(velorin_choose_accounting target backend)
  set_target_properties(${target} PROPERTIES VELORIN_ACCOUNTING_BACKEND ${backend})
endfunction()

function(velorin_program)
  cmake_parse_arguments(ARG "" "NAME;ACCOUNTING" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  if(ARG_ACCOUNTING)
    velorin_choose_accounting(${ARG_NAME} ${ARG_ACCOUNTING})
  endif()
  velorin_apply_options(${ARG_NAME})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# A GoogleTest executable; each test case becomes a ctest test. The binary
# folder (with every program) is passed as VELORIN_BIN_DIR so end-to-end tests
# can start the real programs, and tests/ as VELORIN_TEST_DATA_DIR.
function(velorin_test)
  cmake_parse_arguments(ARG "" "NAME;ACCOUNTING" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_ACCOUNTING)
    set(ARG_ACCOUNTING velorin_money_standin)
  endif()
  velorin_choose_accounting(${ARG_NAME} ${ARG_ACCOUNTING})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE
    VELORIN_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
    VELORIN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests")
  velorin_apply_options(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELORIN_AUTOCLOSE_SECONDS=0"
               LABELS "${ARG_LABELS}")
endfunction()

# A Google Benchmark executable (built, never run by ctest).
function(velorin_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  velorin_choose_accounting(${ARG_NAME} velorin_money_standin)
  velorin_apply_options(${ARG_NAME})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# Adds DIR when it holds a CMakeLists.txt, and walks its subfolders the same
# way: a new library, program or test folder is picked up by re-running cmake.
# A CMakeLists.txt never calls add_subdirectory itself.
function(velorin_add_subdirectories dir)
  set(base ${PROJECT_SOURCE_DIR}/${dir})
  if(EXISTS ${base}/CMakeLists.txt)
    add_subdirectory(${base} ${PROJECT_BINARY_DIR}/${dir})
  endif()
  file(GLOB children RELATIVE ${base} ${base}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${base}/${child})
      velorin_add_subdirectories(${dir}/${child})
    endif()
  endforeach()
endfunction()
