# The library's language resources are not in its image: each language is a resource-only
# module beside it, named as the handset names a library's language modules.
#
# language_module(FOLDER LANGID) builds ringmos.dll.LANGID.mui (LANGID in four hex digits) from
# resources/FOLDER/language.rc, which includes the folder's scripts, installs it beside the DLL
# and adds it to ringmos_languages, which the tests and the host depend on. Adding a language is
# one folder of resources and one such line in the top CMakeLists.txt.
add_custom_target(ringmos_languages)
function(language_module folder langid)
    set(target ringmos_${folder})
    resource_module(${target} ${CMAKE_SOURCE_DIR}/resources/${folder} ${langid})
    add_dependencies(ringmos_languages ${target})
    install(FILES $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# resource_module(TARGET FOLDER LANGID [OUTPUT_DIRECTORY DIR]): the module of FOLDER/language.rc,
# ringmos.dll.LANGID.mui, in the build's bin folder or in DIR.
function(resource_module target dir langid)
    cmake_parse_arguments(M "" "OUTPUT_DIRECTORY" "" ${ARGN})
    add_library(${target} MODULE ${dir}/language.rc)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ringmos SUFFIX .dll.${langid}.mui
                                               LINKER_LANGUAGE C)
    if(M_OUTPUT_DIRECTORY)
        set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIRECTORY})
    endif()
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/resources)
    # No code, no entry point, no runtime: resources and the version alone.
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,0)
    version_resource(${target} "Phone services library, language ${langid}"
                     FILE_NAME ringmos.dll.${langid}.mui LANGUAGE ${langid})
    # windres reports no dependencies: rebuild when any of the folder's scripts changes.
    file(GLOB parts CONFIGURE_DEPENDS ${dir}/*.rc ${CMAKE_SOURCE_DIR}/resources/*.h)
    set_source_files_properties(${dir}/language.rc PROPERTIES OBJECT_DEPENDS "${parts}")
endfunction()
