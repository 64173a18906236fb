/*
 * Lets the user add stops to a delivery order and remove the orders already carried by it.
 * InsereRota sets the order and the edit state, then EscolheTipo clears the fields, enables those
 * of the chosen kind of destination and reloads the grid. Enter reaches eventFilter first, which
 * calls the handler for that field; the handler looks up a stop and Preenche copies it into the
 * address fields. Confirmar reads those fields back, so what is stored is the text on screen,
 * including any changes made by hand. The grid is the list of carried orders, and JaNaGrade
 * searches it to refuse a number entered twice.
 */
#include "logistics/windows/untInsereRota.h"

#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/windows/TeclasDialogo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untInsereRota.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

namespace {
// Column positions of grdItens, in the same order as the header labels set in the constructor. The
// item number in kColItem is read back when a row is deleted, so a reordering must keep labels,
// CarregaItens and this list in step.
enum { kColItem, kColCli, kColFor, kColNome, kColPedido, kColCompra };
// Accepts the main Return key and the keypad Enter, and only on the key press, so the release of
// the same key does not run a field's action a second time.
bool Enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

TfrmInsereRota::TfrmInsereRota(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmInsereRota) {
    ui->setupUi(this);
    // Set before the toggled signals are connected, so EscolheTipo does not run and query items
    // while m_ordem is still 0.
    ui->rbClientes->setChecked(true);
    for (QLineEdit* e : {ui->edtNome, ui->edtEndereco, ui->edtNumero, ui->edtComplemento, ui->edtBairro, ui->edtCidade, ui->edtEstado,
                         ui->edtCEP, static_cast<QLineEdit*>(ui->dbleCliente), static_cast<QLineEdit*>(ui->dbleFornecedor),
                         static_cast<QLineEdit*>(ui->dbleEstado)})
        Maiusculas(e);
    BuscaClientes(ui->dbleCliente, QStringLiteral("edtCodCli"), QStringLiteral("Cadastro de clientes"));
    ui->dbleCliente->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleCliente->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    BuscaFornecedores(ui->dbleFornecedor, QStringLiteral("edtCodFor"));
    ConfiguraListas();
    ui->grdItens->setColumnCount(6);
    ui->grdItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cod.Cliente"), QStringLiteral("Cod.Forn"),
                                             QStringLiteral("Nome"), QStringLiteral("Pedido"), QStringLiteral("Compra")});
    ui->grdItens->verticalHeader()->hide();
    ui->grdItens->horizontalHeader()->setSectionResizeMode(kColNome, QHeaderView::Stretch);
    // A change of choice makes two buttons emit toggled, one going off and one coming on. Only the
    // one coming on resets the form, so the fields are cleared and the grid reloaded once.
    for (QRadioButton* r : {ui->rbClientes, ui->rbFornecedores, ui->rbNaoCadastrado})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) EscolheTipo();
        });
    // Covers the child widgets that exist at this point; one created later would need its own
    // filter for Enter to work in it.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // F4 opens the lists as Enter does, before the dialog's own keys see it.
    for (QWidget* w : {static_cast<QWidget*>(ui->dbleCliente), static_cast<QWidget*>(ui->dbleFornecedor), static_cast<QWidget*>(ui->edtPedido),
                       static_cast<QWidget*>(ui->edtOrdem), static_cast<QWidget*>(ui->dbleEstado)})
        F4AbreLista(w);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmInsereRota::Confirmar);
    // Clearing is the same reset as changing the kind of destination: the radio choice stays, the
    // fields are emptied and the grid is read again.
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmInsereRota::EscolheTipo);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmInsereRota::~TfrmInsereRota() { delete ui; }

