# The language files under assets/i18n are the one source of every text: the build checks them
# against en.json, generates the typed text table from en.json and compiles all of them into the
# library as resources under :/i18n, so the program finds them without an install step.
set(PLOVAXEN_I18N_ASSETS ${PROJECT_SOURCE_DIR}/assets/i18n)
set(PLOVAXEN_I18N_TOOLS ${PROJECT_SOURCE_DIR}/tools/i18n)
set(PLOVAXEN_I18N_OUTPUT ${CMAKE_BINARY_DIR}/generated/i18n)
file(GLOB PLOVAXEN_I18N_TEXT_FILES CONFIGURE_DEPENDS ${PLOVAXEN_I18N_ASSETS}/*.json)

add_custom_command(
  OUTPUT ${PLOVAXEN_I18N_OUTPUT}/TranslationTable.h ${PLOVAXEN_I18N_OUTPUT}/TranslationKeys.cpp
  COMMAND Python3::Interpreter ${PLOVAXEN_I18N_TOOLS}/generate_tables.py
          --english ${PLOVAXEN_I18N_ASSETS}/en.json
          --arguments ${PLOVAXEN_I18N_TOOLS}/arguments.json
          --rules ${PLOVAXEN_I18N_TOOLS}/rules.json
          --glossary ${PLOVAXEN_I18N_TOOLS}/glossary.json
          --output-dir ${PLOVAXEN_I18N_OUTPUT}
          ${PLOVAXEN_I18N_TEXT_FILES}
  DEPENDS ${PLOVAXEN_I18N_TOOLS}/generate_tables.py ${PLOVAXEN_I18N_TOOLS}/textcheck.py
          ${PLOVAXEN_I18N_TOOLS}/arguments.json ${PLOVAXEN_I18N_TEXT_FILES}
          ${PLOVAXEN_I18N_TOOLS}/textrules.py ${PLOVAXEN_I18N_TOOLS}/lengthbudget.py ${PLOVAXEN_I18N_TOOLS}/rules.json
          ${PLOVAXEN_I18N_TOOLS}/glossaryterms.py ${PLOVAXEN_I18N_TOOLS}/glossary.json
  COMMENT "Checking the text files and generating the text table"
  VERBATIM)

target_sources(${PLOVAXEN_LAYER_TARGET} PRIVATE
  ${PLOVAXEN_I18N_OUTPUT}/TranslationTable.h ${PLOVAXEN_I18N_OUTPUT}/TranslationKeys.cpp)
target_include_directories(${PLOVAXEN_LAYER_TARGET} PUBLIC ${CMAKE_BINARY_DIR}/generated)

qt_add_resources(${PLOVAXEN_LAYER_TARGET} plovaxen_i18n_texts
  PREFIX /i18n
  BASE ${PLOVAXEN_I18N_ASSETS}
  FILES ${PLOVAXEN_I18N_TEXT_FILES})
