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

# Code that builds without widgets, so that it runs without a display: the runtime's core, the
# registry store, ACT!'s automation objects and the spreadsheet files. It uses neither the
# runtime's user-interface part nor Qt Widgets.
set(no_widgets
  platform/runtime/DateTime platform/runtime/TextForms platform/runtime/Numbers
  platform/runtime/RuntimeError platform/runtime/Shell
  platform/registry/ platform/act/ platform/sheet/)
set(ui_headers
  "platform/runtime/ErrorBox.h" "platform/runtime/MsgBox.h" "platform/runtime/Hourglass.h"
  "platform/runtime/ProgramFont.h" "platform/runtime/FileDialog.h"
  "ErrorBox.h" "MsgBox.h" "Hourglass.h" "ProgramFont.h" "FileDialog.h")
foreach(prefix ${no_widgets})
  file(GLOB_RECURSE sources ${ROOT}/${prefix}*.h ${ROOT}/${prefix}*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
      if(header IN_LIST ui_headers OR header MATCHES "^(QtWidgets/|QWidget|QApplication|QMessageBox|QDialog|QMainWindow)")
        file(RELATIVE_PATH where ${ROOT} ${source})
        message("${where}: includes \"${header}\", but it builds without widgets")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the dependency direction")
endif()
message(STATUS "Includes follow the dependency direction")
