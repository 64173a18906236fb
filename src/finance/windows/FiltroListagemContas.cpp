/*
 * Runs the filter dialog that leads to a receivables or payables listing. Prepara binds the form's
 * widgets by object name and sets up the result list; it must run before the dialog is shown or
 * used, because the other methods use those pointers unchecked. On confirm, LeFiltro turns the
 * fields into a TFiltroListagem, MontaListagem turns that into SQL with parameters, and the list
 * executes it. An invalid date or amount keeps the dialog open with the focus on the offending
 * field. One event filter handles the keyboard for the child widgets.
 */
#include "finance/windows/FiltroListagemContas.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace orv;
using namespace orv::financeiro;

namespace {

// An unfilled masked date still returns its separators, "//", so they are removed before the test
// for blank.
bool DataVazia(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('/'));
    return s.trimmed().isEmpty();
}

}  // namespace

// Creates only the result list. The form's own widgets are looked up later, in Prepara.
TFiltroListagemContas::TFiltroListagemContas(TLado lado, QWidget* parent) : QDialog(parent), m_lado(lado) {
    dblLista = new TDBZList(this);
}

// Call it once the form's widgets exist, since findChild finds nothing before that. `codigo` and
// `nome` are the object names of the partner's code and name fields, which differ from form to
// form; the remaining names are fixed.
void TFiltroListagemContas::Prepara(const char* codigo, const char* nome) {
    const bool receber = m_lado == TLado::Receber;
    m_codigo = findChild<QLineEdit*>(QLatin1String(codigo));
    m_nome = findChild<TDBZLookUpEdit*>(QLatin1String(nome));
    m_dataIni = findChild<QLineEdit*>(QStringLiteral("mseDataIni"));
    m_dataFin = findChild<QLineEdit*>(QStringLiteral("mseDataFin"));
    m_valorIni = findChild<QLineEdit*>(QStringLiteral("edtValorIni"));
    m_valorFin = findChild<QLineEdit*>(QStringLiteral("edtValorFin"));
    m_status = findChild<QComboBox*>(QStringLiteral("cbbStatus"));
    m_agrupamento = findChild<QComboBox*>(QStringLiteral("cbbImprimePV"));
    // LeFiltro casts the combo index straight to TStatusListagem, so the items must stay in the
    // order of the enum. The same holds for the grouping combo and TAgrupamentoListagem.
    m_status->addItems({QStringLiteral("TODOS"), QStringLiteral("PAGOS"), QStringLiteral("NÃO PAGOS")});
    m_status->setCurrentIndex(int(TStatusListagem::NaoPagos));
    m_agrupamento->addItems({QStringLiteral("Ambos"), QStringLiteral("Agrupados"), QStringLiteral("Não Agrupados"),
                             QStringLiteral("Agrupamentos")});
    for (QLineEdit* d : {m_dataIni, m_dataFin}) {
        d->setInputMask(QStringLiteral("99/99/9999"));
        CompletaDataAoSair(d);
    }
    // The lambda copies the pointer, because the loop variable is gone by the time the field is
    // left.
    for (QLineEdit* v : {m_valorIni, m_valorFin}) {
        ConectaFiltroNumero(v, QStringLiteral("#0.00"), true);
        connect(v, &QLineEdit::editingFinished, this, [v] { FormataValorEdit(v); });
    }
    ConectaFiltroNumero(m_codigo, QStringLiteral("#0."), true);
    m_nome->setTableName(receber ? QStringLiteral("CLIENTES") : QStringLiteral("FORNECEDORES"));
    m_nome->setLookUpField(receber ? QStringLiteral("NOMECLI") : QStringLiteral("NOMEFOR"));
    m_nome->setListFields(receber ? QStringList{QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")}
                                  : QStringList{QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR")});
    m_nome->setReturnField(receber ? QStringLiteral("CODCLI") : QStringLiteral("CODFOR"));
    m_nome->setEditName(m_codigo->objectName());
    m_nome->setLookUpWindowCaption(receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedores"));
    m_nome->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de Fantasia")});
    // Choosing a name writes the partner's code into the code field, the one LeFiltro reads; the
    // name itself never reaches the query.
    m_nome->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { m_codigo->setText(cod); };
    connect(findChild<QPushButton*>(QStringLiteral("bitConfirmar")), &QPushButton::clicked, this, [this] { bitConfirmarClick(); });
    connect(findChild<QPushButton*>(QStringLiteral("bitCancela")), &QPushButton::clicked, this, &QDialog::reject);
    // Covers the widgets that exist at this moment. One created later would miss the Escape and
    // Enter handling in eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    dblLista->WindowMaximized = true;
    dblLista->ShowToolBar = true;
    if (receber) {
        dblLista->setCaption(QStringLiteral("Listagem de contas a receber"));
        // Labels and formats go by position and follow the select list of MontaListagem; a column
        // added there needs an entry in both lists here.
        dblLista->DisplayLabels = {QStringLiteral("Código"),      QStringLiteral("Nome cliente"), QStringLiteral("Documento"),
                                   QStringLiteral("Duplicata"),   QStringLiteral("Valor"),        QStringLiteral("Desconto"),
                                   QStringLiteral("Acréscimo"),   QStringLiteral("Data venc."),   QStringLiteral("Valor pagto"),
                                   QStringLiteral("Espécie"),     QStringLiteral("Observação")};
        dblLista->DisplayFormats = {QString(), QString(), QString(), QString(), QStringLiteral("#0.00"), QStringLiteral("#0.00"),
                                    QStringLiteral("#0.00"), QString(), QStringLiteral("#0.00"), QString(), QString()};
        dblLista->PrintHeader = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"),
                                 QStringLiteral("LISTAGEM DE CONTAS A RECEBER")};
    } else {
        dblLista->setCaption(QStringLiteral("Contas a Pagar"));
        dblLista->DisplayLabels = {QStringLiteral("Cod.Forn."), QStringLiteral("Nome Fornecedor"), QStringLiteral("Documento"),
                                   QStringLiteral("Duplicata"), QStringLiteral("Valor"),           QStringLiteral("Vencimento"),
                                   QStringLiteral("Vlr.Pagto"), QStringLiteral("Observação")};
        dblLista->DisplayFormats = {QString(), QString(), QString(), QString(), QStringLiteral("#0.00"), QString(),
                                    QStringLiteral("#0.00"), QString()};
        dblLista->PrintHeader = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"),
                                 QStringLiteral("LISTAGEM DE CONTAS A PAGAR")};
    }
}

// A spontaneous event comes from the window system, such as restoring a minimised window, and must
// not wipe what was typed. On a show made by the program, the text fields are cleared and the
// grouping returns to Ambos, while the status keeps its last choice.
void TFiltroListagemContas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    for (QLineEdit* l : findChildren<QLineEdit*>()) l->clear();
    m_agrupamento->setCurrentIndex(int(TAgrupamentoListagem::Ambos));
    m_codigo->setFocus();
}

// Shows the name for the typed code and tells whether it was found. An unknown or non-numeric code
// empties the name field, so an earlier partner's name does not stay beside it.
bool TFiltroListagemContas::BuscaParceiro() {
    bool ok = false;
    const int cod = m_codigo->text().trimmed().toInt(&ok);
    const QVariant nome = ok ? ValorSQL(m_lado == TLado::Receber ? QStringLiteral("Select NomeCli From Clientes Where CodCli = :pCod")
                                                                 : QStringLiteral("Select NomeFor From Fornecedores Where CodFor = :pCod"),
                                        {cod})
                             : QVariant();
    m_nome->setText(nome.toString());
    return nome.isValid();
}

// Starts from a fresh filter, so nothing from an earlier reading remains. It stops at the first
// invalid date or amount; `f` may then be half filled and must not be used.
bool TFiltroListagemContas::LeFiltro(TFiltroListagem& f) {
    f = TFiltroListagem{};
    const QString cod = m_codigo->text().trimmed();
    if (!cod.isEmpty()) {
        bool ok = false;
        const int c = cod.toInt(&ok);
        // Text that does not fit an int leaves CodParc unset, and the listing is then not limited
        // to one partner.
        if (ok) f.CodParc = c;
    }
    const struct {
        QLineEdit* edit;
        QDate* data;
        const char* msg;
    } datas[] = {{m_dataIni, &f.VencIni, "Data inicial inválida!"}, {m_dataFin, &f.VencFin, "Data final inválida!"}};
    for (const auto& d : datas) {
        // A blank date leaves the QDate invalid, which MontaListagem reads as no bound.
        if (DataVazia(d.edit->text())) continue;
        // The conversion also rejects dates that fit the mask but not the calendar, such as
        // 31/02/2024.
        const QDate lida = QDate::fromString(d.edit->text(), QStringLiteral("dd/MM/yyyy"));
        if (!ValidaData(d.edit->text()) || !lida.isValid()) {
            MostraAviso(QString::fromUtf8(d.msg));
            d.edit->setFocus();
            return false;
        }
        *d.data = lida;
    }
    // LimiteValorListagem reports bad text by throwing; catching it inside the loop tells which
    // field to focus.
    for (QLineEdit* v : {m_valorIni, m_valorFin}) {
        try {
            (v == m_valorIni ? f.ValorIni : f.ValorFin) = LimiteValorListagem(v->text());
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            v->setFocus();
            return false;
        }
    }
    f.Status = TStatusListagem(qMax(0, m_status->currentIndex()));
    f.Agrupamento = TAgrupamentoListagem(qMax(0, m_agrupamento->currentIndex()));
    return true;
}

// SQL and Params must both be set before ExecutaLista. The dialog is accepted only after that call
// returns.
void TFiltroListagemContas::bitConfirmarClick() {
    TFiltroListagem f;
    if (!LeFiltro(f)) return;
    const TConsultaListagem c = MontaListagem(m_lado, f);
    dblLista->SQL = c.SQL;
    dblLista->Params = c.Parametros;
    dblLista->ExecutaLista();
    accept();
}

// The order of the tests matters: specific widgets are let through before NavegaTeclas gets the
// key. Returning true consumes it, so the widget never sees it.
bool TFiltroListagemContas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == m_codigo) {
            // Focus moves on only when the code was found. The key is consumed in both cases, so
            // Enter on an unknown code stays in the field and cannot trigger a default button.
            if (BuscaParceiro()) m_dataIni->setFocus();
            return true;
        }
        // Enter in the name field is left to the look-up control itself.
        if (enter && o == m_nome) return QDialog::eventFilter(o, e);
        if (qobject_cast<QPushButton*>(o)) return QDialog::eventFilter(o, e);
        // Combos keep their other keys, such as the arrows that change the selection; only Enter
        // goes on to the navigation.
        if (qobject_cast<QComboBox*>(o) && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return QDialog::eventFilter(o, e);
        if (qobject_cast<QWidget*>(o) && NavegaTeclas(this, k)) return true;
    }
    return QDialog::eventFilter(o, e);
}
