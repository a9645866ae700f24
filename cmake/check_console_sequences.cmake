# Console sequences are written through the named helpers of
# src/platform/platform.h; only the platform layer spells them out. Run as
#   cmake -DSOURCE_DIR=<src> -P check_console_sequences.cmake
# Every offending line is listed and the run fails.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/source_lines.cmake)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_console_sequences: SOURCE_DIR is required")
endif()
file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(errors "")
foreach(file IN LISTS files)
  if(file MATCHES "/platform/")
    continue()
  endif()
  ej_read_source_lines(${file} lines)
  foreach(line IN LISTS lines)
    # "%c[" with 27 for the escape character, or the escape byte written out.
    if(line MATCHES "%c<lb>|\\\\x1[bB]<lb>|\\\\033<lb>")
      ej_report_line(errors ${file} "${line}")
    endif()
  endforeach()
endforeach()
if(errors)
  ej_fail_with_lines("Raw console sequences (use the helpers of platform.h)" "${errors}")
endif()
