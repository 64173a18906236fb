/*
 * Collects the cards that pay a receipt, one modal dialog per card, and shows later which cards
 * and entries belong together. PedeCartoesTerminal keeps the unpaid remainder in a local variable,
 * has each card checked against it by ValidaCartaoTerminal and subtracts the accepted value until
 * nothing is left, so the caller gets the full set of cards or none. A brand may be given by code
 * or by name, and both ways end in the same acceptance step. The detail window only reads: it
 * finds the range of entries covered by the cards of one entry, then fills two grids from that
 * range.
 */
#include "finance/cartoes/windows/RecebimentoCartao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "shell/windows/FormDinamico.h"

#include <QFrame>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace orv::cartoes {

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// A name look-up of the panel: the beginning of the name typed, Enter lists the matches.
TDBZLookUpEdit* Busca(QWidget* pai, const QString& nome, const QString& tabela, const QString& campoNome, const QString& campoCodigo,
                      const QString& codigo, const QString& titulo, const QStringList& titulos) {
    // The widget belongs to pai and goes with it. codigo is the object name of the code edit
    // beside it (edtCodCliCartao, mseCodBan), so renaming that edit means changing the name passed
    // here too.
    auto* l = new TDBZLookUpEdit(pai);
    l->setObjectName(nome);
    l->setTableName(tabela);
    l->setLookUpField(campoNome);
    l->setListFields({campoCodigo, campoNome});
    l->setReturnField(campoCodigo);
    l->setEditName(codigo);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // textEdited is emitted for typing, not for setText, so rewriting the text here does not call
    // this handler again. Text already in capitals is left alone because setText would move the
    // cursor to the end.
    QObject::connect(l, &QLineEdit::textEdited, l, [l](const QString& t) {
        if (t != t.toUpper()) l->setText(t.toUpper());
    });
    return l;
}


}  // namespace

