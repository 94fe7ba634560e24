# Small helpers shared by the folders' CMakeLists.

# vardelle_library(NAME DIR <dir> [ONLY <file>...] [EXCLUDE <file>...] LIBS <lib>...):
# a static library of every .cpp below DIR, or of the files named by ONLY (paths relative to DIR),
# less those named by EXCLUDE (an interface library while there is none).
function(vardelle_library name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS;EXCLUDE;ONLY" ${ARGN})
    if(ARG_ONLY)
        list(TRANSFORM ARG_ONLY PREPEND ${ARG_DIR}/ OUTPUT_VARIABLE srcs)
    else()
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
    endif()
    foreach(ex ${ARG_EXCLUDE})
        list(REMOVE_ITEM srcs ${ARG_DIR}/${ex})
    endforeach()
    set(cpps ${srcs})
    list(FILTER cpps INCLUDE REGEX "\\.cpp$")
    if(cpps)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()
