/*
 * Lets the seller pick a composition, see its items and price, and put a quantity of it into the
 * terminal's quote. Model, maker and year narrow the search; a code or the start of a description
 * then picks the composition. The model and maker names typed are first resolved into codes kept
 * in hidden fields, and the search reads those codes. CarregaComposicao fills the grid and sets
 * m_carregada, the code of the composition shown, with 0 for none. Confirming sells m_carregada,
 * so a composition must be loaded before a sale can happen.
 */
#include "sales/windows/untVendeComposicao.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untVendeComposicao.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

using namespace orv;
using namespace orv::vendas;

namespace {

// A short list to pick one row from; the index chosen, nothing when cancelled.
std::optional<int> EscolheDaLista(const QString& titulo, const QStringList& titulos, const QVector<QStringList>& linhas, QWidget* pai) {
    // The form owns the grid and layout through its panel, so they go with it when the pointer
    // leaves scope, on any return.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(titulo, 300, 520, 2, {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, pai));
    auto* g = new QTableWidget(f->pnlDinamico);
    g->setObjectName(QStringLiteral("dbgLista"));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i)
        for (int j = 0; j < linhas[i].size(); ++j) g->setItem(i, j, new QTableWidgetItem(linhas[i][j]));
    // The first row starts as current, so accepting at once picks it.
    g->setCurrentCell(0, 0);
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(g);
    QObject::connect(g, &QTableWidget::cellDoubleClicked, f.get(), &QDialog::accept);
    g->setFocus();
    // The row is read while the form still exists; a negative row means nothing is current and
    // counts as a cancel.
    if (f->exec() != QDialog::Accepted || g->currentRow() < 0) return std::nullopt;
    return g->currentRow();
}

// The shape shared by models, makers and compositions, so that one lookup and one pick list serve
// all three.
struct TCodigoNome {
    int Codigo = 0;
    QString Nome;
};
// The query must return the integer code in column 0 and the name in column 1; v supplies the
// values for its placeholders.
QVector<TCodigoNome> Le(const QString& sql, const QVariantList& v) {
    QVector<TCodigoNome> r;
    TLeituraSQL l(sql, v);
    while (l.Proxima()) r << TCodigoNome{l.Inteiro(0), l.Texto(1)};
    return r;
}

// Code-or-text lookup of a small registry: one match is taken, several are listed, none is said.
std::optional<TCodigoNome> Procura(const QVector<TCodigoNome>& achados, const QString& titulo, const QString& nenhum, QWidget* pai) {
    // The caller gets an empty result both here and when the list is cancelled, so it cannot tell
    // the two apart; the message has already been shown here.
    if (achados.isEmpty()) {
        MostraAviso(nenhum);
        return std::nullopt;
    }
    if (achados.size() == 1) return achados.first();
    QVector<QStringList> linhas;
    // Rows keep the order of achados, so the index picked in the list is also the index of the
    // match: row 2 gives achados[2].
    for (const TCodigoNome& a : achados) linhas << QStringList{a.Nome, QString::number(a.Codigo)};
    const std::optional<int> i = EscolheDaLista(titulo, {QStringLiteral("Descrição"), QStringLiteral("Código")}, linhas, pai);
    if (!i) return std::nullopt;
    return achados[*i];
}

// Column titles of the item grid, in the same order as the values CarregaComposicao writes. They
// are narrow strings with accents, hence the fromUtf8 when they are read.
const char* kTitulos[] = {"Cod. Fornecedor", "Cod. Int.", "Descrição", "Linha", "Preço", "Qtd", "Total", "Informação Complementar"};

}  // namespace

TfrmVendeComposicao::TfrmVendeComposicao(TTerminalVendas& terminal, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmVendeComposicao), m_terminal(terminal) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmVendeComposicao"));
    // These two hold the codes resolved from the names; the seller sees just the names.
    ui->edtCodModelo->hide();
    ui->edtCodMontadora->hide();
    // The pattern also accepts an empty year, which Codigo turns into no value.
    ui->mseAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ui->mseAno));
    ui->edtCodComposicao->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->edtCodComposicao));
    ConectaFiltroNumero(ui->edtQuantidade, QStringLiteral("#0.00"), true);
    auto* g = ui->dbgItens;
    g->setColumnCount(8);
    QStringList titulos;
    for (const char* t : kTitulos) titulos << QString::fromUtf8(t);
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    const int larguras[] = {110, 70, 220, 110, 80, 60, 90, 200};
    for (int i = 0; i < 8; ++i) g->setColumnWidth(i, larguras[i]);
    // textEdited fires for typing but not for setText, so the upper-casing does not call itself.
    // setText moves the cursor to the end, so its position is put back to let the seller edit in
    // the middle of a word.
    for (QLineEdit* e : {ui->edtModelo, ui->edtMontadora, ui->edtDesComposicao})
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    connect(ui->edtModelo, &QLineEdit::editingFinished, this, [this] { SaiModelo(); });
    connect(ui->edtMontadora, &QLineEdit::editingFinished, this, [this] { SaiMontadora(); });
    connect(ui->edtDesComposicao, &QLineEdit::editingFinished, this, [this] { SaiDesComposicao(); });
    // A blank quantity is left blank here; btnConfirmarClick is where it is refused.
    connect(ui->edtQuantidade, &QLineEdit::editingFinished, this, [this] {
        if (!ui->edtQuantidade->text().trimmed().isEmpty()) FormataValorEdit(ui->edtQuantidade);
    });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The code field has no editingFinished handler like the name fields: its lookup runs on
    // Enter, through eventFilter.
    ui->edtCodComposicao->installEventFilter(this);
    InstalaNavegacao(this);
    // Must come after the columns are set, because it fills one blank cell per column. It leaves
    // the focus on the description, so the next line moves it to the model.
    btnLimparClick();
    ui->edtModelo->setFocus();
}

