/*
 * Runs the dialog that publishes one purchase order's quotation to suppliers, mails them, and
 * closes or reopens it. The user fills either a supplier or a group; the two pairs of boxes clear
 * each other, and btnIncluirClick validates, publishes, mails and then reloads. CarregaPublicados
 * is the one place that fills m_publicados, the grid and the status label, and the button handlers
 * read their state back from those three. For a supplier with the network's CNPJ, a further button
 * fetches payment conditions and then queries prices.
 */
#include "purchasing/orders/windows/untPublicaCotacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "purchasing/invoices/ImportacaoXML.h"
#include "purchasing/orders/windows/CelulaGrade.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untPublicaCotacao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <memory>
#include <QTimer>

using namespace orv;
using namespace orv::compras;

// Signals are connected before CarregaPublicados runs at the end, because selecting the first row
// there is what makes the currentCellChanged handler decide whether btnConsultarAncora shows.
TfrmPublicacotacao::TfrmPublicacotacao(int codPedCompra, const QString& observacao, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmPublicacotacao), m_codPedCompra(codPedCompra), m_observacao(observacao) {
    ui->setupUi(this);
    // Closing only hides the dialog; whoever created it still owns it and can read its members
    // after exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui->grdPublicados->verticalHeader()->hide();
    ui->grdPublicados->setColumnWidth(0, 90);
    ui->grdPublicados->horizontalHeader()->setStretchLastSection(true);
    ui->btnConsultarAncora->setVisible(false);
    // Only the two code boxes get the event filter, since Enter in them triggers a lookup by code;
    // the name boxes do their own searching.
    for (QLineEdit* e : {ui->edtCodFor, ui->edtCodGrupo}) {
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
        e->installEventFilter(this);
    }
    // By the beginning of the name or of the trade name, with where the supplier is.
    ConfiguraBuscaFornecedor(ui->edtNomeFor, ui->edtCodFor, QStringLiteral("Fornecedores"),
                             QStringLiteral("f.CodFor, f.NomeFor, f.NomeFantFor, f.EndFor, f.NumEndFor, f.ComplEndFor, "
                                            "f.BairroFor, c.DescCidade, f.CodUF"),
                             QStringLiteral("Fornecedores f Left Join Cidades c On c.CodCidade = f.CodCidade"));
    ui->edtNomeFor->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
    ui->edtNomeFor->setLookUpWindowWidth(760);
    ui->edtNomeFor->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goRowSelect);
    ui->edtNomeFor->setColTitles({QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nome de fantasia"),
                                  QStringLiteral("Endereço"), QStringLiteral("Nº"), QStringLiteral("Complemento"),
                                  QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF")});
    // Choosing a supplier empties the group so that a single target stays filled. The focus change
    // waits for the next pass of the event loop, after the lookup box has finished handling the
    // selection; with this as context, the timer is dropped if the dialog is destroyed first.
    ui->edtNomeFor->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        ui->edtCodGrupo->clear();
        ui->edtDescGrupo->clear();
        QTimer::singleShot(0, this, [this] { ui->btnIncluir->setFocus(); });
    };
    ConfiguraBuscaCodigo(ui->edtDescGrupo, ui->edtCodGrupo, QStringLiteral("FornecGrupoCotacao"),
                         QStringLiteral("DescGrupoCotacao"), QStringLiteral("CodGrupoCotacao"), QStringLiteral("Grupos de cotação"));
    ui->edtDescGrupo->setMessageNotFound(QStringLiteral("Grupo não encontrado!"));
    ui->edtDescGrupo->setColTitles({QStringLiteral("Descrição"), QStringLiteral("Código")});
    // The supplier has to be emptied here: btnIncluirClick prefers a filled supplier code, so a
    // leftover one would be published instead of the chosen group.
    ui->edtDescGrupo->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        ui->edtCodFor->clear();
        ui->edtNomeFor->clear();
        QTimer::singleShot(0, this, [this] { ui->btnIncluir->setFocus(); });
    };
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmPublicacotacao::btnIncluirClick);
    connect(ui->btnEnviarEmail, &QPushButton::clicked, this, &TfrmPublicacotacao::btnEnviarEmailClick);
    connect(ui->btnFinalizar, &QPushButton::clicked, this, &TfrmPublicacotacao::btnFinalizarClick);
    connect(ui->btnReabrir, &QPushButton::clicked, this, &TfrmPublicacotacao::btnReabrirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConsultarAncora, &QPushButton::clicked, this, &TfrmPublicacotacao::btnConsultarAncoraClick);
    // The test for an empty network CNPJ matters because a supplier with no CNPJ would otherwise
    // compare equal to it and show the button.
    connect(ui->grdPublicados, &QTableWidget::currentCellChanged, this, [this] {
        const TPublicado* p = Escolhido();
        const QString rede = CnpjRedeAncora();
        ui->btnConsultarAncora->setVisible(p && !rede.isEmpty() && p->CNPJ == rede);
    });
    // Qt makes push buttons in a dialog auto-default, so Enter in an edit box would click one;
    // here Enter belongs to the lookups and to NavegaTeclas.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    setWindowTitle(QStringLiteral("Publica cotação - Pedido de compra %1").arg(codPedCompra));
    CarregaPublicados();
    ui->edtCodFor->setFocus();
}

