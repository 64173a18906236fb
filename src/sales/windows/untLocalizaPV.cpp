/*
 * Modal search for sales orders, which ends with the number of the order picked, or 0 for none.
 * The dialog turns its fields into one filter and hands it to the table model, which keeps it so
 * that scrolling reads further pages under the same conditions. Confirming copies the number of
 * the current row to PedidoEscolhido, and LocalizaPV returns it once the modal loop ends.
 * Cancelling and Escape put 0 there before they close the dialog.
 */
#include "sales/windows/untLocalizaPV.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "sales/windows/untTerminalVendas.h"
#include "ui_untLocalizaPV.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;
using namespace orv::vendas;

// The result list, read a screen at a time as the user scrolls: a search over every order of the
// shop shows its first rows at once.
class TModeloLocalizaPV : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Rows asked for at each read, which is also how the end is found: a read that brings fewer is
    // the last. With 450 matches the reads bring 200, 200 and 50, and the third one sets Fim.
    static constexpr int kTela = 200;
    QVector<TPedidoLocalizado> Linhas;
    TFiltroLocalizaPV Filtro;
    // Starts true so that the view fetches nothing until Inicia has received a filter.
    bool Fim = true;

    void Inicia(const TFiltroLocalizaPV& f) {
        beginResetModel();
        Linhas.clear();
        Filtro = f;
        Fim = false;
        endResetModel();
        // The first page is read after the reset has ended, because Le announces its rows with
        // beginInsertRows, which must not be nested in a model reset. An error raised here goes up
        // to btnFiltrarClick, unlike one in fetchMore.
        Le();
    }
    void Limpa() {
        beginResetModel();
        Linhas.clear();
        Fim = true;
        endResetModel();
    }
    // A valid parent has no rows, since the cells of a table have no children.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(Linhas.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 7; }
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && !Fim; }
    void fetchMore(const QModelIndex& p) override {
        if (p.isValid() || Fim) return;
        try {
            Le();
        } catch (const EOrvalis& e) {
            // Paging stops after a failed read. Otherwise canFetchMore would stay true and the
            // view could repeat the same read and the same message while scrolling.
            Fim = true;
            MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override {
        static const QStringList t = {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Cliente"),
                                      QStringLiteral("Total"), QStringLiteral("Cancelado"), QStringLiteral("Observação")};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole) return t.value(s);
        return QAbstractTableModel::headerData(s, o, papel);
    }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid() || i.row() >= Linhas.size()) return {};
        const TPedidoLocalizado& p = Linhas[i.row()];
        if (papel == Qt::TextAlignmentRole && i.column() == 4) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return QString::number(p.CodPed);
        case 1: return p.Data.toString(kFormatoData);
        case 2: return p.Hora.toString(QStringLiteral("HH:mm"));
        case 3: return p.NomeCliente.left(70);
        case 4: return FormataFloat(QStringLiteral("#0.00"), p.Total);
        case 5: return p.Cancelado;
        case 6: return p.Observacao.left(255);
        }
        return {};
    }

private:
    void Le() {
        // The number of rows already held is where the next page starts: with 200 rows loaded, the
        // read continues from position 200.
        const QVector<TPedidoLocalizado> novas = LocalizaPedidos(Filtro, int(Linhas.size()), kTela);
        // An exact multiple of kTela needs one more, empty, read before the end is known.
        if (novas.size() < kTela) Fim = true;
        // An empty page must not reach beginInsertRows, whose last row would then be smaller than
        // its first.
        if (novas.isEmpty()) return;
        // The last row is inclusive: 200 rows held and 50 new ones give 200 to 249.
        beginInsertRows({}, int(Linhas.size()), int(Linhas.size() + novas.size()) - 1);
        Linhas += novas;
        endInsertRows();
    }
};

namespace {
// Sets up a look-up by name. The field searched is also the sort field, and edit is the object
// name of the line edit that holds the code.
void ConfiguraNome(TDBZLookUpEdit* l, const QString& tabela, const QString& campo, const QString& codigo, const QString& edit,
                   const QString& titulo, const QStringList& colunas, const QStringList& titulos) {
    l->setTableName(tabela);
    l->setLookUpField(campo);
    l->setListFields(colunas);
    l->setReturnField(codigo);
    l->setSortField(campo);
    l->setEditName(edit);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
}
}  // namespace