TfrmVendeComposicao::~TfrmVendeComposicao() { delete ui; }

void TfrmVendeComposicao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmVendeComposicao::eventFilter(QObject* o, QEvent* e) {
    // Enter on a composition code that is found loads it and skips the description.
    if (o == ui->edtCodComposicao && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (SaiCodComposicao()) ui->edtQuantidade->setFocus();
            else ui->edtDesComposicao->setFocus();
            // The key is consumed whether or not the code was found, so neither the field nor the
            // dialog acts on the same Enter after the focus has moved.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Gives no value for blank, non-numeric or out-of-range text, which keeps "not filled in" apart
// from a typed 0: "12" gives 12, "" gives nothing.
std::optional<int> TfrmVendeComposicao::Codigo(const QLineEdit* e) const {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Filters by the hidden codes, not by the visible names, so SaiModelo and SaiMontadora must have
// resolved the names first. inicio is the start of the description.
QVector<TComposicaoLista> TfrmVendeComposicao::Composicoes(const QString& inicio) const {
    return ComposicoesFiltradas(Codigo(ui->edtCodModelo), Codigo(ui->edtCodMontadora), Codigo(ui->mseAno), inicio);
}

// Turns the start of a model name into a full name and its code. Emptying the name also empties
// the code, so the model stops filtering compositions.
void TfrmVendeComposicao::SaiModelo() {
    const QString texto = ui->edtModelo->text().trimmed();
    if (texto.isEmpty()) {
        ui->edtCodModelo->clear();
        return;
    }
    try {
        const auto m = Procura(Le(QStringLiteral("Select CodMod, DesMod From Modelos Where DesMod Starting With ? Order By DesMod"), {texto}),
                               QStringLiteral("Modelos"), QStringLiteral("Modelo não encontrado!"), this);
        if (!m) {
            // Not found and cancelled both end here; name and code are cleared together so that an
            // old code does not go on filtering under another text.
            ui->edtModelo->clear();
            ui->edtCodModelo->clear();
            return;
        }
        ui->edtModelo->setText(m->Nome);
        ui->edtCodModelo->setText(QString::number(m->Codigo));
        // The model brings its maker.
        TLeituraSQL l(QStringLiteral("Select M.CodMon, N.DesMon From Modelos M Left Join Montadoras N On N.CodMon = M.CodMon "
                                     "Where M.CodMod = ?"),
                      {m->Codigo});
        // The left join gives a null name when the model has no matching maker; the maker fields
        // then keep what they had.
        if (l.Proxima() && !l.Nulo(1)) {
            ui->edtCodMontadora->setText(QString::number(l.Inteiro(0)));
            ui->edtMontadora->setText(l.Texto(1));
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Resolves the maker as SaiModelo does the model, but leaves the model fields alone.
void TfrmVendeComposicao::SaiMontadora() {
    const QString texto = ui->edtMontadora->text().trimmed();
    if (texto.isEmpty()) {
        ui->edtCodMontadora->clear();
        return;
    }
    try {
        const auto m = Procura(Le(QStringLiteral("Select CodMon, DesMon From Montadoras Where DesMon Starting With ? Order By DesMon"), {texto}),
                               QStringLiteral("Montadora"), QStringLiteral("Montadora não encontrada!"), this);
        if (!m) {
            ui->edtMontadora->clear();
            ui->edtCodMontadora->clear();
            return;
        }
        ui->edtMontadora->setText(m->Nome);
        ui->edtCodMontadora->setText(QString::number(m->Codigo));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// True means the composition was found and loaded. The code is looked up among the compositions
// that pass the current model, maker and year, so an existing code outside those filters is
// reported as not found. A blank code returns false without a message.
bool TfrmVendeComposicao::SaiCodComposicao() {
    const std::optional<int> cod = Codigo(ui->edtCodComposicao);
    if (!cod) return false;
    try {
        for (const TComposicaoLista& c : Composicoes(QString()))
            if (c.CodComp == *cod) {
                ui->edtDesComposicao->setText(c.DesComp);
                CarregaComposicao();
                return true;
            }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    MostraAviso(QStringLiteral("Composição não encontrada!"));
    ui->edtCodComposicao->clear();
    return false;
}

void TfrmVendeComposicao::SaiDesComposicao() {
    const QString texto = ui->edtDesComposicao->text().trimmed();
    if (texto.isEmpty()) return;
    // With the loaded composition's code still in its field, leaving the description does not
    // search or open the list again.
    if (m_carregada != 0 && Codigo(ui->edtCodComposicao) == m_carregada) return;
    try {
        QVector<TCodigoNome> achados;
        for (const TComposicaoLista& c : Composicoes(texto)) achados << TCodigoNome{c.CodComp, c.DesComp};
        const auto c = Procura(achados, QStringLiteral("Composições"), QStringLiteral("Composição não encontrada!"), this);
        if (!c) return;
        // The code goes into its field first, because CarregaComposicao reads it from there.
        ui->edtCodComposicao->setText(QString::number(c->Codigo));
        ui->edtDesComposicao->setText(c->Nome);
        CarregaComposicao();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmVendeComposicao::CarregaComposicao() {
    auto* g = ui->dbgItens;
    g->setRowCount(0);
    // Reset before anything is read, so a failed read or a composition without items leaves
    // nothing to confirm.
    m_carregada = 0;
    const std::optional<int> cod = Codigo(ui->edtCodComposicao);
    if (!cod) return;
    // Items are priced with the rate of the quote's payment condition, taken from the terminal at
    // this moment.
    const QVector<TItemComposicaoVenda> itens = ItensComposicao(*cod, m_terminal.TaxaCondPag());
    // At least one row is kept, so an empty composition shows a blank line.
    g->setRowCount(int(std::max<qsizetype>(1, itens.size())));
    for (int i = 0; i < itens.size(); ++i) {
        const TItemComposicaoVenda& x = itens[i];
        const QStringList v = {x.CodProFabr,
                               QString::number(x.CodPro),
                               x.Descricao,
                               x.Linha,
                               FormataFloat(QStringLiteral("######0.00"), x.Preco),
                               FormataFloat(QStringLiteral("####0.00"), x.Qtd),
                               FormataFloat(QStringLiteral("######0.00"), x.Total()),
                               x.InfCompl};
        for (int j = 0; j < v.size(); ++j) {
            auto* item = new QTableWidgetItem(v[j]);
            // Columns 4 to 6 are price, quantity and total, aligned right as numbers.
            if (j >= 4 && j <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, j, item);
        }
    }
    // The price comes from the items alone; the quantity typed by the seller does not enter into
    // it.
    ui->edtPreco->setText(FormataFloat(QStringLiteral("#####0.00"), PrecoComposicao(itens)));
    if (!itens.isEmpty()) m_carregada = *cod;
}

// Returns the dialog to its starting state, including m_carregada, so the composition shown before
// can no longer be confirmed.
void TfrmVendeComposicao::btnLimparClick() {
    for (QLineEdit* e : {ui->edtModelo, ui->edtCodModelo, ui->mseAno, ui->edtMontadora, ui->edtCodMontadora, ui->edtCodComposicao,
                         ui->edtDesComposicao, ui->edtPreco, ui->edtQuantidade})
        e->clear();
    ui->dbgItens->setRowCount(1);
    for (int j = 0; j < ui->dbgItens->columnCount(); ++j) ui->dbgItens->setItem(0, j, new QTableWidgetItem());
    m_carregada = 0;
    ui->edtDesComposicao->setFocus();
}

void TfrmVendeComposicao::btnConfirmarClick() {
    // The button can be triggered while the focus is still in the quantity, before leaving the
    // field has formatted it, so the formatting is done here as well.
    if (focusWidget() == ui->edtQuantidade && !ui->edtQuantidade->text().trimmed().isEmpty()) FormataValorEdit(ui->edtQuantidade);
    double k = 0;
    // Unreadable text, zero and negative values are refused; a fraction such as 0.5 passes.
    // Written as !(k > 0), the test refuses a NaN too.
    if (!TentaLerValor(ui->edtQuantidade->text().trimmed(), k) || !(k > 0)) {
        MostraAviso(kMsgQuantidadeComposicao);
        ui->edtQuantidade->setFocus();
        return;
    }
    if (m_carregada == 0) return;
    if (!Confirma(QStringLiteral("Confirma orçamento da composição selecionada?"))) return;
    try {
        // On an error the message is shown and the dialog stays open with its fields intact, so
        // the seller can try again or cancel.
        VendeComposicao(m_terminal, m_carregada, k);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}

// Runs the dialog modally on the caller's terminal. True means it was accepted, which
// btnConfirmarClick does once the sale has gone through without an error.
bool VendeComposicao(TTerminalVendas& terminal, QWidget* pai) {
    TfrmVendeComposicao f(terminal, pai);
    return f.exec() == QDialog::Accepted;
}
