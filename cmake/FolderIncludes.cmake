# Headers are included with their folder's name ("engine/parameters.h"). A library's public
# include path is a folder of its own in the build tree that holds only a link named after the
# source folder, so that linking one library does not make the headers of other folders
# includable as well.
#
# quarven_folder_includes(TARGET FOLDER [ONLY header...] [INTERNAL header...])
#   ONLY:     the target exports only these headers of the folder (another target of the same
#             folder exports the rest).
#   INTERNAL: headers the target's own sources include but its users do not; tests that need
#             them link TARGET_internal.
function(quarven_folder_includes target folder)
    cmake_parse_arguments(arg "" "" "ONLY;INTERNAL" ${ARGN})
    set(public ${CMAKE_CURRENT_BINARY_DIR}/include-${target})
    file(REMOVE_RECURSE ${public})
    if(NOT arg_ONLY AND NOT arg_INTERNAL)
        file(MAKE_DIRECTORY ${public})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${public}/${folder} SYMBOLIC)
        target_include_directories(${target} PUBLIC ${public})
        return()
    endif()
    if(arg_ONLY)
        set(headers ${arg_ONLY})
    else()
        file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        list(REMOVE_ITEM headers ${arg_INTERNAL})
    endif()
    file(MAKE_DIRECTORY ${public}/${folder})
    foreach(header IN LISTS headers)
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${public}/${folder}/${header}
            SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${public})
    if(arg_INTERNAL)
        set(internal ${CMAKE_CURRENT_BINARY_DIR}/internal-${target})
        file(REMOVE_RECURSE ${internal})
        file(MAKE_DIRECTORY ${internal})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${internal}/${folder} SYMBOLIC)
        target_include_directories(${target} PRIVATE ${internal})
        add_library(${target}_internal INTERFACE)
        target_include_directories(${target}_internal INTERFACE ${internal})
        target_link_libraries(${target}_internal INTERFACE ${target})
    endif()
endfunction()
