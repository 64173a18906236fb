/*
 * Sets up the vehicle models' registry window: its constructor describes fields, listing and
 * titles, and hands them to the base class through Inicia.
 */
#include "catalog/windows/untModelos.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untModelos.h"

TfrmModelos* frmModelos = nullptr;

namespace {
// Runs before main, during static initialisation; the window is opened only when the entry is
// called.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamModelos"), [] { orv::AbreFormulario(frmModelos); });
}

TfrmModelos::TfrmModelos(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmModelos) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::Modelos;
    c.Modulo = 6;
    c.Codigo = QStringLiteral("mseCodMod");
    c.Nome = QStringLiteral("dbleDesMod");
    // A model belongs to a vehicle maker, so the configuration also names that maker's code and
    // name fields.
    c.CodMon = QStringLiteral("mseCodMon");
    c.DesMon = QStringLiteral("dbleDesMon");
    // The inner join leaves out of the listing any model whose maker does not exist.
    c.SelectLista = QStringLiteral("Select a.CodMod, a.DesMod, b.DesMon From Modelos a, Montadoras b Where a.CodMon = b.CodMon Order by a.DesMod");
    c.ColunasLista = {QStringLiteral("Código"), QStringLiteral("Modelo"), QStringLiteral("Montadora")};
    c.TituloLista = QStringLiteral("LISTAGEM DE MODELOS");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE MODELOS")};
    c.TituloBusca = QStringLiteral("Modelos");
    Inicia(c);
}

TfrmModelos::~TfrmModelos() { delete ui; }
