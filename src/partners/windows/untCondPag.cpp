/*
 * Edits payment conditions: a description, two rates, a few coded choices and a list of
 * instalments given in days. The constructor hands the form's widgets, search and listing to the
 * base form, and the overrides below adapt its steps to this record. CarregaCondPag spreads a
 * stored TCondPag over the widgets, and Condicao builds one back from them for checking and
 * writing. No separate copy of the instalments is kept: Parcelas reads them from the table and
 * MostraParcelas rewrites it. m_entradaParc is non-empty while a day count is being typed, and
 * eventFilter then takes Enter and Esc for that entry.
 */
#include "partners/windows/untCondPag.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untCondPag.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;

TfrmCondPag* frmCondPag = nullptr;

namespace {
// The constant exists for its initialiser, which registers the window under this key during static
// initialisation; the form itself is opened later, when the lambda runs.
const bool registrado = RegistraJanela(QStringLiteral("mamCondPag"), [] { AbreFormulario(frmCondPag); });

// Filters what the user types: "12a3" becomes "123". textEdited is not emitted by setText, so the
// correction does not call itself again, and text set by code is not filtered.
void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}

// Rates: "." is taken as the decimal comma and only digits and one separator stay; on leaving,
// a number is written "#0.00" (what is not a number is refused by Confirmar).
void CampoTaxa(QLineEdit* e) {
    // Typing "1.5.0" leaves "1,50": the first separator becomes a comma and the second is dropped.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString r;
        bool separador = false;
        for (QChar c : t) {
            if (c.isDigit()) r += c;
            else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !separador) {
                r += QLatin1Char(',');
                separador = true;
            }
        }
        if (r != t) e->setText(r);
    });
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        // v has no value until TentaLerValor succeeds, so it is read only in that case; otherwise
        // the text stays as typed.
        double v;
        if (TentaLerValor(e->text().trimmed(), v)) e->setText(FormataFloat(QStringLiteral("#0.00"), v));
    });
}
}  // namespace

TfrmCondPag::TfrmCondPag(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmCondPag) {
    // The designed fields are built on a child panel placed in the base form's area, so Qt's
    // parent chain owns the widgets.
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmCondPag"));
    setWindowTitle(QStringLiteral("Condição de Pagamento"));
    resize(640, 470);
    Modulo = 30;
    // The base form reaches the key and description through these pointers, so they must be set
    // after setupUi has created the widgets.
    edtCodigo = ui->mseCodCondPag;
    dbleDescricao = ui->dbleDesCondPag;
    Dados = {ui->edtTaxaAcre, ui->edtTaxaDesc, ui->cbbAplicacao, ui->cbbInativa, ui->cbbFormaCalc, ui->cbbMostrarPreco,
             ui->cbbPermDescGeral, ui->stgParcelas, ui->btnIncluirParc, ui->btnAlterarParc, ui->btnExcluirParc,
             ui->lblTaxaAcre, ui->lblTaxaDesc, ui->lblAplicacao, ui->lblInativa, ui->lblFormaCalc, ui->lblMostrarPreco,
             ui->lblPermDescGeral};
    SoDigitos(ui->mseCodCondPag);
    SoDigitos(ui->edtNumDias);
    CampoTaxa(ui->edtTaxaAcre);
    CampoTaxa(ui->edtTaxaDesc);
    connect(ui->dbleDesCondPag, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) ui->dbleDesCondPag->setText(t.toUpper());
    });
    ui->stgParcelas->verticalHeader()->hide();
    ui->stgParcelas->horizontalHeader()->setStretchLastSection(true);
    ui->lblNumDias->hide();
    ui->edtNumDias->hide();
    connect(ui->btnIncluirParc, &QPushButton::clicked, this, [this] { btnIncluirParcClick(); });
    connect(ui->btnAlterarParc, &QPushButton::clicked, this, [this] { btnAlterarParcClick(); });
    connect(ui->btnExcluirParc, &QPushButton::clicked, this, [this] { btnExcluirParcClick(); });
    ConfiguraBusca(QStringLiteral("CondPag"), QStringLiteral("CodCondPag"), QStringLiteral("DesCondPag"),
                   QStringLiteral("Condições de pagamento"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLista({QStringLiteral("Select CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao From CondPag"),
                    QStringLiteral("Order by DesCondPag")},
                   QStringLiteral("Listagem de condições de pagamento"),
                   {QStringLiteral("Código"), QStringLiteral("Descricao"), QStringLiteral("Acrescimo"), QStringLiteral("Desconto"),
                    QStringLiteral("Aplicação")},
                   {QString(), QString(), QStringLiteral("##0.00"), QStringLiteral("##0.00"), QString()}, false);
    // Choosing a row of the listing opens it for changes.
    dblLista->OnSelect = [this](TDBZList* l) {
        // A selection without data or without a current row is ignored.
        if (!l->Dados() || l->LinhaAtual() < 0) return;
        // The code is copied before the mode changes, so what follows no longer depends on the
        // state of the listing.
        const QString codigo = l->Dados()->Valor(l->LinhaAtual(), 0).toString();
        btnAlterarClick();
        // Setting the text does not count as typing, so the load is called explicitly on the next
        // line.
        ui->mseCodCondPag->setText(codigo);
        CarregaDoCodigo();
    };
}

// Frees the structure of pointers only; the widgets go with their parent.
TfrmCondPag::~TfrmCondPag() { delete ui; }

// Index 0 in the combos reads back through Condicao as application E, active, calculation N, price
// option 0 and general discount allowed. A pending instalment entry is dropped as well.
void TfrmCondPag::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->edtTaxaAcre->setText(QStringLiteral("0,00"));
    ui->edtTaxaDesc->setText(QStringLiteral("0,00"));
    for (QComboBox* c : {ui->cbbAplicacao, ui->cbbInativa, ui->cbbFormaCalc, ui->cbbMostrarPreco, ui->cbbPermDescGeral})
        c->setCurrentIndex(0);
    MostraParcelas({});
    ui->edtNumDias->clear();
    ui->lblNumDias->hide();
    ui->edtNumDias->hide();
    m_entradaParc.clear();
}

