// Every field that names a registry row, worked as a newcomer works it, one row of the table per
// field: the window opened from the main window by its menu keys (and the dialog by its button),
// the field reached by Tab, part of a name typed, Enter or F4, the row chosen in the list by the
// arrows (or the only match taken at once); the code and the name beside it checked, then the
// window's own Confirmar (or print) and what the database keeps (or the page shows) checked.
// Then the product fields of the report windows, which open the product search on Enter, and the
// preset dates that take the digits typed the moment the window opens. Last, unknown codes and
// names: the field's message, the focus back on it, nothing saved.
//
// The fixture is one small shop where part of a name finds one row ("dissul", "josu") or several
// ("car" finds CARTAO and CARTAO DEBITO, "mar" finds MARIA and MARIANA COSTA), so that a list has
// to be used and the row chosen by keys is the one that counts.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "logistics/Entregas.h"
#include "logistics/FluxoPedido.h"
#include "platform/ImpressoraTexto.h"
#include "sales/TerminalTeste.h"
#include "shell/windows/FormDinamico.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace camposbusca {

// One field of one window.
struct TCampo {
    const char* nome;             // the row's name in the test's report
    const char* menu;             // the menu entry, reached by its keys
    const char* dialogo = nullptr;   // the title of the dialog that holds the field, when one does
    const char* campo = nullptr;     // the field reached by Tab, where the text is typed
    const char* digitado = nullptr;
    Qt::Key tecla = Qt::Key_Return;  // Enter or F4
    int linha = -1;                  // the list's row chosen by the arrows; -1: one match, taken at once
    int coluna = 1;                  // the list's column of the names, read for `lista`
    const char* lista = nullptr;     // the list's caption and names offered, "|" between them
    const char* codigo = nullptr;    // the code field and what it shows after the choice
    const char* codigoEsperado = nullptr;
    const char* nomeCampo = nullptr;  // the name beside it and what it shows
    const char* nomeEsperado = nullptr;
    const char* depois = nullptr;     // where the focus goes once the field is done
    const char* busca = nullptr;      // the product search opens instead of a list: the code typed there
    bool aoAbrir = false;             // typed the moment the window opens, where it puts the focus (no Tab)
    const char* mensagem = nullptr;   // bad input: the field's message (and the focus stays on `campo`)
    const char* salvo = nullptr;      // what `resultado` reads once the window's keys have saved
    // Rows this path needs beyond the shop.
    std::function<void()> prepara = {};
    // In the window, before the field: what a clerk fills first (a customer before his documents).
    std::function<void(QWidget* janela)> antes = {};
    // From the window to the dialog (a button pressed by its keys); returns once the dialog closed.
    std::function<void(QWidget* janela)> abreDialogo = {};
    // The window's keys that save, print or search with what was chosen (inside the dialog's loop).
    std::function<void(QWidget* alvo)> confirma = {};
    std::function<QString(QWidget* janela)> resultado = {};
};

void PrintTo(const TCampo& c, std::ostream* os) { *os << c.nome; }

// ---------------------------------------------------------------------------------------------
// Keys shared by several rows.

bool EsperaFoco(const QString& nome) {
    return Espera([&] { return Foco() && Foco()->objectName() == nome; }, 10000);
}

// Each named field still empty gets its code typed by a click in it and Enter, as a clerk fills
// the rest of a dialog before confirming it.
void Preenche(QWidget* alvo, std::initializer_list<std::pair<const char*, const char*>> campos) {
    for (const auto& [nome, valor] : campos) {
        auto* e = alvo->findChild<QLineEdit*>(QLatin1String(nome));
        if (!e || !e->text().trimmed().isEmpty()) continue;
        if (!DigitaNoCampo(e, QString::fromLatin1(valor))) return;
        Tecla(Qt::Key_Return);
    }
}

// Alt and the letter of the button, or Tab to it and Space.
bool Aperta(QWidget* janela, const char* botao) {
    auto* b = janela->findChild<QAbstractButton*>(QLatin1String(botao));
    if (!b || !b->isEnabled()) {
        ADD_FAILURE() << "botão fora do alcance: " << botao;
        return false;
    }
    return AcionaPorTecla(b);
}

// The printed page the last print handed to the preview.
std::shared_ptr<orv::TDocumentoTexto> g_impresso;
QString LinhaImpressa(const QString& inicio) {
    if (!g_impresso) return QStringLiteral("<nada impresso>");
    for (int p = 0; p < g_impresso->QuantidadePaginas(); ++p)
        for (const QString& l : g_impresso->LinhasPagina(p))
            if (l.trimmed().startsWith(inicio)) return l.simplified();
    return QStringLiteral("<sem linha %1>").arg(inicio);
}

// ---------------------------------------------------------------------------------------------
// Warranty claims: claim 1 of order 7 (customer 10, product 1) sent to supplier 6.

void PreparaGarantia() {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'SKF')");
    ExecutaSQL("Update Produtos Set CodFabr = 1 Where CodPro = 1");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalItens, TotalPed, Desconto) "
               "values (7, 1, 10, 2, 1, '2026-06-20', 'N', 400, 400, 0)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (7, 1, 4, 100, 100, 0)");
    ExecutaSQL("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Status, Defeito, TipoConcessao, CodFor) "
               "values (Gen_Id(Gen_Garantias, 1), 7, 1, 2, '2026-06-25', 1, 'NAO GIRA', 0, 6)");
}

