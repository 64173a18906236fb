# Every subsystem folder under src/ contributes to the two libraries by where its files stand:
#   src/<subsystem>/**.cpp            -> orvalis_logic   (Qt Core/Sql, no widgets)
#   src/<subsystem>/**/windows/**.cpp -> orvalis_windows (one unit per window, .ui beside it)
#   src/<subsystem>/**/schema/NNNNN.sql -> fragments of the schema script, ordered by file name
# src/app, src/tools and src/launcher hold programs and are not part of the libraries.

file(GLOB_RECURSE _all_src CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.ui)
set(ORVALIS_LOGIC_SOURCES)
set(ORVALIS_WINDOW_SOURCES)
foreach(f ${_all_src})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${f})
  if(rel MATCHES "^(app|tools|launcher)/")
    continue()
  endif()
  if(rel MATCHES "/windows/")
    list(APPEND ORVALIS_WINDOW_SOURCES ${f})
  else()
    list(APPEND ORVALIS_LOGIC_SOURCES ${f})
  endif()
endforeach()

# Schema script: fragments concatenated in file-name order, end marker appended, embedded as bytes.
# Also nested subsystems (src/purchasing/invoices/schema): every .sql whose folder is "schema".
file(GLOB_RECURSE _schema_parts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.sql)
list(FILTER _schema_parts INCLUDE REGEX "/schema/[^/]+\\.sql$")
set(_sorted)
foreach(p ${_schema_parts})
  get_filename_component(n ${p} NAME)
  list(APPEND _sorted "${n}|${p}")
endforeach()
list(SORT _sorted)
set(ORVALIS_SCHEMA_PARTS)
foreach(e ${_sorted})
  string(REGEX REPLACE "^[^|]*\\|" "" p "${e}")
  list(APPEND ORVALIS_SCHEMA_PARTS ${p})
endforeach()
set(_script_cpp ${CMAKE_BINARY_DIR}/generated/ScriptAtualizacao.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${_script_cpp}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/embed_script.py ${_script_cpp} ${ORVALIS_SCHEMA_PARTS}
  DEPENDS ${ORVALIS_SCHEMA_PARTS} ${CMAKE_SOURCE_DIR}/cmake/embed_script.py ${CMAKE_SOURCE_DIR}/cmake/embed_comum.py
  COMMENT "Embedding the schema script")

# The words of every named constraint: each schema folder's "restricoes.tsv", joined.
file(GLOB_RECURSE _restricoes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.tsv)
list(FILTER _restricoes INCLUDE REGEX "/schema/restricoes\\.tsv$")
list(SORT _restricoes)
set(_restricoes_cpp ${CMAKE_BINARY_DIR}/generated/MensagensRestricoes.cpp)
add_custom_command(
  OUTPUT ${_restricoes_cpp}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/embed_restricoes.py ${_restricoes_cpp} ${_restricoes}
  DEPENDS ${_restricoes} ${CMAKE_SOURCE_DIR}/cmake/embed_restricoes.py ${CMAKE_SOURCE_DIR}/cmake/embed_comum.py
  COMMENT "Embedding the constraint messages")

add_library(orvalis_logic STATIC ${ORVALIS_LOGIC_SOURCES} ${_script_cpp} ${_restricoes_cpp})
target_include_directories(orvalis_logic PUBLIC ${CMAKE_SOURCE_DIR}/src ${FBCLIENT_INCLUDE_DIR})
target_compile_definitions(orvalis_logic PUBLIC ORVALIS_VERSAO_BUILD=${ORVALIS_VERSAO_BUILD})
target_link_libraries(orvalis_logic PUBLIC Qt6::Core Qt6::Sql Qt6::Gui Qt6::Network Qt6::SerialPort
  PkgConfig::LIBXML2 PkgConfig::CURL PkgConfig::SODIUM PkgConfig::XLSXWRITER PkgConfig::LIBZIP
  ${FBCLIENT_LIBRARY} ${CUPS_LIBRARY})
# Every program that links the logic takes the lock time-out of Conexao.cpp in place of fbclient's
# isc_start_transaction: the symbol must be visible to the Qt driver plugin, which binds it at load.
target_link_options(orvalis_logic INTERFACE "LINKER:--export-dynamic-symbol=isc_start_transaction")
target_precompile_headers(orvalis_logic PRIVATE
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QHash>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlRecord> <QtSql/QSqlError> <vector> <string>)

