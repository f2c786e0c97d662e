# Run by cpack on the finished package (CPACK_POST_BUILD_SCRIPTS). A .deb is
# an ar archive of three members, and CPack writes each member's mode from its
# temporary file, so from the umask of whoever ran cpack (100664 under 002).
# dpkg-deb writes 100644 whatever the umask; so do we, in place.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(READ ${package} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is no ar archive")
    endif()
    file(SIZE ${package} package_size)
    # Each member: a 60-byte header (name 16, date 12, uid 6, gid 6, mode 8,
    # size 10, "`\n"), then its data, padded to an even length.
    set(header_at 8)
    while(header_at LESS package_size)
        file(READ ${package} header OFFSET ${header_at} LIMIT 60)
        string(LENGTH "${header}" header_length)
        if(NOT header_length EQUAL 60 OR NOT header MATCHES "`\n$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${header_at}")
        endif()
        string(SUBSTRING "${header}" 40 8 mode)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT mode STREQUAL "100644  ")
            math(EXPR mode_at "${header_at} + 40")
            execute_process(COMMAND printf "%-8s" 100644
                            COMMAND dd of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
        math(EXPR header_at "${header_at} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
