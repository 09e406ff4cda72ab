# Installation and packaging: `cmake --install BUILD --prefix P` puts the
# library with its version links and its CMake and pkg-config packages in
# P/lib, the public headers in P/include/ovix, the ovix command in P/bin and
# the Java binding in P/lib and P/share/java; `cpack -G DEB` makes a Debian
# package of the same files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(OVIX_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ovix")

# Every public header, whoever adds it.
file(GLOB OVIX_PUBLIC_HEADERS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/include/*.h")
install(FILES ${OVIX_PUBLIC_HEADERS} DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ovix")

target_include_directories(ovix4 INTERFACE "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
install(TARGETS ovix4 EXPORT ovixTargets
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(EXPORT ovixTargets NAMESPACE ovix:: DESTINATION "${OVIX_CMAKE_DIR}")
configure_package_config_file(cmake/ovixConfig.cmake.in
  "${CMAKE_BINARY_DIR}/ovixConfig.cmake" INSTALL_DESTINATION "${OVIX_CMAKE_DIR}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/ovixConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/ovixConfig.cmake" "${CMAKE_BINARY_DIR}/ovixConfigVersion.cmake"
        DESTINATION "${OVIX_CMAKE_DIR}")

# The prefix is known only when installing (`--prefix`, or /usr under CPack),
# so ovix4.pc is made then, from a template with everything else filled in.
set(OVIX_PC_PREFIX "@OVIX_PC_PREFIX@")
configure_file(cmake/ovix4.pc.in "${CMAKE_BINARY_DIR}/ovix4.pc.in" @ONLY)
install(CODE "set(OVIX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/ovix4.pc.in\" \"${CMAKE_BINARY_DIR}/ovix4.pc\" @ONLY)")
install(FILES "${CMAKE_BINARY_DIR}/ovix4.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# Installed programs find the library relative to themselves, wherever the
# prefix is.
file(RELATIVE_PATH OVIX_BIN_TO_LIB "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
if(TARGET ovix)
  set_target_properties(ovix PROPERTIES INSTALL_RPATH "$ORIGIN/${OVIX_BIN_TO_LIB}")
  install(TARGETS ovix RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

if(TARGET ovix_jni)
  set_target_properties(ovix_jni PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ovix_jni LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
endif()

# Under /usr (the Debian package) the library is in the system's own
# directory, where Debian policy wants no run path.
install(CODE "if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  foreach(file $<$<TARGET_EXISTS:ovix>:${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:ovix>>
               $<$<TARGET_EXISTS:ovix_jni>:${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:ovix_jni>>)
    file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}/usr/\${file}\")
  endforeach()
endif()")

if(TARGET ovix_jar)
  # ovix.jar with a jar of its sources and one of its documentation, made
  # from the doc comments (missing comments are not reported).
  find_package(Java REQUIRED COMPONENTS Development)
  set(java_root "${CMAKE_SOURCE_DIR}/jni/java")
  file(GLOB_RECURSE java_sources CONFIGURE_DEPENDS RELATIVE "${java_root}" "${java_root}/*.java")
  list(TRANSFORM java_sources PREPEND "${java_root}/" OUTPUT_VARIABLE java_paths)
  set(sources_jar "${CMAKE_BINARY_DIR}/jni/ovix-sources.jar")
  set(javadoc_jar "${CMAKE_BINARY_DIR}/jni/ovix-javadoc.jar")
  set(javadoc_dir "${CMAKE_BINARY_DIR}/jni/javadoc")
  add_custom_command(OUTPUT "${sources_jar}"
    COMMAND "${Java_JAR_EXECUTABLE}" cf "${sources_jar}" ${java_sources}
    WORKING_DIRECTORY "${java_root}" DEPENDS ${java_paths} VERBATIM)
  add_custom_command(OUTPUT "${javadoc_jar}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${javadoc_dir}"
    COMMAND "${Java_JAVADOC_EXECUTABLE}" -quiet -Xdoclint:all,-missing -d "${javadoc_dir}"
            -sourcepath "${java_root}" ${java_paths}
    COMMAND "${Java_JAR_EXECUTABLE}" cf "${javadoc_jar}" -C "${javadoc_dir}" .
    DEPENDS ${java_paths} VERBATIM)
  add_custom_target(ovix_java_jars ALL DEPENDS "${sources_jar}" "${javadoc_jar}")

  get_target_property(ovix_jar_file ovix_jar JAR_FILE)
  install(FILES "${ovix_jar_file}" "${sources_jar}" "${javadoc_jar}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/java")
endif()

# The Debian package: the files above under /usr, with the dependencies
# dpkg-shlibdeps finds in the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovix)
set(CPACK_PACKAGE_VENDOR "ovix developers")
set(CPACK_PACKAGE_CONTACT "ovix developers <ovix-dev@zarn.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LP and MIP solver library, command-line solver and Java binding")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "ovix solves linear programs by the primal and dual simplex method and an\n"
  "interior-point method, and mixed-integer programs by branch and bound.\n"
  "It reads fixed MPS files, CPLEX LP files and models in its modelling\n"
  "language. The package holds the shared library libovix4 with its C headers\n"
  "and CMake and pkg-config files, the ovix command and the Java binding.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/src")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "java17-runtime-headless")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
