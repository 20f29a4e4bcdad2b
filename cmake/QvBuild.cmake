# Adds every child folder of the current source folder that has a CMakeLists.txt, in name order,
# so a new subsystem folder joins the build without editing its parent.
# The listing is checked again at every build, so a folder added since the last configure joins an
# existing build tree instead of being left out without a word.
function(qv_add_child_subdirs)
  file(GLOB child_lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT child_lists)
  foreach(child_list IN LISTS child_lists)
    get_filename_component(child ${child_list} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

# qv_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test executable, registered with CTest as one test that runs in its own working folder
# (the system writes its log files into the current directory; the tests' main asks for them).
function(qv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest qv_test_main)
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

# qv_end_to_end(<test>...): tests that drive a real program through real key presses on the shared
# X server. test.sh runs such a test a second time when it fails, and names it when that passes;
# every other test gets one run.
function(qv_end_to_end)
  set_tests_properties(${ARGN} PROPERTIES LABELS end_to_end)
endfunction()