// The pick lists of the carried orders (of the customer or supplier typed, or all; only the number
// typed when there is one; newest first) and of the states. Typed values are bound.
void TfrmInsereRota::ConfiguraListas() {
    auto* ped = ui->edtPedido;
    ped->setTableName(QStringLiteral("PEDIDOS"));
    ped->setLookUpField(QStringLiteral("CODPED"));
    ped->setReturnField(QStringLiteral("CODPED"));
    ped->setListFields({QStringLiteral("CODPED"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("VALOR")});
    ped->setColTitles({QStringLiteral("PV"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Valor")});
    // The formats go by position with the four list fields above, so a field added in the middle
    // needs its format at the same place.
    ped->setDisplayFormats({QString(), QString(), QStringLiteral("hh:nn"), QStringLiteral("#0.00")});
    ped->setLookUpWindowCaption(QStringLiteral("Pedidos"));
    ped->setLookUpWindowWidth(480);
    ped->setMessageNotFound(QStringLiteral("Nenhum pedido de venda encontrado!"));
    ped->setGridOptions(ped->GridOptions() | TDBZLookUpEdit::goTitles);
    // Runs at each search, so the customer filter follows what is in edtCodCli at that moment. For
    // the value column, lines adding up to 100.00 after their own discounts, an order discount of
    // 10 and a freight of 5.00 give 100 * 0.9 + 5 = 95.00; null discounts and charges count as
    // zero.
    ped->OnSendQuery = [this](TDBZLookUpEdit* l, const QString&, QStringList& linhas, QString& valor) {
        while (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        // A condition that is true for each row lets the filters below be added with And, whether
        // none, one or both apply.
        QString onde = QStringLiteral(" Where 1 = 1");
        // The parameters stay on the field between searches; without this, a customer code bound
        // earlier would remain after its condition had gone from the text.
        l->Params.clear();
        if (const auto c = CodigoDigitado(ui->edtCodCli->text())) {
            onde += QStringLiteral(" And p.CodCli = :pCodCli");
            l->Params.insert(QStringLiteral("pCodCli"), *c);
        }
        if (const auto n = CodigoDigitado(valor)) {
            onde += QStringLiteral(" And p.CodPed = :pCodPed");
            l->Params.insert(QStringLiteral("pCodPed"), *n);
        }
        // The value a carried order is given: its lines net of the line and order discounts, plus
        // freight and expenses.
        linhas = {QStringLiteral("Select p.CodPed, p.Data, p.Hora, Coalesce((Select Sum(i.Qtd * i.PreVenda * (1 - Coalesce(i.Desconto, 0) / 100)) "
                                 "From PedidosItens i Where i.CodPed = p.CodPed), 0) * (1 - Coalesce(p.Desconto, 0) / 100) + "
                                 "Coalesce(p.ValFrete, 0) + Coalesce(p.ValDespAce, 0) As Valor From Pedidos p") +
                      onde,
                  QStringLiteral(" Order By p.CodPed Desc")};
    };
    auto* ord = ui->edtOrdem;
    ord->setTableName(QStringLiteral("PEDIDODECOMPRA"));
    ord->setLookUpField(QStringLiteral("CODPEDCOMPRA"));
    ord->setReturnField(QStringLiteral("CODPEDCOMPRA"));
    ord->setListFields({QStringLiteral("CODPEDCOMPRA"), QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("DATA"),
                        QStringLiteral("VALOR")});
    ord->setColTitles({QStringLiteral("Cód.Ped."), QStringLiteral("Cod.Forn."), QStringLiteral("Nome Fornecedor"), QStringLiteral("Data"),
                       QStringLiteral("Valor")});
    ord->setDisplayFormats({QString(), QString(), QString(), QStringLiteral("dd/mm/yyyy"), QStringLiteral("#0.00")});
    ord->setLookUpWindowCaption(QStringLiteral("Ordem/Pedido de Compra"));
    ord->setLookUpWindowWidth(640);
    ord->setMessageNotFound(QStringLiteral("Nenhuma ordem/pedido de compra encontrado!"));
    ord->setGridOptions(ord->GridOptions() | TDBZLookUpEdit::goTitles);
    // Works as the sales order search does, with the supplier in edtCodFor as the filter. The
    // value here is just quantity times cost, without discounts or freight, and the left join
    // keeps purchase orders whose supplier has no record.
    ord->OnSendQuery = [this](TDBZLookUpEdit* l, const QString&, QStringList& linhas, QString& valor) {
        while (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        QString onde = QStringLiteral(" Where 1 = 1");
        l->Params.clear();
        if (const auto c = CodigoDigitado(ui->edtCodFor->text())) {
            onde += QStringLiteral(" And c.CodFor = :pCodFor");
            l->Params.insert(QStringLiteral("pCodFor"), *c);
        }
        if (const auto n = CodigoDigitado(valor)) {
            onde += QStringLiteral(" And c.CodPedCompra = :pCodOrdem");
            l->Params.insert(QStringLiteral("pCodOrdem"), *n);
        }
        linhas = {QStringLiteral("Select c.CodPedCompra, c.CodFor, f.NomeFor, c.Data, Coalesce((Select Sum(i.Qtde * i.PreCus) From "
                                 "PedidoDeCompraItens i Where i.CodPedCompra = c.CodPedCompra), 0) As Valor From PedidoDeCompra c "
                                 "Left Join Fornecedores f on f.CodFor = c.CodFor") +
                      onde,
                  QStringLiteral(" Order By c.CodPedCompra Desc")};
    };
    ConfiguraBuscaComeco(ui->dbleEstado, QStringLiteral("UF"), QStringLiteral("DESUF"), QStringLiteral("CODUF"), QStringLiteral("edtEstado"),
                         QStringLiteral("Estados"), {QStringLiteral("CODUF"), QStringLiteral("DESUF")},
                         {QStringLiteral("UF"), QStringLiteral("Estado")});
    ui->dbleEstado->setMessageNotFound(QStringLiteral("Estado não encontrado!"));
}

// The unregistered kind is the fallback: it is returned whenever neither of the first two buttons
// is checked.
TTipoDestino TfrmInsereRota::Tipo() const {
    return ui->rbClientes->isChecked() ? TTipoDestino::Cliente : ui->rbFornecedores->isChecked() ? TTipoDestino::Fornecedor : TTipoDestino::NaoCadastrado;
}

// Blocks in exec until the dialog closes, so the caller can refresh its own grid right after the
// call. The order and the edit flag must be set before EscolheTipo, which uses both.
void TfrmInsereRota::InsereRota(int codOrdem, bool editavel) {
    m_ordem = codOrdem;
    m_editavel = editavel;
    for (QWidget* w : {static_cast<QWidget*>(ui->rgTipoDestino), static_cast<QWidget*>(ui->btnConfirmar), static_cast<QWidget*>(ui->btnLimpar)})
        w->setEnabled(editavel);
    // Takes in the lookup fields too, since they are line edits. When editing is allowed this
    // turns on more than is wanted, and EscolheTipo then turns off the fields of the other kinds.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setEnabled(editavel);
    EscolheTipo();
    // The fields are disabled here, so the grid is given the focus for the keyboard to be of use.
    if (!editavel) ui->grdItens->setFocus();
    exec();
}

// The common reset, run on opening, on a change of kind, on clearing, after a stop is added and
// after a repeated number. It moves the focus to the first field of the kind, so a caller that
// wants another field must set the focus afterwards.
void TfrmInsereRota::EscolheTipo() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    const TTipoDestino t = Tipo();
    // In a read-only display the fields were all disabled by InsereRota; skipping this block keeps
    // them so.
    if (m_editavel) {
        for (QWidget* w : {static_cast<QWidget*>(ui->edtCodCli), static_cast<QWidget*>(ui->dbleCliente), static_cast<QWidget*>(ui->edtPedido)})
            w->setEnabled(t == TTipoDestino::Cliente);
        for (QWidget* w : {static_cast<QWidget*>(ui->edtCodFor), static_cast<QWidget*>(ui->dbleFornecedor), static_cast<QWidget*>(ui->edtOrdem)})
            w->setEnabled(t == TTipoDestino::Fornecedor);
        (t == TTipoDestino::Cliente ? static_cast<QWidget*>(ui->edtCodCli)
         : t == TTipoDestino::Fornecedor ? static_cast<QWidget*>(ui->edtCodFor)
                                         : static_cast<QWidget*>(ui->edtNome))
            ->setFocus();
    }
    CarregaItens();
}

// Rebuilds the whole grid from the stored items of the order. The table owns the cells and deletes
// the old ones when they are replaced.
void TfrmInsereRota::CarregaItens() {
    const auto itens = ItensDaOrdem(m_ordem);
    ui->grdItens->setRowCount(int(itens.size()));
    // A zero code means the item has none of that kind and is shown blank: an item with CodPed 15
    // and CodOrdem 0 shows 15 under Pedido and nothing under Compra.
    auto num = [](int n) { return new QTableWidgetItem(n ? QString::number(n) : QString()); };
    for (int i = 0; i < itens.size(); ++i) {
        const auto& it = itens.at(i);
        ui->grdItens->setItem(i, kColItem, num(it.CodItem));
        ui->grdItens->setItem(i, kColCli, num(it.CodCli));
        ui->grdItens->setItem(i, kColFor, num(it.CodFor));
        ui->grdItens->setItem(i, kColNome, new QTableWidgetItem(it.Nome));
        ui->grdItens->setItem(i, kColPedido, num(it.CodPed));
        ui->grdItens->setItem(i, kColCompra, num(it.CodOrdem));
    }
}

// Copies a stop found by code into the editable fields. The name is cut to 40 characters and the
// district to 20. With `comComplemento` false the complement on screen is left as it is.
void TfrmInsereRota::Preenche(const TParada& p, bool comComplemento) {
    ui->edtNome->setText(p.Nome.left(40));
    ui->edtEndereco->setText(p.Endereco);
    ui->edtNumero->setText(p.Numero);
    if (comComplemento) ui->edtComplemento->setText(p.Compl);
    ui->edtBairro->setText(p.Bairro.left(20));
    ui->edtCidade->setText(p.Cidade);
    ui->edtEstado->setText(p.UF);
    // The stop brings only the state code, so its name takes a separate query.
    ui->dbleEstado->setText(NomeEstado(p.UF));
    ui->edtCEP->setText(p.CEP);
}

// Trims and uppercases the code before the search, so " sp" looks for "SP"; a blank code returns
// empty text without a query.
QString TfrmInsereRota::NomeEstado(const QString& uf) {
    if (uf.trimmed().isEmpty()) return QString();
    return ValorLeitura(QStringLiteral("Select DesUF From UF Where CodUF = ?"), {uf.trimmed().toUpper()}).toString();
}

// Compares as text with the number written without leading zeros, the way CarregaItens writes it,
// so a typed 0015 already read as 15 matches the cell "15". It sees only the items loaded for this
// order.
bool TfrmInsereRota::JaNaGrade(int coluna, int numero) const {
    for (int i = 0; i < ui->grdItens->rowCount(); ++i)
        if (ui->grdItens->item(i, coluna) && ui->grdItens->item(i, coluna)->text() == QString::number(numero)) return true;
    return false;
}

// Also called after a search by name, so the code must be in edtCodCli by then. Text that is no
// code and a code with no customer end in the same message, and the address fields keep their
// earlier content.
void TfrmInsereRota::ClienteDigitado() {
    const auto c = CodigoDigitado(ui->edtCodCli->text());
    const auto p = c ? ParadaDoCliente(*c) : std::nullopt;
    if (!p) {
        MostraAviso(QStringLiteral("Cliente não encontrado!"));
        ui->edtCodCli->selectAll();
        return;
    }
    ui->dbleCliente->setText(p->Nome);
    Preenche(*p, true);
    ui->edtPedido->setFocus();
}

// The supplier counterpart of ClienteDigitado: it reads edtCodFor, also after a search by name,
// and goes on to the purchase order field when the supplier is found.
void TfrmInsereRota::FornecedorDigitado() {
    const auto c = CodigoDigitado(ui->edtCodFor->text());
    const auto p = c ? ParadaDoFornecedor(*c) : std::nullopt;
    if (!p) {
        MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
        ui->edtCodFor->selectAll();
        return;
    }
    ui->dbleFornecedor->setText(p->Nome);
    Preenche(*p, true);
    ui->edtOrdem->setFocus();
}

// The order decides the customer: with customer 5 on screen and an order of customer 8 typed, the
// code, name and address become those of customer 8. The repeat check comes first, so a number
// already in the grid is refused before its stop is looked up.
void TfrmInsereRota::PedidoDigitado() {
    const auto n = CodigoDigitado(ui->edtPedido->text());
    if (!n) return;
    if (JaNaGrade(kColPedido, *n)) {
        MostraAviso(kMsgPedidoJaInserido);
        // The reset puts the focus on the customer code, so the focus on the order field has to be
        // set after it.
        EscolheTipo();
        ui->edtPedido->setFocus();
        return;
    }
    const auto p = ParadaDoPedido(*n);
    if (!p) {
        MostraAviso(QStringLiteral("Pedido de venda %1 não encontrado!").arg(*n));
        ui->edtPedido->selectAll();
        return;
    }
    ui->edtCodCli->setText(QString::number(p->CodCli));
    ui->dbleCliente->setText(p->Nome);
    // The complement is not taken from the order; one already on screen, for instance from the
    // customer's record, stays.
    Preenche(*p, false);
    ui->btnConfirmar->setFocus();
}

// Follows the steps of PedidoDigitado against the purchase column of the grid, but here the
// complement is copied as well.
void TfrmInsereRota::OrdemDigitada() {
    const auto n = CodigoDigitado(ui->edtOrdem->text());
    if (!n) return;
    if (JaNaGrade(kColCompra, *n)) {
        MostraAviso(kMsgCompraJaInserida);
        EscolheTipo();
        ui->edtOrdem->setFocus();
        return;
    }
    const auto p = ParadaDaCompra(*n);
    if (!p) {
        MostraAviso(QStringLiteral("Ordem/pedido de compra %1 não encontrado!").arg(*n));
        ui->edtOrdem->selectAll();
        return;
    }
    // A purchase order without a supplier code leaves edtCodFor as it was, so no "0" appears
    // there.
    if (p->CodFor) ui->edtCodFor->setText(QString::number(p->CodFor));
    ui->dbleFornecedor->setText(p->Nome);
    Preenche(*p, true);
    ui->btnConfirmar->setFocus();
}

// Checks the fields, stores the stop, tells the window and resets the form for the next one. The
// dialog stays open, so several stops can be added in one visit.
void TfrmInsereRota::Confirmar() {
    if (!m_editavel) return;
    TParada p;
    // A blank code field becomes 0, which stands for "none" here as it does in the grid.
    p.CodCli = CodigoDigitado(ui->edtCodCli->text()).value_or(0);
    p.CodFor = CodigoDigitado(ui->edtCodFor->text()).value_or(0);
    p.CodPed = CodigoDigitado(ui->edtPedido->text()).value_or(0);
    p.CodOrdem = CodigoDigitado(ui->edtOrdem->text()).value_or(0);
    p.Nome = ui->edtNome->text();
    p.Endereco = ui->edtEndereco->text();
    p.Numero = ui->edtNumero->text();
    p.Compl = ui->edtComplemento->text();
    p.Bairro = ui->edtBairro->text();
    p.Cidade = ui->edtCidade->text();
    p.UF = ui->edtEstado->text();
    p.CEP = ui->edtCEP->text();
    // A result means a fault; it names the field to return to, and a name other than Pedido or
    // Ordem leads to the name field.
    if (const auto f = ValidaDestino(Tipo(), p)) {
        Dialogos().Mensagem(f->Mensagem, f->Tipo);
        QLineEdit* campo = f->Campo == QLatin1String("Pedido") ? ui->edtPedido : f->Campo == QLatin1String("Ordem") ? ui->edtOrdem : ui->edtNome;
        campo->setFocus();
        if (f->Seleciona) campo->selectAll();
        return;
    }
    // The qualified name is needed because the method InsereRota of this class hides the function
    // of the same name. On an error the fields stay filled, so the user can correct them and
    // confirm again.
    try {
        logistica::InsereRota(m_ordem, Tipo(), p);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    // The callback is optional, and calling an empty std::function would throw. It runs while the
    // dialog is still open, so the window behind shows the new stop at once.
    if (OnRotaIncluida) OnRotaIncluida();
    EscolheTipo();
}

// Sees the events of the child widgets before they do. Returning true for Enter keeps it from
// reaching QDialog, which would otherwise press the default button.
bool TfrmInsereRota::eventFilter(QObject* o, QEvent* e) {
    // Delete on the grid is consumed even when there is no current row or the order is read-only;
    // only the removal depends on those two conditions.
    if (o == ui->grdItens && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        const int linha = ui->grdItens->currentRow();
        if (m_editavel && linha >= 0) {
            try {
                ExcluiItemOrdem(m_ordem, ui->grdItens->item(linha, kColItem)->text().toInt());
            } catch (const EOrvalis& erro) {
                MostraAviso(erro.Mensagem());
            }
            // Reloaded after a failure too, so the grid shows what is stored rather than what the
            // user tried to do.
            CarregaItens();
        }
        return true;
    }
    if (!Enter(e)) return QDialog::eventFilter(o, e);
    // An empty code field fails this test and the ones after it, and ends in the last branch,
    // which just moves to the next field. That leaves the way open to search by name.
    if (o == ui->edtCodCli && !ui->edtCodCli->text().trimmed().isEmpty()) ClienteDigitado();
    else if (o == ui->edtCodFor && !ui->edtCodFor->text().trimmed().isEmpty()) FornecedorDigitado();
    else if (o == ui->edtPedido || o == ui->edtOrdem) {
        // A number typed is taken as it stands; an empty field lists the orders to choose from.
        auto* l = static_cast<TDBZLookUpEdit*>(o);
        if (l->text().trimmed().isEmpty()) {
            l->ExecuteLookUp();
            activateWindow();
            // With nothing chosen from the list the focus stays on the field and the order
            // handlers are not called.
            if (!l->Found() || l->Aborted() || l->text().trimmed().isEmpty()) {
                l->setFocus();
                return true;
            }
        }
        if (o == ui->edtPedido) PedidoDigitado();
        else OrdemDigitada();
    } else if (o == ui->edtEstado) {
        // A blank state is allowed and clears the name beside it. A code that is found skips past
        // the name field; one that is not found is selected for retyping.
        if (ui->edtEstado->text().trimmed().isEmpty()) {
            ui->dbleEstado->clear();
            ProximoCampo(ui->edtEstado);
        } else if (ProcuraCodigo(ui->dbleEstado)) {
            ProximoCampo(ui->dbleEstado);
        } else {
            ui->dbleEstado->clear();
            ui->edtEstado->selectAll();
        }
    } else if (o == ui->dbleEstado) {
        ProcuraNome(ui->dbleEstado, nullptr);
        if (ui->dbleEstado->Found() && !ui->dbleEstado->Aborted()) ProximoCampo(ui->dbleEstado);
    } else if (o == ui->dbleCliente || o == ui->dbleFornecedor) {
        auto* l = static_cast<TDBZLookUpEdit*>(o);
        if (l->text().trimmed().isEmpty()) ProximoCampo(l);
        else {
            // A name that is found goes through the same handler as a typed code, so the address
            // is filled in one place for both.
            l->ExecuteLookUp();
            if (l->Found()) {
                if (o == ui->dbleCliente) ClienteDigitado();
                else FornecedorDigitado();
            }
        }
    } else if (auto* b = qobject_cast<QPushButton*>(o)) b->click();
    else if (auto* w = qobject_cast<QWidget*>(o)) ProximoCampo(w);
    return true;
}

// The name field tells whether a destination was begun: a code typed but not yet looked up leaves
// it blank, so Esc closes at once. A read-only display closes on the first Esc as well.
void TfrmInsereRota::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // A destination half typed is cleared first; a second Esc closes.
        if (!ui->edtNome->text().trimmed().isEmpty() && m_editavel) EscolheTipo();
        else reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
