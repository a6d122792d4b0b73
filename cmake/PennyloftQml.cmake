# pennyloft_add_qml_module(<target> URI <uri> [QML_FILES ...] [SOURCES ...] [RESOURCES ...] [DEPENDENCIES ...])
# A static QML module under qrc:/qt/qml. Its files and plugin are recorded so that the test
# that loads every QML file of the project, and the executable, find them all.
function(pennyloft_add_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "QML_FILES;SOURCES;RESOURCES;DEPENDENCIES;IMPORTS" ${ARGN})
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_qml_module(${target}
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    QML_FILES ${ARG_QML_FILES}
    SOURCES ${ARG_SOURCES}
    RESOURCES ${ARG_RESOURCES}
    DEPENDENCIES ${ARG_DEPENDENCIES}
    IMPORTS ${ARG_IMPORTS})
  # The C++ that qmlcachegen writes for bindings shadows its own parameters; our warnings are for our code.
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/")
  if(sources)
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS -Wno-shadow)
  endif()
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  foreach(file IN LISTS ARG_QML_FILES)
    set_property(GLOBAL APPEND PROPERTY PENNYLOFT_QML_FILES "qrc:/qt/qml/${uri_path}/${file}")
  endforeach()
  string(REPLACE "." "_" plugin_class "${ARG_URI}")
  set_property(GLOBAL APPEND PROPERTY PENNYLOFT_QML_PLUGIN_TARGETS "${target}plugin")
  set_property(GLOBAL APPEND PROPERTY PENNYLOFT_QML_PLUGIN_CLASSES "${plugin_class}Plugin")
endfunction()

# Writes a header that imports every static QML plugin of the project; include it once per executable.
function(pennyloft_write_qml_imports output)
  get_property(classes GLOBAL PROPERTY PENNYLOFT_QML_PLUGIN_CLASSES)
  set(content "#pragma once\n#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(class IN LISTS classes)
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${class})\n")
  endforeach()
  file(GENERATE OUTPUT ${output} CONTENT "${content}")
endfunction()
