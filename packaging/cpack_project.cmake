# Read by cpack before it installs and packs (CPACK_PROJECT_CONFIG_FILE).
# CPack dates every file of the package, and every member of the .deb, with
# SOURCE_DATE_EPOCH and then leaves the gzip headers undated; without it they
# would carry the time of the build. The date is the one the build took.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VELMORA_SOURCE_DATE_EPOCH})
endif()
