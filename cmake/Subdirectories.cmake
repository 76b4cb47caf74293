# Adds every direct subfolder of the current source folder that has a CMakeLists.txt, but those named
# after EXCLUDE.
function(orvex_add_subdirectories)
    cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(name ${child} NAME)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt AND NOT name IN_LIST A_EXCLUDE)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
