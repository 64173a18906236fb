/*
 * Shows an invoice prepared by TExportacaoNFe in a modal dialog and returns the number it was
 * given. ExportaNFe opens the invoice, runs the dialog and turns the result into text for its
 * callers. Inside the dialog, LeCabecalho carries the typed header fields into m_nota, m_nota
 * works out the figures, and MostraNota draws them again; the reading must come first, or the
 * redraw would put old values over what was typed. Changes made by code while drawing are kept
 * from the handlers by m_mostrando and by blocking the signals of the instalment grid.
 */
#include "exchange/windows/untExportaNFe.h"

#include "exchange/windows/CamposBusca.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untExportaNFe.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QKeyEvent>

using namespace orv;
using namespace orv::exportacao;

namespace orv {

// Gives an empty string when the invoice does not open, when the dialog ends without a number and
// when an error is caught, so callers need to test only for that. Codes arrive as text, and a
// blank one becomes 0.
QString ExportaNFe(const QString& CodCli, const QString& CodPed, const QString& Documento) {
    try {
        TExportacaoNFe nota;
        if (!nota.Abre(CodCli.trimmed().toInt(), CodPed.trimmed().toInt(), Documento)) return QString();
        // The dialog receives nota by reference, so nota is declared first and destroyed last.
        TfrmExportaNFe f(nota, QApplication::activeWindow());
        f.exec();
        // The number decides, not the result of exec(): btnConfirmarClick stores it only after a
        // confirmation that returned one.
        return f.NumeroGerado() > 0 ? QString::number(f.NumeroGerado()) : QString();
    } catch (const EOrvalis& e) {
        // Nothing of a failed opening reaches the caller but its message.
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return QString();
    }
}

}  // namespace orv

namespace {

// The sales-order window and the receivable windows, drawn below the exchange, reach the export
// by its entry.
const bool entradaRegistrada = orv::RegistraEntrada(orv::entradas::ExportaNFe, &orv::ExportaNFe);

// Shared by the titles and by the array of texts in MostraItens; a new column has to be added to
// both.
const int kColunasItens = 12;
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

}  // namespace