add_library(orvalis_windows STATIC ${ORVALIS_WINDOW_SOURCES})
target_link_libraries(orvalis_windows PUBLIC orvalis_logic Qt6::Widgets Qt6::PrintSupport
  Qt6::Charts Qt6::SerialPort)
# The generated ui_*.h pull most of these into every window unit.
target_precompile_headers(orvalis_windows PRIVATE
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QMainWindow> <QtWidgets/QDialog>
  <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QLabel> <QtWidgets/QComboBox>
  <QtWidgets/QCheckBox> <QtWidgets/QTableWidget> <QtWidgets/QTableView> <QtWidgets/QHeaderView>
  <QtWidgets/QTabWidget> <QtWidgets/QPlainTextEdit> <QtWidgets/QGroupBox> <QtWidgets/QBoxLayout>
  <QtWidgets/QFormLayout> <QtWidgets/QGridLayout> <QtGui/QKeyEvent>
  <QtSql/QSqlQuery> <QtSql/QSqlRecord> <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime>)

# Programs
# Version stamp shared by both programs: the launcher reads it from the file without running it.
set(ORVALIS_CARIMBO_CPP ${CMAKE_BINARY_DIR}/generated/CarimboVersao.cpp)
file(WRITE ${ORVALIS_CARIMBO_CPP}.in
  "// Generated; the launcher finds this marker in a program file to learn its version.\n"
  "extern \"C\" __attribute__((used)) const char orvalis_carimbo_versao[] = \"@@ORVALIS-VERSAO@@${ORVALIS_VERSAO_BUILD}@@\";\n")
configure_file(${ORVALIS_CARIMBO_CPP}.in ${ORVALIS_CARIMBO_CPP} COPYONLY)

file(GLOB _app_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/app/*.h)
add_executable(OrvalisGestao ${_app_src} ${ORVALIS_CARIMBO_CPP})
# Whole archive: window units register their openers with static initializers.
target_link_libraries(OrvalisGestao PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvalis_windows>")

file(GLOB _tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/tools/*.cpp)
foreach(t ${_tools})
  get_filename_component(n ${t} NAME_WE)
  add_executable(${n} ${t})
  target_link_libraries(${n} PRIVATE orvalis_logic)
endforeach()

option(ORVALIS_COM_LANCADOR "Build the launcher program" ON)
if(ORVALIS_COM_LANCADOR AND EXISTS ${CMAKE_SOURCE_DIR}/src/launcher/CMakeLists.txt)
  add_subdirectory(src/launcher)
  # The management program's downloads reuse the launcher's FTP client, settings and signatures.
  target_link_libraries(orvalis_logic PUBLIC orvalis_lancador)
endif()

# Tests
enable_testing()
include(cmake/OrvalisTests.cmake)

# Benchmarks
file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(b ${_benches})
  get_filename_component(n ${b} NAME_WE)
  add_executable(${n} ${b})
  target_link_libraries(${n} PRIVATE orvalis_testsupport benchmark::benchmark)
  # Only benchmarks that include a window unit need the window library.
  file(STRINGS ${b} _usa_janelas REGEX "#include [<\"][^>\"]*(windows/|QtWidgets|QApplication)")
  if(_usa_janelas)
    target_link_libraries(${n} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvalis_windows>" Qt6::Test)
  endif()
  # The test run starts every benchmark once on a small data set (bench/Escala.h), so none can stop
  # working unseen; a program that does not size its data that way yet is left to scripts/bench.sh.
  file(STRINGS ${b} _escala REGEX "#include \"Escala.h\"")
  if(_escala)
    add_test(NAME ${n}.pequeno COMMAND ${n})
    set_tests_properties(${n}.pequeno PROPERTIES
      FIXTURES_REQUIRED bancomodelo
      LABELS bench
      ENVIRONMENT "ORVALIS_BENCH_PEQUENO=1;ORVALIS_TEST_MODELO=${ORVALIS_TEMPLATE_DB};ORVALIS_TEST_MODO=embarcado;QT_QPA_PLATFORM=offscreen")
  endif()
endforeach()
