#include "reports/sales/windows/untRelLucratividade.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelLucratividade.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::lucratividade;

TfrmRelLucratividade* frmRelLucratividade = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelLucratividade"), [] { AbreFormulario(frmRelLucratividade); });
}

TfrmRelLucratividade::TfrmRelLucratividade(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelLucratividade) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelLucratividade"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* e : {ui->mseCodCli, ui->mseCodAtivCli, ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodPro}) SoDigitos(e);
    const QStringList codigoNome = {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")};
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Clientes"), codigoNome);
    ui->dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    // The typed code or name is the bound :StrParam of the statement, never part of its text.
    ui->dbleNomeCli->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        linhas.clear();
        linhas << QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes");
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas << QStringLiteral(" Where CodCli = :StrParam");
        } else {
            linhas << QStringLiteral(" Where NomeCli like :StrParam or NomeFantCli like :StrParam");
            linhas << QStringLiteral(" Order By NomeCli");
        }
    };
    ConfiguraLookup(ui->dbleDesAtivCli, QStringLiteral("ATIVCLI"), QStringLiteral("DESATIVCLI"), QStringLiteral("CODATIVCLI"),
                    QStringLiteral("mseCodAtivCli"), QStringLiteral("Atividades de clientes"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição da atividade")});
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrição do produto"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->mseCodAtivCli);
    PareiaCodigo(ui->mseCodAtivCli, ui->dbleDesAtivCli, ui->mseCodFabr);
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseCodGrupo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru, ui->mseCodPro);

    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this] { HabilitaFaixa(); });
    connect(ui->cbbMargem, &QComboBox::currentIndexChanged, this, [this] { HabilitaFaixa(); });
    for (QCheckBox* c : {ui->chbVendedores, ui->chbFinalizadoras, ui->chbCondPag})
        connect(c, &QCheckBox::clicked, this, [this] { CarregaListas(); });
    const struct {
        QPushButton* botao;
        QListWidget* lista;
        bool marca;
    } botoes[] = {{ui->btnTodosVend, ui->clbVendedores, true},   {ui->btnNenhumVend, ui->clbVendedores, false},
                  {ui->btnTodasFin, ui->clbFinalizadoras, true}, {ui->btnNenhumaFin, ui->clbFinalizadoras, false},
                  {ui->btnTodasCond, ui->clbCondPag, true},      {ui->btnNenhumaCond, ui->clbCondPag, false}};
    for (const auto& b : botoes) {
        QListWidget* l = b.lista;
        const bool m = b.marca;
        connect(b.botao, &QPushButton::clicked, this, [l, m] { MarcaTodos(l, m); });
    }
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    CarregaListas();
    ui->cbbTipo->setCurrentIndex(0);
    HabilitaFaixa();
}

TfrmRelLucratividade::~TfrmRelLucratividade() {
    if (frmRelLucratividade == this) frmRelLucratividade = nullptr;
    delete ui;
}

void TfrmRelLucratividade::CarregaListas() {
    PreencheListaMarcavel(ui->clbVendedores, QStringLiteral("Select CodVen, NomeVen From Vendedores") +
                                                 (ui->chbVendedores->isChecked() ? QString() : QStringLiteral(" Where Ativo = 'S'")) +
                                                 QStringLiteral(" Order by NomeVen"));
    PreencheListaMarcavel(ui->clbFinalizadoras, QStringLiteral("Select CodFinal, DesFinal from Finalizadoras") +
                                                    (ui->chbFinalizadoras->isChecked() ? QString() : QStringLiteral(" Where Inativa = 'N'")) +
                                                    QStringLiteral(" Order by CodFinal"));
    PreencheListaMarcavel(ui->clbCondPag, QStringLiteral("Select CodCondPag, DesCondPag from CondPag") +
                                              (ui->chbCondPag->isChecked() ? QString() : QStringLiteral(" Where Inativa = 'N'")) +
                                              QStringLiteral(" Order by CodCondPag"));
}

void TfrmRelLucratividade::HabilitaFaixa() {
    const bool porPV = ui->cbbTipo->currentIndex() == 0;
    for (QWidget* w : {static_cast<QWidget*>(ui->lblLucratividade), static_cast<QWidget*>(ui->mseLucratividadeIni),
                       static_cast<QWidget*>(ui->lblLucratividadeA), static_cast<QWidget*>(ui->mseLucratividadeFin)})
        w->setEnabled(porPV);
}

TFiltrosLucratividade TfrmRelLucratividade::Filtros() const {
    TFiltrosLucratividade f;
    f.Tipo = TTipoLucratividade(qMax(0, ui->cbbTipo->currentIndex()));
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    if (f.Tipo == TTipoLucratividade::PorPV) {
        f.LucroIni = ui->mseLucratividadeIni->text();
        f.LucroFin = ui->mseLucratividadeFin->text();
    }
    f.CodCli = ui->mseCodCli->text();
    f.CodAtivCli = ui->mseCodAtivCli->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    f.CodPro = ui->mseCodPro->text();
    f.Origem = TOrigem(qMax(0, ui->cbbOrigem->currentIndex()));
    f.Contribuicao = ui->cbbMargem->currentIndex() == 1;
    f.ProdDinamico = ui->chbProdDinamico->isChecked();
    f.Devolucoes = ui->chbDevolucoes->isChecked();
    f.Vendedores = CodigosMarcados(ui->clbVendedores);
    f.Finalizadoras = CodigosMarcados(ui->clbFinalizadoras);
    f.CondPag = CodigosMarcados(ui->clbCondPag);
    return f;
}

bool TfrmRelLucratividade::ValidaCampos() {
    QString controle;
    const QString m = ValidaLucratividade(Filtros(), &controle);
    if (m.isEmpty()) return true;
    if (m == kMsgDevolucoes) MostraAviso(m);
    else MostraErro(kMsgErroRelatorio + m);
    if (auto* w = findChild<QLineEdit*>(controle)) {
        w->setFocus();
        w->selectAll();
    }
    return false;
}

void TfrmRelLucratividade::ImprimeRelatorio() { ImprimeLucratividade(Filtros()); }
