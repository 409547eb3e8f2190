# Everything the program reads at run time is compiled in: the plain tree
# (assets.qrc.in: fonts, logos, style sheets, the translation built from
# qm/zh_CN.ts) and the QML views, compiled ahead of time. Both register from
# static initialisers, so they live in an object library that the program and
# every test link: unreferenced objects of a static library would be dropped.

# The translation, compiled at build time.
set(VARNEKIT_QM_DIR ${CMAKE_BINARY_DIR}/qm)
file(MAKE_DIRECTORY ${VARNEKIT_QM_DIR})
set_source_files_properties(${PROJECT_SOURCE_DIR}/qm/zh_CN.ts PROPERTIES OUTPUT_LOCATION ${VARNEKIT_QM_DIR})
qt5_add_translation(VARNEKIT_QM_FILES ${PROJECT_SOURCE_DIR}/qm/zh_CN.ts)
configure_file(${PROJECT_SOURCE_DIR}/assets.qrc.in ${CMAKE_BINARY_DIR}/assets.qrc @ONLY)
qt5_add_resources(VARNEKIT_ASSET_SOURCES ${CMAKE_BINARY_DIR}/assets.qrc)

# The views: every .qml and .js under qml/ joins the tree by being there, under
# the resource path of its place in the folder ("/qml/ctrls/Fonts.qml"), and so
# does a folder's qmldir (it names the folder's singletons).
file(GLOB_RECURSE VARNEKIT_QML_FILES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/qml/*.qml ${PROJECT_SOURCE_DIR}/qml/*.js ${PROJECT_SOURCE_DIR}/qml/*/qmldir)
list(SORT VARNEKIT_QML_FILES)
set(qml_qrc "<RCC>\n    <qresource prefix=\"/\">\n")
foreach(file ${VARNEKIT_QML_FILES})
  string(APPEND qml_qrc "        <file alias=\"${file}\">${PROJECT_SOURCE_DIR}/${file}</file>\n")
endforeach()
string(APPEND qml_qrc "    </qresource>\n</RCC>\n")
# Written only when the list changed, so a configure run alone recompiles nothing.
file(WRITE ${CMAKE_BINARY_DIR}/qml.qrc.new "${qml_qrc}")
configure_file(${CMAKE_BINARY_DIR}/qml.qrc.new ${CMAKE_BINARY_DIR}/qml.qrc COPYONLY)
# qmlcachegen compiles each document and script (a syntax error fails the
# build) and writes the loader, qInitResources_qml, that maps "/qml/..." to the units.
# It also rewrites its own copy of the list, qml_qmlcache.qrc, at every configure
# run; a fresh time stamp on that copy would rebuild the resources and relink
# every program, so an unchanged copy gets its old time stamp back.
set(qml_cache_list ${CMAKE_BINARY_DIR}/qml_qmlcache.qrc)
set(qml_cache_list_kept ${CMAKE_BINARY_DIR}/qml_qmlcache.kept)
if(EXISTS ${qml_cache_list})
  file(COPY ${qml_cache_list} DESTINATION ${qml_cache_list_kept})
endif()
qtquick_compiler_add_resources(VARNEKIT_QML_SOURCES ${CMAKE_BINARY_DIR}/qml.qrc)
if(EXISTS ${qml_cache_list_kept}/qml_qmlcache.qrc)
  file(READ ${qml_cache_list_kept}/qml_qmlcache.qrc kept_list)
  file(READ ${qml_cache_list} new_list)
  if(kept_list STREQUAL new_list)
    # file(COPY) keeps the time stamp of what it copies.
    file(COPY ${qml_cache_list_kept}/qml_qmlcache.qrc DESTINATION ${CMAKE_BINARY_DIR})
  endif()
endif()

add_library(varnekit_resources OBJECT ${VARNEKIT_ASSET_SOURCES} ${VARNEKIT_QML_SOURCES} ${VARNEKIT_QM_FILES})
set_target_properties(varnekit_resources PROPERTIES AUTOMOC OFF AUTORCC OFF)
target_link_libraries(varnekit_resources PRIVATE Qt5::Core Qt5::Qml)

# The translation in step with the code: lupdate over the sources and views
# into qm/zh_CN.ts (texts the code no longer uses are kept, marked vanished).
add_custom_target(update_translations
  COMMAND Qt5::lupdate -recursive src qml -ts qm/zh_CN.ts -locations none
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Updating qm/zh_CN.ts from the sources"
  VERBATIM)
