# The library's folders are layers, each using only those below it (scripts/check-tree checks
# the includes). A layer's code is included as FOLDER/file.h through a folder of the build tree
# that holds FOLDER alone: whatever links a layer's target sees that folder and, through the
# targets it links, the layers below it, never one above.
#
# layer_folder(TARGET FOLDER [INTERFACE]): TARGET's users include FOLDER/... .
function(layer_folder target folder)
    set(view ${CMAKE_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    if(ARGN STREQUAL "INTERFACE")
        set(scope INTERFACE)
    else()
        set(scope PUBLIC)
    endif()
    target_include_directories(${target} ${scope} ${view})
    # The coverage counts name a header by its place in the tree, not in this view.
    if(RINGMOS_COVERAGE)
        target_compile_options(${target} ${scope} -fprofile-prefix-map=${view}=${CMAKE_SOURCE_DIR})
    endif()
endfunction()

# stand_in_control(NAME): NAME::control, the stand-in's control functions for the host and the
# tests, beside the module's own functions of NAME::import.
function(stand_in_control name)
    add_library(${name}_control INTERFACE)
    target_include_directories(${name}_control INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/control)
    target_link_libraries(${name}_control INTERFACE ${name}::import)
    add_library(${name}::control ALIAS ${name}_control)
endfunction()
