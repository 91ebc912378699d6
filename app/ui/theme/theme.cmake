# The Material 3 colour engine and theme builder, a library of its own with no other app code.
# Included before the application library is defined, so its sources leave that library's glob.
file(GLOB PLOVAXEN_UI_THEME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(REMOVE_ITEM PLOVAXEN_APP_SOURCES ${PLOVAXEN_UI_THEME_SOURCES})
add_library(plovaxen-ui-theme STATIC ${PLOVAXEN_UI_THEME_SOURCES})
target_include_directories(plovaxen-ui-theme PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(plovaxen-ui-theme PUBLIC Qt6::Core Qt6::Gui)
# The colours must match the reference engine bit for bit: no fused multiply-adds.
target_compile_options(plovaxen-ui-theme PRIVATE -ffp-contract=off)
set_target_properties(plovaxen-ui-theme PROPERTIES POSITION_INDEPENDENT_CODE ON)
