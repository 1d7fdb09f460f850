# The stand-in ACT! program: its contact view, its automation interface on the session bus and
# its demo-database maker on the command line.
add_library(kv_actsim STATIC
  ActSimStore.cpp ActSimStore.h
  ActSimSession.cpp ActSimSession.h
  ActSimService.cpp ActSimService.h
  ActSimWindow.cpp ActSimWindow.h
  ActivityValues.cpp ActivityValues.h
  ActivitySummary.cpp ActivitySummary.h
  NativeWindows.cpp NativeWindows.h
  CommandDialog.cpp CommandDialog.h
  ActivityDialog.cpp ActivityDialog.h
  ClearActivityDialog.cpp ClearActivityDialog.h
  SendActivityDialog.cpp SendActivityDialog.h
  CommandDialogs.cpp CommandDialogs.h
  TestHooks.cpp TestHooks.h
  AuxCommands.cpp AuxCommands.h
  AuxViews.cpp AuxViews.h)
find_package(X11 REQUIRED)
target_include_directories(kv_actsim PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kv_actsim PUBLIC kv_actdb kv_actapp kv_runtime Qt6::Widgets Qt6::DBus PRIVATE X11::X11)

add_executable(actsim actsim_main.cpp)
target_link_libraries(actsim PRIVATE kv_actsim kv_actdemo)
