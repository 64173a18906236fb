/*
 * Gathers closed orders into a list, shows it in a grid with totals, and exports it as one
 * pre-sale for the point of sale. Both tabs run through the same methods; each receives a TAba,
 * and its PorPedido flag selects what differs. Enter in a search field reaches eventFilter, which
 * calls BuscaPedido or BuscaAgrupamento; these add orders through IncluiPedido, and Mostra then
 * redraws the grid from the tab's Lista. That list is the state that counts: sorting, discounts
 * and the export work on it, not on the cells. Confirma checks the customer and payment condition,
 * exports by the configured route, and calls Limpa only when something was exported.
 */
#include "exchange/windows/untExportaPVECF.h"

#include "exchange/windows/CamposBusca.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/OrdenaLista.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "shell/ExportaCadastros.h"
#include "ui_untExportaPVECF.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>

using namespace orv;
using namespace orv::exportacao;

TfrmExportaPVECF* frmExportaPVECF = nullptr;

namespace {

// Exists for the side effect of its initialiser, which registers the window under its menu name
// during static initialisation. Nothing reads the constant, hence maybe_unused.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("menExportarPV"), [] { AbreFormulario(frmExportaPVECF); });

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// Several matches: the user picks one by the keyboard (Enter takes it, Esc gives up).
int Escolhe(QWidget* pai, const QString& titulo, const QStringList& linhas) {
    // The dialog hands back the chosen text, so its position is looked up again in the same lines.
    // Giving up returns -1, and the callers then leave without touching the list.
    bool ok = false;
    const QString t = QInputDialog::getItem(pai, titulo, titulo, linhas, 0, false, &ok);
    return ok ? linhas.indexOf(t) : -1;
}

// Ties the wait cursor to a scope, so it is restored on an exception as well as on a normal exit.
// The override cursors of Qt form a stack, so each set needs its own restore.
struct TCursorEspera {
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The order of the steps matters: the tabs are filled first, then the search fields are created,
// and only then can Limpa run, because it uses Cond, m_clientePV and m_clienteDoc.
TfrmExportaPVECF::TfrmExportaPVECF(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmExportaPVECF) {
    ui->setupUi(this);
    // Installed first, so that the code fields' own Enter (installed later, run earlier) comes first.
    InstalaNavegacao(this);
    // Filled by position, in the order in which TAba declares its fields: a field added or moved
    // there must be added or moved in both lists here. Cond starts null and is created in the loop
    // below.
    m_doc = {false,
             ui->dbleDocumento,
             ui->dbleAgrupamento,
             ui->edtCodCondPag,
             ui->edtObservacao,
             ui->edtTotalItens,
             ui->edtFrete,
             ui->edtDespAce,
             ui->edtTotalGeral,
             ui->dbleDesCondPag,
             ui->dbgItens,
             ui->btnConfirmar,
             nullptr,
             {},
             {},
             -1,
             {}};
    m_ped = {true,
             ui->dblePedidoPV,
             ui->dbleAgrupamentoPV,
             ui->edtCodCondPagPV,
             ui->edtObservacaoPV,
             ui->edtTotalItensPV,
             ui->edtFretePV,
             ui->edtDespAcePV,
             ui->edtTotalGeralPV,
             ui->dbleDesCondPagPV,
             ui->dbgItensPV,
             ui->btnConfirmarPV,
             nullptr,
             {},
             {},
             -1,
             {}};
    // The lambdas connected in this loop keep the pointer a. It stays good after the loop because
    // it points to m_doc or m_ped, members of the window, and not to a copy.
    for (TAba* a : {&m_doc, &m_ped}) {
        a->Grade->setColumnCount(10);
        a->Grade->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Cód.produto"), QStringLiteral("Cód.fabricante"),
                                             QStringLiteral("Descrição"), QStringLiteral("Qtde."), QStringLiteral("Preço venda"),
                                             QStringLiteral("Desconto $"), QStringLiteral("Desc.Geral $"),
                                             a->PorPedido ? QStringLiteral("Desc. Ad. $") : QStringLiteral("Desc.Agrup. $"),
                                             QStringLiteral("Total item")});
        a->Grade->horizontalHeader()->setStretchLastSection(true);
        for (QLineEdit* e : {a->TotalItens, a->Frete, a->DespAce, a->TotalGeral}) ConfiguraEditValor(e, {2, false, false});
        ConectaFiltroNumero(a->Pedido, QStringLiteral("#0."), true);
        ConectaFiltroNumero(a->CodCondPag, QStringLiteral("#0."), true);
        // textEdited is emitted for the user's typing and not for setText, so changing the text in
        // here does not call the handler again. setText moves the cursor to the end; putting it
        // back lets the user type in the middle of the text.
        connect(a->Observacao, &QLineEdit::textEdited, a->Observacao, [e = a->Observacao](const QString& t) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        });
        // The window sees the keys of these widgets before they do, which is how Enter starts a
        // search in eventFilter.
        for (QWidget* w : {static_cast<QWidget*>(a->Pedido), static_cast<QWidget*>(a->Agrupamento), static_cast<QWidget*>(a->Grade)})
            w->installEventFilter(this);
        // The payment condition by code, or by part of its description.
        ConfiguraBuscaCondPag(a->DesCondPag, a->CodCondPag);
        a->Cond = new TCampoBusca(a->CodCondPag, a->DesCondPag, {}, [a] { return a->Observacao; });
        connect(a->Confirmar, &QPushButton::clicked, this, [this, a] { Confirma(*a); });
        connect(a->Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, a](int c) {
            // The rows of this window carry no marks, so a vector of false values, as long as the
            // list, fills the parameter that OrdenaLista takes for them.
            QVector<bool> marcas(a->Lista.Itens.size(), false);
            if (OrdenaLista(a->Grade, a->ColunaOrdem, a->Direcoes, c, a->Lista.Itens, marcas, [](const TItemListaPV& l, bool, int coluna) {
                    // Sort values by column, in the same order as the header labels and the cells
                    // written by Mostra; the three must change together. They are the raw values,
                    // not the formatted text of the cells.
                    const QVariant v[10] = {l.CodPed, l.CodPro, l.CodProFabr, l.DescDescPro, l.Qtd, l.PreVenda,
                                            l.Desconto, l.DescontoGeral, l.DescontoAgrup, l.TotalItem};
                    return v[qBound(0, coluna, 9)];
                }))
                Mostra(*a);
        });
    }
    // The discount fields exist only for the order tab, so they are set up outside the loop. The
    // event filter lets Enter apply the discount, as its button does.
    for (QLineEdit* e : {ui->edtDescontoValor, ui->edtDescontoPerc}) {
        ConfiguraEditValor(e, {2, false, false});
        e->installEventFilter(this);
    }
    // The customers by code, or by part of the name or trade name. By document the customer stays
    // until "Limpar"; by order 0 is the final consumer.
    ConfiguraBuscaCliente(ui->dbleNomeCli, ui->edtCodCli, QStringLiteral("Cliente"));
    ConfiguraBuscaCliente(ui->dbleNomeCliPV, ui->edtCodCliPV, QStringLiteral("Cliente"));
    for (TDBZLookUpEdit* l : {ui->dbleNomeCli, ui->dbleNomeCliPV}) l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // Accepting a customer disables both of its fields. This keeps the orders of the document tab
    // under one customer, and CodigoCliente reads the disabled state as "a customer was chosen".
    m_clienteDoc = new TCampoBusca(
        ui->edtCodCli, ui->dbleNomeCli,
        [this](const QString&) {
            ui->edtCodCli->setEnabled(false);
            ui->dbleNomeCli->setEnabled(false);
            return true;
        },
        [this] { return ui->dbleDocumento; });
    // No callback locks these fields: on the order tab the customer only says whom the pre-sale is
    // for, and it can change until the export.
    m_clientePV = new TCampoBusca(ui->edtCodCliPV, ui->dbleNomeCliPV, {}, [this] { return ui->edtCodCondPagPV; });
    m_clientePV->CodigoFixo(QStringLiteral("0"), QStringLiteral("CONSUMIDOR FINAL"));
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { Limpa(m_doc); });
    connect(ui->btnLimparPV, &QPushButton::clicked, this, [this] { Limpa(m_ped); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCancelarPV, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnDescontoValor, &QPushButton::clicked, this, [this] { AplicaDesconto(false); });
    connect(ui->btnDescontoPerc, &QPushButton::clicked, this, [this] { AplicaDesconto(true); });
    // When the setting cannot be read, the order tab is left out and the window still opens with
    // the document tab.
    bool porPedido = false;
    try {
        porPedido = MostraAbaPorPedido();
    } catch (const EOrvalis&) {
        porPedido = false;
    }
    // removeTab takes the page off the bar but does not delete it, so the controls held by m_ped
    // remain valid and Limpa(m_ped) below works with the tab hidden.
    if (!porPedido) ui->pgcExporta->removeTab(ui->pgcExporta->indexOf(ui->tabPorPedido));
    // A tab chosen by its key takes the focus to its first field, so the keys go on from there.
    connect(ui->pgcExporta, &QTabWidget::currentChanged, this, [this] {
        // The customer code is skipped when it is disabled, since a disabled field cannot take the
        // focus; the document field comes next.
        if (ui->pgcExporta->currentWidget() == ui->tabPorPedido) ui->dblePedidoPV->setFocus();
        else (ui->edtCodCli->isEnabled() ? static_cast<QWidget*>(ui->edtCodCli) : ui->dbleDocumento)->setFocus();
    });
    // Limpa ends by setting the focus, so the document tab is cleared last and the window starts
    // on its customer code.
    Limpa(m_ped);
    Limpa(m_doc);
    ui->pgcExporta->setCurrentIndex(0);
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
TfrmExportaPVECF::~TfrmExportaPVECF() = default;

// While the customer field is enabled, its text is still being typed and counts as no customer, so
// the result is 0. Only after the callback of m_clienteDoc has disabled it is the code taken.
int TfrmExportaPVECF::CodigoCliente() const { return ui->edtCodCli->isEnabled() ? 0 : m_clienteDoc->Codigo().toInt(); }

// Adds one order to the tab's list and tells whether it went in. A refusal is shown to the user
// and becomes false instead of an exception, so BuscaAgrupamento can go on with its next order.
// The grouping is passed only on the document tab.
bool TfrmExportaPVECF::IncluiPedido(TAba& a, int codPed) {
    try {
        AdicionaPedido(a.Lista, codPed, a.PorPedido, a.PorPedido ? nullptr : &a.Agrup);
        return true;
    } catch (const EBancoDados& e) {
        MostraAviso(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    return false;
}

// Looks up the typed order and adds it. The document tab needs a customer first; the order tab
// does not. A single match is taken without asking, while several go through Escolhe.
void TfrmExportaPVECF::BuscaPedido(TAba& a) {
    const int cliente = CodigoCliente();
    if (!a.PorPedido && cliente == 0) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->edtCodCli->setFocus();
        return;
    }
    const QString t = a.Pedido->text().trimmed();
    QVector<TPedidoOferecido> r;
    try {
        // Text that is empty or not a number is searched as 0.
        r = PedidosOferecidos(!a.PorPedido, cliente, ValidaNumero(t) ? t.toInt() : 0);
    } catch (const EOrvalis& e) {
        MostraAviso(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    if (r.isEmpty()) {
        MostraAviso(QStringLiteral("Pedido nº ") + t + QStringLiteral(" não encontrado!"));
        return;
    }
    int i = 0;
    if (r.size() > 1) {
        QStringList linhas;
        for (const TPedidoOferecido& p : r)
            linhas << QStringLiteral("%1 - %2 - %3%4")
                          .arg(p.CodPed)
                          .arg(p.Data.toString(QStringLiteral("dd/MM/yyyy")), Dinheiro(p.TotalPed),
                               a.PorPedido ? QStringLiteral(" - ") + p.Cliente : QString());
        i = Escolhe(this, QStringLiteral("Pedidos"), linhas);
        if (i < 0) return;
    }
    // The search fields are emptied only when the order went in; a refused number stays there for
    // the user to correct.
    if (IncluiPedido(a, r[i].CodPed)) {
        a.Pedido->clear();
        a.Agrupamento->clear();
    }
    Mostra(a);
    a.Pedido->setFocus();
}

// Adds the orders of a grouping one by one and, on the document tab, brings its discount along if
// the box is ticked. Leaving before the orders are read, with nothing found or the choice
// cancelled, changes neither the list nor the grouping.
void TfrmExportaPVECF::BuscaAgrupamento(TAba& a) {
    const int cliente = CodigoCliente();
    if (!a.PorPedido && cliente == 0) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->edtCodCli->setFocus();
        return;
    }
    try {
        const QVector<TAgrupamentoOferecido> g = AgrupamentosOferecidos(cliente, a.Agrupamento->text());
        if (g.isEmpty()) {
            MostraAviso(QStringLiteral("Agrupamento não encontrado!"));
            return;
        }
        int i = 0;
        if (g.size() > 1) {
            QStringList linhas;
            for (const TAgrupamentoOferecido& d : g)
                linhas << QStringLiteral("%1 - %2 - %3 - %4")
                              .arg(d.Documento, d.Emissao.toString(QStringLiteral("dd/MM/yyyy")), Dinheiro(d.Valor), Dinheiro(d.Desconto));
            i = Escolhe(this, QStringLiteral("Agrupamento"), linhas);
            if (i < 0) return;
        }
        const QVector<int> pedidos = PedidosDoAgrupamento(cliente, g[i].Documento);
        // Kept because a.Agrup is replaced before it is known whether any order will be accepted;
        // it is put back when none is.
        const TAgrupamentoPV antes = a.Agrup;
        if (!a.PorPedido) {
            // From here on the choice of taking the discount is fixed, so it cannot change between
            // one grouping and the next. Limpa enables the box again.
            ui->ckbDescontoAgrupamento->setEnabled(false);
            a.Agrup = ui->ckbDescontoAgrupamento->isChecked() ? TAgrupamentoPV{g[i].Valor, g[i].Desconto, g[i].Desconto}
                                                               : TAgrupamentoPV{};
        }
        int incluidos = 0;
        for (int n : pedidos) {
            // Each order is looked up again by its number, since being in the grouping does not
            // mean that it can still be offered. One that is not found gets a message and the rest
            // go on.
            if (PedidosOferecidos(!a.PorPedido, cliente, n).isEmpty())
                MostraAviso(QStringLiteral("Pedido nº %1 não encontrado!").arg(n));
            else if (IncluiPedido(a, n))
                ++incluidos;
        }
        // A grouping whose orders were all refused (already in the list) changes nothing: its
        // discount must not land on the rows of another addition.
        if (incluidos == 0) a.Agrup = antes;
        else if (!a.PorPedido) AplicaRestoAgrupamento(a.Lista, a.Agrup);
        a.Agrupamento->clear();
    } catch (const EBancoDados& e) {
        MostraAviso(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    // Also reached after an exception: orders added before the failure are still in the list and
    // must be seen.
    Mostra(a);
    a.Pedido->setFocus();
}

// Works on the order tab's list only. Value and percentage exclude each other: when one is applied
// the other field goes to zero, so the fields show the discount in force.
void TfrmExportaPVECF::AplicaDesconto(bool percentual) {
    QLineEdit* campo = percentual ? ui->edtDescontoPerc : ui->edtDescontoValor;
    QLineEdit* outro = percentual ? ui->edtDescontoValor : ui->edtDescontoPerc;
    if (!ConfirmaEditValor(campo)) return;
    // A discount by value needs items with a positive total; a percentage goes ahead without this
    // test.
    if (TotaisLista(m_ped.Lista).TotalItens <= 0 && !percentual) return;
    try {
        if (percentual) AplicaDescontoPercentual(m_ped.Lista, ValorEdit(campo));
        else AplicaDescontoValor(m_ped.Lista, ValorEdit(campo));
        // Comes after the call that may throw: when the discount is refused, the other field keeps
        // its value.
        DefineValorEdit(outro, 0);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        campo->setFocus();
        campo->selectAll();
    }
    Mostra(m_ped);
}

// Rebuilds the grid and totals from the list, so it must be called after each change to Lista. The
// totals are calculated again each time and never adjusted from the old ones.
void TfrmExportaPVECF::Mostra(TAba& a) {
    const auto& itens = a.Lista.Itens;
    a.Grade->setRowCount(itens.size());
    for (int i = 0; i < itens.size(); ++i) {
        const TItemListaPV& l = itens[i];
        const QString v[10] = {QString::number(l.CodPed), QString::number(l.CodPro), l.CodProFabr, l.DescDescPro,
                               FormataFloat(QStringLiteral("#0.###"), l.Qtd), Dinheiro(l.PreVenda), Dinheiro(l.Desconto),
                               Dinheiro(l.DescontoGeral), Dinheiro(l.DescontoAgrup), Dinheiro(l.TotalItem)};
        for (int c = 0; c < 10; ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            // Columns from 4 on, starting at the quantity, hold numbers and are aligned to the
            // right.
            if (c >= 4) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so nothing
            // has to be freed here.
            a.Grade->setItem(i, c, it);
        }
    }
    a.Grade->resizeColumnsToContents();
    const TTotaisPV t = TotaisLista(a.Lista);
    DefineValorEdit(a.TotalItens, t.TotalItens);
    DefineValorEdit(a.Frete, t.Frete);
    DefineValorEdit(a.DespAce, t.DespAce);
    DefineValorEdit(a.TotalGeral, t.TotalGeral);
    // The orders are what enables the export, the same condition that Confirma tests on entry.
    a.Confirmar->setEnabled(!a.Lista.Pedidos.isEmpty());
}

// Returns a tab to its starting point, for the constructor, the "Limpar" buttons and a finished
// export. The list and the grouping are emptied together, because the discount belongs to the
// orders that were in the list.
void TfrmExportaPVECF::Limpa(TAba& a) {
    a.Lista = TListaPV{};
    a.Agrup = TAgrupamentoPV{};
    a.ColunaOrdem = -1;
    a.Direcoes.clear();
    a.Pedido->clear();
    a.Agrupamento->clear();
    if (a.PorPedido) {
        m_clientePV->Define(QStringLiteral("0"), QStringLiteral("CONSUMIDOR FINAL"));
        a.Cond->Limpa();
        DefineValorEdit(ui->edtDescontoValor, 0);
        DefineValorEdit(ui->edtDescontoPerc, 0);
    } else {
        // Enabling the fields is also what makes CodigoCliente answer 0 again. It must come before
        // the setFocus at the end, which has no effect on a disabled field.
        ui->edtCodCli->setEnabled(true);
        ui->dbleNomeCli->setEnabled(true);
        m_clienteDoc->Limpa();
        ui->ckbDescontoAgrupamento->setEnabled(true);
    }
    Mostra(a);
    (a.PorPedido ? a.Pedido : static_cast<QLineEdit*>(ui->edtCodCli))->setFocus();
}

// Checks, asks, exports. Each failed check puts the focus on the field to correct and leaves the
// list as it was. The typed codes are confirmed before the tests for empty fields, since
// confirming may fill them.
void TfrmExportaPVECF::Confirma(TAba& a) {
    if (a.Lista.Pedidos.isEmpty()) return;
    // What is typed in the code fields counts, as if they had been left.
    if (a.PorPedido && !m_clientePV->ConfirmaDigitado()) {
        MostraAviso(QStringLiteral("Cliente invalido!"));
        ui->edtCodCliPV->setFocus();
        return;
    }
    if (!a.Cond->ConfirmaDigitado()) {
        a.CodCondPag->setFocus();
        return;
    }
    if (a.PorPedido && m_clientePV->Vazio()) {
        MostraAviso(QStringLiteral("Cliente para exportação deve ser informado!"));
        ui->edtCodCliPV->setFocus();
        return;
    }
    if (a.Cond->Vazio()) {
        MostraAviso(QStringLiteral("Condição de pagamento deve ser informada!"));
        a.CodCondPag->setFocus();
        return;
    }
    // The stored rows decide: a condition or customer deleted since it was chosen is refused.
    if (!ValorLeitura(QStringLiteral("Select 1 From CondPag Where CodCondPag = ?"), {a.Cond->Codigo().toInt()}).isValid()) {
        MostraAviso(QStringLiteral("Registro não encontrado!"));
        a.Cond->Limpa();
        a.CodCondPag->setFocus();
        return;
    }
    // Code 0, the final consumer, is accepted without looking for a row in Clientes.
    if (a.PorPedido && m_clientePV->Codigo() != QLatin1String("0") &&
        !ValorLeitura(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {m_clientePV->Codigo().toInt()}).isValid()) {
        MostraAviso(QStringLiteral("Registro não encontrado!"));
        MostraAviso(QStringLiteral("Cliente invalido!"));
        ui->edtCodCliPV->setFocus();
        return;
    }
    // The qualification is needed: inside the class, the name Confirma alone finds this method and
    // not the question dialog.
    if (!orv::Confirma(QStringLiteral("Deseja exportar pedido para ECF?"))) return;
    a.Lista.CodCondPag = a.Cond->Codigo().toInt();
    a.Lista.Observacao = a.Observacao->text().trimmed();
    // Stays 0 when no export route runs, as when TIPOPDV is neither "S" nor "U"; the list is then
    // kept.
    int n = 0;
    {
        // The block ends the wait cursor before the window is cleared or redrawn.
        TCursorEspera espera;
        if (a.PorPedido) {
            n = ExportaPorPedido(a.Lista, m_clientePV->Codigo().toInt());
        } else {
            TConfig& cfg = cdsConfig();
            if (!cfg.Carregado()) cfg.Carrega();
            const QString tipo = cfg.Texto(QStringLiteral("TIPOPDV")).trimmed().toUpper();
            if (tipo == QLatin1String("S")) {
                n = ExportaPVTabelasPDV(a.Lista);
            } else if (tipo == QLatin1String("U")) {
                // The false argument asks for the connection without opening it, so one that is
                // already open is used again and AbreConexaoPDV runs only when needed.
                QSqlDatabase pdv = QSqlDatabase::database(kConexaoPDV, false);
                try {
                    if (!pdv.isValid() || !pdv.isOpen()) pdv = AbreConexaoPDV();
                } catch (const EOrvalis&) {
                    // A failed connection does not stop the export here: ExportaPVKELD is called
                    // with an invalid database and its result decides.
                    pdv = QSqlDatabase();
                }
                n = ExportaPVKELD(a.Lista, pdv);
            }
        }
    }
    // Only a positive result empties the tab. Otherwise the orders stay in the list and the user
    // can try again.
    if (n > 0) Limpa(a);
    else Mostra(a);
}

bool TfrmExportaPVECF::eventFilter(QObject* o, QEvent* e) {
    // A grid may claim a key for itself at this stage, and then no shortcut fires. Ignoring the
    // event and stopping it here leaves the Alt combinations to the window's shortcuts while the
    // grid has the focus.
    if (e->type() == QEvent::ShortcutOverride && (o == m_doc.Grade || o == m_ped.Grade) &&
        (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QWidget::eventFilter(o, e);
        if (o == ui->edtDescontoValor || o == ui->edtDescontoPerc) {
            // Returning true after handling Enter consumes the key; otherwise it would go on to
            // the field and could also move the focus.
            AplicaDesconto(o == ui->edtDescontoPerc);
            return true;
        }
        for (TAba* a : {&m_doc, &m_ped}) {
            if (o == a->Pedido) {
                BuscaPedido(*a);
                return true;
            }
            if (o == a->Agrupamento) {
                BuscaAgrupamento(*a);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmExportaPVECF::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The base class receives only the keys that the navigation did not use.
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}
