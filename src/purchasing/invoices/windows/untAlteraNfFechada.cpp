/*
 * Edits the header of a closed invoice and hands old and new values together to
 * AlteraNotaFechadaCompleta. Prepara must run before the dialog is shown: it fills the edits and
 * keeps a snapshot in m_antigo, against which later checks tell what changed. Enter on a code or
 * on the number goes through eventFilter, which checks the value before moving the focus. A
 * registered payment condition and a custom schedule in m_parcelas replace each other. Confirming
 * validates, asks its questions, writes, and only then sets Alterada and closes.
 */
#include "purchasing/invoices/windows/untAlteraNfFechada.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/windows/untPersonalizaCondPag.h"
#include "ui_untAlteraNfFechada.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;

namespace {

// Enter on a code: its name from the registry, or empty when not found.
struct TBuscaCodigo {
    const char* sql;
    // Shown when the query finds no row; read back as UTF-8 because of its accents.
    const char* mensagem;
};
const TBuscaCodigo kFornecedor{"Select NomeFor from Fornecedores Where CodFor = ?", "Fornecedor inválido!"};
// The same Aplicacao filter is added to the description look-up, so a typed code and a picked one
// obey one rule.
const TBuscaCodigo kCondicao{"Select DesCondPag from CondPag Where CodCondPag = ? and Aplicacao in ('E', 'A')",
                             "Condição de pagamento inválida!"};
const TBuscaCodigo kTransportadora{"Select NomeTrans from Transportadoras Where CodTrans = ?", "Transportadora inválida!"};

// Turns typed text to upper case as it is entered. Setting the text from code does not emit
// textEdited, so the handler does not run again; the cursor is put back because setText sends it
// to the end.
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// A registry opened from this modal window comes up modal over it, so that it can be used.
void AbreRegistro(const char* entrada) {
    // AbreJanelaRegistrada is only asked whether it succeeded, so the new window is found by
    // comparing the top-level widgets before and after the call. Windows that were already there
    // are left alone, and so are dialogs.
    const QWidgetList antes = QApplication::topLevelWidgets();
    if (!AbreJanelaRegistrada(QString::fromLatin1(entrada))) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!antes.contains(w) && w->isVisible() && !qobject_cast<QDialog*>(w)) {
            // Qt applies a change of modality only when the window is shown again, hence the hide
            // and show around it.
            w->hide();
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
        }
}

}  // namespace

TfrmAlteraNfFechada::TfrmAlteraNfFechada(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmAlteraNfFechada) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAlteraNfFechada"));
    // The hidden edit carries the key of the fiscal operation, CodNat, beside the visible CFOP.
    // Whatever fills the CFOP has to fill this too, because Campos() reads the key from here.
    ui->edtCodNat->hide();
    ui->lblPersonalizado->hide();
    ConfiguraEditData(ui->mseDtEmissao);
    ConfiguraEditData(ui->mseDtEntrada);
    // Digits only, because these texts are converted with toInt for the queries. An empty text
    // still passes the validator and is dealt with where each code is checked.
    for (QLineEdit* e : {ui->mseCodFor, ui->mseCodCondPag, ui->mseCodTrans, ui->mseCodFiscal})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->mseNumNF, ui->mseSerie}) Maiusculas(e);
    // eventFilter casts the watched object to QLineEdit and treats whatever is not the number as a
    // code, so another edit added here needs its own case there.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->mseCodFor, ui->mseNumNF, ui->mseCodCondPag, ui->mseCodTrans, ui->mseCodFiscal})
        e->installEventFilter(this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press one
    // instead of moving through the edits.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmAlteraNfFechada::btnConfirmarClick);
    connect(ui->btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnPersonaliza, &QPushButton::clicked, this, &TfrmAlteraNfFechada::btnPersonalizaClick);
    connect(ui->btnCondPag, &QPushButton::clicked, this, [] { AbreRegistro("mamCondPag"); });
    connect(ui->btnTransportadora, &QPushButton::clicked, this, [] { AbreRegistro("mamTransportadoras"); });
    ConfiguraLookups();
}

