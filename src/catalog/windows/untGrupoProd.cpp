/*
 * Sets up the product groups' registry window: its constructor describes fields, listing and
 * titles, and hands them to the base class through Inicia.
 */
#include "catalog/windows/untGrupoProd.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untGrupoProd.h"

TfrmGrupoProd* frmGrupoProd = nullptr;

namespace {
// Registered during static initialisation, before main; the window itself is opened only when the
// entry is called.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamGrupos"), [] { orv::AbreFormulario(frmGrupoProd); });
}

TfrmGrupoProd::TfrmGrupoProd(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmGrupoProd) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::GrupoProd;
    c.Modulo = 9;
    c.Codigo = QStringLiteral("mseCodGru");
    c.Nome = QStringLiteral("dbleDescGru");
    // Groups also carry a short name; the listing shows it as its second column, so the headings
    // below follow the order of the select.
    c.Apelido = QStringLiteral("dbleApelidoGru");
    c.SelectLista = QStringLiteral("Select CodGru, ApelidoGru, DescGru From GrupoProd Order by DescGru");
    c.ColunasLista = {QStringLiteral("Código"), QStringLiteral("Apelido"), QStringLiteral("Descrição")};
    c.TituloLista = QStringLiteral("Listagem de Grupo de Produtos");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE GRUPO DE PRODUTOS")};
    c.TituloBusca = QStringLiteral("Grupos");
    Inicia(c);
}

TfrmGrupoProd::~TfrmGrupoProd() { delete ui; }