// The claim loaded in "Tela de garantias" by its number, then the exchange dialog by its button.
void AbreTroca(QWidget* j) {
    if (!EsperaFoco(QStringLiteral("edtCodGarantia"))) return;
    Digita(ValorSQL("Select CodGarantia From Garantias").toString());
    Tecla(Qt::Key_Return);
    if (!Espera([j] { return j->findChild<QPushButton*>("btnTroca")->isEnabled(); })) return;
    Aperta(j, "btnTroca");
}

void ConfirmaTroca(QWidget* d) {
    Preenche(d, {{"edtCodFinal", "1"}, {"edtCodCondPag", "1"}, {"edtCodVen", "1"}});
    Aperta(d, "btnConfirmar");
}

QString PedidoDaTroca(QWidget*) {
    return ValorSQL("Select CodFinal || '/' || CodCondPag || '/' || CodVen From Pedidos "
                    "Where CodPed = (Select CodPedTroca From Garantias)")
        .toString();
}

void AbrePesquisaGarantia(QWidget* j) {
    if (!EsperaFoco(QStringLiteral("edtCodGarantia"))) return;
    Aperta(j, "btnPesquisar");
}

// ---------------------------------------------------------------------------------------------
// Deliveries: order 601 of customer 10 on run 1, ready to leave; run 2 already out with JOSE CARLOS.

void PreparaEntregas(bool liberada) {
    ExecutaSQL("Update Config Set TemEntrSep = 'A'");
    orv::cdsConfig().Carrega();
    ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI', Tel1Cli = '1932324444' Where CodCli = 10");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
               "values (601, 1, 10, 1, 1, Current_Date, 'N', 2400, 'E')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (601, 1, 24, 100)");
    orv::logistica::detalhe::FaseDoPedido(orv::logistica::detalhe::InsereLinha(601, "AR", "ANA", QString(), 0, orv::zcnOrvalis()),
                                          orv::zcnOrvalis());
    const int rota = orv::logistica::IncluiRota("TARDE");
    orv::logistica::IncluiPVNaRota(rota, {601, "AR", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 601").toInt()},
                                   *orv::logistica::ParadaDoPedido(601), "ANA");
    if (liberada) orv::logistica::IniciaEntrega(rota, "1", QString(), "ANA");
}

// "Iniciar entrega" for the run in the list, or "Finalizar entrega" on the page of the runs out.
void AbreAgendar(QWidget* j) {
    auto* g = j->findChild<QTableWidget*>("grdRotasA");
    if (!Espera([g] { return g->rowCount() == 1; })) return;
    QTest::mouseClick(j->findChild<QPushButton*>("btnIniciarEntrega"), Qt::LeftButton);
}
void AbreFinalizar(QWidget* j) {
    QTabBar* abas = j->findChild<QTabWidget*>("pgcEntregas")->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    auto* g = j->findChild<QTableWidget*>("grdRotasR");
    if (!Espera([g] { return g->rowCount() == 1; })) return;
    QTest::mouseClick(j->findChild<QPushButton*>("btnFinalizarEntrega"), Qt::LeftButton);
}
void ConfirmaDinamico(QWidget*) { Tecla(Qt::Key_C, Qt::AltModifier); }

QString EntregadorDaRota(QWidget*) {
    return ValorSQL("Select Coalesce(CodEntr, 0) || '/' || Coalesce(Status, '-') From OrdemEntrega").toString();
}



// The classic delivery window: orders 4 (closed) and 6 of JOSE CARLOS, 5 of JOSUE MOTOS.
void PreparaOrdensEntrega() {
    for (const auto& [cod, entr, status] : {std::tuple{4, 1, "F"}, {5, 2, "A"}, {6, 1, "A"}})
        ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status) values (?, ?, '2026-12-10 08:30:00', ?)",
                   {cod, entr, status});
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (4, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
}
// "Alteração" by Ctrl+A, and the delivery man typed beside the number, as the dispatcher narrows the list.
void EntregadorDasOrdens(QWidget*) {
    Tecla(Qt::Key_A, Qt::ControlModifier);
    if (!EsperaFoco(QStringLiteral("edtEntrega")) || !TabAte(QStringLiteral("edtCodEntr"))) return;
    Digita("1");
    Tecla(Qt::Key_Return);
}

// ---------------------------------------------------------------------------------------------
// Receivables administration: instalment D1/A of customer 10, 1.234,50, settled through the dialog.

void PreparaBaixa() {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (7, 'BANCO DO BRASIL')");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (11, 'SERVICOS PRESTADOS', -1)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (10, 'D1', '2026-11-10', 1234.5)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, 'D1', 1, 'D1/A', 1234.5, ?)",
               {QDate::currentDate().addDays(10)});
}
// "Filtrar", the instalment marked by Space, "Baixar".
void AbreBaixa(QWidget* j) {
    if (!Aperta(j, "bitFiltrar") || !EsperaFoco(QStringLiteral("dbgCtReceb"))) return;
    Tecla(Qt::Key_Space);
    Reativa(j);
    Aperta(j, "btnBaixar");
}
void ConfirmaBaixa(QWidget* d) {
    Preenche(d, {{"edtCodUC", "1"}, {"edtCodConta", "10"}});
    AcionaPorTab(d->findChild<QPushButton*>("btnConfirmar"));
}
QString LancamentoDaBaixa(QWidget*) { return ValorSQL("Select List(CodUC || '/' || CodConta) From LancUC").toString(); }

