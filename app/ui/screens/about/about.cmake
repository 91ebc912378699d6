# The about page's documents: the licences of what the program contains, gathered from the
# Debian copyright files of the build machine (assets/licenses/components.txt names them), and
# the privacy policy and terms of use (assets/docs). Both under :/about.
set(PLOVAXEN_LICENSES_JSON ${CMAKE_BINARY_DIR}/generated/about/licenses.json)
add_custom_command(
  OUTPUT ${PLOVAXEN_LICENSES_JSON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/about
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/licenses/gather_licenses.py
          ${PROJECT_SOURCE_DIR}/assets/licenses/components.txt ${PLOVAXEN_LICENSES_JSON}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/licenses/gather_licenses.py ${PROJECT_SOURCE_DIR}/assets/licenses/components.txt
  COMMENT "Gathering the licences of the program's libraries"
  VERBATIM)
qt_add_resources(${PLOVAXEN_LAYER_TARGET} plovaxen_about_licenses
  PREFIX /about
  BASE ${CMAKE_BINARY_DIR}/generated/about
  FILES ${PLOVAXEN_LICENSES_JSON})
file(GLOB PLOVAXEN_ABOUT_DOCUMENTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/docs/*.md)
qt_add_resources(${PLOVAXEN_LAYER_TARGET} plovaxen_about_documents
  PREFIX /about
  BASE ${PROJECT_SOURCE_DIR}/assets/docs
  FILES ${PLOVAXEN_ABOUT_DOCUMENTS})
