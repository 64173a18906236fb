/*
 * Gathers the product lines of a customer's documents in m_export, lets the user mark or drop
 * them, and asks m_export to confirm the result. The grid is only a picture of m_export.Linhas:
 * row numbers are used directly as line indexes, and MostraLinhas redraws it after lines are
 * loaded, marked, removed or cleared. A customer must be accepted first, because both look-ups
 * filter by the code held in m_export. MostraLinhas also decides, from whether there are lines, if
 * the customer can be changed and the confirmation pressed.
 */
#include "exchange/windows/untExportaNFSef.h"

#include "exchange/windows/CamposBusca.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untExportaNFSef.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::exportacao;

TfrmExportaNFSef* frmExportaNFSef = nullptr;

namespace {

// Evaluated at program start for the registration it performs; the constant itself is not read.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("menExportaNFSef"), [] { AbreFormulario(frmExportaNFSef); });

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

}  // namespace

TfrmExportaNFSef::TfrmExportaNFSef(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmExportaNFSef) {
    ui->setupUi(this);
    // The count, the titles and the array of texts in MostraLinhas must agree. Column 0 has no
    // title because it holds the mark.
    ui->grdItens->setColumnCount(12);
    ui->grdItens->setHorizontalHeaderLabels({QString(), QStringLiteral("Pedido"), QStringLiteral("Produto"),
                                             QStringLiteral("Ref. fabricante"), QStringLiteral("Descrição"), QStringLiteral("Qtde."),
                                             QStringLiteral("Preço"), QStringLiteral("Desc. %"), QStringLiteral("Total"),
                                             QStringLiteral("Desc. geral"), QStringLiteral("ICMS"), QStringLiteral("IPI")});
    // Column 4 is the description, which takes the width the other columns leave.
    ui->grdItens->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // The grid is watched too: Enter, Space and Delete act on its lines, and Alt combinations must
    // get past it.
    for (QWidget* w : {static_cast<QWidget*>(ui->dbleDocumento), static_cast<QWidget*>(ui->dbleAgrupamento),
                       static_cast<QWidget*>(ui->grdItens)})
        w->installEventFilter(this);
    ConfiguraBuscaCliente(ui->dbleNomeCli, ui->edtCodCli, QStringLiteral("Clientes"), {QStringLiteral("IECLI"), QStringLiteral("CNPJCLI")},
                          {QStringLiteral("IE"), QStringLiteral("CNPJ")});
    m_cliente = new TCampoBusca(
        ui->edtCodCli, ui->dbleNomeCli,
        [this](const QString& c) {
            // Accepting a code also stores the customer in m_export, from where ExigeCliente and
            // the document queries read it. Returning false reports the code as refused, after the
            // warning.
            if (m_export.DefineCliente(c.toInt())) return true;
            MostraAviso(QStringLiteral("Cliente não encontrado!"));
            return false;
        },
        [this] { return ui->dbleDocumento; });
    ConfiguraDocumentos();
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { Limpa(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->grdItens, &QTableWidget::cellDoubleClicked, this, [this](int l, int) {
        m_export.AlternaMarca(l);
        MostraLinhas();
    });
    // Has to come after m_cliente is created, since Limpa uses it. It also gives the buttons and
    // the customer fields their starting state through MostraLinhas.
    Limpa();
}

// Placed after the include of the generated Ui class, which unique_ptr must see complete to delete
// it.
TfrmExportaNFSef::~TfrmExportaNFSef() = default;

// Both tests are needed: m_export can still hold a customer accepted earlier while the field on
// the screen has been emptied since.
bool TfrmExportaNFSef::ExigeCliente() {
    if (m_export.CodCli() > 0 && !m_cliente->Vazio()) return true;
    MostraAviso(QStringLiteral("Informe o cliente!"));
    ui->edtCodCli->setFocus();
    return false;
}

void TfrmExportaNFSef::ConfiguraDocumentos() {
    // The customer's receivable documents (credits left out), newest first; a typed text is that
    // very document. The groups: documents whose instalments are a grouping, by their beginning.
    const struct {
        TDBZLookUpEdit* Edit;
        bool Grupo;
    } buscas[] = {{ui->dbleDocumento, false}, {ui->dbleAgrupamento, true}};
    for (const auto& b : buscas) {
        TDBZLookUpEdit* d = b.Edit;
        d->setTableName(b.Grupo ? QStringLiteral("CTITREC") : QStringLiteral("CTRECEB"));
        d->setLookUpField(QStringLiteral("DOCUMENTO"));
        d->setReturnField(QStringLiteral("DOCUMENTO"));
        d->setListFields(b.Grupo ? QStringList{QStringLiteral("DOCUMENTO"), QStringLiteral("DATAVENC"), QStringLiteral("VALPREST")}
                                 : QStringList{QStringLiteral("DOCUMENTO"), QStringLiteral("DATAEMI"), QStringLiteral("VALFAT")});
        d->setColTitles(b.Grupo ? QStringList{QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")}
                                : QStringList{QStringLiteral("Documento"), QStringLiteral("Emissão"), QStringLiteral("Valor")});
        // Both lists have three columns with the value last, so one set of formats serves them.
        d->setDisplayFormats({QString(), QString(), QStringLiteral("###,###,##0.00")});
        d->setLookUpWindowCaption(b.Grupo ? QStringLiteral("Agrupamentos") : QStringLiteral("Documentos"));
        d->setMessageNotFound(b.Grupo ? QStringLiteral("Agrupamento não encontrado!") : QStringLiteral("Documento não encontrado!"));
        d->setLookUpWindowWidth(480);
        d->setLookUpWindowHeight(300);
        d->setFilterOption(TDBZLookUpEdit::foBeginWith);
        d->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goColLines | TDBZLookUpEdit::goRowLines | TDBZLookUpEdit::goRowSelect);
        // The same check as in Busca, repeated for a look-up started by the edit itself.
        d->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) { executa = ExigeCliente(); };
        // Copied because b refers to an element of the local array, which no longer exists when
        // the query hook runs.
        const bool grupo = b.Grupo;
        d->OnSendQuery = [this, grupo](TDBZLookUpEdit* e, const QString&, QStringList& linhas, QString& valor) {
            e->Params[QStringLiteral("pCodCli")] = m_export.CodCli();
            QString t = valor;
            // Only one trailing % is taken off, so a % inside a document name survives: "ab%1%" is
            // searched as "ab%1". Neither comparison below uses wildcards: one is a plain prefix,
            // the other an equality.
            if (t.endsWith(QLatin1Char('%'))) t.chop(1);
            t = t.trimmed();
            if (grupo) {
                linhas = {QStringLiteral("Select Documento, DataVenc, ValPrest From CtItRec Where CodCli = :pCodCli And DocGrupo = 'GRUPO'")};
                if (!t.isEmpty()) linhas << QStringLiteral(" And Upper(Documento) Starting With :StrParam");
                // Goes together with Upper(Documento) in the condition: typed "nf1" becomes "NF1"
                // and finds groups beginning so in either case. The document search keeps the text
                // as typed.
                t = t.toUpper();
                linhas << QStringLiteral(" Order By DataVenc Desc, Documento");
            } else {
                linhas = {QStringLiteral("Select Documento, DataEmi, ValFat From CtReceb Where CodCli = :pCodCli "
                                         "And Documento Not Starting With 'CRED0'")};
                if (!t.isEmpty()) linhas << QStringLiteral(" And Documento = :StrParam");
                linhas << QStringLiteral(" Order By DataEmi Desc, Documento");
            }
            // The cleaned text replaces the one received, so the value matches the form the
            // conditions above expect.
            valor = t;
        };
        // Only remembers the pick. Busca loads the lines after the look-up has returned.
        d->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) { m_escolhido = codigo.trimmed(); };
        const QSqlDatabase db = zcnOrvalis();
        if (db.isOpen()) d->setZConection(db);
    }
}