TfrmLocalizaPV::TfrmLocalizaPV(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmLocalizaPV), m_modelo(new TModeloLocalizaPV(this)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmLocalizaPV"));
    // The pattern accepts an empty text, so both codes can stay blank and leave their condition
    // out of the filter.
    for (QLineEdit* e : {ui->mseCodCli, ui->mseCodVen})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    ConfiguraNome(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"), QStringLiteral("mseCodCli"),
                  QStringLiteral("Clientes"), {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")},
                  {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    // The list search is replaced so that the text typed is compared with both the name and the
    // trade name. For the other methods the query is left as it came.
    ui->dbleNomeCli->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        if (metodo == QLatin1String("DoLookUp"))
            linhas = {QStringLiteral("Select CODCLI, NOMECLI, NOMEFANTCLI from CLIENTES"),
                      QStringLiteral(" where NOMECLI like :StrParam or NOMEFANTCLI like :StrParam"), QStringLiteral(" order by NOMECLI")};
    };
    ConfiguraNome(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"), QStringLiteral("mseCodVen"),
                  QStringLiteral("Vendedores"), {QStringLiteral("CODVEN"), QStringLiteral("NOMEVEN")},
                  {QStringLiteral("Código"), QStringLiteral("Vendedor")});
    // Index 1 starts the search in descending order, since btnFiltrarClick takes only index 0 as
    // ascending.
    ui->cbbOrdem->setCurrentIndex(1);
    ui->dbgPedidos->setModel(m_modelo);
    ui->dbgPedidos->verticalHeader()->hide();
    // One width for each column of the model, in the order of data(); a new column needs a change
    // here and in columnCount.
    const int larguras[] = {70, 85, 55, 300, 90, 75, 250};
    for (int i = 0; i < 7; ++i) ui->dbgPedidos->setColumnWidth(i, larguras[i]);
    CompletaDataAoSair(ui->mseDataIni);
    CompletaDataAoSair(ui->mseDataFin);
    // Reaches only the widgets that exist at this point, so it has to come after setupUi.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] {
        PedidoEscolhido = 0;
        reject();
    });
    connect(ui->dbgPedidos, &QTableView::doubleClicked, this, [this] { btnConfirmarClick(); });
}

TfrmLocalizaPV::~TfrmLocalizaPV() { delete ui; }

void TfrmLocalizaPV::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->lblTotal->clear();
    PedidoEscolhido = 0;
    m_modelo->Limpa();
    // A seller who entered the terminal with his password searches only his own orders.
    if (frmTerminalVendas && frmTerminalVendas->Terminal().VendedorComSenha) {
        ui->mseCodVen->setText(QString::number(frmTerminalVendas->Terminal().Vendedor.Codigo));
        ui->dbleNomeVen->setText(frmTerminalVendas->Terminal().Vendedor.Nome);
        // The fields are only disabled: btnFiltrarClick still reads the code from them, which
        // keeps the filter on this seller.
        for (QWidget* w : std::initializer_list<QWidget*>{ui->lblVendedor, ui->mseCodVen, ui->dbleNomeVen}) w->setEnabled(false);
    }
    ui->mseCodCli->setFocus();
}

