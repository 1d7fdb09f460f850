# Fails when a file includes a header of a folder it may not use, so that dependencies keep
# pointing one way: settings <- schedule <- dialogs, output <- mainwindow; platform/ uses only
# platform/; filler/ uses only platform/; bench/ uses no test code.
#   cmake -DROOT=<source root> -P check_includes.cmake
cmake_minimum_required(VERSION 3.22)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# What each folder may include besides itself; a folder not listed may include no project folder.
set(allowed_platform   platform)
set(allowed_settings   platform settings)
set(allowed_schedule   platform settings schedule)
set(allowed_dialogs    platform settings schedule dialogs)
set(allowed_output     platform settings schedule output)
set(allowed_mainwindow platform settings schedule dialogs output mainwindow)
set(allowed_filler     platform filler)
set(allowed_bench      platform settings schedule dialogs output mainwindow bench)
set(project_folders platform settings schedule dialogs output mainwindow filler bench tests)

set(violations 0)
foreach(folder platform settings schedule dialogs output mainwindow filler bench)
  if(NOT IS_DIRECTORY ${ROOT}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]+" top "${header}")
      # A name without a project folder in front is a header beside the file.
      if(NOT header MATCHES "/" OR NOT top IN_LIST project_folders)
        continue()
      endif()
      if(NOT top IN_LIST allowed_${folder})
        file(RELATIVE_PATH where ${ROOT} ${source})
        message("${where}: includes \"${header}\", but ${folder}/ may use only: ${allowed_${folder}}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the dependency direction")
endif()
message(STATUS "Includes follow the dependency direction")