std::optional<QVector<TCartaoTerminal>> PedeCartoesTerminal(QWidget* pai, double totalCartao, int codCli, const QString& nomeCli) {
    QVector<TCartaoTerminal> cartoes;
    double resto = Arredonda(totalCartao, 2);
    // The remainder is kept rounded to cents, so the smallest amount still due is 0.01; comparing
    // with 0.004 tells it from zero without needing an exact double. A value above the remainder
    // would end the loop as well, so an exact sum depends on the check made before a card is
    // accepted.
    while (resto > 0.004) {
        TfrmDinamico* d = CriaFormDinamico(QStringLiteral("Recebimento em cartão"), 250, 530, 2,
                                           {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, pai);
        // The dialog is deleted by hand after exec(); with delete-on-close set it would be
        // destroyed twice.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* pnl = new QFrame(d->pnlDinamico);
        pnl->setObjectName(QStringLiteral("pnlCartoes"));
        pnl->setGeometry(4, 4, 520, 168);
        const auto rotulo = [&](const QString& t, int x, int y) {
            auto* l = new QLabel(t, pnl);
            l->setGeometry(x, y, 110, 20);
        };
        const auto edit = [&](const QString& nome, int x, int y, int w) {
            auto* e = new QLineEdit(pnl);
            e->setObjectName(nome);
            e->setGeometry(x, y, w, 22);
            return e;
        };
        rotulo(QStringLiteral("Vlr venda"), 8, 10);
        QLineEdit* edtTotal = edit(QStringLiteral("edtTotal"), 110, 8, 90);
        // The full card amount stays on show in each round; what is still due goes into the
        // editable value further down.
        edtTotal->setText(Fmt(totalCartao));
        edtTotal->setEnabled(false);
        rotulo(QStringLiteral("Cliente"), 8, 38);
        QLineEdit* edtCodCli = edit(QStringLiteral("edtCodCliCartao"), 110, 36, 60);
        TDBZLookUpEdit* dbleCliente = Busca(pnl, QStringLiteral("dbleClienteCartao"), QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"),
                                            QStringLiteral("CODCLI"), QStringLiteral("edtCodCliCartao"), QStringLiteral("Clientes"),
                                            {QStringLiteral("Código"), QStringLiteral("Nome")});
        dbleCliente->setSortField(QStringLiteral("NOMECLI"));
        dbleCliente->setGeometry(174, 36, 330, 22);
        rotulo(QStringLiteral("Bandeira"), 8, 66);
        QLineEdit* mseCodBan = edit(QStringLiteral("mseCodBan"), 110, 64, 40);
        mseCodBan->setMaxLength(2);
        TDBZLookUpEdit* dbleDesBan = Busca(pnl, QStringLiteral("dbleDesBan"), QStringLiteral("BANDEIRAS"), QStringLiteral("DESBAN"),
                                           QStringLiteral("CODBAN"), QStringLiteral("mseCodBan"), QStringLiteral("Descrição da bandeira"),
                                           {QStringLiteral("Código"), QStringLiteral("Descrição")});
        dbleDesBan->setSortField(QStringLiteral("CODBAN"));
        dbleDesBan->setMessageNotFound(QStringLiteral("Bandeira inválida!"));
        dbleDesBan->setGeometry(154, 64, 250, 22);
        dbleDesBan->setToolTip(QStringLiteral("Descrição da bandeira (Enter procura pelo início do nome)"));
        // The terminal's brands are the active ones.
        dbleDesBan->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
            // Only the look-up query itself is changed. The new line ends with the bare field
            // DESBAN because the lines after it complete the comparison, so a further condition
            // must go before that field.
            if (metodo == QLatin1String("DoLookUp") && !linhas.isEmpty())
                linhas[0] = QStringLiteral("Select CODBAN, DESBAN from BANDEIRAS where Coalesce(INATIVO, 0) = 0 And DESBAN");
        };
        rotulo(QStringLiteral("Qtd. parcelas"), 8, 94);
        QLineEdit* edtParcelas = edit(QStringLiteral("edtParcelas"), 110, 92, 40);
        ConectaFiltroNumero(edtParcelas, QStringLiteral("#0."), true);
        rotulo(QStringLiteral("Vlr cartão"), 8, 122);
        QLineEdit* edtVlr = edit(QStringLiteral("edtVlrAReceber"), 110, 120, 90);
        ConectaFiltroNumero(edtVlr, QStringLiteral("#0.00"), true);
        edtVlr->setText(Fmt(resto));
        rotulo(QStringLiteral("Nº comprovante"), 216, 122);
        QLineEdit* edtComprov = edit(QStringLiteral("edtNumComprov"), 324, 120, 180);
        edtComprov->setMaxLength(30);
        QObject::connect(edtComprov, &QLineEdit::textEdited, edtComprov, [edtComprov](const QString& t) {
            if (t != t.toUpper()) edtComprov->setText(t.toUpper());
        });
        QObject::connect(edtVlr, &QLineEdit::editingFinished, edtVlr, [edtVlr] {
            if (!edtVlr->text().trimmed().isEmpty()) FormataValorEdit(edtVlr);
            NormalControle(edtVlr);
        });

        // Shows the name for a code and tells whether the client exists. An unknown code blanks
        // the name, and a blank name counts as no client when the dialog is confirmed.
        const auto mostraCliente = [=](int cod) {
            const QVariant n = ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {cod});
            dbleCliente->setText(n.isValid() ? n.toString().trimmed() : QString());
            return n.isValid();
        };
        if (codCli > 0) {
            edtCodCli->setText(QString::number(codCli));
            // When the receipt's client has no row in Clientes, the caller's name is shown
            // instead; without it the blank name would make the confirmation drop the code.
            if (!mostraCliente(codCli)) dbleCliente->setText(nomeCli);
        }
        // The brand accepted in this round. escolhe empties it before checking, so after a refusal
        // it is empty, and the list handler reads the outcome from that.
        std::optional<TBandeira> bandeira;
        // The one place where a brand is accepted: it must exist and have a cost unit. A refusal
        // clears code and name and returns the cursor to the code.
        const auto escolhe = [=, &bandeira](const std::optional<TBandeira>& b) {
            bandeira.reset();
            if (!b) {
                MostraAviso(QStringLiteral("Bandeira inválida!"));
                mseCodBan->clear();
                dbleDesBan->clear();
                mseCodBan->setFocus();
                return;
            }
            if (!b->CodUC) {
                MostraErro(QStringLiteral("Unidade de custo não definida para essa bandeira!"));
                mseCodBan->clear();
                dbleDesBan->clear();
                mseCodBan->setFocus();
                return;
            }
            bandeira = b;
            mseCodBan->setText(QString::number(b->CodBan));
            dbleDesBan->setText(b->DesBan);
            // A newly chosen brand starts again at one instalment, so a count typed for an earlier
            // brand cannot carry over. After 6 instalments with one brand, choosing another that
            // does not allow them shows 1 in a disabled field.
            edtParcelas->setText(QStringLiteral("1"));
            edtParcelas->setEnabled(b->PermiteParcelamento);
            if (b->PermiteParcelamento) {
                edtParcelas->setFocus();
                edtParcelas->selectAll();
            } else {
                edtComprov->setFocus();
            }
        };
        InterceptaTeclas(mseCodBan, [=](QKeyEvent* k) {
            if (!TeclaEnter(k)) return false;
            bool ok = false;
            const int cod = mseCodBan->text().trimmed().toInt(&ok);
            // Text that is not a number, an empty field included, fails the conversion and sends
            // the cursor to the search by name instead of giving a warning.
            if (ok) escolhe(LeBandeira(cod));
            else dbleDesBan->setFocus();
            return true;
        });
        // A brand chosen from the list goes through the same checks as one typed by its code; one
        // refused leaves both fields empty.
        dbleDesBan->OnSelect = [=, &bandeira](TDBZLookUpEdit*, const QString&, QString& nome, QString& codigo) {
            escolhe(LeBandeira(codigo.trimmed().toInt()));
            if (!bandeira) {
                nome.clear();
                codigo.clear();
            }
        };
        InterceptaTeclas(dbleDesBan, [=](QKeyEvent* k) {
            if (!TeclaEnter(k)) return false;
            // An empty name starts no look-up; false leaves Enter to its ordinary handling.
            if (dbleDesBan->text().trimmed().isEmpty()) return false;
            dbleDesBan->ExecuteLookUp();
            // The list gone, the dialog takes the keyboard back where the choice sent it.
            QWidget* foco = d->focusWidget() ? d->focusWidget() : dbleDesBan;
            d->activateWindow();
            foco->setFocus();
            return true;
        });
        dbleCliente->OnSelect = [=](TDBZLookUpEdit*, const QString&, QString&, QString&) { mseCodBan->setFocus(); };
        InterceptaTeclas(dbleCliente, [=](QKeyEvent* k) {
            if (!TeclaEnter(k)) return false;
            if (dbleCliente->text().trimmed().isEmpty()) return false;
            dbleCliente->ExecuteLookUp();
            // The list gone, the dialog takes the keyboard back where the choice sent it.
            QWidget* foco = d->focusWidget() ? d->focusWidget() : dbleCliente;
            d->activateWindow();
            foco->setFocus();
            return true;
        });
        InterceptaTeclas(edtCodCli, [=](QKeyEvent* k) {
            if (!TeclaEnter(k)) return false;
            bool ok = false;
            const int cod = edtCodCli->text().trimmed().toInt(&ok);
            // Only a code that finds a client moves on to the brand. Otherwise the cursor stays,
            // and a number that found nobody has already blanked the name.
            if (ok && mostraCliente(cod)) mseCodBan->setFocus();
            else MostraAviso(QStringLiteral("Cliente não encontrado!"));
            return true;
        });
        InterceptaTeclas(edtVlr, [=](QKeyEvent* k) {
            if (k->type() == QEvent::KeyPress) RealcaControle(edtVlr);
            return false;
        });

        // Filled only by a successful confirmation; declared inside the loop, so each round starts
        // from a default card.
        TCartaoTerminal cartao;
        // The dialog's OK runs the card's checks and closes only when they pass.
        QObject::disconnect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, &QDialog::accept);
        // cartao and bandeira are captured by reference, which holds because the dialog is deleted
        // before the round ends and both go out of scope. The widgets and resto are captured by
        // value.
        QObject::connect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, [=, &cartao, &bandeira] {
            if (!edtVlr->text().trimmed().isEmpty()) FormataValorEdit(edtVlr);
            TCartaoTerminal c;
            c.CodCli = edtCodCli->text().trimmed().toInt();
            // An accepted brand wins over the text in the field; the typed code counts only when
            // none was accepted, for example when it was typed and left without Enter.
            c.CodBan = bandeira ? bandeira->CodBan : mseCodBan->text().trimmed().toInt();
            c.Parcelas = edtParcelas->text().trimmed().toInt();
            TentaLerValor(edtVlr->text(), c.Valor);
            c.NumComprov = edtComprov->text().trimmed().toUpper();
            QLineEdit* campo = nullptr;
            // The code alone is not enough: with 15 typed but no name on show, the card goes to
            // the check with client 0.
            if (dbleCliente->text().trimmed().isEmpty()) c.CodCli = 0;
            const QString msg = ValidaCartaoTerminal(c, resto);
            // The field to correct is found from the first word of the message, so rewording a
            // message of ValidaCartaoTerminal also changes where the cursor lands. Anything
            // unrecognised goes to the amount; with an empty message campo is not used.
            if (msg.startsWith(QLatin1String("Cliente"))) campo = edtCodCli;
            else if (msg.startsWith(QLatin1String("Bandeira")) || msg.startsWith(QLatin1String("Unidade"))) campo = mseCodBan;
            else if (msg.startsWith(QLatin1String("Quantidade"))) campo = edtParcelas;
            else campo = edtVlr;
            if (!msg.isEmpty()) {
                MostraAviso(msg);
                // The instalment field is disabled for a brand without instalments and could not
                // take the focus.
                if (campo->isEnabled()) campo->setFocus();
                return;
            }
            cartao = c;
            d->accept();
        });
        d->setTabOrder(edtCodCli, dbleCliente);
        d->setTabOrder(dbleCliente, mseCodBan);
        d->setTabOrder(mseCodBan, dbleDesBan);
        d->setTabOrder(dbleDesBan, edtParcelas);
        d->setTabOrder(edtParcelas, edtVlr);
        d->setTabOrder(edtVlr, edtComprov);
        d->setTabOrder(edtComprov, d->btnDinamicoConfirmar);
        mseCodBan->setFocus();
        // The queued call runs once exec() is processing events, and so puts the cursor on the
        // brand again after any focus change made while the dialog was opening.
        QMetaObject::invokeMethod(mseCodBan, [mseCodBan] { mseCodBan->setFocus(); }, Qt::QueuedConnection);
        const bool ok = d->exec() == QDialog::Accepted;
        // Deleted on both outcomes; the accepted card was already copied out of the widgets into
        // cartao.
        delete d;
        if (!ok) return std::nullopt;
        cartoes << cartao;
        // Rounding after each subtraction stops binary residue from building up: 0.30 less 0.10
        // gives slightly under 0.20 as a double and is stored as 0.20.
        resto = Arredonda(resto - cartao.Valor, 2);
        if (resto > 0.004) MostraInformacao(QStringLiteral("Total em cartão ainda não foi informado! Informe cartão restante!"));
    }
    return cartoes;
}

