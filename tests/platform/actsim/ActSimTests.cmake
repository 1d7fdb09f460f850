# End-to-end tests of the stand-in ACT! program and the client objects that reach it.
find_package(X11 REQUIRED)

# A real actsim process on a demo database, for every test that needs ACT! running.
add_library(kv_actsimfixture STATIC ActSimFixture.cpp ActSimFixture.h)
target_include_directories(kv_actsimfixture PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kv_actsimfixture PUBLIC kv_actapp Qt6::Test Qt6::DBus)
add_dependencies(kv_actsimfixture actsim)

kv_add_test(test_actsim_e2e NAMED_PARAMS LABEL e2e SOURCES
  ActSimE2ETest.cpp ActSimDamagedDatabaseTest.cpp X11Windows.cpp X11Windows.h
  LIBS kv_actsimfixture kv_actapp kv_actdb X11::X11)

kv_add_test(test_actsim_dialogs LABEL e2e SOURCES
  CommandDialogsTest.cpp X11Windows.cpp X11Windows.h X11Keys.cpp X11Keys.h
  LIBS kv_actsimfixture kv_actapp kv_actdb kv_actsim X11::X11 X11::Xtst)
