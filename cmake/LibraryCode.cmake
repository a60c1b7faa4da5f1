# The library's own code is held to more than the tree's warnings, and is what the coverage
# build instruments.
#
# library_code(TARGET) adds the warnings below as errors and GCC's static analyzer (it finds
# nothing today and costs a sixth more compile time), and stack cookies. With RINGMOS_COVERAGE,
# TARGET is built with gcov's counters instead of for size: that build is for counting lines
# only. Its small functions are inlined all the same, so that a header's helper runs inside the
# library's code as in the shipped build, where the call recorder tells the library's calls
# from a test's by the code they come from.
option(RINGMOS_COVERAGE "Build the library's code with coverage counters (not for shipping)" OFF)

function(library_code target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:C,CXX>:-Wshadow -Wcast-qual -Wformat=2 -Wnull-dereference
            -Wduplicated-cond -Wlogical-op -fanalyzer>)
    stack_cookies(${target})
    if(RINGMOS_COVERAGE)
        # Atomic counters: the library's code runs on several threads at once in some tests,
        # and lost increments would leave counts that contradict each other.
        target_compile_options(${target} PRIVATE
            $<$<COMPILE_LANGUAGE:C,CXX>:-O1 -finline-small-functions --coverage
                -fprofile-update=atomic>)
        target_link_options(${target} PUBLIC --coverage)
    endif()
endfunction()

# stack_cookies(TARGET): a cookie below the return address of every function with a local array
# or a local whose address is taken, checked before it returns; an overrun of such a buffer ends
# the process there instead of returning through what it overwrote. The check and the cookie's
# random start come from the compiler's runtime, linked statically into whatever links TARGET.
function(stack_cookies target)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fstack-protector-strong>)
    target_link_options(${target} PUBLIC -fstack-protector-strong)
endfunction()