TfrmExportaNFe::TfrmExportaNFe(TExportacaoNFe& nota, QWidget* parent) : QDialog(parent), ui(new Ui::TfrmExportaNFe), m_nota(nota) {
    ui->setupUi(this);
    for (QLineEdit* e : {ui->edtTotalItens, ui->edtValorFrete, ui->edtDesconto, ui->edtDespAcess, ui->edtTotalNota})
        ConfiguraEditValor(e, {2, false, false});
    for (QLineEdit* e : {ui->edtQtdVol, ui->edtPesoBruto, ui->edtPesoLiquido}) ConfiguraEditValor(e, {3, true, false});
    ui->grdItens->setColumnCount(kColunasItens);
    ui->grdItens->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Ref.Fabricante"), QStringLiteral("Descrição"),
                                             QStringLiteral("Qtde."), QStringLiteral("Preço"), QStringLiteral("Desconto"),
                                             QStringLiteral("Total"), QStringLiteral("CFOP"), QStringLiteral("Vlr. ICMS"),
                                             QStringLiteral("Vlr. ST"), QStringLiteral("CST"), QStringLiteral("NCM")});
    ui->grdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui->grdParcelas->setColumnCount(4);
    ui->grdParcelas->setHorizontalHeaderLabels(
        {QStringLiteral("Nº nota"), QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    ui->grdParcelas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Any trigger, a mere move of the cursor included, opens a cell for typing. The number columns
    // stay closed because MostraParcelas takes the editable flag from their items.
    ui->grdParcelas->setEditTriggers(QAbstractItemView::AllEditTriggers);
    {
        TLeituraSQL uf(QStringLiteral("Select CodUF From UF Order By CodUF"));
        // The blank entry allows a vehicle without a state. The braces around this end the query
        // object as soon as the list is filled.
        ui->cbbUFVeic->addItem(QString());
        while (uf.Proxima()) ui->cbbUFVeic->addItem(uf.Texto(0));
    }
    // Comes before the filters installed below, because Qt calls the filter installed last first;
    // the grids' own keys are thus handled ahead of the general navigation.
    InstalaNavegacao(this);
    for (QWidget* w : {static_cast<QWidget*>(ui->grdParcelas), static_cast<QWidget*>(ui->grdItens)}) w->installEventFilter(this);
    // The customer and the carrier by code, or by part of the name from their lists.
    ConfiguraBuscaCliente(ui->dbleNomeCli, ui->edtCodCli, QStringLiteral("Clientes"));
    m_cliente = new TCampoBusca(
        ui->edtCodCli, ui->dbleNomeCli, [this](const QString& c) { return TrocaCliente(c); }, [this] { return ui->edtDespAcess; });
    ConfiguraBuscaTransportadora(ui->dbleNomeTrans, ui->edtCodTrans);
    m_transportadora = new TCampoBusca(ui->edtCodTrans, ui->dbleNomeTrans, {}, [this] { return ui->edtPlaca; });
    // A tab chosen by its key takes the focus to its first field, so the keys go on from there.
    connect(ui->pgcNota, &QTabWidget::currentChanged, this, [this] {
        // The last branch serves the remaining tab, whose first field is the series.
        QWidget* p = ui->pgcNota->currentWidget();
        QWidget* alvo = p == ui->tabItens ? static_cast<QWidget*>(ui->grdItens)
                        : p == ui->tabTransportadora ? static_cast<QWidget*>(ui->edtCodTrans)
                        : p == ui->tabFinanceiro ? static_cast<QWidget*>(ui->grdParcelas)
                                                 : static_cast<QWidget*>(ui->edtSerie);
        alvo->setFocus();
    });

    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnPadrao, &QPushButton::clicked, this, [this] { btnPadraoClick(); });
    connect(ui->ckbIncluirAcrescimos, &QCheckBox::toggled, this, [this](bool b) {
        // MostraNota sets this box from the invoice, and without the guard that would read
        // half-drawn fields back into the header and start another redraw.
        if (m_mostrando) return;
        LeCabecalho();
        m_nota.DefineIncluirAcrescimos(b);
        MostraNota();
    });
    // A change of choice fires twice, once for the button left and once for the one taken. That
    // does no harm, since the handler only looks at the present state.
    for (QRadioButton* r : {ui->rbEmitente, ui->rbDestinatario, ui->rbTerceiros, ui->rbSemFrete})
        connect(r, &QRadioButton::toggled, this, [this] { AtualizaAbaTransportadora(); });
    for (QLineEdit* e : {ui->edtSerie, ui->edtSubSerie, ui->edtDespAcess})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // A field left blank is given a zero before the header is read: the amount in its
            // money format, the series and subseries as a plain "0".
            if (e->text().trimmed().isEmpty()) e->setText(e == ui->edtDespAcess ? TextoValor(0) : QStringLiteral("0"));
            edtTotalItensExit();
        });
    connect(ui->btnIncluirParcela, &QPushButton::clicked, this, [this] {
        m_nota.IncluiParcela();
        MostraParcelas();
    });
    connect(ui->btnExcluirParcela, &QPushButton::clicked, this, [this] {
        // With no instalments the method leaves before asking, as there is nothing to remove.
        if (m_nota.Parcelas.isEmpty() || !Confirma(QStringLiteral("Deseja excluir a última parcela?"))) return;
        m_nota.ExcluiUltimaParcela();
        MostraParcelas();
    });
    connect(ui->grdParcelas, &QTableWidget::cellChanged, this, [this](int l, int c) { ParcelaEditada(l, c); });
    // Needs m_cliente and m_transportadora, which it fills, so it runs after both are created.
    MostraNota();
    ui->pgcNota->setCurrentIndex(0);
    ui->btnConfirmar->setEnabled(m_nota.PodeConfirmar());
    ui->edtSerie->setFocus();
}

TfrmExportaNFe::~TfrmExportaNFe() = default;

