/*
 * Drives the filter window of the product output report. The constructor prepares the inputs, ties
 * each code to its description lookup and fills three check lists of sellers, payment forms and
 * payment conditions. Filtros() then gathers everything into one TFiltrosSaida, and both the
 * validation and the print build it afresh from the widgets, so nothing is cached between them.
 */
#include "reports/sales/windows/untRelSaidaProdutos.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelSaidaProdutos.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::saidaprodutos;

TfrmRelSaidaProdutos* frmRelSaidaProdutos = nullptr;

namespace {
// Registration happens as a side effect of initializing this constant, before any window exists.
const bool registrado = RegistraJanela(QStringLiteral("mamRelSaidaProdutos"), [] { AbreFormulario(frmRelSaidaProdutos); });
}

TfrmRelSaidaProdutos::TfrmRelSaidaProdutos(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelSaidaProdutos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelSaidaProdutos"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* e : {ui->mseCodCli, ui->mseCodIndicador, ui->mseCodAplic, ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodGrupo,
                         ui->mseCodSubGru, ui->mseCodPro})
        SoDigitos(e);
    // Promotion and location are kept in uppercase while typing. Only user edits emit textEdited,
    // so the setText inside does not call the handler again.
    for (QLineEdit* e : {ui->msePromocao, ui->mseLocalIni, ui->mseLocalFin})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    ConfiguraLookupClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Clientes"));
    ConfiguraLookupClientes(ui->dbleNomeIndicador, QStringLiteral("mseCodIndicador"), QStringLiteral("Cadastro de clientes"));
    ConfiguraLookup(ui->dbleNomeAplic, QStringLiteral("APLICADORES"), QStringLiteral("NOMEAPLIC"), QStringLiteral("CODAPLIC"),
                    QStringLiteral("mseCodAplic"), QStringLiteral("Aplicador"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrição do produto"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    // Group and subgroup search the same table and columns; what separates them is the code edit
    // each is bound to, mseCodGrupo or mseCodSubGru.
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    // The pairs form a chain: the third argument of each call is the code edit of the next, ending
    // at mseCodPro. A pair inserted in the middle needs the call before it changed too.
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->mseCodIndicador);
    PareiaCodigo(ui->mseCodIndicador, ui->dbleNomeIndicador, ui->mseCodAplic);
    PareiaCodigo(ui->mseCodAplic, ui->dbleNomeAplic, ui->mseCodFabr);
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseCodGrupo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru, ui->mseCodPro);
    CampoProduto(ui->mseCodPro, ui->msePromocao);
    // Each list comes with its own check box, its all and none buttons and the query that supplies
    // it; the order inside the braces must follow the fields of the receiving struct.
    LigaListaFiltro(this, {ui->clbVendedores, ui->chbVendedores, ui->btnTodosVend, ui->btnNenhumVend, kSqlVendedores});
    LigaListaFiltro(this, {ui->clbFinalizadoras, ui->chbFinalizadoras, ui->btnTodasFin, ui->btnNenhumaFin, kSqlFinalizadoras});
    LigaListaFiltro(this, {ui->clbCondPag, ui->chbCondPag, ui->btnTodasCond, ui->btnNenhumaCond, kSqlCondPag});
    // Starts with no title chosen; Filtros() treats -1 like index 0, so TituloPisCofins stays
    // false until the second item is picked.
    ui->cbbCabecalho->setCurrentIndex(-1);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelSaidaProdutos::~TfrmRelSaidaProdutos() {
    // Another instance may be the registered one, so the global is reset only if it is this
    // window.
    if (frmRelSaidaProdutos == this) frmRelSaidaProdutos = nullptr;
    delete ui;
}

TFiltrosSaida TfrmRelSaidaProdutos::Filtros() const {
    TFiltrosSaida f;
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.CodCli = ui->mseCodCli->text();
    f.CodIndicador = ui->mseCodIndicador->text();
    f.CodAplic = ui->mseCodAplic->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    f.CodPro = ui->mseCodPro->text();
    f.Promocao = ui->msePromocao->text();
    // Only the leading code of the item text is kept: two characters here and one for Monofasico,
    // so an item beginning with "04" gives "04". Empty text gives an empty filter, as left()
    // accepts a string shorter than the count.
    f.CSTPIS = ui->cbbCSTPIS->currentText().left(2);
    f.Monofasico = ui->cbbMonoFasico->currentText().left(1);
    f.LocalIni = ui->mseLocalIni->text();
    f.LocalFin = ui->mseLocalFin->text();
    f.NaoPromo = ui->ckbNaoPromo->isChecked();
    f.TituloPisCofins = ui->cbbCabecalho->currentIndex() == 1;
    // These carry the codes of the marked rows, not the names on screen.
    f.Vendedores = CodigosMarcados(ui->clbVendedores);
    f.Finalizadoras = CodigosMarcados(ui->clbFinalizadoras);
    f.CondPag = CodigosMarcados(ui->clbCondPag);
    return f;
}

// Validation names the offending control and says whether the message is a mere warning;
// RecusaFiltro receives both, and its result is returned. With an empty message it is not called
// at all.
bool TfrmRelSaidaProdutos::ValidaCampos() {
    QString controle;
    bool aviso = false;
    const QString m = ValidaSaida(Filtros(), &controle, &aviso);
    return m.isEmpty() || RecusaFiltro(m, controle, aviso);
}

void TfrmRelSaidaProdutos::ImprimeRelatorio() { ImprimeSaida(Filtros()); }