// ---------------------------------------------------------------------------------------------
// Exchange: order 500 of customer 10 ready for the point of sale; the manual invoice's documents.

void PreparaPreVenda() {
    ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '87083090')");
    ExecutaSQL("Update Produtos Set CodFiscal = '87083090'");
    ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
    ExecutaSQL("Update Config Set TipoPDV = 'S', HabEstoqueF = 'N', CnpjEmp = '11222333000181'");
    orv::cdsConfig().Carrega();
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, ValDespAce, "
               "TotalPed, TotalItens, TotalServicos, Fase, CodOrc) "
               "values (500, 1, 10, 1, 2, '2026-06-21', '10:00:00', 'N', 0, 0, 0, 1200, 1200, 0, 'AS', 900)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto, Precus) values (500, 1, 12, 100, 100, 0, 50)");
}
// The customer by his code and his order's document, as the clerk starts the export.
void ClienteEDocumento(QWidget*) {
    if (!EsperaFoco(QStringLiteral("edtCodCli"))) return;
    Digita("10");
    Tecla(Qt::Key_Return);
    if (!EsperaFoco(QStringLiteral("dbleDocumento"))) return;
    Digita("500");
    Tecla(Qt::Key_Return);
}
void ConfirmaPreVenda(QWidget* w) {
    if (w->findChild<QTableWidget*>("dbgItens")->rowCount() == 0 && DigitaNoCampo(w->findChild<QLineEdit*>("dbleDocumento"), "500"))
        Tecla(Qt::Key_Return);
    Preenche(w, {{"edtCodCondPag", "1"}});
    Reativa(w);
    Tecla(Qt::Key_C, Qt::AltModifier);
}
QString PreVendaGravada(QWidget*) { return ValorSQL("Select List(CodCliente || '|' || CodCondPag) From PDVPedVenda").toString(); }

void PreparaNotaManual() {
    ExecutaSQL("Update Config Set UltimaNF = 123, LayoutNF = '1100'");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TotalItens) "
               "values (500, 1, 10, 1, 1, '2026-06-20', 'N', 1200, 1200)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 1, 12, 100, 100, 0)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '500', '2026-06-20', 1200, 1, 500)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, '500', 1, 1200, '2026-07-20')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TotalItens) "
               "values (501, 1, 10, 1, 1, '2026-06-22', 'N', 1234.5, 1234.5)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (501, 2, 1, 1234.5, 1234.5, 0)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '501', '2026-06-22', 1234.5, 1, 501)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, '501', 1, 1234.5, '2026-07-22')");
}
// The lines the manual invoice took from the document chosen, and their total.
QString LinhasDaNota(QWidget* f) {
    auto* g = f->findChild<QTableWidget*>("grdItens");
    return QString::number(g ? g->rowCount() : -1) + " " + f->findChild<QLabel*>("lblTotal")->text();
}

// ---------------------------------------------------------------------------------------------
// Report windows: product 4 besides the shop's two.

void PreparaProduto() {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    ExecutaSQL("Insert into GrupoProd (CodGru, DescGru) values (10, 'ELETRICA')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru) values (101, 'FILTRO DE OLEO', 10, 10)");
    ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUN, PreVenda, Estoque, PermiteNeg, Inativo) "
               "values (4, 1, 'F-77', 101, Null, 55.5, 1, 'S', 'N')");
}


// ---------------------------------------------------------------------------------------------
// Purchasing: spark plugs and a cable, whose references, maker codes, descriptions and catalogue
// numbers begin alike.

void PreparaCompras() {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (2, 'CABO DE VELA')");
    const char* sql = "Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus, CNA) "
                      "values (?, ?, ?, 1, ?, 'N', 0, 10, ?)";
    ExecutaSQL(sql, {40, "BP6ES", "V40", 1, "7001"});
    ExecutaSQL(sql, {41, "BPR7", "V41", 1, "7002"});
    ExecutaSQL(sql, {42, "BPR6", "V42", 2, "8001"});
}
// A new order by Ctrl+I ("Sim"), then F4 for the item dialog.
void AbreItemPedCompra(QWidget*) {
    Tecla(Qt::Key_I, Qt::ControlModifier);
    if (!EsperaFoco(QStringLiteral("edtObservacao"))) return;
    Tecla(Qt::Key_F4);
}
// 1.500 units at 1.234,50, Alt+C; a refused product leaves nothing to confirm: Esc.
void ConfirmaItemPedCompra(QWidget* d) {
    if (NomeFoco() != QLatin1String("edtQuantidade")) {
        Tecla(Qt::Key_Escape);
        return;
    }
    Digita("1.500");
    Tecla(Qt::Key_Return);
    Digita("1.234,50");
    Reativa(d);
    Tecla(Qt::Key_C, Qt::AltModifier);
}
QString ItensDoPedCompra(QWidget*) {
    return ValorSQL("Select List(CodPro || ':' || Cast(Qtde As Integer)) From PedidoDeCompraItens").toString();
}

// ---------------------------------------------------------------------------------------------
// The table.

