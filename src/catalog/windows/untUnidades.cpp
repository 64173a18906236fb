/*
 * Sets up a registry window over the Unidades table: the constructor describes widgets, list query
 * and titles in a TConfigCadastro and passes it to the base class through Inicia.
 */
#include "catalog/windows/untUnidades.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untUnidades.h"

TfrmUnidades* frmUnidades = nullptr;

namespace {
// Initialized as a static, so the key is registered without an explicit call; the lambda touches
// frmUnidades only when it is invoked.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamUnidades"), [] { orv::AbreFormulario(frmUnidades); });
}

TfrmUnidades::TfrmUnidades(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmUnidades) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::Unidades;
    c.Modulo = 28;
    c.Codigo = QStringLiteral("mseCodUN");
    c.Nome = QStringLiteral("dbleDesUN");
    c.SelectLista = QStringLiteral("Select CodUN, DesUN From Unidades Order by DesUN");
    c.ColunasLista = {QStringLiteral("Unidade"), QStringLiteral("Descricao")};
    c.TituloLista = QStringLiteral("Listagem de Unidades");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE UNIDADES")};
    c.TituloBusca = QStringLiteral("Unidades");
    Inicia(c);
}

TfrmUnidades::~TfrmUnidades() { delete ui; }