// Draws the invoice held in m_nota, tabs and buttons included. The plate, the state and the volume
// fields are not written here: they keep what is on the screen, and LeCabecalho reads them from
// there.
void TfrmExportaNFe::MostraNota() {
    m_mostrando = true;
    const TCabecalhoNFe& c = m_nota.Cabecalho;
    ui->edtSerie->setText(c.Serie);
    ui->edtSubSerie->setText(c.SubSerie);
    m_cliente->Define(QString::number(c.CodCli), LeClienteNFe(c.CodCli).Nome);
    // CodTrans is optional, so each use is guarded before it is dereferenced; without a carrier no
    // query runs and both fields are emptied.
    m_transportadora->Define(c.CodTrans ? QString::number(*c.CodTrans) : QString(),
                             c.CodTrans ? ValorLeitura(QStringLiteral("Select NomeTrans From Transportadoras Where CodTrans = ?"),
                                                       {*c.CodTrans})
                                              .toString()
                                        : QString());
    DefineValorEdit(ui->edtTotalItens, m_nota.Totais().TotalItens + m_nota.Totais().TotalServicos);
    DefineValorEdit(ui->edtValorFrete, c.VlrFrete);
    DefineValorEdit(ui->edtDesconto, m_nota.Totais().Desconto);
    DefineValorEdit(ui->edtDespAcess, c.OutrasDesp);
    DefineValorEdit(ui->edtTotalNota, m_nota.TotalNota());
    ui->edtDadosCorpoNF->setText(c.DadosCorpoNF);
    ui->memInfCompl->setPlainText(c.ObsFiscal);
    QRadioButton* frete[] = {ui->rbEmitente, ui->rbDestinatario, ui->rbTerceiros, ui->rbSemFrete};
    // The array follows the order of the freight values that LeCabecalho stores, so the two must
    // change together. qBound keeps a stray value inside it: 7 selects the last button and -1 the
    // first.
    frete[qBound(0, c.FretePorConta, 3)]->setChecked(true);
    QRadioButton* imp[] = {ui->rbCodFabricante, ui->rbRefInterna, ui->rbNenhum};
    // Same arrangement for the printed code: 0, 1 and 2 here are the numbers LeCabecalho assigns
    // to these buttons.
    imp[qBound(0, c.CampoImp, 2)]->setChecked(true);
    ui->ckbIncluirAcrescimos->setChecked(m_nota.IncluirAcrescimos());
    m_mostrando = false;
    // Called outright because setChecked on a button already checked emits nothing, and the tab
    // could then keep its earlier state.
    AtualizaAbaTransportadora();
    MostraItens();
    MostraParcelas();
    ui->btnConfirmar->setEnabled(m_nota.PodeConfirmar());
}

void TfrmExportaNFe::MostraItens() {
    const auto& linhas = m_nota.Linhas();
    ui->grdItens->setRowCount(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaNFe& l = linhas[i];
        const QString v[kColunasItens] = {QString::number(l.CodPed), l.CodProduto, l.DescProduto,
                                          FormataFloat(QStringLiteral("#0.###"), l.Qtd), Dinheiro(l.PreVenda), Dinheiro(l.Desconto),
                                          Dinheiro(l.TotalItem), QString::number(l.CodFiscal), Dinheiro(l.VlrIcms),
                                          Dinheiro(l.VlrSubTrib), l.Cst, l.Ncm};
        for (int c = 0; c < kColunasItens; ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            // Quantities and amounts go to the right. CFOP, CST and NCM are codes, and stay on the
            // left with the texts.
            if (c == 3 || c == 4 || c == 5 || c == 6 || c == 8 || c == 9) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->grdItens->setItem(i, c, it);
        }
    }
    ui->grdItens->resizeColumnsToContents();
}

