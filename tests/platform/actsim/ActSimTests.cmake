# End-to-end tests of the stand-in ACT! program and the client objects that reach it.
find_package(X11 REQUIRED)

kv_add_test(test_actsim_e2e NAMED_PARAMS LABEL e2e SOURCES
  ActSimE2ETest.cpp ActSimDamagedDatabaseTest.cpp X11Windows.cpp X11Windows.h
  LIBS kv_actsimfixture kv_actapp kv_actdb X11::X11)

# The dialogs type keys and move the keyboard focus: they run on an X display of their own, so
# that no other test's window takes the focus from them.
add_executable(test_actsim_dialogs
  CommandDialogsTest.cpp X11Windows.cpp X11Windows.h X11Keys.cpp X11Keys.h)
target_link_libraries(test_actsim_dialogs PRIVATE kv_testsupport
  kv_actsimfixture kv_actapp kv_actdb kv_actsim X11::X11 X11::Xtst)
add_test(NAME test_actsim_dialogs
  COMMAND ${CMAKE_SOURCE_DIR}/tests/support/private_display.sh $<TARGET_FILE:test_actsim_dialogs>
  WORKING_DIRECTORY ${KV_PROGRAM_FOLDER})
set_tests_properties(test_actsim_dialogs PROPERTIES LABELS e2e)