TfrmPublicacotacao::~TfrmPublicacotacao() { delete ui; }

// Keeps grid row l equal to m_publicados[l], which Escolhido relies on. A failed read empties the
// list, so old rows are not left on screen without data behind them.
void TfrmPublicacotacao::CarregaPublicados() {
    try {
        m_publicados = compras::Publicados(m_codPedCompra);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        m_publicados.clear();
    }
    ui->grdPublicados->setRowCount(int(m_publicados.size()));
    for (int l = 0; l < int(m_publicados.size()); ++l) {
        PoeCelula(ui->grdPublicados, l, 0, QString::number(m_publicados[size_t(l)].CodFor), false, true);
        PoeCelula(ui->grdPublicados, l, 1, m_publicados[size_t(l)].Nome, false, false);
    }
    // The first row's status stands for the whole order, as closing and reopening work on the
    // order code and not on one supplier. An order with no publications reads as open.
    ui->lblStatus->setText(!m_publicados.empty() && m_publicados.front().Status != 0 ? QStringLiteral("Finalizada")
                                                                                      : QStringLiteral("Aberta"));
    // With no rows there is nothing to select, so the button is hidden directly instead of through
    // the selection handler.
    if (!m_publicados.empty()) ui->grdPublicados->setCurrentCell(0, 1);
    else ui->btnConsultarAncora->setVisible(false);
}

// Reads the label back, so the answer is as recent as the last CarregaPublicados, and this literal
// must stay identical to the one written there.
bool TfrmPublicacotacao::Finalizada() const { return ui->lblStatus->text() == QLatin1String("Finalizada"); }

// The pointer goes into m_publicados and dies at the next CarregaPublicados; it is null when no
// row is current.
const TPublicado* TfrmPublicacotacao::Escolhido() const {
    const int l = ui->grdPublicados->currentRow();
    return l >= 0 && l < int(m_publicados.size()) ? &m_publicados[size_t(l)] : nullptr;
}

// Turns the typed code into a name and, on success, clears the group. False covers both an unknown
// code, which also blanks the name, and a database error, which has already been shown and leaves
// the name as it was.
bool TfrmPublicacotacao::LocalizaFornecedor() {
    QVariant nome;
    try {
        nome = ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {ui->edtCodFor->text().toInt()});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (!nome.isValid() || nome.isNull()) {
        ui->edtNomeFor->clear();
        return false;
    }
    ui->edtNomeFor->setText(nome.toString());
    ui->edtCodGrupo->clear();
    ui->edtDescGrupo->clear();
    return true;
}

