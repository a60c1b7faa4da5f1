# The locales the tests and the host run under, compiled into the build tree: the machine's own
# set stays untouched, and a program sees one through LOCPATH and LC_ALL, as a user's machine
# with that locale would give it to Wine.
find_program(LOCALEDEF localedef REQUIRED)
set(RINGMOS_LOCALES ${CMAKE_BINARY_DIR}/locales)
set(locale_outputs)
# The languages of the modules, a German variant that has no module of its own and a language
# without one.
foreach(locale en_US de_DE ja_JP ko_KR zh_CN zh_TW de_CH fr_FR)
    set(out ${RINGMOS_LOCALES}/${locale}.UTF-8)
    add_custom_command(OUTPUT ${out}/LC_CTYPE
        COMMAND ${CMAKE_COMMAND} -E make_directory ${RINGMOS_LOCALES}
        COMMAND ${LOCALEDEF} -i ${locale} -f UTF-8 ${out}
        COMMENT "Compiling the ${locale}.UTF-8 locale"
        VERBATIM)
    list(APPEND locale_outputs ${out}/LC_CTYPE)
endforeach()
add_custom_target(ringmos_locales ALL DEPENDS ${locale_outputs})

# locale_environment(VARIABLE LANGUAGE): the environment of a program that runs in LANGUAGE,
# en, de, ja or ko, or one of the locales above by name (zh_CN, zh_TW, de_CH).
function(locale_environment variable language)
    set(locale ${language})
    set(en en_US)
    set(de de_DE)
    set(ja ja_JP)
    set(ko ko_KR)
    if(DEFINED ${language})
        set(locale ${${language}})
    endif()
    set(${variable} "LOCPATH=${RINGMOS_LOCALES};LC_ALL=${locale}.UTF-8" PARENT_SCOPE)
endfunction()
