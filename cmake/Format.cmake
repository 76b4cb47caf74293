# `format` rewrites the sources in place; `format-check` fails when a file is not formatted.
# The check runs with each release's own clang-format, 14 on Debian 12 and 19 on Debian 13
# (scripts/debian13.sh), and both must pass: the code keeps to the forms on which they agree. Where they part,
# write it another way: `struct stat status = {};` (not `status{}`), a member pointer's type named with
# `using` (not `Type Class::*name` in a parameter list), a lambda given a name before a braced list that
# holds it, a long literal with letters beyond ASCII on a line of its own.
find_program(CLANG_FORMAT_PROGRAM NAMES clang-format clang-format-14)
if(CLANG_FORMAT_PROGRAM)
    file(GLOB_RECURSE ORVEX_FORMATTED_SOURCES CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
        ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
        ${PROJECT_SOURCE_DIR}/tools/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.h
        ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)
    add_custom_target(format COMMAND ${CLANG_FORMAT_PROGRAM} -i ${ORVEX_FORMATTED_SOURCES}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "clang-format the sources")
    add_custom_target(format-check COMMAND ${CLANG_FORMAT_PROGRAM} --dry-run -Werror ${ORVEX_FORMATTED_SOURCES}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "check the formatting of the sources")
endif()
