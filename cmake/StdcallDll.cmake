# Modules that export __stdcall functions by plain names, as the handset's modules do.
#
# stdcall_dll(NAME DEF source...) builds NAME.dll with the .def export list and an import
# library, NAME::import, made by dlltool from the same list: callers keep referencing the
# decorated names (Name@N) while the DLL exports and the import entries carry the plain ones.
function(stdcall_dll name def)
    add_library(${name} SHARED ${ARGN} ${def})
    lean_module(${name})
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    target_link_options(${name} PRIVATE -Wl,--kill-at)

    set(implib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${name}.a)
    add_custom_command(
        OUTPUT ${implib}
        COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${CMAKE_CURRENT_SOURCE_DIR}/${def}
                --dllname ${name}.dll --output-lib ${implib}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${def}
        COMMENT "Import library for ${name}.dll")
    add_custom_target(${name}_implib DEPENDS ${implib})
    add_library(${name}_import INTERFACE)
    add_dependencies(${name}_import ${name}_implib ${name})
    target_link_libraries(${name}_import INTERFACE ${implib})
    add_library(${name}::import ALIAS ${name}_import)
endfunction()
