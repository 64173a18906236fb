/*
 * Lets a user filter the audit trail and read the full report of a chosen line. The filter button
 * gathers dates, user, module and four words into a TFiltroAuditoria, and ConsultaAuditoria turns
 * that into m_linhas. The grid shows a summary of those lines with grid row i standing for
 * m_linhas[i], and a change of current cell uses that index to put the line's Relato in the memo.
 * List and rows therefore have to be replaced together, the list first.
 */
#include "foundation/windows/untAuditoria.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untAuditoria.h"

#include <QKeyEvent>

using namespace orv;

TfrmAuditoria* frmAuditoria = nullptr;

namespace {
// Runs while the program's globals are initialised, so the window can be opened under this name
// without other code calling this unit.
const bool registrado = RegistraJanela(QStringLiteral("mamAuditoria"), [] { AbreFormulario(frmAuditoria); });

// The empty mask reads as no date; anything else must be a real day.
bool LeData(const QString& texto, QDate& data) {
    // The separators are removed first because a mask left blank still returns its slashes, and
    // "//" has to count as no date. By contrast "31/02/2024" keeps its digits, fails the
    // conversion below and returns false.
    QString t = texto;
    t.remove(QLatin1Char('/'));
    if (t.trimmed().isEmpty()) {
        data = QDate();
        return true;
    }
    data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    return data.isValid();
}
}  // namespace

TfrmAuditoria::TfrmAuditoria(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmAuditoria) {
    ui->setupUi(this);
    // The blank entry at index 0 means no module filter; bitLimparClick returns to it by that
    // index.
    ui->cbbModulos->addItem(QString());
    ui->cbbModulos->addItems(ModulosAuditoria());
    ui->dbgAuditoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgAuditoria->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(ui->bitFiltrar, &QPushButton::clicked, this, &TfrmAuditoria::bitFiltrarClick);
    connect(ui->bitLimpar, &QPushButton::clicked, this, &TfrmAuditoria::bitLimparClick);
    CompletaDataAoSair(ui->mseDataIni);
    CompletaDataAoSair(ui->mseDataFin);
    connect(ui->dbleUsuario, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited comes only from the user's typing, so this setText does not call the handler
        // again.
        if (t != t.toUpper()) ui->dbleUsuario->setText(t.toUpper());
    });
    // Users are found by name, but the audit lines hold the login: the chosen row's login is what
    // the field keeps and the filter compares. A typed login is found as well.
    TDBZLookUpEdit* u = ui->dbleUsuario;
    u->setTableName(QStringLiteral("Usuarios"));
    u->setLookUpField(QStringLiteral("NOMEUSU"));
    u->setListFields({QStringLiteral("USUARIO"), QStringLiteral("NOMEUSU")});
    u->setReturnField(QStringLiteral("USUARIO"));
    u->setSortField(QStringLiteral("NOMEUSU"));
    u->setColTitles({QStringLiteral("Usuário"), QStringLiteral("Nome")});
    u->setLookUpWindowCaption(QStringLiteral("Usuários"));
    u->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // Only the DoLookUp query is changed, and the size test guards the index. Both conditions
        // use the same parameter, so one typed text is tried as name and as login.
        if (metodo == QLatin1String("DoLookUp") && linhas.size() > 1)
            linhas[1] = QStringLiteral(" like :StrParam or USUARIO like :StrParam ");
    };
    u->OnSelect = [](TDBZLookUpEdit*, const QString&, QString& nome, QString& login) { nome = login; };
    connect(ui->dbgAuditoria, &QTableWidget::currentCellChanged, this, [this](int linha) {
        // The row can be -1 when the grid loses its current cell, hence the range test, which
        // empties the memo.
        ui->memRelato->setPlainText(linha >= 0 && linha < m_linhas.size() ? m_linhas[linha].Relato : QString());
    });
}

TfrmAuditoria::~TfrmAuditoria() { delete ui; }

void TfrmAuditoria::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys arrive here only when the focused child has not accepted them, so a control that uses
    // the arrows itself keeps them.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Up) {
        focusPreviousChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmAuditoria::bitFiltrarClick() {
    TFiltroAuditoria f;
    if (!LeData(ui->mseDataIni->text(), f.DataIni)) {
        MostraErro(QStringLiteral("Data inicial inválida!"));
        ui->mseDataIni->setFocus();
        return;
    }
    if (!LeData(ui->mseDataFin->text(), f.DataFin)) {
        MostraErro(QStringLiteral("Data final inválida!"));
        ui->mseDataFin->setFocus();
        return;
    }
    f.Usuario = ui->dbleUsuario->text().trimmed();
    f.Modulo = ui->cbbModulos->currentText();
    f.Palavras = {ui->msePC1->text(), ui->msePC2->text(), ui->msePC3->text(), ui->msePC4->text()};
    // Every line of the trail would come: a manager filters first.
    bool semPalavras = true;
    for (const QString& p : f.Palavras) semPalavras = semPalavras && p.trimmed().isEmpty();
    // One criterion is enough: a start date alone, or just the third word, lets the query run.
    if (!f.DataIni.isValid() && !f.DataFin.isValid() && f.Usuario.isEmpty() && f.Modulo.isEmpty() && semPalavras) {
        MostraAviso(QStringLiteral("Nenhum filtro informado!"));
        ui->mseDataIni->setFocus();
        return;
    }
    try {
        // If the query throws, m_linhas is not assigned and the grid is not touched, so the
        // previous result stays whole.
        m_linhas = ConsultaAuditoria(f);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    ui->dbgAuditoria->clearContents();
    ui->dbgAuditoria->setRowCount(m_linhas.size());
    for (int i = 0; i < m_linhas.size(); ++i) {
        const TLinhaAuditoria& l = m_linhas[i];
        // The order of these values is the order of the grid's columns.
        const QStringList c = {l.Data.toString(QStringLiteral("dd/MM/yyyy")), l.Hora, l.Usuario, l.Modulo, l.Terminal};
        for (int j = 0; j < c.size(); ++j) ui->dbgAuditoria->setItem(i, j, new QTableWidgetItem(c[j]));
    }
    if (m_linhas.isEmpty()) {
        ui->memRelato->clear();
    } else {
        ui->dbgAuditoria->setCurrentCell(0, 0);
        ui->dbgAuditoria->setFocus();
    }
}

void TfrmAuditoria::bitLimparClick() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->mseDataIni, ui->mseDataFin, ui->dbleUsuario, ui->msePC1, ui->msePC2, ui->msePC3, ui->msePC4})
        e->clear();
    ui->cbbModulos->setCurrentIndex(0);
    // Emptied before the rows, so a cell change raised by removing them finds no line to show.
    m_linhas.clear();
    ui->dbgAuditoria->clearContents();
    ui->dbgAuditoria->setRowCount(0);
    ui->memRelato->clear();
}