void TfrmExportaNFe::MostraParcelas() {
    // Without the blocker each setItem would emit cellChanged, ParcelaEditada would queue another
    // redraw, and the two would call each other without end.
    const QSignalBlocker b(ui->grdParcelas);
    ui->grdParcelas->setRowCount(m_nota.Parcelas.size());
    for (int i = 0; i < m_nota.Parcelas.size(); ++i) {
        const TParcelaNFe& p = m_nota.Parcelas[i];
        auto fixo = [](const QString& t) {
            auto* it = new QTableWidgetItem(t);
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            return it;
        };
        ui->grdParcelas->setItem(i, 0, fixo(QString()));
        ui->grdParcelas->setItem(i, 1, fixo(QString::number(p.NParc)));
        // The same pattern ParcelaEditada reads, so a date left unchanged is accepted again.
        ui->grdParcelas->setItem(i, 2, new QTableWidgetItem(p.Vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        auto* v = new QTableWidgetItem(Dinheiro(p.Valor));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui->grdParcelas->setItem(i, 3, v);
    }
    SomaParcelas();
}

void TfrmExportaNFe::SomaParcelas() {
    ui->lblTotalNotaFin->setText(QStringLiteral("Total da nota: ") + Dinheiro(m_nota.TotalNota()));
    ui->lblTotalParcelas->setText(QStringLiteral("Total das parcelas: ") + Dinheiro(m_nota.TotalParcelas()));
    const QString dif = Dinheiro(m_nota.Diferenca());
    ui->lblDiferenca->setText(QStringLiteral("Diferença: ") + dif);
    // Shown for a surplus as well as for a shortfall, and hidden only when the instalments match
    // the invoice.
    ui->lblDiferenca->setVisible(m_nota.Diferenca() != 0);
}

// Takes an edited due date or value into m_nota, or warns and leaves the old one there. The redraw
// at the end is queued because MostraParcelas replaces the grid's items, among them the very one
// whose change is being reported.
void TfrmExportaNFe::ParcelaEditada(int linha, int coluna) {
    if (linha < 0 || linha >= m_nota.Parcelas.size()) return;
    QTableWidgetItem* it = ui->grdParcelas->item(linha, coluna);
    const QString t = it ? it->text().trimmed() : QString();
    TParcelaNFe& p = m_nota.Parcelas[linha];
    if (coluna == 2) {
        QString d = t;
        // Eight digits typed without separators are split as day, month and year: "05032024"
        // becomes "05/03/2024". Other texts go on as they are to be completed.
        if (d.size() == 8 && ValidaNumero(d)) d = d.left(2) + '/' + d.mid(2, 2) + '/' + d.mid(4);
        bool valida = false;
        const QString completa = CompletaDataTexto(d, QDate::currentDate(), valida);
        const QDate data = QDate::fromString(completa, QStringLiteral("dd/MM/yyyy"));
        // Both tests must pass: the completion has to succeed, and its text has to be a date that
        // exists in the calendar.
        if (!valida || !data.isValid()) MostraAviso(QStringLiteral("Data inválida!"));
        else p.Vencimento = data;
    } else if (coluna == 3) {
        double v = 0;
        // Zero is accepted, a negative value is not. What is kept is rounded to two places, as the
        // column shows it.
        if (!LeValorDigitado(t, v) || v < 0) MostraAviso(kMsgValorInvalido);
        else p.Valor = Arredonda(v, 2);
    }
    // The grid shows what the invoice holds, a refused text included.
    QMetaObject::invokeMethod(this, [this] { MostraParcelas(); }, Qt::QueuedConnection);
}

// The counterpart of MostraNota, to be run before m_nota recalculates, saves or confirms. Freight,
// discount and totals are not read because they come from the invoice, and the customer changes
// only through TrocaCliente.
void TfrmExportaNFe::LeCabecalho() {
    TCabecalhoNFe& c = m_nota.Cabecalho;
    c.Serie = ui->edtSerie->text().trimmed();
    c.SubSerie = ui->edtSubSerie->text().trimmed();
    c.OutrasDesp = ValorEdit(ui->edtDespAcess);
    c.DadosCorpoNF = ui->edtDadosCorpoNF->text();
    c.ObsFiscal = ui->memInfCompl->toPlainText();
    c.FretePorConta = ui->rbEmitente->isChecked()       ? kFreteEmitente
                      : ui->rbDestinatario->isChecked() ? kFreteDestinatario
                      : ui->rbTerceiros->isChecked()    ? kFreteTerceiros
                                                        : kSemFrete;
    // The first button is the fallback: with neither of the other two checked the value is 0.
    c.CampoImp = ui->rbRefInterna->isChecked() ? 1 : ui->rbNenhum->isChecked() ? 2 : 0;
    // An empty field means no carrier, which is kept apart from a carrier with code 0.
    c.CodTrans = m_transportadora->Vazio() ? std::nullopt : std::optional<int>(m_transportadora->Codigo().toInt());
    c.PlacaVeic = ui->edtPlaca->text().trimmed();
    c.UfVeic = ui->cbbUFVeic->currentText();
    // A blank field is stored as no value, while a typed 0 is stored as zero.
    auto opcional = [](QLineEdit* e) { return e->text().trimmed().isEmpty() ? std::nullopt : std::optional<double>(ValorEdit(e)); };
    c.QtdVol = opcional(ui->edtQtdVol);
    c.PesoBruto = opcional(ui->edtPesoBruto);
    c.PesoLiquido = opcional(ui->edtPesoLiquido);
    c.EspecieVol = ui->edtEspecieVol->text().trimmed();
    c.NumeroVol = ui->edtNumeroVol->text().trimmed();
    c.Marca = ui->edtMarca->text().trimmed();
}

// Runs after the series, the subseries or the extra expenses are left. It redraws only the total
// and the instalments, since the rest of the screen already holds what was typed.
void TfrmExportaNFe::edtTotalItensExit() {
    if (m_mostrando) return;
    LeCabecalho();
    m_nota.AtualizaTotal();
    DefineValorEdit(ui->edtTotalNota, m_nota.TotalNota());
    MostraParcelas();
}

void TfrmExportaNFe::AtualizaAbaTransportadora() {
    const int aba = ui->pgcNota->indexOf(ui->tabTransportadora);
    // Without freight the carrier tab is hidden, not removed, so its index and its typed values
    // remain.
    ui->pgcNota->setTabVisible(aba, !ui->rbSemFrete->isChecked());
}

bool TfrmExportaNFe::TrocaCliente(const QString& codigo) {
    // What was typed so far goes with the invoice worked out again for the new customer.
    LeCabecalho();
    // A refusal leaves the screen as it is and tells the code field, which uses this as its check,
    // that the customer was not accepted.
    if (!m_nota.TrocaCliente(codigo.toInt())) return false;
    MostraNota();
    return true;
}

bool TfrmExportaNFe::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && (o == ui->grdParcelas || o == ui->grdItens) &&
        (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        // Left ignored but not passed on: the grid cannot claim the Alt combination, and Qt looks
        // for a button's shortcut instead.
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl+Tab changes the tab from the grids too, which would take it for themselves.
        if ((o == ui->grdItens || o == ui->grdParcelas) && (k->modifiers() & Qt::ControlModifier) &&
            (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
            // Going back is done by adding n - 1, which avoids a negative remainder: with four
            // tabs, from 1 it gives (1 + 3) % 4 = 0, and from 0 it gives 3. Shift turns the key
            // into Backtab.
            const int n = ui->pgcNota->count(), passo = k->key() == Qt::Key_Tab ? 1 : n - 1;
            int i = ui->pgcNota->currentIndex();
            // Steps over a hidden carrier tab. The loop ends even if no other tab is visible,
            // since it comes round to the current one.
            do i = (i + passo) % n;
            while (!ui->pgcNota->isTabVisible(i));
            ui->pgcNota->setCurrentIndex(i);
            return true;
        }
        if (o == ui->grdParcelas) {
            // Tab in the value column is swallowed, so the cursor stays in that cell.
            if (k->key() == Qt::Key_Tab && ui->grdParcelas->currentColumn() == 3) return true;
            // Down stops at the last row. In an empty grid both sides are -1, so the key is
            // swallowed there too.
            if (k->key() == Qt::Key_Down && ui->grdParcelas->currentRow() == ui->grdParcelas->rowCount() - 1) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmExportaNFe::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}

void TfrmExportaNFe::btnPadraoClick() {
    // The defaults are saved from m_nota, so what is on the screen has to reach it first.
    LeCabecalho();
    try {
        m_nota.GravaPadrao();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmExportaNFe::btnConfirmarClick() {
    // The order matters: an open cell editor is settled first, then the two code fields, and only
    // then is the header read. Settling the customer may run TrocaCliente, which recalculates and
    // redraws the invoice, so a header read earlier could be out of date.
    if (!ConfirmaCampoEmEdicao()) return;
    if (!m_cliente->ConfirmaDigitado() || !m_transportadora->ConfirmaDigitado()) return;
    LeCabecalho();
    TPerguntasNFe perguntas;
    // Called back by m_nota when it needs the last invoice number. Giving up returns nullopt,
    // which differs from an accepted text, even an empty one.
    perguntas.UltimaNota = [this]() -> std::optional<QString> {
        QInputDialog d(this);
        d.setWindowTitle(QStringLiteral("Nota fiscal"));
        d.setLabelText(QStringLiteral("Informe nº última NF"));
        d.setTextValue(QStringLiteral("0"));
        // The dialog takes its layout's width: its text is made wide enough for the title.
        if (auto* texto = d.findChild<QLabel*>()) texto->setMinimumWidth(LarguraDoTitulo(&d) - 24);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.textValue();
    };
    const int n = m_nota.Confirma(perguntas);
    // Comes before the test of the number, so that after a refusal the dialog, which stays open,
    // shows what the invoice now holds.
    MostraNota();
    if (n <= 0) return;
    // Stored before accept(), because ExportaNFe asks for it as soon as exec() returns.
    m_numero = n;
    accept();
}
