/*
 * Sets up the makers' registry window: the constructor describes its fields, its listing and its
 * titles, and the base class TfrmCadastroCatalogo receives all of it through Inicia.
 */
#include "catalog/windows/untFabricantes.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untFabricantes.h"

TfrmFabricantes* frmFabricantes = nullptr;

namespace {
// Initialised before main runs, so the entry is known by the time a menu asks for it; the window
// is opened only when the entry is called.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamFabricantes"), [] { orv::AbreFormulario(frmFabricantes); });
}

TfrmFabricantes::TfrmFabricantes(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmFabricantes) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::Fabricantes;
    c.Modulo = 5;
    c.Codigo = QStringLiteral("mseCodFabr");
    c.Nome = QStringLiteral("dbleDesFabr");
    c.MargIni = QStringLiteral("mseMargLucIni");
    c.MargFin = QStringLiteral("mseMargLucFin");
    c.SelectLista = QStringLiteral("Select CodFabr, DesFabr From Fabricantes Order by DesFabr");
    c.ColunasLista = {QStringLiteral("Código"), QStringLiteral("Nome")};
    c.TituloLista = QStringLiteral("Listagem de Fabricantes");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE FABRICANTES")};
    c.TituloBusca = QStringLiteral("Fabricantes");
    // Comes last: the widgets must exist and the configuration must be complete.
    Inicia(c);
}

TfrmFabricantes::~TfrmFabricantes() { delete ui; }
