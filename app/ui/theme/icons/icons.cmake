# The icon table and the pictures behind it: a library of its own on Qt Core and Gui only. Its
# sources leave the application library's list, which takes them through this library instead.
set(PLOVAXEN_UI_ICONS_DIR ${CMAKE_CURRENT_LIST_DIR})
list(FILTER PLOVAXEN_APP_SOURCES EXCLUDE REGEX "/ui/theme/icons/")

add_library(plovaxen-ui-icons STATIC
  ${PLOVAXEN_UI_ICONS_DIR}/IconId.h
  ${PLOVAXEN_UI_ICONS_DIR}/IconGlyphs.h ${PLOVAXEN_UI_ICONS_DIR}/IconGlyphs.cpp
  ${PLOVAXEN_UI_ICONS_DIR}/ApplicationImages.h ${PLOVAXEN_UI_ICONS_DIR}/ApplicationImages.cpp)
set_target_properties(plovaxen-ui-icons PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(plovaxen-ui-icons PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plovaxen-ui-icons PUBLIC Qt6::Core Qt6::Gui)

# Drawn glyphs under :/icons, the application's tile and tray pictures under :/assets/img.
file(GLOB PLOVAXEN_UI_ICON_DRAWINGS CONFIGURE_DEPENDS ${PLOVAXEN_UI_ICONS_DIR}/glyphs/*.svg)
qt_add_resources(plovaxen-ui-icons plovaxen_ui_icon_glyphs
  PREFIX /icons
  BASE ${PLOVAXEN_UI_ICONS_DIR}/glyphs
  FILES ${PLOVAXEN_UI_ICON_DRAWINGS})
file(GLOB PLOVAXEN_APPLICATION_IMAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/img/*.png)
qt_add_resources(plovaxen-ui-icons plovaxen_application_images
  PREFIX /
  BASE ${PROJECT_SOURCE_DIR}
  FILES ${PLOVAXEN_APPLICATION_IMAGES})
