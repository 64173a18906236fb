/*
 * Keeps the pairs that link an outgoing CFOP to an entry CFOP, with one set of number, description
 * and key fields for each side. A number typed with Enter goes through BuscaNumero to fill its
 * description and key, while a description chosen in a lookup fills the number. Including a pair
 * sends the two numbers to IncluiDePara; deleting one uses the keys of the selected grid line.
 * Both finish by reloading m_pares and the grid together, because the grid line number serves as
 * the index into that list.
 */
#include "catalog/fiscal/windows/untNatOperDePara.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untNatOperDePara.h"

#include <QKeyEvent>

using namespace orv;

TfrmNatOperDePara* frmNatOperDePara = nullptr;

namespace {
// Runs during static initialisation, when the window pointer is still null; the lambda uses it
// only on opening.
const bool registrado =
    RegistraJanela(QStringLiteral("mamConvCFOP"), [] { AbreFormulario(frmNatOperDePara); });

// Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both must be tested.
// The type check comes first because the cast is valid only for key events.
bool Enter(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

TfrmNatOperDePara::TfrmNatOperDePara(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmNatOperDePara) {
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    ConfiguraLookup(ui->dbleDesNatSai, ui->edtCodNatSai, QStringLiteral("Natureza de operação - Saida"));
    ConfiguraLookup(ui->dbleDesNatEnt, ui->edtCodNatEnt, QStringLiteral("Natureza de operação - Entrada"));
    connect(ui->btnIncluirItem, &QPushButton::clicked, this, [this] { btnIncluirItemClick(); });
    connect(ui->btnExcluirItem, &QPushButton::clicked, this, [this] { btnExcluirItemClick(); });
    // This window derives directly from QWidget, so it installs its own event filter on the edits;
    // without it eventFilter would not see their Enter keys.
    for (QLineEdit* e : {ui->mseCodFiscalSai, ui->mseCodFiscalEnt}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            QString s;
            for (const QChar c : t)
                if (c.isDigit()) s += c;
            // Rewriting only when a character was removed keeps the cursor in place for valid
            // input: "5.102" becomes "5102", while "5102" is left untouched.
            if (s != t) e->setText(s);
        });
    }
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->dbleDesNatSai), static_cast<QLineEdit*>(ui->dbleDesNatEnt)})
        e->installEventFilter(this);
    ui->dbgDePara->horizontalHeader()->setStretchLastSection(true);
    AtualizaGrade();
}

TfrmNatOperDePara::~TfrmNatOperDePara() { delete ui; }

void TfrmNatOperDePara::ConfiguraLookup(TDBZLookUpEdit* d, QLineEdit* chave, const QString& titulo) {
    d->setTableName(QStringLiteral("NATOPER"));
    d->setLookUpField(QStringLiteral("DESNAT"));
    d->setListFields({QStringLiteral("CODFISCAL"), QStringLiteral("DESNAT"), QStringLiteral("CODNAT")});
    d->setReturnField(QStringLiteral("CODNAT"));
    d->setSortField(QStringLiteral("DESNAT"));
    // Each lookup gets the name of the key field on its own side, so the two sides do not share
    // one.
    d->setEditName(chave->objectName());
    d->setColTitles({QStringLiteral("Código Fiscal"), QStringLiteral("Descrição"), QStringLiteral("Cód.Interno")});
    d->setLookUpWindowCaption(titulo);
    d->setMessageNotFound(QStringLiteral("CFOP não encontrado!"));
    d->setLookUpWindowWidth(520);
    d->setZConection(zcnOrvalis());
    // The side is told by comparing pointers. The result is captured by value below because this
    // local variable no longer exists when a selection is made.
    QLineEdit* numero = d == ui->dbleDesNatSai ? ui->mseCodFiscalSai : ui->mseCodFiscalEnt;
    d->OnSelect = [numero](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        if (auto n = CarregaNatOper(codigo.toInt())) numero->setText(n->CodFiscal);
    };
}

