# End-to-end tests of the stand-in ACT! program and the client objects that reach it.
find_package(X11 REQUIRED)

kv_add_test(test_actsim_e2e NAMED_PARAMS LABEL e2e SOURCES
  ActSimE2ETest.cpp ActSimDamagedDatabaseTest.cpp X11Windows.cpp X11Windows.h
  LIBS kv_actsimfixture kv_actapp kv_actdb X11::X11)

kv_add_test(test_actsim_dialogs LABEL e2e SOURCES
  CommandDialogFixture.h CommandDialogsTest.cpp
  LIBS kv_actsimfixture kv_actapp kv_actdb kv_actsim)
# The same dialogs as the filler meets them: they type keys and move the keyboard focus, so they
# run on an X display of their own, where no other test's window takes the focus from them.
kv_add_display_test(test_actsim_dialogs_x11 LABEL e2e SOURCES
  CommandDialogFixture.h CommandDialogsX11Test.cpp X11Windows.cpp X11Windows.h X11Keys.cpp X11Keys.h
  LIBS kv_actsimfixture kv_actapp kv_actdb kv_actsim X11::X11 X11::Xtst)

kv_add_test(test_actsim_auxcmds LABEL e2e SOURCES AuxCmdsTest.cpp LIBS kv_actsimfixture kv_actapp)
