# Installation under a prefix (cmake --install) and the Debian package CPack makes of the same
# files: the programs, their manual pages (made from docs/man/*.pod) and the README.
include(GNUInstallDirs)
# cmake --install and cpack take what qv_installed built, not the whole tree (tests included).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QV_PACKAGE_NAME qv-viewer)
set(QV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QV_PACKAGE_NAME})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(qv_installed_programs qv_viewer qv_sample_data)
if(TARGET qv_export)
  list(APPEND qv_installed_programs qv_export)
endif()
install(TARGETS ${qv_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(QV_POD2MAN pod2man REQUIRED)
find_program(QV_GZIP gzip REQUIRED)
set(qv_manual_pages)
foreach(program IN LISTS qv_installed_programs)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${program}.pod)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${QV_POD2MAN} --section=1 "--center=Quorvale viewer" --release=${PROJECT_VERSION} --name=${program}
            ${source} ${page}
    # -n: no name or time stamp inside, so the same page makes the same file.
    COMMAND ${QV_GZIP} -9nf ${page}
    DEPENDS ${source}
    COMMENT "Manual page ${program}(1)"
    VERBATIM)
  list(APPEND qv_manual_pages ${page}.gz)
endforeach()

set(changelog ${CMAKE_BINARY_DIR}/package/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/package/changelog ${changelog}
  COMMAND ${QV_GZIP} -9nf ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/package/changelog
  VERBATIM)
# Everything the install rules take: build it before cmake --install or cpack.
add_custom_target(qv_installed ALL DEPENDS ${qv_manual_pages} ${changelog}.gz)
add_dependencies(qv_installed ${qv_installed_programs})

install(FILES ${qv_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/package/copyright ${changelog}.gz
        DESTINATION ${QV_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Quorvale viewer developers <qv-viewer@localdomain.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of the Quorvale games' levels and character models")
# The extended description alone: CPack puts the summary before it as the synopsis, indents each
# line and turns the empty one into the control file's " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "qv_viewer reads the map, model, animation, texture and archive files of
editions 2, 3 and 4 of the Quorvale games and draws them with OpenGL: fly a
free camera through levels, or step through animated models.

qv_sample_data writes a small sample data tree to try it on.")
# Not "games": that section is for packages that hold a game.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps; beside them what they open at run
# time: Mesa's drivers (the software one without a GPU) and a font for the overlay's text.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-liberation2")
include(CPack)
