/*
 * Maintains the CEST table, with each entry holding an internal key, a CEST code and a
 * description. Enter on the internal code, the lookup on the CEST code and the list window all
 * load a row and pass it to MostraCest, which stores its key and opens or closes fields according
 * to Modo. Confirmar builds a TCest from that key and the typed texts, validates it, and then
 * saves or deletes. AposModo clears the key and closes the description again outside Inclusão.
 */
#include "catalog/fiscal/windows/untCest.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untCest.h"

#include <QKeyEvent>
#include <QLabel>

using namespace orv;

TfrmCest* frmCest = nullptr;

namespace {
// This runs during static initialisation, before any window exists; the lambda refers to frmCest
// only when the window is asked for.
const bool registrado = RegistraJanela(QStringLiteral("menCest"), [] { AbreFormulario(frmCest); });
}

TfrmCest::TfrmCest(QWidget* parent) : TfrmCadastroFiscal(190, parent), ui(new Ui::TfrmCest), dblCest(new TDBZList(this)) {
    auto* campos = new QWidget(pnlCampos());
    ui->setupUi(campos);
    InstalaCampos(campos);
    setWindowTitle(QStringLiteral("Cadastro de CEST"));
    DefineTabela(QStringLiteral("CEST"));
    resize(640, 300);

    TDBZLookUpEdit* d = ui->dbleCest;
    d->setTableName(QStringLiteral("CEST"));
    d->setLookUpField(QStringLiteral("CEST"));
    // These columns and the titles set below are matched by position, so a change of order in one
    // needs the same change in the other.
    d->setListFields({QStringLiteral("CODCEST"), QStringLiteral("CEST"), QStringLiteral("DESCCEST")});
    d->setReturnField(QStringLiteral("CODCEST"));
    d->setSortField(QStringLiteral("CEST"));
    d->setEditName(QStringLiteral("edtCodCest"));
    d->setColTitles({QStringLiteral("Código"), QStringLiteral("Cest"), QStringLiteral("Descrição")});
    d->setLookUpWindowCaption(QStringLiteral("Cadastro de CEST"));
    d->setMessageNotFound(QStringLiteral("Cest não encontrado!"));
    d->setLookUpWindowWidth(600);
    d->setZConection(zcnOrvalis());
    // The selection hands over CODCEST as text. The row is read again by that key, and nothing is
    // shown when it no longer exists.
    d->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        if (auto c = CarregaCest(codigo.toInt())) MostraCest(*c);
    };
    // The internal code takes digits only; the CEST code is typed in capitals.
    connect(ui->edtCodCest, &QLineEdit::textEdited, ui->edtCodCest, [this](const QString& t) {
        // Rebuilds the text from its digits, so a pasted "12a3" becomes "123". The field is
        // rewritten only when something was dropped, which leaves the cursor alone during normal
        // typing.
        QString s;
        for (const QChar c : t)
            if (c.isDigit()) s += c;
        if (s != t) ui->edtCodCest->setText(s);
    });
    connect(ui->dbleCest, &QLineEdit::textEdited, ui->dbleCest, [this](const QString& t) {
        if (t != t.toUpper()) ui->dbleCest->setText(t.toUpper());
    });

    dblCest->SQL = {QStringLiteral("Select CodCest, Cest, DescCest From Cest"), QStringLiteral("Order by Cest")};
    dblCest->setCaption(QStringLiteral("Cadastro de CEST"));
    dblCest->DisplayLabels = {QStringLiteral("Código"), QStringLiteral("Cest"), QStringLiteral("Descrição")};
    dblCest->PrintHeader = {QStringLiteral("CÓDIGOS CEST")};
    dblCest->OnSelect = [this](TDBZList* l) {
        if (auto c = CarregaCest(l->Valor(QStringLiteral("CODCEST")).toInt())) MostraCest(*c);
    };
}

TfrmCest::~TfrmCest() { delete ui; }

void TfrmCest::AposModo() {
    // From here until the next load there is no current row, so a key left from the previous mode
    // cannot reach Confirmar.
    m_codCest = 0;
    // The description is typed in Inclusão and, in the other modes, once a code is loaded.
    const bool inclusao = Modo == QLatin1String("I");
    ui->memDescCest->setEnabled(inclusao);
    ui->lblDescCest->setEnabled(inclusao);
}

void TfrmCest::MostraCest(const TCest& c) {
    m_codCest = c.CodCest;
    ui->edtCodCest->setText(QString::number(c.CodCest));
    ui->dbleCest->setText(c.Cest);
    ui->memDescCest->setPlainText(c.DescCest);
    // The internal code is locked once a row is loaded, so the number on screen stays the one held
    // in m_codCest. The CEST code itself can be changed only in "A".
    ui->edtCodCest->setEnabled(false);
    ui->dbleCest->setEnabled(Modo == QLatin1String("A"));
    const bool descricao = Modo != QLatin1String("P") && Modo != QLatin1String("E");
    ui->memDescCest->setEnabled(descricao);
    ui->lblDescCest->setEnabled(descricao);
    // Qt does not give the focus to a disabled widget, so this has to follow the setEnabled call
    // above.
    if (descricao) ui->memDescCest->setFocus();
}

bool TfrmCest::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->edtCodCest && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = ui->edtCodCest->text().trimmed();
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && Modo != QLatin1String("I") && !t.isEmpty()) {
            // toInt returns 0 for text that is not a number or does not fit an int, such as
            // "99999999999", and the search then runs with key 0. Both outcomes return true, so
            // the base filter does not act on the same Enter and move the focus MostraCest has
            // just set.
            if (auto c = CarregaCest(t.toInt())) {
                MostraCest(*c);
                return true;
            }
            MostraInformacao(QStringLiteral("Cest não encontrado!"));
            return true;
        }
    }
    return TfrmCadastroFiscal::eventFilter(o, e);
}

bool TfrmCest::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return false;
    const QChar modo = Modo[0];
    // The members are filled by position: key, CEST code, description. The key comes from the
    // loaded row and not from the text of edtCodCest.
    TCest c{m_codCest, ui->dbleCest->text(), ui->memDescCest->toPlainText()};
    if (!Aceita(ValidaCest(modo, c),
                {{"CodCest", ui->edtCodCest}, {"Cest", ui->dbleCest}, {"DescCest", ui->memDescCest}}))
        return false;
    // Asked after validation, so the user is not made to confirm a deletion that the check would
    // refuse.
    if (modo == QLatin1Char('E') && !Confirma(QStringLiteral("Deseja excluir o CEST?"))) return false;
    try {
        if (modo == QLatin1Char('E'))
            ExcluiCest(c.CodCest);
        else
            GravaCest(modo, c);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    AposGravar();
    return true;
}

void TfrmCest::btnListarClick() { dblCest->ExecutaLista(); }