const TCampo kCampos[] = {
    // Warranty claims: the exchange dialog's payment form, condition and seller; the replacement
    // order carries them.
    {.nome = "GarantiaTrocaFinalizadora", .menu = "mamGarantias", .dialogo = "Troca de produto de garantia", .campo = "edtNomeFinal", .digitado = "car",
     .tecla = Qt::Key_F4, .linha = 1, .lista = "Finalizadoras|CARTAO|CARTAO DEBITO", .codigo = "edtCodFinal", .codigoEsperado = "3",
     .nomeCampo = "edtNomeFinal", .nomeEsperado = "CARTAO DEBITO", .salvo = "3/1/1", .prepara = PreparaGarantia, .abreDialogo = AbreTroca,
     .confirma = ConfirmaTroca, .resultado = PedidoDaTroca},
    {.nome = "GarantiaTrocaCondicao", .menu = "mamGarantias", .dialogo = "Troca de produto de garantia", .campo = "edtNomeCondPag", .digitado = "30",
     .codigo = "edtCodCondPag", .codigoEsperado = "2", .nomeCampo = "edtNomeCondPag", .nomeEsperado = "30/60/90", .salvo = "1/2/1",
     .prepara = PreparaGarantia, .abreDialogo = AbreTroca, .confirma = ConfirmaTroca, .resultado = PedidoDaTroca},
    {.nome = "GarantiaTrocaVendedor", .menu = "mamGarantias", .dialogo = "Troca de produto de garantia", .campo = "edtNomeVen", .digitado = "mar", .linha = 1,
     .lista = "Vendedores|MARIA|MARIANA COSTA", .codigo = "edtCodVen", .codigoEsperado = "4", .nomeCampo = "edtNomeVen",
     .nomeEsperado = "MARIANA COSTA", .salvo = "1/1/4", .prepara = PreparaGarantia, .abreDialogo = AbreTroca, .confirma = ConfirmaTroca,
     .resultado = PedidoDaTroca},
    // The claim search: the customer by part of the trade name, the supplier by the beginning of
    // his; the claim found is loaded in the window.
    {.nome = "GarantiaPesquisaCliente", .menu = "mamGarantias", .dialogo = "Pesquisa de garantias", .campo = "edtNomeCli",
     .digitado = "freios", .codigo = "edtCodCli", .codigoEsperado = "10", .nomeCampo = "edtNomeCli", .nomeEsperado = "OFICINA DO ZE",
     .salvo = "1", .prepara = PreparaGarantia, .abreDialogo = AbrePesquisaGarantia,
     .confirma = [](QWidget* d) { Aperta(d, "btnPesquisar"); },
     .resultado = [](QWidget* j) { return j->findChild<QLineEdit*>("edtCodGarantia")->text(); }},
    {.nome = "GarantiaPesquisaFornecedor", .menu = "mamGarantias", .dialogo = "Pesquisa de garantias", .campo = "edtNomeFor",
     .digitado = "di", .linha = 1, .lista = "Cadastro de fornecedores|DISTRIBUIDORA SUL|RETIFICA NORTE", .codigo = "edtCodFor",
     .codigoEsperado = "6", .nomeCampo = "edtNomeFor", .nomeEsperado = "RETIFICA NORTE", .salvo = "1", .prepara = PreparaGarantia,
     .abreDialogo = AbrePesquisaGarantia, .confirma = [](QWidget* d) { Aperta(d, "btnPesquisar"); },
     .resultado = [](QWidget* j) { return j->findChild<QLineEdit*>("edtCodGarantia")->text(); }},
    // The claims report: the same look-ups, and the claim printed.
    {.nome = "GarantiaRelatorioCliente", .menu = "menRelGarantias", .campo = "edtNomeCli", .digitado = "freios", .codigo = "edtCodCli",
     .codigoEsperado = "10", .nomeCampo = "edtNomeCli", .nomeEsperado = "OFICINA DO ZE", .salvo = "1 7 R-10- 2,00 OFICINA DO ZE 25/06/2026 RETIFICA NORTE",
     .prepara = PreparaGarantia, .confirma = [](QWidget* r) { Aperta(r, "btnImprimir"); },
     .resultado = [](QWidget*) { return LinhaImpressa("1 "); }},
    {.nome = "GarantiaRelatorioFornecedor", .menu = "menRelGarantias", .campo = "edtNomeFor", .digitado = "di", .tecla = Qt::Key_F4,
     .linha = 1, .lista = "Cadastro de fornecedores|DISTRIBUIDORA SUL|RETIFICA NORTE", .codigo = "edtCodFor", .codigoEsperado = "6",
     .nomeCampo = "edtNomeFor", .nomeEsperado = "RETIFICA NORTE", .salvo = "1 7 R-10- 2,00 OFICINA DO ZE 25/06/2026 RETIFICA NORTE",
     .prepara = PreparaGarantia, .confirma = [](QWidget* r) { Aperta(r, "btnImprimir"); },
     .resultado = [](QWidget*) { return LinhaImpressa("1 "); }},

    // Deliveries: the delivery man of "Agendar rota" and of the finishing dialog; the run keeps him.
    {.nome = "EntregaAgendarEntregador", .menu = "mamOrdemEntrega", .dialogo = "Agendar rota", .campo = "dbleNomeEntr", .digitado = "jos",
     .tecla = Qt::Key_F4, .linha = 1, .lista = "Entregadores|JOSE CARLOS|JOSUE MOTOS", .codigo = "edtCodEntr", .codigoEsperado = "2",
     .nomeCampo = "dbleNomeEntr", .nomeEsperado = "JOSUE MOTOS", .salvo = "2/R", .prepara = [] { PreparaEntregas(false); },
     .abreDialogo = AbreAgendar, .confirma = ConfirmaDinamico, .resultado = EntregadorDaRota},
    {.nome = "EntregaFinalizarEntregador", .menu = "mamOrdemEntrega", .dialogo = "Finalizar entrega", .campo = "dbleNomeEntr",
     .digitado = "josu", .codigo = "edtCodEntr", .codigoEsperado = "2", .nomeCampo = "dbleNomeEntr", .nomeEsperado = "JOSUE MOTOS",
     .salvo = "2/F", .prepara = [] { PreparaEntregas(true); }, .abreDialogo = AbreFinalizar, .confirma = ConfirmaDinamico,
     .resultado = EntregadorDaRota},

    // The classic window: Enter on the number lists the delivery man's orders, newest first; the one chosen is loaded.
    {.nome = "EntregaClassicaNumero", .menu = "mamOrdemEntrega", .campo = "edtEntrega", .digitado = "", .linha = 1, .coluna = 0,
     .lista = "Ordens de entrega|6|4", .codigo = "edtEntrega", .codigoEsperado = "4", .nomeCampo = "dbleEntregador",
     .nomeEsperado = "JOSE CARLOS", .salvo = "1", .prepara = PreparaOrdensEntrega, .antes = EntregadorDasOrdens,
     .resultado = [](QWidget* j) { return QString::number(j->findChild<QTableWidget*>("grdRota")->rowCount()); }},
    // Receivables administration: the settlement dialog's cost unit and account; the ledger entry keeps them.
    {.nome = "BaixaUnidadeDeCusto", .menu = "mamAdmContasReceber", .dialogo = "Baixa de conta a receber", .campo = "dbleDescUC",
     .digitado = "banco", .linha = 1, .lista = "Unidade de custo|BANCO|BANCO DO BRASIL", .codigo = "edtCodUC", .codigoEsperado = "7",
     .nomeCampo = "dbleDescUC", .nomeEsperado = "BANCO DO BRASIL", .depois = "edtCodConta", .salvo = "7/10", .prepara = PreparaBaixa,
     .abreDialogo = AbreBaixa, .confirma = ConfirmaBaixa, .resultado = LancamentoDaBaixa},
    {.nome = "BaixaConta", .menu = "mamAdmContasReceber", .dialogo = "Baixa de conta a receber", .campo = "dbleConta", .digitado = "serv",
     .codigo = "edtCodConta", .codigoEsperado = "11", .nomeCampo = "dbleConta", .nomeEsperado = "SERVICOS PRESTADOS", .salvo = "1/11",
     .prepara = PreparaBaixa, .abreDialogo = AbreBaixa, .confirma = ConfirmaBaixa, .resultado = LancamentoDaBaixa},

    // Fiscal: the pre-sale export's customer and condition; the pre-sale keeps them.
    {.nome = "PreVendaCliente", .menu = "menExportarPV", .campo = "dbleNomeCli", .digitado = "oficina", .codigo = "edtCodCli",
     .codigoEsperado = "10", .nomeCampo = "dbleNomeCli", .nomeEsperado = "OFICINA DO ZE", .depois = "dbleDocumento", .salvo = "10|1",
     .prepara = PreparaPreVenda, .confirma = ConfirmaPreVenda, .resultado = PreVendaGravada},
    {.nome = "PreVendaCondicao", .menu = "menExportarPV", .campo = "dbleDesCondPag", .digitado = "a", .linha = 0,
     .lista = "Condição de pagamento|A VISTA|ANTIGA", .codigo = "edtCodCondPag", .codigoEsperado = "1", .nomeCampo = "dbleDesCondPag",
     .nomeEsperado = "A VISTA", .salvo = "10|1", .prepara = PreparaPreVenda, .antes = ClienteEDocumento, .confirma = ConfirmaPreVenda,
     .resultado = PreVendaGravada},
    // The manual invoice's customer by part of his name, and his document from its list.
    {.nome = "NotaManualCliente", .menu = "menExportaNFSef", .campo = "dbleNomeCli", .digitado = "do ze", .codigo = "edtCodCli",
     .codigoEsperado = "10", .nomeCampo = "dbleNomeCli", .nomeEsperado = "OFICINA DO ZE", .depois = "dbleDocumento", .salvo = "0 Total: 0,00",
     .prepara = PreparaNotaManual, .resultado = LinhasDaNota},
    {.nome = "NotaManualDocumento", .menu = "menExportaNFSef", .campo = "dbleDocumento", .tecla = Qt::Key_F4, .linha = 0, .coluna = 0,
     .lista = "Documentos|501|500", .codigo = "edtCodCli", .codigoEsperado = "10", .salvo = "1 Total: 1.234,50", .prepara = PreparaNotaManual,
     .antes = [](QWidget*) { if (EsperaFoco(QStringLiteral("edtCodCli"))) { Digita("10"); Tecla(Qt::Key_Return); } },
     .resultado = LinhasDaNota},

    // Purchasing: the purchase order item dialog's five product look-ups; several matches give the list.
    {.nome = "PedCompraItemCodigo", .menu = "mamPedCompra", .dialogo = "Insere item de Pedido de Compra", .campo = "edtCodPro",
     .digitado = "41", .codigo = "edtCodPro", .codigoEsperado = "41", .depois = "edtQuantidade", .salvo = "41:1500",
     .prepara = PreparaCompras, .abreDialogo = AbreItemPedCompra, .confirma = ConfirmaItemPedCompra, .resultado = ItensDoPedCompra},
    {.nome = "PedCompraItemReferencia", .menu = "mamPedCompra", .dialogo = "Insere item de Pedido de Compra", .campo = "edtRefInterna",
     .digitado = "v4", .linha = 1, .coluna = 0, .lista = "Produtos|40|41|42", .codigo = "edtCodPro", .codigoEsperado = "41",
     .depois = "edtQuantidade", .salvo = "41:1500", .prepara = PreparaCompras, .abreDialogo = AbreItemPedCompra,
     .confirma = ConfirmaItemPedCompra, .resultado = ItensDoPedCompra},
    {.nome = "PedCompraItemCodigoFabricante", .menu = "mamPedCompra", .dialogo = "Insere item de Pedido de Compra", .campo = "edtCodFabr",
     .digitado = "BPR", .tecla = Qt::Key_F4, .linha = 0, .coluna = 0, .lista = "Produtos|42|41", .codigo = "edtCodPro", .codigoEsperado = "42",
     .depois = "edtQuantidade", .salvo = "42:1500", .prepara = PreparaCompras, .abreDialogo = AbreItemPedCompra,
     .confirma = ConfirmaItemPedCompra, .resultado = ItensDoPedCompra},
    {.nome = "PedCompraItemDescricao", .menu = "mamPedCompra", .dialogo = "Insere item de Pedido de Compra", .campo = "edtDescricao",
     .digitado = "VELA", .tecla = Qt::Key_F4, .linha = 1, .coluna = 0, .lista = "Produtos|40|41", .codigo = "edtCodPro", .codigoEsperado = "41",
     .depois = "edtQuantidade", .salvo = "41:1500", .prepara = PreparaCompras, .abreDialogo = AbreItemPedCompra,
     .confirma = ConfirmaItemPedCompra, .resultado = ItensDoPedCompra},
    {.nome = "PedCompraItemCNA", .menu = "mamPedCompra", .dialogo = "Insere item de Pedido de Compra", .campo = "edtCNA",
     .digitado = "700", .linha = 0, .coluna = 0, .lista = "Produtos|40|41", .codigo = "edtCodPro", .codigoEsperado = "40",
     .depois = "edtQuantidade", .salvo = "40:1500", .prepara = PreparaCompras, .abreDialogo = AbreItemPedCompra,
     .confirma = ConfirmaItemPedCompra, .resultado = ItensDoPedCompra},

    // The purchase invoice's supplier by his trade name (the header is saved only whole: the choice is what is checked).
    {.nome = "NotaEntradaFornecedor", .menu = "mamEntradas", .campo = "dbleNomeFor", .digitado = "dissul", .codigo = "mseCodFor",
     .codigoEsperado = "5", .nomeCampo = "dbleNomeFor", .nomeEsperado = "DISTRIBUIDORA SUL", .depois = "mseDtEmissao",
     .antes = [](QWidget*) { Tecla(Qt::Key_I, Qt::ControlModifier); EsperaFoco(QStringLiteral("mseCodFor")); }},
    // Product fields of the report windows: Enter on the empty code opens the product search, the
    // product chosen there by keys fills the code and the focus moves on.
    {.nome = "ProdutoContagemInicial", .menu = "mamRelContEstoque", .campo = "mseCodProIni", .digitado = "", .codigo = "mseCodProIni",
     .codigoEsperado = "4", .depois = "mseCodProFin", .busca = "4", .prepara = PreparaProduto},
    {.nome = "ProdutoContagemFinal", .menu = "mamRelContEstoque", .campo = "mseCodProFin", .digitado = "", .codigo = "mseCodProFin",
     .codigoEsperado = "4", .depois = "mseCodFabr", .busca = "4", .prepara = PreparaProduto},
    {.nome = "ProdutoLucratividade", .menu = "mamRelLucratividade", .campo = "mseCodPro", .digitado = "", .codigo = "mseCodPro",
     .codigoEsperado = "4", .depois = "cbbTipo", .busca = "4", .prepara = PreparaProduto},
    {.nome = "ProdutoSaidas", .menu = "mamRelSaidaProdutos", .campo = "mseCodPro", .digitado = "", .codigo = "mseCodPro",
     .codigoEsperado = "4", .depois = "msePromocao", .busca = "4", .prepara = PreparaProduto},
    {.nome = "ProdutoEntradas", .menu = "mamRelEntProd", .campo = "mseCodPro", .digitado = "", .codigo = "mseCodPro",
     .codigoEsperado = "4", .depois = "mseLocal", .busca = "4", .prepara = PreparaProduto},

    // Preset dates: the digits typed the moment the window opens replace the date shown.
    {.nome = "DataFluxoCaixa", .menu = "mamFluxoCaixa", .campo = "mseDataIni", .digitado = "07112026", .tecla = Qt::Key_unknown,
     .codigo = "mseDataIni", .codigoEsperado = "07/11/2026", .aoAbrir = true},
    {.nome = "DataVisaoGeral", .menu = "mamVisaoGeral", .campo = "mseDataRef", .digitado = "07112026", .tecla = Qt::Key_unknown,
     .codigo = "mseDataRef", .codigoEsperado = "07/11/2026", .aoAbrir = true},
    {.nome = "DataMovimentacaoDiaria", .menu = "mamRelMovDiaria", .campo = "mseDataIni", .digitado = "07112026", .tecla = Qt::Key_unknown,
     .codigo = "mseDataIni", .codigoEsperado = "07/11/2026", .aoAbrir = true},
    {.nome = "DataPedidosNaoRecebidos", .menu = "mamRelPedNaoRec", .campo = "mseDataIni", .digitado = "07112026",
     .tecla = Qt::Key_unknown, .codigo = "mseDataIni", .codigoEsperado = "07/11/2026", .aoAbrir = true},
    {.nome = "DataFaturamentoMinimo", .menu = "mamRelCliFat", .campo = "mseDataRef", .digitado = "07112026", .tecla = Qt::Key_unknown,
     .codigo = "mseDataRef", .codigoEsperado = "07/11/2026", .aoAbrir = true},

    // Bad input: an unknown code says so, keeps the focus, and nothing is saved (Confirmar checks again).
    {.nome = "InvalidoGarantiaTrocaFinalizadora", .menu = "mamGarantias", .dialogo = "Troca de produto de garantia", .campo = "edtCodFinal",
     .digitado = "77", .codigo = "edtCodFinal", .codigoEsperado = "77", .nomeCampo = "edtNomeFinal", .nomeEsperado = "",
     .mensagem = "Finalizadora não encontrada!", .salvo = "", .prepara = PreparaGarantia, .abreDialogo = AbreTroca,
     .confirma = ConfirmaTroca, .resultado = PedidoDaTroca},
    {.nome = "InvalidoEntregaAgendarEntregador", .menu = "mamOrdemEntrega", .dialogo = "Agendar rota", .campo = "edtCodEntr",
     .digitado = "77", .codigo = "edtCodEntr", .codigoEsperado = "77", .nomeCampo = "dbleNomeEntr", .nomeEsperado = "",
     .mensagem = "Entregador não encontrado!", .salvo = "0/A", .prepara = [] { PreparaEntregas(false); }, .abreDialogo = AbreAgendar,
     .confirma = ConfirmaDinamico, .resultado = EntregadorDaRota},
    {.nome = "InvalidoBaixaConta", .menu = "mamAdmContasReceber", .dialogo = "Baixa de conta a receber", .campo = "edtCodConta",
     .digitado = "99", .codigo = "edtCodConta", .codigoEsperado = "99", .nomeCampo = "dbleConta", .nomeEsperado = "",
     .mensagem = "Conta não encontrada!", .salvo = "", .prepara = PreparaBaixa, .abreDialogo = AbreBaixa,
     .confirma = [](QWidget*) { Tecla(Qt::Key_Escape); }, .resultado = LancamentoDaBaixa},
    {.nome = "InvalidoPreVendaCliente", .menu = "menExportarPV", .campo = "edtCodCli", .digitado = "999", .codigo = "edtCodCli",
     .codigoEsperado = "", .nomeCampo = "dbleNomeCli", .nomeEsperado = "", .mensagem = "Registro não encontrado!", .salvo = "",
     .prepara = PreparaPreVenda, .confirma = [](QWidget*) { Tecla(Qt::Key_C, Qt::AltModifier); }, .resultado = PreVendaGravada},
    {.nome = "InvalidoPedCompraItemReferencia", .menu = "mamPedCompra", .dialogo = "Insere item de Pedido de Compra",
     .campo = "edtRefInterna", .digitado = "ZZ", .codigo = "edtCodPro", .codigoEsperado = "", .mensagem = "Produto não encontrado!",
     .salvo = "", .prepara = PreparaCompras, .abreDialogo = AbreItemPedCompra, .confirma = ConfirmaItemPedCompra,
     .resultado = ItensDoPedCompra},
};