void MostraDetalheCartao(QWidget* pai, int codTR, int codLanc) {
    // An aggregate query without grouping gives one row even when nothing matches, with NULLs in
    // it, so the null test is what detects an entry no card paid. Example: for entry 12, cards
    // covering 10 to 12 and 12 to 15 give the range 10 to 15.
    const QVariantList faixa = [&] {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select Min(CodLancTRIni), Max(CodLancTRFin) From LancamentosCartao "
                                                "Where IdCxa = ? And ? Between CodLancTRIni And CodLancTRFin"),
                                 {codTR, codLanc});
        return q.next() && !q.value(0).isNull() ? QVariantList{q.value(0), q.value(1)} : QVariantList{};
    }();
    // An entry without cards opens no window and gives no message.
    if (faixa.isEmpty()) return;
    TfrmDinamico* d = CriaFormDinamico(QStringLiteral("Lançamentos em cartão"), 370, 790, 1, {QStringLiteral("&OK")}, {true}, pai);
    // Fills one titled grid from a query the caller has already executed. Columns are read by
    // position, so the titles must match the Select list in number and order.
    const auto grade = [&](const QString& titulo, const QString& nome, int topo, const QStringList& colunas, QSqlQuery q) {
        auto* r = new QLabel(titulo, d->pnlDinamico);
        r->setGeometry(6, topo, 600, 16);
        auto* g = new QTableWidget(d->pnlDinamico);
        g->setObjectName(nome);
        g->setGeometry(6, topo + 18, 776, 122);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setColumnCount(int(colunas.size()));
        g->setHorizontalHeaderLabels(colunas);
        g->verticalHeader()->hide();
        while (q.next()) {
            const int l = g->rowCount();
            g->insertRow(l);
            for (int c = 0; c < colunas.size(); ++c) {
                const QVariant v = q.value(c);
                // The format follows the type the query reports: doubles get two decimals, dates
                // lose their time, and the rest is shown as trimmed text.
                const QString t = v.typeId() == QMetaType::Double ? Fmt(v.toDouble())
                                  : (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                                      ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                      : v.toString().trimmed();
                g->setItem(l, c, new QTableWidgetItem(t));
            }
        }
    };
    // Takes the cards whose whole span lies inside the range. The left joins keep a card on the
    // list even when its client or brand has no matching record.
    grade(QStringLiteral("Lançamentos de cartão"), QStringLiteral("dbgCartoesDetalhe"), 4,
          {QStringLiteral("Cliente"), QStringLiteral("Bandeira"), QStringLiteral("Parcela"), QStringLiteral("Qtd.parc."),
           QStringLiteral("Vlr.original"), QStringLiteral("Vlr.parcela"), QStringLiteral("Vencimento")},
          ExecutaSQL(QStringLiteral("Select c.NomeCli, b.DesBan, l.NumParcela, l.Parcelas, l.ValorOriginal, l.ValorParc, l.Vencimento "
                                    "From LancamentosCartao l Left Join Clientes c On c.CodCli = l.CodCli "
                                    "Left Join Bandeiras b On b.CodBan = l.CodBan Where l.IdCxa = ? And l.CodLancTRIni >= ? "
                                    "And l.CodLancTRFin <= ? Order by l.IdLan"),
                     {codTR, faixa[0], faixa[1]}));
    // Uses the same range as the grid above, so the entry asked for appears together with its
    // neighbours in that range.
    grade(QStringLiteral("Documentos recebidos com os lançamentos de cartão"), QStringLiteral("dbgDocumentosDetalhe"), 148,
          {QStringLiteral("Lanc."), QStringLiteral("Hora"), QStringLiteral("Cliente"), QStringLiteral("Documento"), QStringLiteral("Prest.")},
          ExecutaSQL(QStringLiteral("Select i.CodLanc, i.HoraLanc, c.NomeCli, i.Documento, i.NPrest From TerRecItens i "
                                    "Left Join Clientes c On c.CodCli = i.CodCli Where i.CodTR = ? And i.CodLanc Between ? And ? "
                                    "Order by i.CodLanc"),
                     {codTR, faixa[0], faixa[1]}));
    d->exec();
    delete d;
}

}  // namespace orv::cartoes
