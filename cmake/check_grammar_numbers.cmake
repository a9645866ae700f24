# No bare grammar number outside the tables: word codes, categories, request
# modes and diagnostics are written by name (dict/grammar_codes.h) everywhere
# except the rule and pattern listings. Run as
#   cmake -DSOURCE_DIR=<src> -P check_grammar_numbers.cmake
# Every offending line is listed and the run fails.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/source_lines.cmake)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_grammar_numbers: SOURCE_DIR is required")
endif()
# The forms a grammar number takes in code: a code tested on a word or in a
# code list, a category compared, assigned or requested, a diagnostic text.
# Lines are read with "[", "]" and ";" replaced (they would cut CMake lists),
# so the patterns write "<lb>" and "<rb>" for the brackets of the code.
set(pattern "has_code\\([^,()]+, *[0-9]")
string(APPEND pattern "|codes<lb>[a-z_0-9]*<rb> *(==|!=|<=|>=|<|>) *[0-9]")
string(APPEND pattern "|category *[!=<>]=? *[0-9]")
string(APPEND pattern "|category *= *[0-9]")
string(APPEND pattern "|CategoryRequest *\\{[^,}]+, *[0-9]")
string(APPEND pattern "|CategoryRequest *\\{ *[0-9]")
string(APPEND pattern "|ERROR[ -]*# *[0-9]")
string(APPEND pattern "|文法規則")
file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(errors "")
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "grammar_tables.cpp" OR name STREQUAL "grammar_codes.h")
    continue()
  endif()
  ej_read_source_lines(${file} lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "${pattern}")
      ej_report_line(errors ${file} "${line}")
    endif()
  endforeach()
endforeach()
if(errors)
  ej_fail_with_lines("Bare grammar numbers (name them in dict/grammar_codes.h)" "${errors}")
endif()
