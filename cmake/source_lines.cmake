# Helpers of the source checks run with cmake -P.

# Reads a source file into a CMake list of its lines. "[", "]" and ";" would
# cut CMake lists, so they are replaced by "<lb>", "<rb>" and "<sc>": patterns
# matched against the lines write the brackets that way.
function(ej_read_source_lines file out)
  file(READ ${file} content)
  string(REPLACE ";" "<sc>" content "${content}")
  string(REPLACE "[" "<lb>" content "${content}")
  string(REPLACE "]" "<rb>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Appends "file: line" to the list named by `list_name`, the line shown as it
# was written (brackets back as parentheses, so the message is no CMake list).
function(ej_report_line list_name file line)
  string(REPLACE "<sc>" "" line "${line}")
  string(REPLACE "<lb>" "(" line "${line}")
  string(REPLACE "<rb>" ")" line "${line}")
  string(STRIP "${line}" line)
  set(reported "${${list_name}}")
  list(APPEND reported "${file}: ${line}")
  set(${list_name} "${reported}" PARENT_SCOPE)
endfunction()

# Fails the check with every reported line. The lines go out as plain notices,
# one per line and never re-wrapped (an error message is wrapped to the
# terminal's width, which would cut a long path from its line); the error that
# ends the run only names the check.
function(ej_fail_with_lines title lines)
  message(NOTICE "${title}")
  foreach(line IN LISTS lines)
    message(NOTICE "${line}")
  endforeach()
  list(LENGTH lines count)
  message(FATAL_ERROR "${title}: ${count}")
endfunction()
