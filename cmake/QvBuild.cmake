# Adds every child folder of the current source folder that has a CMakeLists.txt, in name order,
# so a new subsystem folder joins the build without editing its parent.
function(qv_add_child_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qv_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test executable, registered with CTest as one test that runs in its own working folder
# (the system writes its log files into the current directory).
function(qv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
endfunction()

# qv_log_module(<target> <Module>): the sources of <target> log through <Module>'s writer state
# (a LogModule name, see Kestrun/Log/LogWriter.h).
function(qv_log_module target module)
  target_compile_definitions(${target} PRIVATE QV_LOG_MODULE=${module})
  target_link_libraries(${target} PUBLIC kestrun_log)
endfunction()