// Mirror of LocalizaFornecedor for groups: success clears the supplier boxes, so the group becomes
// the only target.
bool TfrmPublicacotacao::LocalizaGrupo() {
    QVariant d;
    try {
        d = ValorSQL(QStringLiteral("Select DescGrupoCotacao From FornecGrupoCotacao Where CodGrupoCotacao = ?"),
                     {ui->edtCodGrupo->text().toInt()});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (!d.isValid() || d.isNull()) {
        ui->edtDescGrupo->clear();
        return false;
    }
    ui->edtDescGrupo->setText(d.toString());
    ui->edtCodFor->clear();
    ui->edtNomeFor->clear();
    return true;
}

// The order of steps is the rule here: every check and read comes before PublicaCotacao, and the
// mail goes out only after it has succeeded. A mail failure does not undo the publication; the
// user is told the names and can resend.
void TfrmPublicacotacao::btnIncluirClick() {
    if (Finalizada()) {
        MostraAviso(kMsgCotacaoFinalizada);
        return;
    }
    // If both codes are filled, the supplier wins and the group is ignored.
    const bool porFornecedor = !ui->edtCodFor->text().trimmed().isEmpty();
    const bool porGrupo = !ui->edtCodGrupo->text().trimmed().isEmpty();
    if (!porFornecedor && !porGrupo) {
        MostraAviso(QStringLiteral("O fornecedor ou o grupo deve ser informado!"));
        ui->edtCodFor->setFocus();
        return;
    }
    // The code is looked up again even when a name is showing, because it may have been typed
    // without pressing Enter. This also refreshes the name used as destino below.
    if (porFornecedor && !LocalizaFornecedor()) {
        MostraErro(QStringLiteral("O fornecedor informado é inválido!"));
        ui->edtCodFor->setFocus();
        return;
    }
    if (!porFornecedor && !LocalizaGrupo()) {
        MostraErro(QStringLiteral("O grupo informado é inválido!"));
        ui->edtCodGrupo->setFocus();
        return;
    }
    const QString destino = porFornecedor ? ui->edtNomeFor->text() : ui->edtDescGrupo->text();
    std::vector<TFornecedorPublicar> fornecedores;
    QSet<int> publicados;
    for (const TPublicado& p : m_publicados) publicados.insert(p.CodFor);
    TConfigEmail email;
    try {
        // Zero marks the criterion not in use: supplier 15 is asked for as (15, 0), group 3 as (0,
        // 3).
        fornecedores = FornecedoresParaPublicar(porFornecedor ? ui->edtCodFor->text().toInt() : 0,
                                                porFornecedor ? 0 : ui->edtCodGrupo->text().toInt());
        email = ConfigEmailDoBanco();
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (fornecedores.empty()) {
        MostraAviso(QStringLiteral("Nenhum fornecedor pertence ao grupo informado!"));
        return;
    }
    // One shortfall stops the whole batch: the messages are shown one after another and no
    // supplier of the group is published.
    const QStringList faltas = ValidaFornecedores(fornecedores, publicados, email);
    if (!faltas.isEmpty()) {
        for (const QString& m : faltas) MostraAviso(m);
        return;
    }
    std::vector<int> codigos;
    for (const TFornecedorPublicar& f : fornecedores) codigos.push_back(f.CodFor);
    // On failure the list is reloaded, since the stored state may no longer be what the grid
    // shows, and no mail is sent.
    try {
        PublicaCotacao(m_codPedCompra, codigos);
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        CarregaPublicados();
        return;
    }
    MostraAguarde(this, QStringLiteral("Enviando email para ") + destino);
    const QStringList falhas =
        EnviaEmailsCotacao(email, fornecedores, m_codPedCompra, m_observacao, cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed());
    EscondeAguarde();
    if (falhas.isEmpty())
        MostraInformacao(QStringLiteral("Cotação enviada com sucesso!"));
    else
        MostraAviso(QStringLiteral("A cotação foi publicada, mas o e-mail não foi enviado para: ") + falhas.join(QStringLiteral(", ")) +
                    QStringLiteral(".\r\nUse \"Enviar Email\" para reenviar."));
    CarregaPublicados();
    // The casts give the list a single element type; edtNomeFor and edtDescGrupo are lookup boxes
    // derived from QLineEdit, and the loop could not deduce a common type without them.
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->edtCodFor), static_cast<QLineEdit*>(ui->edtNomeFor),
                         static_cast<QLineEdit*>(ui->edtCodGrupo), static_cast<QLineEdit*>(ui->edtDescGrupo)})
        e->clear();
    ui->edtCodFor->setFocus();
}

// Mails the selected supplier again without publishing: the supplier's data is read afresh by
// code, and PublicaCotacao is not called.
void TfrmPublicacotacao::btnEnviarEmailClick() {
    const TPublicado* p = Escolhido();
    if (!p) {
        MostraAviso(QStringLiteral("Selecione o fornecedor na lista!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja reenviar e-mail para ") + p->Nome)) return;
    try {
        const auto f = FornecedoresParaPublicar(p->CodFor, 0);
        MostraAguarde(this, QStringLiteral("Enviando email para ") + p->Nome);
        const QStringList falhas =
            EnviaEmailsCotacao(ConfigEmailDoBanco(), f, m_codPedCompra, m_observacao, cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed());
        EscondeAguarde();
        if (falhas.isEmpty()) MostraAviso(QStringLiteral("Email reenviado com sucesso!"));
    } catch (const EOrvalis& x) {
        // The exception may come while the wait notice is up, so it is taken down before the error
        // box opens.
        EscondeAguarde();
        MostraErro(x.Mensagem());
    }
}