bool TfrmNatOperDePara::BuscaNumero(QLineEdit* numero, TDBZLookUpEdit* descricao, QLineEdit* chave) {
    const auto cod = NatOperPorCFOP(numero->text());
    const auto n = cod ? CarregaNatOper(*cod) : std::nullopt;
    // A failed search empties both the description and the key, so the fields of an earlier number
    // do not stay beside a new one.
    descricao->setText(n ? n->DesNat : QString());
    chave->setText(n ? QString::number(n->CodNat) : QString());
    return n.has_value();
}

bool TfrmNatOperDePara::eventFilter(QObject* o, QEvent* e) {
    if (Enter(e)) {
        if (o == ui->mseCodFiscalSai || o == ui->mseCodFiscalEnt) {
            const bool sai = o == ui->mseCodFiscalSai;
            // An empty number counts as not found without calling BuscaNumero, so the description
            // and key keep what they had and the focus moves to the description.
            const bool achou = !static_cast<QLineEdit*>(o)->text().isEmpty() &&
                               BuscaNumero(static_cast<QLineEdit*>(o), sai ? ui->dbleDesNatSai : ui->dbleDesNatEnt,
                                           sai ? ui->edtCodNatSai : ui->edtCodNatEnt);
            // A number found skips its description.
            QWidget* proximo = sai ? (achou ? static_cast<QWidget*>(ui->mseCodFiscalEnt) : ui->dbleDesNatSai)
                                   : (achou ? static_cast<QWidget*>(ui->btnIncluirItem) : ui->dbleDesNatEnt);
            // For the outgoing side, a number found leads to the entry number; for the entry side,
            // it leads to the include button. When it is not found, the focus goes to the
            // description of the same side, where the user can search by text.
            proximo->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmNatOperDePara::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmNatOperDePara::AtualizaGrade() {
    // Line i of the grid shows m_pares[i], and the deletion relies on that match. Sorting or
    // filtering the grid alone would make it delete another pair.
    m_pares = ListaDePara();
    ui->dbgDePara->setRowCount(m_pares.size());
    for (int i = 0; i < m_pares.size(); ++i) {
        // The table takes ownership of the item and deletes the one it replaces, so reloading does
        // not pile up old items.
        ui->dbgDePara->setItem(i, 0, new QTableWidgetItem(QString::number(m_pares[i].CodFiscalSai)));
        ui->dbgDePara->setItem(i, 1, new QTableWidgetItem(QString::number(m_pares[i].CodFiscalEnt)));
    }
    // Selects the first line after each reload, so the delete button has a current row whenever
    // the list is not empty.
    if (!m_pares.isEmpty()) ui->dbgDePara->setCurrentCell(0, 0);
}

void TfrmNatOperDePara::btnIncluirItemClick() {
    // Declared outside the try because it is read after it. A refused pair comes back as a value
    // and moves the focus, while an EOrvalis shows an error and leaves the focus alone.
    std::optional<TFalhaFiscal> f;
    try {
        f = IncluiDePara(ui->mseCodFiscalSai->text(), ui->mseCodFiscalEnt->text());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (f) {
        // A failure on "Para" sends the focus to the entry number; any other field name sends it
        // to the outgoing one.
        MostraAviso(f->Mensagem);
        (f->Campo == QLatin1String("Para") ? ui->mseCodFiscalEnt : ui->mseCodFiscalSai)->setFocus();
        return;
    }
    // The fields show the pair just written, with their descriptions.
    BuscaNumero(ui->mseCodFiscalSai, ui->dbleDesNatSai, ui->edtCodNatSai);
    BuscaNumero(ui->mseCodFiscalEnt, ui->dbleDesNatEnt, ui->edtCodNatEnt);
    AtualizaGrade();
}

void TfrmNatOperDePara::btnExcluirItemClick() {
    const int linha = ui->dbgDePara->currentRow();
    // currentRow is -1 when no cell is current, and the upper bound keeps the index inside
    // m_pares.
    if (m_pares.isEmpty() || linha < 0 || linha >= m_pares.size()) {
        MostraInformacao(QStringLiteral("Não existe registros para exclusão!"));
        return;
    }
    // The pair is identified by its internal keys and not by the numbers on screen, since two
    // operations may share one CFOP number.
    ExcluiDePara(m_pares[linha].CodNatEnt, m_pares[linha].CodNatSai);
    AtualizaGrade();
}
