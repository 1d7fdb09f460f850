# cmake --install: the program folder (the programs and every file they look for beside
# themselves) under lib/kalvendo, the commands on the PATH, the desktop entry and its icons.
# The programs find their program folder through /proc/self/exe, which follows the commands'
# links, so the tree works under any prefix and from a DESTDIR staging area once moved.
# The programs and their files alone, without the tests and benchmarks (the run command's build).
add_custom_target(kv_programs)
add_dependencies(kv_programs kalvendo kalvendo_output actsim tolvik _zorvel kv_resources kv_template kv_manual)

set(KV_INSTALL_PROGRAM_FOLDER "lib/kalvendo" CACHE STRING "The program folder, relative to the prefix")

install(TARGETS kalvendo actsim tolvik _zorvel RUNTIME DESTINATION ${KV_INSTALL_PROGRAM_FOLDER})
# Kalvendo's export and printing, which it loads from its program folder when first used.
install(TARGETS kalvendo_output LIBRARY DESTINATION ${KV_INSTALL_PROGRAM_FOLDER})
install(FILES ${KV_PROGRAM_FOLDER_FILES} DESTINATION ${KV_INSTALL_PROGRAM_FOLDER})

# The commands on the PATH are relative links into the program folder, so that a staged tree can
# be moved as a whole. They are made in the build tree and installed as links, which puts them in
# install_manifest.txt with every other installed file (tools/uninstall.sh removes by it).
file(RELATIVE_PATH kv_bin_to_programs /kv_prefix/bin /kv_prefix/${KV_INSTALL_PROGRAM_FOLDER})
set(kv_command_links)
foreach(command kalvendo actsim)
  set(link ${CMAKE_BINARY_DIR}/install-links/${command})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(REMOVE ${link})
  file(CREATE_LINK ${kv_bin_to_programs}/${command} ${link} SYMBOLIC)
  list(APPEND kv_command_links ${link})
endforeach()
install(FILES ${kv_command_links} DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/kalvendo.desktop DESTINATION share/applications)
foreach(size 16 32 48 64)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/kalvendo-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kalvendo.png)
endforeach()
