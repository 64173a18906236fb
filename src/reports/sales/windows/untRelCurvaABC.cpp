/*
 * Collects the filters of the ABC curve report, keeps dependent controls in step with the chosen
 * kind of curve, and shows progress while the report is made. The constructor sets up the fields
 * and TipoChange puts the controls in their first state, while the payment forms are loaded only
 * when the window is first shown. Filtros reads the controls into one record, which ValidaCampos
 * checks and ImprimeRelatorio prints. A small event filter on the product code adds the search on
 * Enter.
 */
#include "reports/sales/windows/untRelCurvaABC.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelCurvaABC.h"

#include <QApplication>
#include <QKeyEvent>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::curvaabc;

TfrmRelCurvaABC* frmRelCurvaABC = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelCurvaABC"), [] { AbreFormulario(frmRelCurvaABC); });

// Enter in the product code opens the product search; its choice (empty when cancelled) goes
// into the edit and the focus moves on.
class TPesquisaCodigo : public QObject {
public:
    // The edit is the parent, so Qt deletes this filter together with it and m_edit cannot outlive
    // its target.
    TPesquisaCodigo(QLineEdit* e, QWidget* proximo) : QObject(e), m_edit(e), m_proximo(proximo) { e->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (o == m_edit && ev->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(ev)->key();
            // Only a blank edit opens the search; with a code typed, Enter passes through to the
            // edit as usual. Both the main and the keypad key count.
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_edit->text().trimmed().isEmpty()) {
                m_edit->setText(PesquisaProduto(QString()));
                m_proximo->setFocus();
                // Returning true consumes the key, so the edit does not also handle the Enter that
                // opened the search.
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit* m_edit;
    QWidget* m_proximo;
};
}  // namespace

TfrmRelCurvaABC::TfrmRelCurvaABC(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelCurvaABC) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCurvaABC"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* e : {ui->mseCodVen, ui->mseCodCli, ui->mseCodAtivCli, ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodPro}) SoDigitos(e);
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Vendedor")});
    ConfiguraLookupClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Clientes"));
    ConfiguraLookup(ui->dbleDesAtivCli, QStringLiteral("ATIVCLI"), QStringLiteral("DESATIVCLI"), QStringLiteral("CODATIVCLI"),
                    QStringLiteral("mseCodAtivCli"), QStringLiteral("Atividades"), {QStringLiteral("Código"), QStringLiteral("Atividade")});
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrição do produto"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    PareiaCodigo(ui->mseCodVen, ui->dbleNomeVen, ui->mseCodCli);
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->mseCodAtivCli);
    PareiaCodigo(ui->mseCodAtivCli, ui->dbleDesAtivCli, ui->mseCodFabr);
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseCodPro);
    // No pointer is kept because the edit owns the object.
    new TPesquisaCodigo(ui->mseCodPro, ui->cbbTipo);
    // Set before the signals are connected, so this choice does not run TipoChange; the call near
    // the end of the constructor covers it.
    ui->cbbTipo->setCurrentIndex(int(TTipoCurva::Produtos));
    for (QComboBox* c : {ui->cbbTipo, ui->cbbOrdenar, ui->cbbCodProduto})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { TipoChange(); });
    ui->cbbCodProduto->setCurrentIndex(1);
    // The signal is clicked, not toggled, so only the user's action reloads the list; a setChecked
    // from code would not.
    connect(ui->chbGiroAuto, &QCheckBox::clicked, this, [this] { CarregaFinalizadoras(); });
    connect(ui->chbFinalizadoras, &QCheckBox::clicked, this, [this] { CarregaFinalizadoras(); });
    connect(ui->btnTodasFinal, &QPushButton::clicked, this, [this] { MarcaTodos(ui->clbFinalizadoras, true); });
    connect(ui->btnNenhumaFinal, &QPushButton::clicked, this, [this] { MarcaTodos(ui->clbFinalizadoras, false); });
    TipoChange();
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelCurvaABC::~TfrmRelCurvaABC() {
    if (frmRelCurvaABC == this) frmRelCurvaABC = nullptr;
    delete ui;
}

// Qt sends a show event each time the window is shown again. The flag limits the load to the first
// one, so marks made in the list are not lost when the window is hidden and shown.
void TfrmRelCurvaABC::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    if (m_mostrado) return;
    m_mostrado = true;
    CarregaFinalizadoras();
}