// Shared by closing and reopening. The request is refused when it equals the present state:
// finalizar true on a closed quotation, or false on an open one.
void TfrmPublicacotacao::MudaStatus(bool finalizar) {
    if (finalizar == Finalizada()) {
        MostraAviso(finalizar ? QStringLiteral("Cotação já está finalizada!") : QStringLiteral("Cotação já esta em aberto!"));
        return;
    }
    if (!Confirma(finalizar ? QStringLiteral("Deseja finalizar a cotação?") : QStringLiteral("Deseja reabrir a cotação?"))) return;
    try {
        const int n = finalizar ? FinalizaCotacao(m_codPedCompra) : ReabreCotacao(m_codPedCompra);
        // Zero means nothing was changed although the label allowed the request, so another user
        // got there first; the reload below then shows the real state.
        if (n == 0) MostraAviso(QStringLiteral("A cotação foi alterada por outro usuário. Confira a situação mostrada."));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    CarregaPublicados();
}

void TfrmPublicacotacao::btnFinalizarClick() { MudaStatus(true); }
void TfrmPublicacotacao::btnReabrirClick() { MudaStatus(false); }

// Works in three stages: fetch the payment conditions, let the user pick one, then query prices
// under it. Cancelling the choice ends it before any price is asked for.
void TfrmPublicacotacao::btnConsultarAncoraClick() {
    const TPublicado* p = Escolhido();
    if (!p) return;
    // Copied out because p points into m_publicados, which a reload replaces.
    const int codCotacao = p->CodCotacao;
    if (Finalizada()) {
        MostraErro(QStringLiteral("Não é possível consultar Cotação finalizada!"));
        return;
    }
    TServicoAncora s;
    QList<TCondicaoAncora> condicoes;
    try {
        s = ServicoAncora();
        MostraAguarde(this, QStringLiteral("Verificando cotação Ancora"));
        const TRespostaAncora r = CondicoesPagamentoAncora(s);
        EscondeAguarde();
        if (!r.Erros.isEmpty()) {
            MostraErro(QStringLiteral("Não foi possível consultar condições de pagamento!\r\nMensagem: ") + MensagemErroAncora(r.Erros));
            return;
        }
        condicoes = LeCondicoesAncora(r.Resultado);
    } catch (const EOrvalis& x) {
        EscondeAguarde();
        MostraErro(x.Mensagem());
        return;
    }
    // The unique_ptr frees the form on each return path; having this as parent does no harm, as Qt
    // detaches a child when it is deleted. The table belongs to the form's panel and goes with it.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Escolha condição pagto."), 200, 350, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    auto* g = new QTableWidget(int(condicoes.size()), 2, f->pnlDinamico);
    g->setObjectName(QStringLiteral("grdCondicoes"));
    g->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setGeometry(8, 8, 330, 110);
    // Row l holds condicoes[l]; the chosen row is used as the index after exec, so the table must
    // not be sorted.
    for (int l = 0; l < int(condicoes.size()); ++l) {
        g->setItem(l, 0, Celula(condicoes[l].Codigo, false, false));
        g->setItem(l, 1, Celula(condicoes[l].Descricao, false, false));
    }
    // Preselecting the first row lets the user confirm at once. With no conditions the current row
    // stays -1, and even a confirmation returns below.
    if (!condicoes.isEmpty()) g->setCurrentCell(0, 0);
    g->setFocus();
    if (f->exec() != QDialog::Accepted || g->currentRow() < 0) return;
    const QString condicao = condicoes.value(g->currentRow()).Codigo;
    TResultadoConsultaAncora r;
    MostraAguarde(this, QStringLiteral("Verificando cotação Ancora"));
    try {
        r = ConsultaPrecosAncora(s, m_codPedCompra, codCotacao, condicao);
    } catch (const EOrvalis& x) {
        EscondeAguarde();
        MostraErro(x.Mensagem());
        CarregaPublicados();
        return;
    }
    EscondeAguarde();
    if (!r.Falhas.isEmpty()) MostraErro(r.Falhas.join(QStringLiteral("\r\n")));
    // The test on Itens keeps an empty result (0 equal to 0) from being reported as all products
    // lacking a CNA. With 5 items and 5 lacking it, this one notice ends the method; with 2
    // lacking, the count is shown and the stock notice may follow. The total appears only when
    // both counts are zero.
    if (r.Itens > 0 && r.SemCna == r.Itens) {
        MostraAviso(QStringLiteral("Todos produtos do pedido estão sem CNA!"));
        return;
    }
    if (r.SemCna > 0) MostraAviso(QString::number(r.SemCna) + QStringLiteral(" produtos estão sem CNA e não foram consultados!"));
    if (r.Curtos > 0) MostraAviso(QStringLiteral("Existem produtos sem estoque suficiente!"));
    if (r.SemCna == 0 && r.Curtos == 0) MostraAviso(QString::number(r.Itens) + QStringLiteral(" produtos consultados!"));
}

// Enter in a filled code box runs the lookup and is consumed, so it does not also reach the key
// navigation. In an empty box it passes on as an ordinary key.
bool TfrmPublicacotacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        if (o == ui->edtCodFor && !ui->edtCodFor->text().trimmed().isEmpty()) {
            if (LocalizaFornecedor()) ui->btnIncluir->setFocus();
            else MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
            return true;
        }
        if (o == ui->edtCodGrupo && !ui->edtCodGrupo->text().trimmed().isEmpty()) {
            if (LocalizaGrupo()) ui->btnIncluir->setFocus();
            else MostraAviso(QStringLiteral("Grupo não encontrado!"));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The base class gets only the keys that NavegaTeclas did not use.
void TfrmPublicacotacao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}