// Sets up the four name look-ups, each beside its code edit, and then the invoice number, which is
// a look-up with its own query. The hooks set here keep the hidden operation key and the custom
// schedule in step with what is picked.
void TfrmAlteraNfFechada::ConfiguraLookups() {
    ConfiguraBuscaFornecedor(ui->dbleNomeFor, ui->mseCodFor, QStringLiteral("Fornecedores"),
                             QStringLiteral("f.CodFor, f.NomeFor, f.NomeFantFor, f.EndFor, f.NumEndFor, f.ComplEndFor, f.BairroFor,"
                                            " c.DescCidade, f.CodUF"),
                             QStringLiteral("Fornecedores f left join Cidades c on c.CodCidade = f.CodCidade"));
    ui->dbleNomeFor->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia"),
                                   QStringLiteral("Endereço"), QStringLiteral("Número"), QStringLiteral("Complemento"),
                                   QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF")});
    ui->dbleNomeFor->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
    ConfiguraBuscaCodigo(ui->dbleDesCondPag, ui->mseCodCondPag, QStringLiteral("CondPag"), QStringLiteral("DesCondPag"),
                         QStringLiteral("CodCondPag"), QStringLiteral("Condições de pagamento"));
    ui->dbleDesCondPag->setColTitles({QStringLiteral("Descrição"), QStringLiteral("Código")});
    // Only the conditions for entries, by description or by code.
    ui->dbleDesCondPag->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        // The text begins with "and", so it must come after the where clause. With three lines it
        // becomes the third and the old third moves down; with fewer than two it goes at the end.
        const QString so = QStringLiteral(" and Aplicacao in ('E', 'A') ");
        if (linhas.size() >= 2) linhas.insert(2, so);
        else linhas << so;
    };
    ui->dbleDesCondPag->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        // Picking a registered condition discards the custom schedule. CodigoDigitado does the
        // same for a typed code, and btnPersonalizaClick clears the condition in the opposite
        // case.
        m_parcelas.clear();
        ui->lblPersonalizado->hide();
    };
    ConfiguraBuscaCodigo(ui->dbleNomeTrans, ui->mseCodTrans, QStringLiteral("Transportadoras"), QStringLiteral("NomeTrans"),
                         QStringLiteral("CodTrans"), QStringLiteral("Transportadoras"));
    ui->dbleNomeTrans->setColTitles({QStringLiteral("Nome"), QStringLiteral("Código")});
    // Every operation is offered here, whatever its purchase flag; the chosen one's key goes hidden.
    ConfiguraBuscaCodigo(ui->dbleDesNat, ui->mseCodFiscal, QStringLiteral("NatOper"), QStringLiteral("DesNat"),
                         QStringLiteral("CodFiscal"), QStringLiteral("Natureza da operação"));
    ui->dbleDesNat->setListFields({QStringLiteral("DesNat"), QStringLiteral("CodFiscal"), QStringLiteral("CodNat")});
    ui->dbleDesNat->setColTitles({QStringLiteral("Descrição"), QStringLiteral("CFOP"), QStringLiteral("Código")});
    ui->dbleDesNat->OnSelect = [this](TDBZLookUpEdit* l, const QString&, QString&, QString&) {
        // Taken from the chosen record rather than searched by CFOP, so the key is that of the
        // very row picked.
        ui->edtCodNat->setText(l->RegistroEscolhido().value(QStringLiteral("CODNAT")).toString());
    };
    for (TDBZLookUpEdit* l : {ui->dbleNomeFor, ui->dbleDesCondPag, ui->dbleNomeTrans, ui->dbleDesNat})
        connect(l, &QLineEdit::textEdited, l, [l](const QString& t) {
            const int pos = l->cursorPosition();
            l->setText(t.toUpper());
            l->setCursorPosition(pos);
        });
    // The typed supplier's invoices, narrowed to the number typed: a double click lists them.
    TDBZLookUpEdit* n = ui->mseNumNF;
    n->setTableName(QStringLiteral("NF"));
    n->setLookUpField(QStringLiteral("NumNF"));
    n->setListFields({QStringLiteral("NumNF"), QStringLiteral("DtEmissao"), QStringLiteral("DtEntrada")});
    n->setReturnField(QStringLiteral("NumNF"));
    n->setSortField(QStringLiteral("NumNF"));
    n->setLookUpWindowCaption(QStringLiteral("Notas fiscais do fornecedor"));
    n->setColTitles({QStringLiteral("Nota"), QStringLiteral("Emissão"), QStringLiteral("Entrada")});
    n->setMessageNotFound(QStringLiteral("Nenhuma nota fiscal do fornecedor com esse número!"));
    n->setAlwaysShowWindow(true);
    if (zcnOrvalis().isOpen()) n->setZConection(zcnOrvalis());
    n->OnStart = [this](TDBZLookUpEdit* l, const QString&, bool& executa) {
        // Without a registered supplier the search is called off, and FornecedorDoNumero has
        // already shown the reason and moved the focus. Otherwise the code goes in as pCodFor,
        // which the query set in OnSendQuery expects.
        executa = FornecedorDoNumero();
        if (executa) l->Params[QStringLiteral("pCodFor")] = ui->mseCodFor->text().trimmed().toInt();
    };
    n->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& valor) {
        // "Starting with" compares a plain prefix, so the wildcard at the end must go: "123%"
        // becomes "123", which finds 123 and 1234.
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        // The list is replaced whole, not added to, so the search is confined to one supplier's
        // invoices.
        linhas = {QStringLiteral("Select NumNF, DtEmissao, DtEntrada from NF where CodFor = :pCodFor"),
                  QStringLiteral(" and NumNF starting with :StrParam"), QStringLiteral(" order by NumNF")};
    };
}