// The description's label is not in Dados, so it is switched here.
void TfrmCondPag::HabilitaDados(bool sim) {
    TfrmCadastroParceiro::HabilitaDados(sim);
    ui->lblDesCondPag->setEnabled(sim);
}

void TfrmCondPag::AjustaModo() {
    if (Modo == QLatin1String("I")) {
        // The key is shown at once; another station may take it meanwhile, then writing takes the next one.
        try {
            ui->mseCodCondPag->setText(QString::number(ReservaCodigoCondPag()));
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
    }
}

// Once a record is loaded its key is locked, so the change or exclusion applies to the record on
// screen. For exclusion the data is locked too, and the description is disabled separately because
// it is not in Dados.
void TfrmCondPag::AposCarregar() {
    if (Modo == QLatin1String("A")) {
        HabilitaDados(true);
        HabilitaCodigo(false);
    } else if (Modo == QLatin1String("E")) {
        HabilitaCodigo(false);
        HabilitaDados(false);
        ui->dbleDesCondPag->setEnabled(false);
    }
    btnLimpar()->setEnabled(true);
    btnConfirmar()->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("E"));
}

QWidget* TfrmCondPag::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("TaxaAcre")) return ui->edtTaxaAcre;
    if (campo == QLatin1String("TaxaDesc")) return ui->edtTaxaDesc;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// Rebuilds the table from scratch, numbering rows by position: removing the second of 30, 60, 90
// shows 1 with 30 and 2 with 90. The table takes ownership of the new items and deletes those they
// replace.
void TfrmCondPag::MostraParcelas(const QList<int>& dias) {
    ui->stgParcelas->setRowCount(dias.size());
    for (int i = 0; i < dias.size(); ++i) {
        ui->stgParcelas->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        ui->stgParcelas->setItem(i, 1, new QTableWidgetItem(QString::number(dias[i])));
    }
}

QList<int> TfrmCondPag::Parcelas() const {
    QList<int> l;
    // Relies on MostraParcelas having filled column 1 of each row, since item() returns null for
    // an empty cell.
    for (int i = 0; i < ui->stgParcelas->rowCount(); ++i) l << ui->stgParcelas->item(i, 1)->text().toInt();
    return l;
}

bool TfrmCondPag::CarregaCondPag() {
    // The orv:: prefix is needed because the plain name would find this class's own method. When
    // nothing is found the fields are left untouched.
    const auto c = orv::CarregaCondPag(ui->mseCodCondPag->text());
    if (!c) return false;
    ui->dbleDesCondPag->setText(c->Descricao);
    ui->edtTaxaAcre->setText(c->TaxaAcre);
    ui->edtTaxaDesc->setText(c->TaxaDesc);
    // The letter's position is the combo index, so S gives 1. An unknown letter gives -1, which
    // clears the selection, and Condicao reads that as the first letter. The order of the letters
    // must match the combo's items, here and in Condicao.
    ui->cbbAplicacao->setCurrentIndex(QStringLiteral("ESA").indexOf(c->Aplicacao));
    ui->cbbInativa->setCurrentIndex(c->Inativa ? 1 : 0);
    ui->cbbFormaCalc->setCurrentIndex(QStringLiteral("NSDQM").indexOf(c->FormaCalc));
    ui->cbbMostrarPreco->setCurrentIndex(c->MostrarPreco);
    // This combo runs opposite to cbbInativa: index 0 means allowed and 1 not allowed.
    ui->cbbPermDescGeral->setCurrentIndex(c->PermDescGeral ? 0 : 1);
    MostraParcelas(c->Parcelas);
    return true;
}