class CamposBuscaDb : public JanelaPrincipalDb, public ::testing::WithParamInterface<TCampo> {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        // Names where part of a name finds one row, and where it finds several.
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (4, 'MARIANA COSTA', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (3, 'CARTAO DEBITO')");
        ExecutaSQL("Update Clientes Set NomeFantCli = 'ZE DOS FREIOS' Where CodCli = 10");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor, CodUF) values (5, 'DISTRIBUIDORA SUL', 'DISSUL', 'SP')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor, CodUF) values (6, 'RETIFICA NORTE', 'DIESEL NORTE', 'SC')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'JOSUE MOTOS', 'S')");
        orv::DefineVisualizador([](std::shared_ptr<orv::TDocumentoTexto> doc) { g_impresso = doc; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        g_impresso.reset();
        JanelaPrincipalDb::TearDown();
    }

    // The window the menu entry opened, once it holds the focus.
    QWidget* JanelaAberta() {
        QWidget* j = nullptr;
        Espera([&] {
            j = Foco() ? Foco()->window() : nullptr;
            return j && j != menu.get() && j->isVisible() && !QApplication::activeModalWidget();
        });
        return j && j != menu.get() ? j : nullptr;
    }

    // The field's part: Tab to it, the text, the key, the list; what it shows. Failures are
    // gathered: a fatal check inside a dialog's loop would leave the dialog open.
    void PercorreCampo(QWidget* alvo, const TCampo& c, QStringList& desvios) {
        if (c.aoAbrir) {
            if (NomeFoco() != QLatin1String(c.campo)) desvios << "a janela abriu com o foco em " + NomeFoco();
        } else if (!TabAte(QString::fromLatin1(c.campo))) {
            return;
        }
        Digita(QString::fromUtf8(c.digitado));
        QStringList vistas;
        if (c.busca)
            roteiro.Quando<orv::TfrmPesquisaProduto>(
                [&](orv::TfrmPesquisaProduto* p) {
                    vistas << p->windowTitle();
                    Digita(QString::fromUtf8(c.busca));
                    Tecla(Qt::Key_Return);   // lists
                    Tecla(Qt::Key_Return);   // takes the row
                    if (QApplication::activeModalWidget() == p) {
                        desvios << "a pesquisa não escolheu: " + dialogos.Textos().join(QLatin1Char('|'));
                        static_cast<QDialog*>(p)->done(QDialog::Rejected);
                    }
                },
                QStringLiteral("pesquisa de produtos"));
        if (c.linha >= 0)
            roteiro.Quando<TfrmDbzLookupEditForm>(
                [&](TfrmDbzLookupEditForm* l) {
                    vistas << l->windowTitle();
                    auto* m = l->dbgrList()->model();
                    for (int r = 0; r < m->rowCount(); ++r) vistas << m->data(m->index(r, c.coluna)).toString();
                    // Down from the search box into the list, Down to the row, Enter.
                    Tecla(Qt::Key_Down);
                    for (int i = 0; i < c.linha; ++i) Tecla(Qt::Key_Down);
                    Tecla(Qt::Key_Return);
                },
                QStringLiteral("lista do campo"));
        dialogos.Mensagens.clear();
        if (c.tecla != Qt::Key_unknown) Tecla(c.tecla);
        // The offscreen platform gives the activation back to no window when the list closes.
        if (!Espera([&] { return roteiro.Concluido(); }) || !Reativa(alvo)) desvios << "a lista não fechou: " + roteiro.Pendentes();
        if (c.lista && vistas.join(QLatin1Char('|')) != QString::fromUtf8(c.lista)) desvios << "lista " + vistas.join(QLatin1Char('|'));
        if (c.mensagem) {
            if (!dialogos.Textos().contains(QString::fromUtf8(c.mensagem))) desvios << "mensagens " + dialogos.Textos().join(QLatin1Char('|'));
            if (!EsperaFoco(QString::fromLatin1(c.campo))) desvios << "foco em " + NomeFoco();
        } else if (!dialogos.Mensagens.empty()) {
            desvios << "mensagens " + dialogos.Textos().join(QLatin1Char('|'));
        }
        const auto texto = [alvo](const char* nome) {
            auto* e = nome ? alvo->findChild<QLineEdit*>(QLatin1String(nome)) : nullptr;
            return e ? e->text().trimmed() : QStringLiteral("<sem %1>").arg(QLatin1String(nome));
        };
        if (c.codigo && texto(c.codigo) != QString::fromUtf8(c.codigoEsperado)) desvios << QStringLiteral("código ") + texto(c.codigo);
        if (c.nomeCampo && texto(c.nomeCampo) != QString::fromUtf8(c.nomeEsperado)) desvios << QStringLiteral("nome ") + texto(c.nomeCampo);
        if (c.depois && !EsperaFoco(QString::fromLatin1(c.depois))) desvios << "depois, o foco em " + NomeFoco();
        SalvaTela(alvo, QStringLiteral("campos_busca/%1.png").arg(QLatin1String(c.nome)));
        if (c.confirma) c.confirma(alvo);
    }
};