// The number's look-up and its checks need a registered supplier first.
bool TfrmAlteraNfFechada::FornecedorDoNumero() {
    const QString cod = ui->mseCodFor->text().trimmed();
    if (cod.isEmpty()) {
        MostraAviso(QStringLiteral("Fornecedor deve ser informado!"));
        ui->mseCodFor->setFocus();
        return false;
    }
    // An invalid QVariant stands for no row found. The blank code was refused above, as toInt
    // would have turned it into 0.
    if (!ValorSQL(QString::fromLatin1(kFornecedor.sql), {cod.toInt()}).isValid()) {
        MostraAviso(QStringLiteral("Fornecedor inválido!"));
        ui->mseCodFor->setFocus();
        ui->mseCodFor->selectAll();
        return false;
    }
    return true;
}

TfrmAlteraNfFechada::~TfrmAlteraNfFechada() { delete ui; }

// Loads the invoice and resets the basis for comparison. With `pago` set, the focus starts on the
// fiscal operation, since the supplier edit is disabled.
void TfrmAlteraNfFechada::Prepara(const TCamposNfFechada& c, double totalNota, bool pago) {
    m_totalNota = totalNota;
    ui->mseCodFor->setText(c.CodFor);
    ui->dbleNomeFor->setText(c.NomeFor);
    ui->mseNumNF->setText(c.NumNF);
    ui->mseSerie->setText(c.Serie);
    ui->mseDtEmissao->setText(c.DtEmissao);
    ui->mseDtEntrada->setText(c.DtEntrada);
    ui->mseCodCondPag->setText(c.CodCondPag);
    ui->dbleDesCondPag->setText(c.DesCondPag);
    ui->mseCodTrans->setText(c.CodTrans);
    ui->dbleNomeTrans->setText(c.NomeTrans);
    ui->mseCodFiscal->setText(c.CodFiscal);
    ui->dbleDesNat->setText(c.DesNat);
    ui->edtCodNat->setText(c.CodNat);
    // Read back from the edits and not copied from c, so that old and new values have passed
    // through the same edits and an untouched one compares equal. It must come after the last
    // setText above.
    m_antigo = Campos();
    // A paid instalment leaves only the fiscal operation to change.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodFor, ui->dbleNomeFor, ui->mseNumNF, ui->mseSerie, ui->mseDtEmissao,
                                                      ui->mseDtEntrada, ui->mseCodCondPag, ui->dbleDesCondPag, ui->mseCodTrans,
                                                      ui->dbleNomeTrans, ui->btnPersonaliza, ui->lblCodFor, ui->lblNumNF,
                                                      ui->lblSerie, ui->lblDtEmissao, ui->lblDtEntrada, ui->lblCodCondPag,
                                                      ui->lblCodTrans, ui->btnCondPag, ui->btnTransportadora})
        w->setEnabled(!pago);
    (pago ? ui->mseCodFiscal : ui->mseCodFor)->setFocus();
}