// Checks the fields one by one and returns at the first that fails. The model is not touched
// before all checks and questions have passed, so a refusal keeps the previous result.
void TfrmLocalizaPV::btnFiltrarClick() {
    TFiltroLocalizaPV f;
    if (!ui->mseCodVen->text().trimmed().isEmpty()) {
        if (!ui->dbleNomeVen->SearchByReturnField()) {
            MostraErro(QStringLiteral("Vendedor inválido!"));
            ui->mseCodVen->setFocus();
            return;
        }
        f.CodVen = ui->mseCodVen->text().trimmed().toInt();
    }
    if (!ui->mseCodCli->text().trimmed().isEmpty()) {
        if (!ui->dbleNomeCli->SearchByReturnField()) {
            MostraErro(QStringLiteral("Cliente inválido!"));
            ui->mseCodCli->setFocus();
            return;
        }
        f.CodCli = ui->mseCodCli->text().trimmed().toInt();
    }
    // An untouched date still holds its separators: "//" counts as blank here and is not sent to
    // ValidaData.
    const auto vazia = [](const QString& t) { return QString(t).remove(QLatin1Char('/')).trimmed().isEmpty(); };
    const QString ini = ui->mseDataIni->text(), fin = ui->mseDataFin->text();
    if (!vazia(ini) && !ValidaData(ini)) {
        MostraErro(QStringLiteral("Data inicial inválida!"));
        ui->mseDataIni->setFocus();
        return;
    }
    if (!vazia(fin) && !ValidaData(fin)) {
        MostraErro(QStringLiteral("Data final inválida!"));
        ui->mseDataFin->setFocus();
        return;
    }
    if (!vazia(ini)) f.DataIni = QDate::fromString(ini, kFormatoData);
    if (!vazia(fin)) f.DataFin = QDate::fromString(fin, kFormatoData);
    f.Observacao = ui->MseObserv->text();
    f.Decrescente = ui->cbbOrdem->currentIndex() != 0;
    f.Cancelados = ui->chbCancelados->isChecked();
    if (f.Vazio() && !Confirma(QStringLiteral("Nenhum parâmetro informado! Deseja trazer todos os pedidos?"))) return;
    if (f.DataIni.isNull() && f.DataFin.isNull() && !Confirma(QStringLiteral("Nenhum data informada! Confirma?"))) return;
    try {
        m_modelo->Inicia(f);
        // The total is asked for separately, with the same filter, because the model may hold only
        // the first page. It is shown only when a seller was given.
        ui->lblTotal->setText(f.CodVen ? QStringLiteral("Total : ") + FormataFloat(QStringLiteral("#0.00"), TotalLocalizado(f)) : QString());
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
    }
    // Focus goes to the grid with the first order selected, so that a further Enter confirms it
    // through eventFilter.
    if (m_modelo->rowCount() > 0) {
        ui->dbgPedidos->setCurrentIndex(m_modelo->index(0, 0));
        ui->dbgPedidos->selectRow(0);
        ui->dbgPedidos->setFocus();
    }
}

// With an empty list the dialog still closes as accepted, and PedidoEscolhido keeps the 0 given by
// showEvent.
void TfrmLocalizaPV::btnConfirmarClick() {
    const QModelIndex i = ui->dbgPedidos->currentIndex();
    if (m_modelo->rowCount() > 0 && i.isValid()) PedidoEscolhido = m_modelo->Linhas[i.row()].CodPed;
    accept();
}

void TfrmLocalizaPV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        PedidoEscolhido = 0;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmLocalizaPV::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == ui->dbgPedidos) {
        if (enter) {
            btnConfirmarClick();
            return true;
        }
        // Keys other than Enter stay with the grid, which needs the arrows to move between orders.
        return false;
    }
    if (enter) {
        if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->click();
            return true;
        }
        if (o == ui->mseCodVen && !ui->mseCodVen->text().trimmed().isEmpty()) {
            if (ui->dbleNomeVen->SearchByReturnField()) ui->mseDataIni->setFocus();
            // The key is consumed even when the code is not found, so the focus stays on the field
            // to be corrected.
            return true;
        }
        if (o == ui->mseCodCli && !ui->mseCodCli->text().trimmed().isEmpty()) {
            // Skips the seller when showEvent has locked it and goes straight to the initial date.
            if (ui->dbleNomeCli->SearchByReturnField()) (ui->mseCodVen->isEnabled() ? ui->mseCodVen : ui->mseDataIni)->setFocus();
            return true;
        }
    }
    if (o == ui->dbleNomeVen || o == ui->dbleNomeCli) return QDialog::eventFilter(o, e);
    // Up and Down change the choice in a combo box instead of moving between fields.
    if (qobject_cast<QComboBox*>(o) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) return false;
    if (NavegaTeclas(this, k)) return true;
    return QDialog::eventFilter(o, e);
}

int LocalizaPV(QWidget* parent) {
    TfrmLocalizaPV f(parent);
    f.exec();
    return f.PedidoEscolhido;
}