// Copies the fields as they stand, without checking; the rates stay text. qMax turns a combo
// without selection (-1) into index 0, keeping at() within range.
TCondPag TfrmCondPag::Condicao() const {
    TCondPag c;
    c.Codigo = ui->mseCodCondPag->text();
    c.Descricao = ui->dbleDesCondPag->text();
    c.TaxaAcre = ui->edtTaxaAcre->text();
    c.TaxaDesc = ui->edtTaxaDesc->text();
    c.Aplicacao = QStringLiteral("ESA").at(qMax(0, ui->cbbAplicacao->currentIndex()));
    c.Inativa = ui->cbbInativa->currentIndex() == 1;
    c.FormaCalc = QStringLiteral("NSDQM").at(qMax(0, ui->cbbFormaCalc->currentIndex()));
    c.MostrarPreco = qMax(0, ui->cbbMostrarPreco->currentIndex());
    c.PermDescGeral = ui->cbbPermDescGeral->currentIndex() != 1;
    c.Parcelas = Parcelas();
    return c;
}

std::optional<TFalhaParceiro> TfrmCondPag::ValidaCondPag() {
    // A day count typed but not confirmed with Enter is discarded here, so the check sees just the
    // instalments in the table.
    FimEntradaParcela();
    // at(0) needs a non-empty Modo.
    return orv::ValidaCondPag(Modo.at(0), Condicao());
}

// Returns false only when the user declines to go on without instalments. Exclusion returns true
// whether the record was deleted, the question was declined or an EOrvalis was shown. An exception
// from the final write is not caught here and reaches the caller.
bool TfrmCondPag::GravaCondPag() {
    if (Parcelas().isEmpty() &&
        !Confirma(QStringLiteral("Se nenhuma parcela for informada, a condição não gerará financeiro!\r"
                                 "Confirma inclusão da condição sem parcelas?"))) {
        ui->btnIncluirParc->setFocus();
        return false;
    }
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiCondPag(ui->mseCodCondPag->text());
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
        }
        return true;
    }
    TCondPag c = Condicao();
    orv::GravaCondPag(Modo.at(0), c);
    return true;
}

// ---- Instalments ---------------------------------------------------------------------------------

void TfrmCondPag::btnIncluirParcClick() {
    m_entradaParc = QStringLiteral("I");
    // The rest of the form is disabled first, then the day field is enabled, because setFocus has
    // no effect on a disabled widget.
    HabilitaDados(false);
    ui->edtNumDias->clear();
    ui->lblNumDias->show();
    ui->edtNumDias->show();
    ui->edtNumDias->setEnabled(true);
    ui->edtNumDias->setFocus();
}

void TfrmCondPag::btnAlterarParcClick() {
    const int linha = ui->stgParcelas->currentRow();
    if (ui->stgParcelas->rowCount() == 0 || linha < 0) {
        MostraInformacao(QStringLiteral("Nenhuma parcela selecionada!"));
        return;
    }
    btnIncluirParcClick();
    m_entradaParc = QStringLiteral("A");
    ui->edtNumDias->setText(ui->stgParcelas->item(linha, 1)->text());
}

void TfrmCondPag::btnExcluirParcClick() {
    const int linha = ui->stgParcelas->currentRow();
    if (ui->stgParcelas->rowCount() == 0 || linha < 0) {
        MostraInformacao(QStringLiteral("Nenhuma parcela selecionada!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir a parcela selecionada?"))) return;
    QList<int> l = Parcelas();
    l.removeAt(linha);
    MostraParcelas(l);
}

// Does nothing when no entry is open, so ValidaCondPag can call it in any mode without unlocking
// fields that exclusion has locked.
void TfrmCondPag::FimEntradaParcela() {
    if (m_entradaParc.isEmpty()) return;
    m_entradaParc.clear();
    ui->edtNumDias->clear();
    ui->edtNumDias->hide();
    ui->lblNumDias->hide();
    HabilitaDados(true);
}

bool TfrmCondPag::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && !m_entradaParc.isEmpty()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // While an instalment is typed, Esc cancels it instead of closing the window.
        if (k->key() == Qt::Key_Escape) {
            FimEntradaParcela();
            ui->btnIncluirParc->setFocus();
            return true;
        }
        if (o == ui->edtNumDias && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            const QString t = ui->edtNumDias->text().trimmed();
            // An empty field, or a number too large for an int, swallows Enter and keeps the entry
            // open.
            if (t.isEmpty()) return true;
            bool ok = false;
            const int dias = t.toInt(&ok);
            if (!ok) return true;
            QList<int> l = Parcelas();
            // Kind and row are noted before the table is rebuilt and FimEntradaParcela clears
            // m_entradaParc, as both are needed afterwards to place the selection and focus.
            const QString entrada = m_entradaParc;
            const int linha = ui->stgParcelas->currentRow();
            // An inclusion appends: with 30 and 60 in the table, typing 90 gives three rows and
            // selects row index 2. The list is not sorted.
            if (entrada == QLatin1String("I")) l << dias;
            else if (linha >= 0 && linha < l.size()) l[linha] = dias;
            MostraParcelas(l);
            FimEntradaParcela();
            if (entrada == QLatin1String("I")) {
                ui->stgParcelas->setCurrentCell(l.size() - 1, 0);
                ui->btnIncluirParc->setFocus();
            } else {
                ui->stgParcelas->setCurrentCell(linha, 0);
                ui->btnAlterarParc->setFocus();
            }
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
