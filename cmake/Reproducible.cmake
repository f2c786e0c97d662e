# The same source gives the same Debian package, byte for byte, built in
# whichever folder, whenever and under whichever umask, time zone or locale
# (tests/packaging/reproducible_test.sh checks it with reprotest). The date
# comes from debian/changelog through dpkg-buildpackage, which hands it to
# every tool as SOURCE_DATE_EPOCH (Qt's resource compiler stores it as each
# picture's time); what is left to the build is the compiler's part.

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
