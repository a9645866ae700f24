# No bare grammar number outside the tables: word codes, categories, request
# modes and diagnostics are written by name (dict/grammar_codes.h) everywhere
# except the rule and pattern listings. Run as
#   cmake -DSOURCE_DIR=<src> -P check_grammar_numbers.cmake
# Every offending line is listed and the run fails.
cmake_policy(SET CMP0007 NEW)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_grammar_numbers: SOURCE_DIR is required")
endif()
# The forms a grammar number takes in code: a code tested on a word or in a
# code list, a category compared, assigned or requested, a diagnostic text.
set(patterns
  "has_code\\([^,()]+, *[0-9]"
  "codes\\[[^]]*\\] *[!=<>]=? *[0-9]"
  "category *[!=<>]=? *[0-9]"
  "category *= *[0-9]"
  "CategoryRequest *\\{[^,}]+, *[0-9]"
  "CategoryRequest *\\{ *[0-9]"
  "ERROR[ -]*# *[0-9]"
  "文法規則")
file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(errors "")
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  if(name STREQUAL "grammar_tables.cpp" OR name STREQUAL "grammar_codes.h")
    continue()
  endif()
  # Lines are split by hand: a ";" inside a line must not split it.
  file(READ ${file} content)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" code "${line}")
    foreach(pattern IN LISTS patterns)
      if(code MATCHES "${pattern}")
        string(REPLACE "<semicolon>" ";" line "${line}")
        string(STRIP "${line}" line)
        list(APPEND errors "${file}: ${line}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(errors)
  list(JOIN errors "\n" text)
  message(FATAL_ERROR "Bare grammar numbers (name them in dict/grammar_codes.h):\n${text}")
endif()
