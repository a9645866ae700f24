# ej_library(name USES lower...): one static library per subsystem folder,
# made of every .cpp in it, linked with the lower libraries it calls. A folder
# without sources yet gets an empty object.
function(ej_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(arg_USES)
    target_link_libraries(${name} PUBLIC ${arg_USES})
  endif()
endfunction()

# ej_tests(name): one GoogleTest program per test folder, made of every
# *_test.cpp in it and the shared test main, linked with the program library
# (and through it every lower one).
function(ej_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/src
                                                   ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${EJ_ALL_LIBRARIES} GTest::gtest)
  target_compile_definitions(${name}_tests PRIVATE
    EJ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" EJ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
