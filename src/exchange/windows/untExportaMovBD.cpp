/*
 * Lets the user pick a destination database, then an order or a purchase invoice, and hands the
 * chosen keys to the copy routines. Picking a destination opens the connection named
 * kConexaoDestinoMovBD, and the two export handlers fetch it again by that name, so no handle is
 * kept in the window. Enter or F4 in a document field runs Busca, whose look-up hooks leave the
 * pick in m_escolhido. The export buttons are enabled only after a destination has opened, and
 * closing the window closes that connection.
 */
#include "exchange/windows/untExportaMovBD.h"

#include "exchange/CopiaMovimento.h"
#include "exchange/windows/CamposBusca.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "shell/ArquivosLocais.h"
#include "ui_untExportaMovBD.h"

#include <QCloseEvent>
#include <QKeyEvent>

using namespace orv;
using namespace orv::exportacao;

TfrmExportaMovBD* frmExportaMovBD = nullptr;

namespace {

// The registration is the side effect of this initialiser, run before the window exists. Nothing
// reads the value, hence maybe_unused.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("menExportaMovBD"), [] { AbreFormulario(frmExportaMovBD); });

}  // namespace

TfrmExportaMovBD::TfrmExportaMovBD(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmExportaMovBD) {
    ui->setupUi(this);
    // Installed first, so that the code fields' own Enter (installed later, run earlier) comes first.
    InstalaNavegacao(this);
    ui->lblOrigem->setText(QStringLiteral("Origem: ") + AliasAtual);
    QStringList nomes;
    // A list that cannot be read only shows its message: the window still opens, with the blank
    // entry as the sole destination.
    try {
        for (const TAliasBD& a : CarregaAliases()) nomes << a.NomeAlias;
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    nomes.sort(Qt::CaseInsensitive);
    // The blank entry stands for "no destination". The list is filled before currentIndexChanged
    // is connected, because the first item added to an empty combo already changes the index and
    // would run DestinoEscolhido during construction.
    ui->cbbDestino->addItem(QString());
    ui->cbbDestino->addItems(nomes);
    ConectaFiltroNumero(ui->edtCodPed, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtCodCli, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtCodFor, QStringLiteral("#0."), true);
    // The casts give the braced list a single element type. These two edits are the ones
    // eventFilter turns into look-ups.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodPed), static_cast<QWidget*>(ui->edtNumNF)}) w->installEventFilter(this);
    // Customer and supplier by code or by name; the order and the invoice from their lists.
    ConfiguraBuscaCliente(ui->dbleNomeCli, ui->edtCodCli, QStringLiteral("Clientes"));
    m_cliente = new TCampoBusca(ui->edtCodCli, ui->dbleNomeCli, {}, [this] { return ui->edtCodPed; });
    ConfiguraBuscaFornecedorPeloInicio(ui->dbleNomeFor, ui->edtCodFor);
    m_fornecedor = new TCampoBusca(ui->edtCodFor, ui->dbleNomeFor, {}, [this] { return ui->edtNumNF; });
    ConfiguraDocumentos();
    connect(ui->cbbDestino, &QComboBox::currentIndexChanged, this, [this] { DestinoEscolhido(); });
    connect(ui->btnExportarPV, &QPushButton::clicked, this, [this] { ExportaPV(); });
    connect(ui->btnExportarEntrada, &QPushButton::clicked, this, [this] { ExportaEntrada(); });
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->cbbDestino->setFocus();
}

// Defined here, where ui_untExportaMovBD.h is included: the header only forward-declares the Ui
// class, and unique_ptr needs the complete type to delete it.
TfrmExportaMovBD::~TfrmExportaMovBD() = default;

// Sets up both document look-ups in one loop, the flag choosing between invoice and order texts.
// The hooks run long after this method returns, so they capture only the window and reach
// m_cliente and m_fornecedor through it; both must exist before a look-up starts.
void TfrmExportaMovBD::ConfiguraDocumentos() {
    const struct {
        TDBZLookUpEdit* Edit;
        bool Nota;
    } buscas[] = {{ui->edtCodPed, false}, {ui->edtNumNF, true}};
    for (const auto& b : buscas) {
        TDBZLookUpEdit* d = b.Edit;
        d->setTableName(b.Nota ? QStringLiteral("NF") : QStringLiteral("PEDIDOS"));
        d->setLookUpField(b.Nota ? QStringLiteral("NUMNF") : QStringLiteral("CODPED"));
        // Reads back the field set on the line above, so the two calls must keep this order. The
        // code given to OnSelect is then the document number itself.
        d->setReturnField(d->LookUpField());
        // Fields, titles and formats are matched by position: five entries for invoices, four for
        // orders. A column added to one list needs its place in the other two and in the Select
        // below.
        d->setListFields(b.Nota ? QStringList{QStringLiteral("NUMNF"), QStringLiteral("DTEMISSAO"), QStringLiteral("DTENTRADA"),
                                              QStringLiteral("NOMEFOR"), QStringLiteral("TOTALNOTA")}
                                : QStringList{QStringLiteral("CODPED"), QStringLiteral("DATA"), QStringLiteral("NOMECLI"),
                                              QStringLiteral("TOTALPED")});
        d->setColTitles(b.Nota ? QStringList{QStringLiteral("Nota"), QStringLiteral("Data emissão"), QStringLiteral("Data entrada"),
                                             QStringLiteral("Nome fornecedor"), QStringLiteral("Valor")}
                               : QStringList{QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                                             QStringLiteral("Valor")});
        d->setDisplayFormats(b.Nota ? QStringList{QString(), QString(), QString(), QString(), QStringLiteral("###,###,##0.00")}
                                    : QStringList{QString(), QStringLiteral("dd/mm/yyyy"), QString(), QStringLiteral("###,###,##0.00")});
        d->setLookUpWindowCaption(b.Nota ? QStringLiteral("Notas fiscais") : QStringLiteral("Pedidos"));
        d->setMessageNotFound(b.Nota ? QStringLiteral("Nota fiscal não encontrada!") : QStringLiteral("Pedido não encontrado!"));
        d->setLookUpWindowWidth(620);
        d->setLookUpWindowHeight(300);
        d->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goColLines | TDBZLookUpEdit::goRowLines | TDBZLookUpEdit::goRowSelect);
        if (b.Nota) {
            // Closed invoices of the supplier, the latest issue first.
            d->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) {
                executa = m_fornecedor->ConfirmaDigitado() && !m_fornecedor->Vazio();
                if (executa) return;
                MostraAviso(QStringLiteral("O fornecedor deve ser informado!"));
                ui->edtCodFor->setFocus();
            };
            d->OnSendQuery = [this](TDBZLookUpEdit* e, const QString&, QStringList& linhas, QString& valor) {
                e->Params[QStringLiteral("pCodFor")] = m_fornecedor->Codigo().toInt();
                // Wildcards are dropped because the filter is an equality, which would compare a %
                // literally: "123%" becomes "123" and adds the NumNF condition, while "%" alone
                // becomes empty and lists all closed invoices of the supplier.
                QString t = valor;
                t.remove(QLatin1Char('%'));
                linhas = {QStringLiteral("Select N.NumNF, N.DtEmissao, N.DtEntrada, F.NomeFor, N.TotalNota From NF N "
                                         "Join Fornecedores F On F.CodFor = N.CodFor Where N.CodFor = :pCodFor And N.Status = 'S'")};
                if (!t.trimmed().isEmpty()) linhas << QStringLiteral(" And N.NumNF = :StrParam");
                linhas << QStringLiteral(" Order By N.DtEmissao Desc, N.NumNF");
                valor = t.trimmed();
            };
        } else {
            // Orders not cancelled and not invoiced, of the customer and the number when given.
            d->OnStart = [this](TDBZLookUpEdit* e, const QString&, bool& executa) {
                executa = m_cliente->ConfirmaDigitado();
                // The question comes only when neither a customer nor a number narrows the list,
                // since the query would then bring every open order.
                if (executa && m_cliente->Vazio() && e->text().trimmed().isEmpty())
                    executa = orv::Confirma(QStringLiteral("Deseja trazer todos os pedidos?"));
            };
            d->OnSendQuery = [this](TDBZLookUpEdit* e, const QString&, QStringList& linhas, QString& valor) {
                QString t = valor;
                t.remove(QLatin1Char('%'));
                // Coalesce counts an order with a null Cancelado as not cancelled, and the left
                // join keeps orders whose customer has no record; the inner join of the invoice
                // query drops invoices without a supplier record.
                linhas = {QStringLiteral("Select P.CodPed, P.Data, C.NomeCli, P.TotalPed From Pedidos P "
                                         "Left Join Clientes C On C.CodCli = P.CodCli "
                                         "Where Coalesce(P.Cancelado, 'N') <> 'S' And P.CodNF Is Null")};
                // Params belongs to the edit and outlives one search. The customer of an earlier
                // search is removed first, so that no parameter stays behind that this text does
                // not name.
                e->Params.remove(QStringLiteral("pCodCli"));
                if (!m_cliente->Vazio()) {
                    e->Params[QStringLiteral("pCodCli")] = m_cliente->Codigo().toInt();
                    linhas << QStringLiteral(" And P.CodCli = :pCodCli");
                }
                if (!t.trimmed().isEmpty()) linhas << QStringLiteral(" And P.CodPed = :StrParam");
                linhas << QStringLiteral(" Order By P.CodPed Desc");
                valor = t.trimmed();
            };
        }
        d->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) { m_escolhido = codigo.trimmed(); };
        const QSqlDatabase db = zcnOrvalis();
        if (db.isOpen()) d->setZConection(db);
    }
}

