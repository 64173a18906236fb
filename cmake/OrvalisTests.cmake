# tests/ mirrors src/. Test files are named test_*.cpp:
#   tests/**/windows/test_*.cpp -> orvalis_window_tests (QApplication on the offscreen platform)
#   tests/launcher/**           -> built by src/launcher's own CMakeLists
#   every other tests/**/test_*.cpp -> orvalis_logic_tests (no widgets)
# Suites whose name ends in "Db" need a database; they run once on the embedded engine
# and once more against the private Firebird server that scripts/test.sh starts.
include(GoogleTest)

file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/*.h)
add_library(orvalis_testsupport STATIC ${_support})
target_include_directories(orvalis_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(orvalis_testsupport PUBLIC orvalis_logic GTest::gtest GTest::gmock)
target_compile_definitions(orvalis_testsupport PRIVATE
  ORVALIS_TEST_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden")

file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_*.cpp)
set(_logic_tests)
set(_window_tests)
foreach(t ${_tests})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${t})
  if(rel MATCHES "^launcher/")
    continue()
  elseif(rel MATCHES "/windows/")
    list(APPEND _window_tests ${t})
  else()
    list(APPEND _logic_tests ${t})
  endif()
endforeach()

add_test(NAME regra_camadas COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/verifica_camadas.sh)

set(ORVALIS_TEMPLATE_DB ${CMAKE_BINARY_DIR}/test-modelo.fdb)
# The tests' copies of the template commit without forced writes: what they check does not depend
# on the disk, and a suite of thousands of commits would otherwise wait on it at every one.
add_test(NAME banco_modelo COMMAND orvalis_criabd --substituir --sem-pasta-backup --sem-gravacao-sincrona ${ORVALIS_TEMPLATE_DB})
set_tests_properties(banco_modelo PROPERTIES FIXTURES_SETUP bancomodelo)

set(ORVALIS_TEST_SHARDS 3 CACHE STRING "Shards per test program")

# Test files that share a file-local name with another test file (see ORVALIS_LOTES).
set(ORVALIS_TESTES_FORA_DO_LOTE
  tests/catalog/windows/test_untProdutos.cpp
  tests/finance/banks/test_LivrosAntigos.cpp
  tests/finance/banks/test_RelatoriosBancos.cpp
  tests/finance/caixa/test_ChequesCaixa.cpp
  tests/finance/caixa/test_ExclusaoLancamento.cpp
  tests/finance/caixa/test_Multiplos.cpp
  tests/finance/caixa/test_RelatoriosCaixa.cpp
  tests/finance/cartoes/test_Cartoes.cpp
  tests/finance/cobranca/test_Cobranca.cpp
  tests/finance/registros/test_ImpressosRegistros.cpp
  tests/finance/registros/test_Registros.cpp
  tests/logistics/test_FluxoPedido.cpp
  tests/partners/test_Fornecedores.cpp
  tests/partners/windows/test_untFornecedoresDesempenho.cpp
  tests/platform/test_Cnab.cpp
  tests/purchasing/orders/test_CurvaABC.cpp
  tests/purchasing/orders/test_DocumentosPedidoCompra.cpp
  tests/purchasing/orders/test_PedidosCompra.cpp
  tests/purchasing/orders/test_Precificacao.cpp
  tests/reports/finance/test_EstadoRelCtReceb.cpp
  tests/reports/finance/test_RelCtRecebimentos.cpp
  tests/reports/sales/test_RelComissaoGrupo.cpp
  tests/reports/sales/test_RelLucratividade.cpp
  tests/reports/sales/test_RelServicos.cpp
  tests/sales/test_TotaisVenda.cpp
  tests/shell/windows/test_RelatoriosDinamicos.cpp
  tests/shell/windows/test_RotinasMenuFerramentas.cpp
  tests/shell/windows/test_TabSemArmadilha.cpp
  tests/shell/windows/test_untAtualizador.cpp)
list(TRANSFORM ORVALIS_TESTES_FORA_DO_LOTE PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${ORVALIS_TESTES_FORA_DO_LOTE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

function(orvalis_add_test_program name mainfile)
  add_executable(${name} ${ARGN} ${mainfile})
  target_link_libraries(${name} PRIVATE orvalis_testsupport)
  # The test files' own code is thin glue around the program's; optimising it harder costs a
  # quarter of a clean build and buys nothing a test run notices.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ORVALIS_LOTES} UNITY_BUILD_BATCH_SIZE 8)
  # In a batch every file but the first is an included one, and a fixture in a file's anonymous
  # namespace then looks to the compiler like a header's: it is still one unit, nothing to warn of.
  if(ORVALIS_LOTES)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  math(EXPR _last "${ORVALIS_TEST_SHARDS} - 1")
  foreach(i RANGE ${_last})
    add_test(NAME ${name}.embarcado.${i} COMMAND ${name})
    set_tests_properties(${name}.embarcado.${i} PROPERTIES
      FIXTURES_REQUIRED bancomodelo
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ORVALIS_TEST_SHARDS};GTEST_SHARD_INDEX=${i};ORVALIS_TEST_MODELO=${ORVALIS_TEMPLATE_DB};ORVALIS_TEST_MODO=embarcado;QT_QPA_PLATFORM=offscreen"
      SKIP_RETURN_CODE 77)
    add_test(NAME ${name}.servidor.${i} COMMAND ${name} --gtest_filter=*Db.*:*Db/*)
    set_tests_properties(${name}.servidor.${i} PROPERTIES
      FIXTURES_REQUIRED bancomodelo
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ORVALIS_TEST_SHARDS};GTEST_SHARD_INDEX=${i};ORVALIS_TEST_MODELO=${ORVALIS_TEMPLATE_DB};ORVALIS_TEST_MODO=servidor;QT_QPA_PLATFORM=offscreen"
      SKIP_RETURN_CODE 77)
  endforeach()
endfunction()

orvalis_add_test_program(orvalis_logic_tests ${CMAKE_SOURCE_DIR}/tests/support/mains/main_logica.cpp ${_logic_tests})
# Every test file pulls gtest and Qt's core and SQL headers: parsed once per program instead of once
# per file, which is most of a clean build's time.
set(ORVALIS_TEST_PCH
  <gtest/gtest.h> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime>
  <QtCore/QDir> <QtCore/QFile> <QtCore/QTemporaryDir> <QtCore/qtestsupport_core.h>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlRecord> <QtSql/QSqlError>
  <functional> <memory> <vector> <string>)
target_precompile_headers(orvalis_logic_tests PRIVATE ${ORVALIS_TEST_PCH})
if(_window_tests)
  orvalis_add_test_program(orvalis_window_tests ${CMAKE_SOURCE_DIR}/tests/support/mains/main_janelas.cpp ${_window_tests})
  target_link_libraries(orvalis_window_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvalis_windows>" Qt6::Test)
  target_precompile_headers(orvalis_window_tests PRIVATE ${ORVALIS_TEST_PCH}
    <QtTest/QTest> <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLineEdit>
    <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QComboBox> <QtWidgets/QCheckBox>
    <QtWidgets/QTableWidget> <QtWidgets/QTableView> <QtWidgets/QTabWidget> <QtWidgets/QPlainTextEdit>
    <QtWidgets/QMainWindow> <QtWidgets/QMenuBar> <QtWidgets/QToolBar> <QtWidgets/QToolButton> <QtCore/QTimer>)
endif()
