/*
 * Gathers the filters of the purchase entry report, by invoice or by supplier, and sends them to
 * the print call as one TFiltroEntProd. Two choices shape the window: the type combo box refills
 * the sort options, and the analytic or synthetic buttons decide whether the product filters or
 * the sort order can be edited. Both are put back in step at each show. The supplier and invoice
 * lookups write their own queries, and the invoice one follows the supplier code typed at that
 * moment.
 */
#include "reports/stock/windows/untRelEntProd.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelEntProd.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelEntProd* frmRelEntProd = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelEntProd"), [] { AbreFormulario(frmRelEntProd); });

// Turns what the user types into capitals. textEdited fires for typing and not for setText, so the
// change made inside the handler does not call it again.
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // setText sends the cursor to the end, so its place is kept and restored. Typing b between
        // A and C gives AbC with the cursor at 2; the text becomes ABC, the cursor jumps to 3 and
        // is put back at 2.
        const int c = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(c);
    });
}
}  // namespace

TfrmRelEntProd::TfrmRelEntProd(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelEntProd) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelEntProd"));
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFin, ui->mseDataEntrIni, ui->mseDataEntrFin}) DataEdit(d);
    for (QLineEdit* c : {ui->mseCodFor, ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodGru, ui->mseCodSubGru, ui->mseCodPro}) SoDigitos(c);
    Maiusculas(ui->mseSerie);
    Maiusculas(ui->mseLocal);

    ConfiguraLookup(ui->dbleNomeFor, QStringLiteral("FORNECEDORES"), QStringLiteral("NOMEFOR"), QStringLiteral("CODFOR"),
                    QStringLiteral("mseCodFor"), QStringLiteral("Fornecedores"),
                    {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nome de Fantasia")});
    // The order of the fields matches the three captions above and the columns of the Select
    // below; change them together.
    ui->dbleNomeFor->setListFields({QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR")});
    ui->dbleNomeFor->setLookUpWindowWidth(700);
    ui->dbleNomeFor->setLookUpWindowHeight(105);
    ui->dbleNomeFor->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        linhas.clear();
        linhas << QStringLiteral("Select CodFor, NomeFor, NomeFantFor") << QStringLiteral("From Fornecedores");
        // A search by the return field looks for one exact code; any other method searches by
        // text, in the name or in the trade name.
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas << QStringLiteral("Where CodFor = :StrParam");
        } else {
            linhas << QStringLiteral("Where NomeFor like :StrParam or NomeFantFor like :StrParam") << QStringLiteral("Order By NomeFor");
        }
    };
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrição do produto"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ui->dbleDescDescPro->setLookUpWindowWidth(500);
    ui->dbleDescDescPro->setLookUpWindowHeight(105);
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGru"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    ConfiguraLookup(ui->dbleNotaFiscal, QStringLiteral("NF"), QStringLiteral("NUMNF"), QStringLiteral("NUMNF"), QString(),
                    QStringLiteral("Nota Fiscal"), {QStringLiteral("Nº Nota Fiscal")});
    ui->dbleNotaFiscal->setListFields({QStringLiteral("NUMNF")});
    // The invoices of the chosen supplier only; its code is digits by the edit's validator and
    // goes in as a number read from them.
    ui->dbleNotaFiscal->OnSendQuery = [this](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        linhas.clear();
        // The condition that is always true lets the following ones be added with a plain "and",
        // whether or not the supplier line is there.
        linhas << QStringLiteral("Select NumNF From NF Where 1 = 1") << QStringLiteral("and NumNF like :StrParam");
        bool ok = false;
        // Read when the query is sent, so a change of supplier takes effect at the next search. An
        // empty edit, or a number too large for an int, leaves ok false and the invoices are not
        // narrowed by supplier; 12 adds "and CodFor = 12".
        const int codFor = ui->mseCodFor->text().trimmed().toInt(&ok);
        if (ok) linhas << QStringLiteral("and CodFor = %1").arg(codFor);
        linhas << QStringLiteral("Order By NumNF");
    };
    PareiaCodigo(ui->mseCodFor, ui->dbleNomeFor, ui->mseCodFabr);
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->dbleNotaFiscal);
    PareiaCodigo(ui->mseCodGru, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru, ui->dbleNotaFiscal);
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this] { TrocaTipo(); });
    // toggled fires both on checking and on unchecking, so listening to this one button covers a
    // change in either direction.
    connect(ui->rdgTipo_0, &QRadioButton::toggled, this, [this] { TrocaLayout(); });
    // "&Sintético" keeps its caption, but Alt+S belongs to "&Sair".
    ui->rdgTipo_1->setShortcut(QKeySequence());
    CampoProduto(ui->mseCodPro, ui->mseLocal);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelEntProd::~TfrmRelEntProd() {
    // Another instance's pointer is left alone; this window's own is reset before it is gone.
    if (frmRelEntProd == this) frmRelEntProd = nullptr;
    delete ui;
}

