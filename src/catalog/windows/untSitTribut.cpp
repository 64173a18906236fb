/*
 * Builds a registry window by filling a TConfigCadastro with widget names, a list query and its
 * titles, then handing it to the inherited Inicia. A static initializer registers the window under
 * a key, and its callback opens it through the global pointer.
 */
#include "catalog/windows/untSitTribut.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untSitTribut.h"

TfrmSitTribut* frmSitTribut = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamSitTribut"), [] { orv::AbreFormulario(frmSitTribut); });
}

TfrmSitTribut::TfrmSitTribut(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmSitTribut) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::SitTribut;
    c.Modulo = 36;
    c.Codigo = QStringLiteral("mseCodSit");
    c.Nome = QStringLiteral("dbleDesSit");
    c.SelectLista = QStringLiteral("Select CodSit, DesSit From SitTribut Order by DesSit");
    c.ColunasLista = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    c.TituloLista = QStringLiteral("Listagem código ECF");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("KORDA - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE CÓDIGO ECF")};
    c.TituloBusca = QStringLiteral("Código ECF");
    // Has to come last: setupUi must have run and c must be filled before the base class takes it.
    Inicia(c);
}

TfrmSitTribut::~TfrmSitTribut() { delete ui; }