// Texts are returned as they stand in the edits, untrimmed; callers trim the supplier and the
// number before comparing or converting them.
TCamposNfFechada TfrmAlteraNfFechada::Campos() const {
    TCamposNfFechada c;
    c.CodFor = ui->mseCodFor->text(), c.NomeFor = ui->dbleNomeFor->text(), c.NumNF = ui->mseNumNF->text();
    c.Serie = ui->mseSerie->text(), c.DtEmissao = ui->mseDtEmissao->text(), c.DtEntrada = ui->mseDtEntrada->text();
    c.CodCondPag = ui->mseCodCondPag->text(), c.DesCondPag = ui->dbleDesCondPag->text();
    c.CodTrans = ui->mseCodTrans->text(), c.NomeTrans = ui->dbleNomeTrans->text();
    c.CodFiscal = ui->mseCodFiscal->text(), c.DesNat = ui->dbleDesNat->text(), c.CodNat = ui->edtCodNat->text();
    return c;
}

// Checks the code in `o` and fills in its name. True means the focus may move on; false keeps it
// there. Database errors are shown here and count as a refusal, so they do not escape into the
// event filter.
bool TfrmAlteraNfFechada::CodigoDigitado(QObject* o) {
    auto* e = static_cast<QLineEdit*>(o);
    const QString t = e->text().trimmed();
    try {
        if (o == ui->mseCodFiscal) {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select DesNat, CodNat from NatOper Where CodFiscal = ?"), {t.toInt()});
            // An empty CFOP is refused whatever the query found. When several operations share the
            // CFOP, the first row returned is taken; the description look-up, where the focus goes
            // next, can pick another.
            if (t.isEmpty() || !q.next()) {
                MostraAviso(QStringLiteral("Natureza da operação inválida!"));
                e->selectAll();
                return false;
            }
            ui->dbleDesNat->setText(q.value(0).toString());
            ui->edtCodNat->setText(q.value(1).toString());
            return true;
        }
        const TBuscaCodigo& b = o == ui->mseCodFor ? kFornecedor : o == ui->mseCodCondPag ? kCondicao : kTransportadora;
        QLineEdit* nome = o == ui->mseCodFor ? ui->dbleNomeFor : o == ui->mseCodCondPag ? ui->dbleDesCondPag : ui->dbleNomeTrans;
        if (t.isEmpty()) {
            nome->clear();
            // The carrier is optional, so an empty code is accepted and its name cleared. An empty
            // supplier or condition holds the focus without a message.
            return o == ui->mseCodTrans;
        }
        const QVariant v = ValorSQL(QString::fromLatin1(b.sql), {t.toInt()});
        if (!v.isValid()) {
            nome->clear();
            MostraAviso(QString::fromUtf8(b.mensagem));
            e->selectAll();
            return false;
        }
        nome->setText(v.toString());
        // A registered condition typed here takes the place of the custom schedule.
        if (o == ui->mseCodCondPag) {
            m_parcelas.clear();
            ui->lblPersonalizado->hide();
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    return true;
}

// Enter on the invoice number: true when the supplier exists, a number is given and the pair does
// not belong to another invoice.
bool TfrmAlteraNfFechada::NumeroSaiu() {
    const QString cod = ui->mseCodFor->text().trimmed(), num = ui->mseNumNF->text().trimmed();
    try {
        if (!FornecedorDoNumero()) {
            // A number means nothing without its supplier, so it is cleared while
            // FornecedorDoNumero sends the focus back to the supplier.
            ui->mseNumNF->clear();
            return false;
        }
        if (num.isEmpty()) {
            MostraAviso(QStringLiteral("Número da nota deve ser informado!"));
            return false;
        }
        // The invoice being changed is itself registered, so its own key must not count as a
        // duplicate. With supplier 12 and number 345 unchanged, NotaExiste is not asked; changing
        // the number to 346 makes it run.
        const bool mesma = cod == m_antigo.CodFor.trimmed() && num == m_antigo.NumNF.trimmed();
        if (!mesma && NotaExiste(cod.toInt(), num)) {
            MostraAviso(QStringLiteral("Nota fiscal já cadastrada!"));
            ui->mseNumNF->selectAll();
            return false;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    return true;
}

void TfrmAlteraNfFechada::btnPersonalizaClick() {
    // The issue date goes to the schedule window, so it must be present and a real date first; a
    // day its month does not have fails the check below.
    const QString emissao = TextoDataEdit(ui->mseDtEmissao);
    if (emissao.isEmpty()) {
        MostraAviso(QStringLiteral("Data da emissão deve ser informada!"));
        ui->mseDtEmissao->setFocus();
        return;
    }
    if (!QDate::fromString(emissao, QStringLiteral("dd/MM/yyyy")).isValid()) {
        MostraAviso(QStringLiteral("Data da emissão inválida!"));
        ui->mseDtEmissao->setFocus();
        ui->mseDtEmissao->selectAll();
        return;
    }
    TfrmPersonalizaCondPag d(this);
    // The window works on a copy. If the list comes back empty, the earlier schedule and the
    // condition stay as they were.
    QList<TParcelaPersonalizada> p = m_parcelas;
    d.Personaliza(p, emissao, m_totalNota);
    if (p.isEmpty()) return;
    m_parcelas = p;
    ui->lblPersonalizado->show();
    // The custom schedule now rules, so the registered condition is emptied, both code and
    // description.
    ui->mseCodCondPag->clear();
    ui->dbleDesCondPag->clear();
}

void TfrmAlteraNfFechada::btnConfirmarClick() {
    // Must come before Campos(), so that an edit still being typed is settled, or the confirmation
    // stopped, before its text is read.
    if (!ConfirmaCampoEmEdicao()) return;
    const TCamposNfFechada novo = Campos();
    TAlteracaoNfFechada a;
    a.Antigo = m_antigo;
    a.Novo = novo;
    a.Personalizado = QVector<TParcelaPersonalizada>(m_parcelas.begin(), m_parcelas.end());
    a.TotalNota = m_totalNota;
    a.Usuario = UsuarioAtual;
    try {
        // A result here is a refusal: it carries the message and the object name of the edit at
        // fault, which findChild turns into the widget to focus. Renaming an edit in the form
        // breaks that link, and only the message is left.
        if (const auto r = ValidaCamposNfFechada(novo, m_antigo, !m_parcelas.isEmpty())) {
            MostraAviso(r->Mensagem);
            if (auto* w = findChild<QWidget*>(r->Campo)) w->setFocus();
            return;
        }
        if (!Confirma(QStringLiteral("Deseja realmente alterar a Nota Fiscal?"))) return;
        // The only other question is asked here, before anything is written.
        const bool mudaPagar = novo.CodFor.trimmed() != m_antigo.CodFor.trimmed() ||
                               novo.NumNF.trimmed() != m_antigo.NumNF.trimmed() ||
                               novo.DtEmissao != m_antigo.DtEmissao || novo.CodCondPag != m_antigo.CodCondPag || !m_parcelas.isEmpty();
        if (mudaPagar && !ExisteContaPagarNota(m_antigo.CodFor.trimmed().toInt(), m_antigo.NumNF.trimmed()))
            a.CriaContasPagar = Confirma(QStringLiteral("Não há registro no Contas a Pagar para essa nota!\rDeseja criar?"));
        // If this throws, the dialog stays open with the typed values and Alterada stays false, so
        // the user can correct them and try again.
        AlteraNotaFechadaCompleta(a);
    } catch (const EOrvalis& x) {
        MostraErro(kMsgErroAlteracaoNF + x.Mensagem());
        return;
    }
    Alterada = true;
    accept();
}

bool TfrmAlteraNfFechada::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // The number has its own checks and is handled first, because CodigoDigitado would take it
        // for a carrier code.
        if (o == ui->mseNumNF) {
            if (NumeroSaiu()) focusNextChild();
            return true;
        }
        if (!CodigoDigitado(o)) return true;
        // A code found skips its name; an empty carrier goes to its name, to be looked up there.
        const bool vazio = static_cast<QLineEdit*>(o)->text().trimmed().isEmpty();
        // The name was just filled in, so the focus jumps over it to the next edit: supplier to
        // number, condition to carrier, carrier to CFOP. The CFOP goes to its own description.
        QWidget* depois = o == ui->mseCodFor       ? static_cast<QWidget*>(ui->mseNumNF)
                          : o == ui->mseCodCondPag ? static_cast<QWidget*>(ui->mseCodTrans)
                          : o == ui->mseCodTrans   ? static_cast<QWidget*>(ui->mseCodFiscal)
                                                   : static_cast<QWidget*>(ui->dbleDesNat);
        if (vazio) focusNextChild();
        else depois->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmAlteraNfFechada::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}