// Empties m_escolhido before the look-up, so that an empty value afterwards means nothing was
// picked and not that an older pick is still there. In that case the text stays, selected for
// retyping.
void TfrmExportaNFSef::Busca(TDBZLookUpEdit* e) {
    if (!ExigeCliente()) return;
    m_escolhido.clear();
    e->ExecuteLookUp();
    if (m_escolhido.isEmpty()) {
        e->setFocus();
        e->selectAll();
        return;
    }
    // The edit the search came from decides how the code is read: a group through
    // CarregaAgrupamento, a single document through CarregaItensDocumento. Both paths end in the
    // document field, ready for the next one.
    if (e == ui->dbleAgrupamento) {
        m_export.CarregaAgrupamento(m_escolhido);
        ui->dbleAgrupamento->clear();
        ui->dbleDocumento->clear();
    } else {
        m_export.CarregaItensDocumento(m_escolhido);
        ui->dbleDocumento->clear();
    }
    MostraLinhas();
    ui->dbleDocumento->setFocus();
}

// Rebuilds the whole grid from m_export.Linhas and sets which controls may be used. It must follow
// each change to the lines, or the row numbers given to AlternaMarca and RemoveLinha would point
// to other lines than those shown.
void TfrmExportaNFSef::MostraLinhas() {
    const auto& linhas = m_export.Linhas;
    // Read before setRowCount, which can move the current row when the table shrinks.
    const int atual = ui->grdItens->currentRow();
    ui->grdItens->setRowCount(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaNFManual& l = linhas[i];
        const QString v[12] = {l.Marcada ? QStringLiteral("✔") : QString(), QString::number(l.CodPed), QString::number(l.CodPro),
                               l.CodProFabr, l.Descricao, FormataFloat(QStringLiteral("#0.###"), l.Qtd), Dinheiro(l.Preco),
                               FormataFloat(QStringLiteral("#0.00"), l.PercDesconto), Dinheiro(l.Total), Dinheiro(l.DescontoGeral),
                               FormataFloat(QStringLiteral("#0.00"), l.PerIcms), FormataFloat(QStringLiteral("#0.00"), l.PerIpi)};
        for (int c = 0; c < 12; ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            if (c >= 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so redrawing
            // leaks nothing.
            ui->grdItens->setItem(i, c, it);
        }
    }
    ui->grdItens->resizeColumnsToContents();
    // Keeps the cursor near its place: with the last of five rows removed, index 4 is brought to
    // 3, and -1, when no row was current, becomes 0. An empty list is skipped because the upper
    // bound would be -1, below the lower one. The cast gives qBound three arguments of one type.
    if (!linhas.isEmpty()) ui->grdItens->setCurrentCell(qBound(0, atual, static_cast<int>(linhas.size()) - 1), 0);
    ui->lblTotal->setText(QStringLiteral("Total: ") + Dinheiro(m_export.TotalMarcado()));
    ui->btnConfirmar->setEnabled(!linhas.isEmpty());
    // Once there are lines the customer fields are locked, so lines of two customers are not
    // mixed. Removing the last line or clearing the window unlocks them.
    ui->edtCodCli->setEnabled(linhas.isEmpty());
    ui->dbleNomeCli->setEnabled(linhas.isEmpty());
}

void TfrmExportaNFSef::Limpa() {
    m_export.Limpa();
    m_cliente->Limpa();
    ui->dbleDocumento->clear();
    ui->dbleAgrupamento->clear();
    // Must come after the lines are emptied and before the focus moves: it enables the customer
    // code again, and a disabled field cannot take the focus.
    MostraLinhas();
    ui->edtCodCli->setFocus();
}

void TfrmExportaNFSef::btnConfirmarClick() {
    if (m_export.Linhas.isEmpty()) return;
    // An empty result leaves lines and marks as they are for another try; anything else starts the
    // window over.
    if (!m_export.Confirma().isEmpty()) Limpa();
}

bool TfrmExportaNFSef::eventFilter(QObject* o, QEvent* e) {
    // The grid would take Alt+letter for its keyboard search: the buttons' keys go through.
    if (e->type() == QEvent::ShortcutOverride && o == ui->grdItens && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        // Ignoring the event says that no widget claims the key, so Qt goes on to the shortcuts;
        // returning true keeps the grid from seeing it and claiming it.
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter and F4 both search, in either field. As the event ends here, Enter does not also
        // move the focus.
        if ((enter || k->key() == Qt::Key_F4) && (o == ui->dbleDocumento || o == ui->dbleAgrupamento)) {
            Busca(static_cast<TDBZLookUpEdit*>(o));
            return true;
        }
        if (o == ui->grdItens && (enter || k->key() == Qt::Key_Space)) {
            m_export.AlternaMarca(ui->grdItens->currentRow());
            MostraLinhas();
            return true;
        }
        if (o == ui->grdItens && k->key() == Qt::Key_Delete) {
            // The line leaves m_export, not just the grid; the redraw then puts the cursor on the
            // line that took its place, or on the new last one.
            m_export.RemoveLinha(ui->grdItens->currentRow());
            MostraLinhas();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmExportaNFSef::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape works in two steps: with text in the document field it starts over, lines
        // included, and the next Escape finds the field blank and closes.
        if (ui->dbleDocumento->text().trimmed().isEmpty()) close();
        else Limpa();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}