void TfrmRelCurvaABC::CarregaFinalizadoras() {
    // "Where 1 = 1" is true for each row and lets both conditions be added with And in either
    // combination. With only chbGiroAuto and chbFinalizadoras ticked, the text becomes "... Where
    // 1 = 1 And GiroAuto = 'S' Order by CodFinal".
    QString sql = QStringLiteral("Select CodFinal, DesFinal from Finalizadoras Where 1 = 1");
    if (!ui->chbFinalizadoras->isChecked()) sql += QStringLiteral(" And Inativa = 'N'");
    if (ui->chbGiroAuto->isChecked()) sql += QStringLiteral(" And GiroAuto = 'S'");
    PreencheListaMarcavel(ui->clbFinalizadoras, sql + QStringLiteral(" Order by CodFinal"));
}

void TfrmRelCurvaABC::TipoChange() {
    // The combo index is cast straight to the enum, so the items must stay in the order of the
    // TTipoCurva values.
    const TTipoCurva t = TTipoCurva(ui->cbbTipo->currentIndex());
    ui->cbbModo->setEnabled(t != TTipoCurva::Produtos);
    ui->lblModo->setEnabled(t != TTipoCurva::Produtos);
    const bool clientes = t == TTipoCurva::Clientes;
    // The casts give the braced list a single element type, which the loop needs to deduce it from
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(ui->lblAtividade), static_cast<QWidget*>(ui->mseCodAtivCli), static_cast<QWidget*>(ui->dbleDesAtivCli)})
        w->setEnabled(clientes);
    // Disabling an edit does not empty it, and Filtros reads the activity code whatever the kind.
    // Clearing it keeps a code typed for the customer curve from filtering another curve.
    if (!clientes) {
        ui->mseCodAtivCli->clear();
        ui->dbleDesAtivCli->clear();
    }
}

TFiltrosCurva TfrmRelCurvaABC::Filtros() const {
    TFiltrosCurva f;
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.CodVen = ui->mseCodVen->text();
    f.CodCli = ui->mseCodCli->text();
    f.CodAtivCli = ui->mseCodAtivCli->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodPro = ui->mseCodPro->text();
    f.Tipo = TTipoCurva(ui->cbbTipo->currentIndex());
    // These three flags are true only for the second item of their combo. The constructor selects
    // index 1 in cbbCodProduto, so RefInterna starts as true, while an unselected combo (-1) gives
    // false.
    f.Sintetico = ui->cbbModo->currentIndex() == 1;
    f.PorValor = ui->cbbOrdenar->currentIndex() == 1;
    f.RefInterna = ui->cbbCodProduto->currentIndex() == 1;
    f.GiroAuto = ui->chbGiroAuto->isChecked();
    f.Finalizadoras = CodigosMarcados(ui->clbFinalizadoras);
    // Besides their codes, the seller, customer and manufacturer also travel as the text shown in
    // the lookups.
    f.NomeVen = ui->dbleNomeVen->text();
    f.NomeCli = ui->dbleNomeCli->text();
    f.DesFabr = ui->dbleDesFabr->text();
    return f;
}

bool TfrmRelCurvaABC::ValidaCampos() {
    QString controle;
    const QString m = ValidaCurva(Filtros(), &controle);
    // RecusaFiltro runs only when there is a message, and its result then becomes the answer of
    // the validation.
    return m.isEmpty() || RecusaFiltro(m, controle);
}

void TfrmRelCurvaABC::ImprimeRelatorio() {
    // Read once before printing, so the whole run works from one set of filters even if a control
    // changes meanwhile.
    const TFiltrosCurva f = Filtros();
    // Hidden at the start as well as at the end, because an exception during printing would skip
    // the lines after the call and leave the last progress on screen.
    ui->lblCurva->setVisible(false);
    ui->pgbCurva->setVisible(false);
    ImprimeCurva(f, [this](const QString& texto, int n, int total) {
        // The text and the number are joined without a blank, so the caller's text must end with
        // one: "Cliente " with 3 and 40 gives "Cliente 3 de 40".
        ui->lblCurva->setText(texto + QString::number(n) + QStringLiteral(" de ") + QString::number(total));
        // The maximum goes first because QProgressBar ignores a value outside its range: under a
        // maximum of 100, the value 150 of 200 would be dropped.
        ui->pgbCurva->setMaximum(total);
        ui->pgbCurva->setValue(n);
        ui->lblCurva->setVisible(true);
        ui->pgbCurva->setVisible(true);
    });
    ui->lblCurva->setVisible(false);
    ui->pgbCurva->setVisible(false);
}
