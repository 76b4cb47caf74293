# Tests of the Windows build run under wine: each program through scripts/windows/wine-run.sh, made for
# this build tree, in a wine prefix of the tree's own that each test run makes anew (the fixture
# wine_prefix) and whose wine server it stops at the end.

# No GoogleTest for Windows is packaged: it is built here from Debian's source of it (googletest), which
# names its targets GTest::gtest and GTest::gmock as the installed package does.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
    target_compile_options(${library} PRIVATE -Wno-error)
endforeach()

# The folders of the DLLs the programs load: Qt's, and the compiler's runtime.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
set(dll_folders ${qt_bin})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dll_path ${dll_path} REALPATH)
    get_filename_component(folder ${dll_path} DIRECTORY)
    list(APPEND dll_folders ${folder})
endforeach()
list(REMOVE_DUPLICATES dll_folders)
# As wine names them: the root of the Linux file system is drive Z:.
list(TRANSFORM dll_folders PREPEND "Z:")
list(JOIN dll_folders ";" ORVEX_WINE_PATH)
string(REPLACE "/" "\\" ORVEX_WINE_PATH "${ORVEX_WINE_PATH}")
set(ORVEX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

configure_file(${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

add_test(NAME windows_wine_prefix COMMAND ${CMAKE_BINARY_DIR}/wine-run.sh --new-prefix)
set_tests_properties(windows_wine_prefix PROPERTIES LABELS windows FIXTURES_SETUP wine_prefix TIMEOUT 120)
add_test(NAME windows_wine_stop COMMAND ${CMAKE_BINARY_DIR}/wine-run.sh --stop)
set_tests_properties(windows_wine_stop PROPERTIES LABELS windows FIXTURES_CLEANUP wine_prefix)