// Runs the look-up and then reads m_escolhido, which OnSelect must have filled by the time
// ExecuteLookUp returns. It is cleared first, or a search without a pick would bring back the
// previous document.
void TfrmExportaMovBD::Busca(TDBZLookUpEdit* e) {
    m_escolhido.clear();
    e->ExecuteLookUp();
    if (m_escolhido.isEmpty()) {
        // Text that found nothing is wiped; when Found() holds but nothing was picked, it stays
        // selected for another try.
        if (!e->Found()) e->clear();
        e->setFocus();
        e->selectAll();
        return;
    }
    e->setText(m_escolhido);
    QPushButton* botao = e == ui->edtNumNF ? ui->btnExportarEntrada : ui->btnExportarPV;
    if (botao->isEnabled()) botao->setFocus();
}

// Both buttons go off and the old connection is closed before anything can fail, so each early
// return leaves the window without a destination and without exports. They come back only after
// AbreDestinoMovBD has returned normally.
void TfrmExportaMovBD::DestinoEscolhido() {
    ui->btnExportarPV->setEnabled(false);
    ui->btnExportarEntrada->setEnabled(false);
    FechaConexao(kConexaoDestinoMovBD);
    const QString nome = ui->cbbDestino->currentText();
    if (nome.isEmpty()) return;
    try {
        const QList<TAliasBD> aliases = CarregaAliases();
        const TAliasBD* a = ProcuraAlias(aliases, nome);
        // Thrown into the catch below, so a name gone from the freshly read list ends the same way
        // as a connection that fails to open.
        if (!a) throw EOrvalis(QStringLiteral("Banco de dados não encontrado na lista!"));
        AbreDestinoMovBD(*a);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    ui->btnExportarPV->setEnabled(true);
    ui->btnExportarEntrada->setEnabled(true);
}

void TfrmExportaMovBD::ExportaPV() {
    try {
        // The customer only narrows the search; the copy goes by the order number alone, and empty
        // text arrives as 0. The false argument fetches the connection without trying to open it.
        CopiaOrcamentoPV(ui->edtCodPed->text().trimmed().toInt(), QSqlDatabase::database(kConexaoDestinoMovBD, false));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("PV migrado com sucesso!"));
    m_cliente->Limpa();
    ui->edtCodPed->clear();
    ui->edtCodPed->setFocus();
}

void TfrmExportaMovBD::ExportaEntrada() {
    // The supplier is part of the invoice's key here, so a code still being typed must be settled
    // before Codigo() is read.
    if (!m_fornecedor->ConfirmaDigitado()) return;
    try {
        CopiaEntrada(m_fornecedor->Codigo().toInt(), ui->edtNumNF->text().trimmed(), QSqlDatabase::database(kConexaoDestinoMovBD, false));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Entrada migrada com sucesso!"));
    // Reached only on success: after a refusal the fields keep their contents, so the export can
    // be repeated.
    m_fornecedor->Limpa();
    ui->edtNumNF->clear();
    ui->edtCodFor->setFocus();
}

bool TfrmExportaMovBD::eventFilter(QObject* o, QEvent* e) {
    // Returning true keeps the key from the edit and from the window's own navigation. The cast in
    // the call holds because this test lets only the two look-up edits through.
    if (e->type() == QEvent::KeyPress && (o == ui->edtCodPed || o == ui->edtNumNF)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F4) {
            Busca(static_cast<TDBZLookUpEdit*>(o));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmExportaMovBD::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

void TfrmExportaMovBD::closeEvent(QCloseEvent* e) {
    // The named connection would otherwise stay open after the window is gone from the screen.
    FechaConexao(kConexaoDestinoMovBD);
    QWidget::closeEvent(e);
}
