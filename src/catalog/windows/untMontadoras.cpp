/*
 * Sets up the vehicle makers' registry window: its constructor describes fields, listing and
 * titles, and hands them to the base class through Inicia.
 */
#include "catalog/windows/untMontadoras.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untMontadoras.h"

TfrmMontadoras* frmMontadoras = nullptr;

namespace {
// Registered before main, during static initialisation; the window is opened only when the entry
// is called.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamMontadoras"), [] { orv::AbreFormulario(frmMontadoras); });
}

TfrmMontadoras::TfrmMontadoras(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmMontadoras) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::Montadoras;
    c.Modulo = 7;
    c.Codigo = QStringLiteral("mseCodMon");
    c.Nome = QStringLiteral("dbleDesMon");
    c.SelectLista = QStringLiteral("Select CodMon, DesMon From Montadoras Order by DesMon");
    // One heading for each column of the select above, in the same order.
    c.ColunasLista = {QStringLiteral("Código"), QStringLiteral("Nome")};
    c.TituloLista = QStringLiteral("Listagem de Montadoras");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE MONTADORAS")};
    c.TituloBusca = QStringLiteral("Montadoras");
    Inicia(c);
}

TfrmMontadoras::~TfrmMontadoras() { delete ui; }
