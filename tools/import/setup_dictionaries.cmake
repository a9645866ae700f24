cmake_minimum_required(VERSION 3.24)
# Completes the default dictionary folder: makes the user dictionary when
# there is none yet (an existing one holds the user's words and is never
# replaced) and writes CONFIG.EJ naming the dictionaries in search order,
# with expanded-memory units for each index.
#
#   cmake -DEJDICT=... -DDICT_DIR=... -DUSER_SOURCE=... -P setup_dictionaries.cmake
if(NOT EXISTS ${DICT_DIR}/USER.DBA OR NOT EXISTS ${DICT_DIR}/USER.DBB)
  execute_process(COMMAND ${EJDICT} build ${DICT_DIR}/USER ${USER_SOURCE}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the user dictionary could not be made")
  endif()
endif()

# Units for an index: one per 64 KB block it holds, plus room to grow.
function(units_for base spare result)
  file(SIZE ${base}.DBA bytes)
  math(EXPR blocks "(${bytes} - 8 + 65517) / 65518")
  math(EXPR units "${blocks} + ${spare}")
  if(units GREATER 99)
    message(FATAL_ERROR "${base}.DBA needs ${blocks} blocks; CONFIG.EJ allows 99 units")
  endif()
  set(${result} ${units} PARENT_SCOPE)
endfunction()

# The user dictionary first, so that a word the user registers wins over the
# shipped entries of its key; then the shipped dictionaries: the core lexicon
# and the general dictionary in two parts (EJGEN1 holds the core words too)
# or, without the general dictionary, the core lexicon alone.
units_for(${DICT_DIR}/USER 4 user_units)
set(lines "USER\r\n${user_units}\r\n")
if(EXISTS ${DICT_DIR}/EJGEN1.DBA AND EXISTS ${DICT_DIR}/EJGEN2.DBA)
  units_for(${DICT_DIR}/EJGEN1 1 first_units)
  units_for(${DICT_DIR}/EJGEN2 1 second_units)
  string(APPEND lines "EJGEN1\r\n${first_units}\r\nEJGEN2\r\n${second_units}\r\n")
  set(count 3)
else()
  units_for(${DICT_DIR}/EJDIC 1 core_units)
  string(APPEND lines "EJDIC\r\n${core_units}\r\n")
  set(count 2)
endif()
set(config "${count}\r\n${lines}SAMPLE.TXT\r\nSAMPLE.JPN\r\n")
set(target ${DICT_DIR}/CONFIG.EJ)
if(EXISTS ${target})
  file(READ ${target} old)
  if(old STREQUAL config)
    return()
  endif()
endif()
file(WRITE ${target}.new "${config}")
file(RENAME ${target}.new ${target})
