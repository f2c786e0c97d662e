# The same source gives the same Debian package, byte for byte, built in
# whichever folder, whenever and under whichever umask
# (tests/packaging/reproducible_test.sh builds it twice and compares).

# The seconds since 1970 (UTC) of the newest entry of a Debian changelog: what
# dpkg-parsechangelog -STimestamp says, without needing dpkg-dev to configure.
function(velmora_changelog_timestamp changelog out_var)
    file(STRINGS ${changelog} _trailer REGEX "^ -- " LIMIT_COUNT 1)
    set(_date_re "  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    if(NOT _trailer MATCHES "${_date_re}")
        message(FATAL_ERROR "${changelog}: its newest entry has no date of the form \"Wed, 16 Dec 2026 12:00:00 +0100\"")
    endif()
    set(_day ${CMAKE_MATCH_1})
    set(_year ${CMAKE_MATCH_3})
    math(EXPR _time "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
    math(EXPR _zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
    set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND _months ${CMAKE_MATCH_2} _month)
    if(_month EQUAL -1)
        message(FATAL_ERROR "${changelog}: no month \"${CMAKE_MATCH_2}\" in the date of its newest entry")
    endif()
    # Days since 1970-01-01 of a Gregorian date, counting years from March so
    # that the leap day ends a year.
    if(_month LESS 2)
        math(EXPR _year "${_year} - 1")
    endif()
    math(EXPR _days "(${_month} + 10) % 12") # March is 0
    math(EXPR _days "${_year} * 365 + ${_year} / 4 - ${_year} / 100 + ${_year} / 400
                     + (153 * ${_days} + 2) / 5 + ${_day} - 1 - 719468")
    math(EXPR _seconds "${_days} * 86400 + ${_time} - ${_zone}")
    set(${out_var} ${_seconds} PARENT_SCOPE)
endfunction()

# Everything dated in the package takes one date: the environment's
# SOURCE_DATE_EPOCH when it has one (Debian's own build tools set it), else the
# changelog's, so a new changelog entry is a new date.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(VELMORA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    velmora_changelog_timestamp(${PROJECT_SOURCE_DIR}/packaging/changelog VELMORA_SOURCE_DATE_EPOCH)
endif()

# Every command run at build time sees that date: Qt's resource compiler
# stores each file's time in the program and takes SOURCE_DATE_EPOCH instead.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${VELMORA_SOURCE_DATE_EPOCH}")

# No folder names in the objects (debug information, __FILE__ of assertions
# and Qt's messages, the build-id computed over them all): the source folder
# becomes ".", the build folder its place relative to it ("build"). The last
# map given wins, and the build folder may lie inside the source folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
file(RELATIVE_PATH _binary_in_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
if(_binary_in_source)
    add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=${_binary_in_source})
endif()

# __DATE__ and __TIME__ would differ on every build; Debian warns of them too.
target_compile_options(velmora_warnings INTERFACE -Wdate-time)