void TfrmRelEntProd::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // Setting the index emits nothing when it is already 0, as on a first show, so the two methods
    // below are called directly. When the index does change, TrocaTipo runs twice, which does no
    // harm because it clears the list first.
    ui->cbbTipo->setCurrentIndex(0);
    TrocaTipo();
    TrocaLayout();
}

// Rebuilds the sort options for the chosen type. A choice made before the change is lost, because
// the same index means something else in the other list.
void TfrmRelEntProd::TrocaTipo() {
    ui->cbbOrdem->clear();
    if (ui->cbbTipo->currentIndex() == 1)
        ui->cbbOrdem->addItems({QStringLiteral("Cod. Fornecedor"), QStringLiteral("Nome Fornecedor"), QStringLiteral("Valor Total")});
    else
        ui->cbbOrdem->addItems({QStringLiteral("Num NF"), QStringLiteral("Nome Fornecedor"), QStringLiteral("Dt. Emissao")});
    // The third entry is the default in both lists: the total value by supplier, the issue date by
    // invoice.
    ui->cbbOrdem->setCurrentIndex(2);
}

// The analytic layout opens the product filters and closes the sort order; the synthetic one does
// the reverse. Disabling keeps the contents, so Filtro still reads them and Sintetico tells the
// report which layout was chosen.
void TfrmRelEntProd::TrocaLayout() {
    const bool analitico = ui->rdgTipo_0->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblProduto, ui->mseCodPro, ui->lblLocal, ui->mseLocal, ui->lblFabricante,
                                                     ui->mseCodFabr, ui->dbleDesFabr, ui->lblDescricao, ui->mseCodDescPro,
                                                     ui->dbleDescDescPro, ui->lblGrupo, ui->mseCodGru, ui->dbleDescGru,
                                                     ui->lblSubGrupo, ui->mseCodSubGru, ui->dbleDescSubGru})
        w->setEnabled(analitico);
    ui->cbbOrdem->setEnabled(!analitico);
    ui->lblOrdem->setEnabled(!analitico);
}

TFiltroEntProd TfrmRelEntProd::Filtro() const {
    TFiltroEntProd f;
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.DataEntrIni = TextoDataEdit(ui->mseDataEntrIni);
    f.DataEntrFin = TextoDataEdit(ui->mseDataEntrFin);
    f.CodFor = ui->mseCodFor->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGru = ui->mseCodGru->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    f.NumNF = ui->dbleNotaFiscal->text();
    f.Serie = ui->mseSerie->text();
    f.CodPro = ui->mseCodPro->text();
    f.Local = ui->mseLocal->text();
    // Shifted by one so that the first entry becomes -1 and the second 0.
    f.Modelo = ui->cbbModelo->currentIndex() - 1;
    f.PorFornecedor = ui->cbbTipo->currentIndex() == 1;
    f.Sintetico = ui->rdgTipo_1->isChecked();
    // The index has a meaning only together with PorFornecedor: 2 is the total value when that is
    // true and the issue date when it is false.
    f.Ordem = ui->cbbOrdem->currentIndex();
    return f;
}

// The checks stop at the first refusal, so the user sees one message at a time, the supplier's
// before those of the dates.
bool TfrmRelEntProd::ValidaCampos() {
    if (!CodigoValido(ui->mseCodFor, ui->dbleNomeFor, QStringLiteral("Fornecedor inválido!"))) return false;
    // Dates the calendar does not have get the program's words before any query.
    const std::pair<QLineEdit*, const char*> datas[] = {{ui->mseDataIni, "mseDataIni"}, {ui->mseDataFin, "mseDataFin"},
                                                        {ui->mseDataEntrIni, "mseDataEntrIni"}, {ui->mseDataEntrFin, "mseDataEntrFin"}};
    // Empty dates pass. The array order decides which wrong date is reported first, and the name
    // beside each edit must match its object name in the form, since it goes to RecusaFiltro as
    // text.
    for (const auto& [edit, nome] : datas)
        if (!TextoDataEdit(edit).isEmpty() && !ValidaData(TextoDataEdit(edit)))
            return RecusaFiltro(QStringLiteral("Data inválida!"), QString::fromLatin1(nome));
    return true;
}

void TfrmRelEntProd::ImprimeRelatorio() { ImprimeEntProd(Filtro()); }
