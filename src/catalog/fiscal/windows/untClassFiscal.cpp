/*
 * Maintains the fiscal classifications, each made of an internal key, a code and a description. A
 * row is found by description through the lookup, by the beginning of its code with Enter, or from
 * the list window, and MostraClassFiscal then shows it and remembers its key. Confirmar combines
 * that key with the two edited texts, validates the result and saves or deletes it. Changing mode
 * or clearing sets the key back to 0, so Alteração and Exclusão depend on a fresh load.
 */
#include "catalog/fiscal/windows/untClassFiscal.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untClassFiscal.h"

#include <QKeyEvent>

using namespace orv;

TfrmClassFiscal* frmClassFiscal = nullptr;

namespace {
// Registered during static initialisation, while frmClassFiscal is still null; the pointer is used
// only when the lambda runs.
const bool registrado =
    RegistraJanela(QStringLiteral("menClassFiscal"), [] { AbreFormulario(frmClassFiscal); });
}

TfrmClassFiscal::TfrmClassFiscal(QWidget* parent)
    : TfrmCadastroFiscal(153, parent), ui(new Ui::TfrmClassFiscal), dblClassFiscal(new TDBZList(this)) {
    auto* campos = new QWidget(pnlCampos());
    ui->setupUi(campos);
    // The fields enter the base panel here, in the constructor, so they are in place when the
    // rights are applied at the first show.
    InstalaCampos(campos);
    setWindowTitle(QStringLiteral("Classificação fiscal"));
    DefineTabela(QStringLiteral("CLASSFISCAL"));
    resize(600, 200);

    TDBZLookUpEdit* d = ui->dbleDescClass;
    d->setTableName(QStringLiteral("CLASSFISCAL"));
    d->setLookUpField(QStringLiteral("DESCCLASS"));
    // The description comes first here, while the list window further down starts with the key.
    // Each set of columns has its own titles in the same order, and the two sets must not be
    // mixed.
    d->setListFields({QStringLiteral("DESCCLASS"), QStringLiteral("CLASSFISCAL"), QStringLiteral("CODCLASS")});
    d->setReturnField(QStringLiteral("CODCLASS"));
    d->setSortField(QStringLiteral("DESCCLASS"));
    d->setEditName(QStringLiteral("edtCodClass"));
    d->setColTitles({QStringLiteral("Descrição"), QStringLiteral("Classif.fiscal"), QStringLiteral("Código")});
    d->setLookUpWindowCaption(QStringLiteral("Classificação fiscal"));
    d->setMessageNotFound(QStringLiteral("Classificação fiscal não encontrada!"));
    d->setZConection(zcnOrvalis());
    // codigo holds the CODCLASS of the chosen line; reading the row by key brings its current
    // contents instead of relying on the columns listed.
    d->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        if (auto c = CarregaClassFiscal(codigo.toInt())) MostraClassFiscal(*c);
    };
    // Both edits get the same handler. The lambda copies the pointer e because the loop variable
    // is gone by the time the signal arrives, and using the edit as context ends the connection
    // with it.
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->edtClassFiscal), static_cast<QLineEdit*>(ui->dbleDescClass)})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t == t.toUpper()) return;
            // Typing "b" between "A" and "C" gives "AbC" with the cursor at 2. setText would leave
            // it at 3, so it is put back at 2, after the new "B".
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        });

    dblClassFiscal->SQL = {QStringLiteral("Select CodClass, ClassFiscal, DescClass From ClassFiscal"),
                           QStringLiteral("Order by ClassFiscal")};
    dblClassFiscal->setCaption(QStringLiteral("Cadastro de classificação fiscal"));
    dblClassFiscal->DisplayLabels = {QStringLiteral("Código"), QStringLiteral("Classif.fiscal"), QStringLiteral("Descrição")};
    dblClassFiscal->PrintHeader = {QStringLiteral("CLASSIFICAÇÕES FISCAIS")};
    dblClassFiscal->OnSelect = [this](TDBZList* l) {
        // Valor returns text, so the key is converted before the load; a row that cannot be loaded
        // leaves the window unchanged.
        if (auto c = CarregaClassFiscal(l->Valor(QStringLiteral("CODCLASS")).toInt())) MostraClassFiscal(*c);
    };
}

TfrmClassFiscal::~TfrmClassFiscal() { delete ui; }

// No field needs special enabling here, unlike the other registry windows; only the key has to be
// forgotten.
void TfrmClassFiscal::AposModo() { m_codClass = 0; }

void TfrmClassFiscal::MostraClassFiscal(const TClassFiscal& c) {
    // Confirmar takes the key from this member, so each way of loading a row must pass through
    // this method.
    m_codClass = c.CodClass;
    ui->edtCodClass->setText(QString::number(c.CodClass));
    ui->edtClassFiscal->setText(c.ClassFiscal);
    ui->dbleDescClass->setText(c.DescClass);
}

bool TfrmClassFiscal::eventFilter(QObject* o, QEvent* e) {
    // Enter on a code looks it up (the first classification that begins with it) outside Inclusão.
    if (o == ui->edtClassFiscal && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !Modo.isEmpty() && Modo != QLatin1String("I") &&
            !ui->edtClassFiscal->text().trimmed().isEmpty()) {
            // A partial code is enough: the field is then overwritten with the full code of the
            // row found. In that case Enter goes on to the base filter, while a failed search
            // consumes it after the message.
            if (auto c = ClassFiscalPorPrefixo(ui->edtClassFiscal->text())) {
                MostraClassFiscal(*c);
            } else {
                MostraInformacao(QStringLiteral("Classificação fiscal não encontrada!"));
                return true;
            }
        }
    }
    return TfrmCadastroFiscal::eventFilter(o, e);
}

bool TfrmClassFiscal::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return false;
    const QChar modo = Modo[0];
    // The fields are given by position: key, code, description. The key is the one from the last
    // load, or 0 when none followed the last mode change.
    TClassFiscal c{m_codClass, ui->edtClassFiscal->text(), ui->dbleDescClass->text()};
    if (!Aceita(ValidaClassFiscal(modo, c), {{"ClassFiscal", ui->edtClassFiscal}, {"DescClass", ui->dbleDescClass}}))
        return false;
    // The question follows the check, so it appears only for a deletion that passed validation.
    if (modo == QLatin1Char('E') && !Confirma(QStringLiteral("Deseja excluir a classificação fiscal?"))) return false;
    try {
        if (modo == QLatin1Char('E'))
            ExcluiClassFiscal(c.CodClass);
        else
            GravaClassFiscal(modo, c);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    // Reached only when nothing was thrown; an error keeps the typed texts and the key so that the
    // user can try again.
    AposGravar();
    return true;
}

void TfrmClassFiscal::btnListarClick() { dblClassFiscal->ExecutaLista(); }
