/*
 * Configures the registry of product descriptions: the constructor only fills a TConfigCadastro
 * and hands it to Inicia, and the behaviour comes from TfrmCadastroCatalogo.
 */
#include "catalog/windows/untDescProd.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untDescProd.h"

TfrmDescProd* frmDescProd = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamDescProd"), [] { orv::AbreFormulario(frmDescProd); });
}

TfrmDescProd::TfrmDescProd(QWidget* parent) : TfrmCadastroCatalogo(parent), ui(new Ui::TfrmDescProd) {
    ui->setupUi(this);
    TConfigCadastro c;
    c.Cadastro = orv::TCadastro::DescProd;
    c.Modulo = 8;
    // Fields are given as text, so the compiler does not notice when one is renamed in the form.
    c.Codigo = QStringLiteral("mseCodDescPro");
    c.Nome = QStringLiteral("dbleDescDescPro");
    c.CodGru = QStringLiteral("mseCodGru");
    c.DesGru = QStringLiteral("dbleDesGru");
    c.CodSubGru = QStringLiteral("mseCodSubGru");
    c.DesSubGru = QStringLiteral("dbleDesSubGru");
    c.Aplicacao = QStringLiteral("cbbAplicacao");
    // GrupoProd is joined twice, b for the group and c for the subgroup. As inner joins, they
    // leave out a description missing either. The six columns must keep the order of ColunasLista.
    c.SelectLista = QStringLiteral("Select a.CodDescPro, a.ApelidoDescPro, a.DescDescPro, b.DescGru, c.DescGru, Case a.Aplicacao when 0 then 'Produtos' when 1 then 'Serviços' when 2 then 'Ambos' end From DescProd a inner join GrupoProd b on a.CodGru = b.CodGru inner join GrupoProd c on a.CodSubGru = c.CodGru Order by a.DescDescPro");
    c.ColunasLista = {QStringLiteral("Código"), QStringLiteral("Apelido"), QStringLiteral("Descrição"), QStringLiteral("Grupo"), QStringLiteral("Subgrupo"), QStringLiteral("Aplicação")};
    c.TituloLista = QStringLiteral("Listagem de Descrição de  Produtos");
    c.CabecalhoLista = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE DESCRIÇÕES DE PRODUTOS")};
    c.TituloBusca = QStringLiteral("Descrição de produtos");
    // Comes last, when the widgets exist and the configuration is complete.
    Inicia(c);
}

TfrmDescProd::~TfrmDescProd() { delete ui; }
