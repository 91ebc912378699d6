# The interface layer beyond its C++ sources: the colour engine's compile flag, the icon
# pictures, and the two QML modules (see app/ui/CONVENTIONS.md):
#   Plovaxen.Components  app/ui/components/**.qml plus every QML-registered C++ type of this
#                        library (theme, navigation, toasts, bridge, components)
#   Plovaxen.Screens     app/ui/screens/** and app/ui/dialogs/**, QML beside its C++ view-models,
#                        a static library linked into this one
# Both live under qrc:/qt/qml; an engine finds them once interfaceEngineSetUp() has run.
set(PLOVAXEN_UI_DIR ${CMAKE_CURRENT_SOURCE_DIR}/ui)

# The colours must match the reference engine bit for bit: no fused multiply-adds. The files stay
# out of the unity batches so that the flag applies to them alone.
file(GLOB PLOVAXEN_UI_THEME_SOURCES CONFIGURE_DEPENDS ${PLOVAXEN_UI_DIR}/theme/*.cpp)
set_source_files_properties(${PLOVAXEN_UI_THEME_SOURCES} PROPERTIES
  COMPILE_OPTIONS -ffp-contract=off SKIP_UNITY_BUILD_INCLUSION ON)

# Drawn glyphs under :/icons, the application's tile and tray pictures under :/assets/img.
file(GLOB PLOVAXEN_UI_ICON_DRAWINGS CONFIGURE_DEPENDS ${PLOVAXEN_UI_DIR}/theme/icons/glyphs/*.svg)
qt_add_resources(${PLOVAXEN_LAYER_TARGET} plovaxen_ui_icon_glyphs
  PREFIX /icons
  BASE ${PLOVAXEN_UI_DIR}/theme/icons/glyphs
  FILES ${PLOVAXEN_UI_ICON_DRAWINGS})
file(GLOB PLOVAXEN_APPLICATION_IMAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/img/*.png)
qt_add_resources(${PLOVAXEN_LAYER_TARGET} plovaxen_application_images
  PREFIX /
  BASE ${PROJECT_SOURCE_DIR}
  FILES ${PLOVAXEN_APPLICATION_IMAGES})

# A module's QML files sit in folders of their own in the source tree but directly in the
# module's resource folder, so that a view is found by its type name alone
# (qrc:/qt/qml/Plovaxen/Screens/RootApp.qml). Type names are unique within a module anyway.
function(plovaxen_ui_qml_files out)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The generated registration of a module's C++ types includes their headers by bare file name;
# only that one generated file gets the headers' folders on its include path.
function(plovaxen_ui_registration_includes target)
  set(folders)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${pattern})
    foreach(header ${headers})
      get_filename_component(folder ${header} DIRECTORY)
      list(APPEND folders ${folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_qmltyperegistrations.cpp
    TARGET_DIRECTORY ${target} PROPERTIES INCLUDE_DIRECTORIES "${folders}")
endfunction()

plovaxen_ui_qml_files(PLOVAXEN_UI_COMPONENT_QML ${PLOVAXEN_UI_DIR}/components/*.qml)
qt_add_qml_module(${PLOVAXEN_LAYER_TARGET}
  URI Plovaxen.Components
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Plovaxen/Components
  NO_PLUGIN
  QML_FILES ${PLOVAXEN_UI_COMPONENT_QML})
plovaxen_ui_registration_includes(${PLOVAXEN_LAYER_TARGET} ${PLOVAXEN_UI_DIR}/*.h)

file(GLOB_RECURSE PLOVAXEN_UI_SCREEN_SOURCES CONFIGURE_DEPENDS
  ${PLOVAXEN_UI_DIR}/screens/*.cpp ${PLOVAXEN_UI_DIR}/screens/*.h
  ${PLOVAXEN_UI_DIR}/dialogs/*.cpp ${PLOVAXEN_UI_DIR}/dialogs/*.h)
plovaxen_ui_qml_files(PLOVAXEN_UI_SCREEN_QML ${PLOVAXEN_UI_DIR}/screens/*.qml ${PLOVAXEN_UI_DIR}/dialogs/*.qml)
add_library(plovaxen-ui-screens STATIC ${PLOVAXEN_UI_SCREEN_SOURCES})
set_target_properties(plovaxen-ui-screens PROPERTIES POSITION_INDEPENDENT_CODE ON)
# It is part of this library: it sees what the layer sees and its symbols resolve when the
# layer links, so it names the layer's include root rather than linking the layer (a cycle).
target_include_directories(plovaxen-ui-screens PRIVATE ${CMAKE_BINARY_DIR}/layers/ui)
target_link_libraries(plovaxen-ui-screens PRIVATE $<TARGET_PROPERTY:${PLOVAXEN_LAYER_TARGET},INTERFACE_LINK_LIBRARIES>)
qt_add_qml_module(plovaxen-ui-screens
  URI Plovaxen.Screens
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Plovaxen/Screens
  NO_PLUGIN
  IMPORTS Plovaxen.Components
  QML_FILES ${PLOVAXEN_UI_SCREEN_QML})
plovaxen_ui_registration_includes(plovaxen-ui-screens ${PLOVAXEN_UI_DIR}/screens/*.h ${PLOVAXEN_UI_DIR}/dialogs/*.h)
# Whole: the shell also calls functions of the screens that no QML type references (the home
# page's tab makers), and a static archive would otherwise drop them.
target_link_libraries(${PLOVAXEN_LAYER_TARGET} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,plovaxen-ui-screens>")
include(${PLOVAXEN_UI_DIR}/screens/about/about.cmake)
