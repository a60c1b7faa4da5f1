# The modules we ship are loaded into the phone application's process and kept in a handset's
# ROM: they bring nothing into either that their code does not use, and are optimised for size.
#
# lean_module(TARGET) compiles TARGET without exceptions, run-time type information and unwind
# tables (nothing unwinds through it: every export is noexcept), and without the guard of
# function-local statics, whose one user lives on the sheet's one thread and whose guard would
# pull in the thread library. The debug information goes into a file of its own at install.
function(lean_module target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
        $<$<COMPILE_LANGUAGE:C,CXX>:-Os -g -fno-asynchronous-unwind-tables -fno-unwind-tables>)
endfunction()