TEST_P(CamposBuscaDb, Campo) {
    const TCampo& c = GetParam();
    if (c.prepara) c.prepara();
    dialogos.Respostas = {true, true, true};
    ASSERT_TRUE(AbrePorTeclas(QString::fromLatin1(c.menu))) << c.menu;
    QWidget* j = JanelaAberta();
    ASSERT_NE(j, nullptr) << c.menu;
    QStringList desvios;
    if (c.abreDialogo) {
        roteiro.Quando(
            [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || !d->isVisible() || d->windowTitle().trimmed() != QString::fromUtf8(c.dialogo)) return false;
                if (!d->isActiveWindow()) d->activateWindow();
                return d->isActiveWindow();
            },
            [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                PercorreCampo(d, c, desvios);
                // A dialog the keys left open (a refusal) is closed, as the clerk gives up; a button
                // pressed by its Alt letter clicks a moment later, and is given that moment.
                if (d && !Espera([d] { return !d->isVisible() || QApplication::activeModalWidget() != d; }, 3000)) d->reject();
            },
            QString::fromUtf8(c.dialogo));
        c.abreDialogo(j);
    } else {
        if (c.antes) c.antes(j);
        PercorreCampo(j, c, desvios);
    }
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); }))
        << roteiro.Pendentes().toStdString() << " " << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();
    if (c.resultado) {
        const QString esperado = QString::fromUtf8(c.salvo);
        EXPECT_TRUE(Espera([&] { return c.resultado(j) == esperado; }, 10000))
            << c.resultado(j).toStdString() << " | " << dialogos.Textos().join("|").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Itens, CamposBuscaDb, ::testing::ValuesIn(kCampos),
                         [](const ::testing::TestParamInfo<TCampo>& i) { return std::string(i.param.nome); });

}  // namespace camposbusca
