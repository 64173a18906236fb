/*
 * Shows one customer's receivable document, its header and instalments, and lets the user create,
 * change, delete, settle, print or mail it. A load fills two edit buffers, cdsCadastro and
 * cdsDetalhe, and keeps a typed copy in m_carregado, which the button rules, settlements and
 * receipts read. Edits stay in the buffers until the confirm rebuilds a document from them and
 * hands it to the writer together with the audit lines gathered on the way. Settling and its
 * cancelling work on the stored instalment instead, so they refuse pending item edits and read the
 * document back. The letter in Modo decides what is allowed, and AjustaBotoes must run after each
 * change of mode, row or document.
 */
#include "finance/windows/untContasReceber.h"

#include "finance/Financeiro.h"
#include "finance/registros/ImpressosRegistros.h"
#include "finance/registros/Listagens.h"
#include "finance/registros/RelatorioAgrupamento.h"
#include "finance/windows/untBaixaFinanceiro.h"
#include "finance/windows/untFiltroCtReceb.h"
#include "finance/windows/untSelecionaRelFatura.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::financeiro;

// The opener registered below is given this pointer, and the destructor sets it back to null, so a
// closed window is not reached through it.
TfrmContasReceber* frmContasReceber = nullptr;

namespace {

// The variable exists for the side effect of its initialiser: the window registers itself by name
// while the program's statics are set up. The lambda delays the opening until somebody asks for
// the window.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("mamCtReceb"), [] { AbreFormulario(frmContasReceber); });

const QString kModulo = QStringLiteral("CONTAS A RECEBER");
// Returns a row for accounts with a positive code whose group has type 'C'. For another account
// the lookup finds nothing, so Busca reports false and the confirm stops. The list behind
// dbleConta carries the same condition as added text, so the two have to change together.
const QString kSqlContaReceita = QStringLiteral(
    "Select C.DescConta From PlanoCtContas C Join PlanoCtGrupos G On G.CodGrupo = C.CodGrupo "
    "Where C.CodConta = :pCod And C.CodConta > 0 And G.Tipo = 'C'");

// Builds an edit whose "Campo" property names its buffer column. A null column leaves the property
// unset, as for the discount total, which is computed and not stored from here. A width of 0
// leaves the edit unlimited.
QLineEdit* Campo(const char* nome, const char* coluna, int tag, int largura = 0) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    if (coluna) e->setProperty("Campo", QLatin1String(coluna));
    DefineTag(e, tag);
    if (largura > 0) e->setMaximumWidth(largura);
    return e;
}

// Builds a lookup that shows code and description and returns the code. The code edit must already
// have its object name, because the lookup keeps that name and not the pointer. The caller still
// has to set OnSelect.
TDBZLookUpEdit* CriaBusca(const char* nome, const char* tabela, const char* campo, const char* codigo, const char* titulo,
                      QLineEdit* edtCodigo, int tag) {
    auto* l = new TDBZLookUpEdit;
    l->setObjectName(QLatin1String(nome));
    l->setTableName(QLatin1String(tabela));
    l->setLookUpField(QLatin1String(campo));
    l->setListFields({QLatin1String(codigo), QLatin1String(campo)});
    l->setReturnField(QLatin1String(codigo));
    l->setEditName(edtCodigo->objectName());
    l->setLookUpWindowCaption(QString::fromUtf8(titulo));
    DefineTag(l, tag);
    return l;
}

// Turns a null into an empty string and trims the rest, so callers can test isEmpty() without
// telling null from blank.
QString Texto(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The customer's next credit number as the screen suggests it; the write takes it again under the
// customer's lock.
QString SugereDocCredito(int codCli) {
    // Max over no rows gives null, so a customer without credits passes nullopt and
    // ProximoDocCreditoApos picks the first number. The value is a proposal for the screen and
    // reserves nothing.
    const QVariant maior = ValorSQL(QStringLiteral("Select Max(Documento) From CtItRec Where CodCli = :pCod And Especie = :pEspecie"),
                                    {codCli, kEspecieCredito});
    return ProximoDocCreditoApos(maior.isNull() ? std::nullopt : std::optional<QString>(maior.toString()));
}

}  // namespace

// The instalments' grid: the buffer's columns and, after them, what the register reads beside the
// table: the instalment's total, its cashier entry and the name of its place of payment.
class TGradeParcelasReceber : public QIdentityProxyModel {
public:
    // These are offsets after the buffer's own columns, and Extras, standing last, is their count.
    // With 20 buffer columns Total is column 20, TRLanc 21, LocalPag 22, and columnCount() gives
    // 23. A new extra goes before Extras and needs its case in headerData() and data().
    enum { Total, TRLanc, LocalPag, Extras };
    // Both maps are filled once per load by CarregaDocumentoTela, so painting a cell costs a hash
    // lookup and no query.
    QHash<int, QString> CaixaPorParcela;   // NPREST -> "CODTR/CODLANCTR"
    QHash<int, QString> Locais;            // CODLOCALPAG -> DESLOCALPAG
    using QIdentityProxyModel::QIdentityProxyModel;

    int Origem() const { return sourceModel() ? sourceModel()->columnCount() : 0; }
    // The grid is a flat table: a cell has no children, hence 0 columns under a valid parent.
    int columnCount(const QModelIndex& pai = QModelIndex()) const override { return pai.isValid() ? 0 : Origem() + Extras; }
    // The source knows nothing of the extra columns, so the base class cannot make an index for
    // them. They get an index of the proxy's own, after the bounds are checked against the widened
    // columnCount().
    QModelIndex index(int linha, int coluna, const QModelIndex& pai = QModelIndex()) const override {
        if (pai.isValid() || linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount()) return {};
        return coluna < Origem() ? QIdentityProxyModel::index(linha, coluna, pai) : createIndex(linha, coluna);
    }
    // Extra cells are top level. Asking the base would send it to the source for a column that
    // does not exist there.
    QModelIndex parent(const QModelIndex& i) const override {
        return i.isValid() && i.column() >= Origem() ? QModelIndex() : QIdentityProxyModel::parent(i);
    }
    // Goes through index() above, so a step sideways from a buffer column can land on an extra
    // one; the inherited version would look for the neighbour in the source.
    QModelIndex sibling(int linha, int coluna, const QModelIndex& i) const override { return index(linha, coluna, i.parent()); }
    // An extra cell has no counterpart in the buffer, so it maps to an invalid index. Code that
    // maps grid cells back must expect this for the last three columns.
    QModelIndex mapToSource(const QModelIndex& i) const override {
        return i.isValid() && i.column() >= Origem() ? QModelIndex() : QIdentityProxyModel::mapToSource(i);
    }
    // Extra cells can be selected, so a row selection covers them too, but they carry no editable
    // flag because no column stands behind them.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return i.isValid() && i.column() >= Origem() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : QIdentityProxyModel::flags(i);
    }
    // Buffer columns take their title from the source, where the constructor sets it with
    // DefineRotulo. The extras have no field to hold a title, so it is given here; the constructor
    // repeats the same words when it measures the widths.
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override {
        if (o != Qt::Horizontal || secao < Origem()) return QIdentityProxyModel::headerData(secao, o, papel);
        if (papel != Qt::DisplayRole) return {};
        switch (secao - Origem()) {
        case Total: return QStringLiteral("Total");
        case TRLanc: return QStringLiteral("TR/Lanc.");
        default: return QStringLiteral("Local Pagamento");
        }
    }
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override {
        if (!i.isValid() || i.column() < Origem()) return QIdentityProxyModel::data(i, papel);
        if (papel != Qt::DisplayRole) return {};
        // Reads a field of the painted row through the model's index, not through the buffer's
        // current record. Painting therefore does not move the record the user is on. The cast
        // relies on the source being the TCadastroDados set in the constructor.
        const auto valor = [&](const char* campo) {
            auto* d = static_cast<TCadastroDados*>(sourceModel());
            return d->index(i.row(), d->IndiceCampo(QLatin1String(campo))).data();
        };
        switch (i.column() - Origem()) {
        // Value plus addition less discount, rounded to cents: 100.00 + 5.00 - 10.00 shows 95.00.
        // A null amount converts to 0, so an instalment without addition or discount shows its
        // plain value.
        case Total:
            return Arredonda(valor("VALPREST").toDouble() + valor("ACRESCIMO").toDouble() - valor("DESCONTO").toDouble(), 2);
        case TRLanc: return CaixaPorParcela.value(valor("NPREST").toInt());
        default: {
            // Null is told apart from a code first, since toInt() would turn it into 0 and look up
            // place 0.
            const QVariant l = valor("CODLOCALPAG");
            return l.isNull() ? QString() : Locais.value(l.toInt());
        }
        }
    }
};

// The order of construction matters: a code edit exists before the lookup that copies its name,
// the grid gets its proxy before its selection model is connected, and the permissions are applied
// after the controls they mark have been created.
TfrmContasReceber::TfrmContasReceber(QWidget* parent) : TfrmCadastroItens(parent) {
    setWindowTitle(QStringLiteral("Contas a receber"));
    DefineTabela(QStringLiteral("CTRECEB"));
    DefineTabelaItens(QStringLiteral("CTITREC"));
    // The confirm hands the instalments to the document's own writer.
    cdsDetalhe->setProperty("Tag", -1);

    // Header
    auto* g = new QGridLayout;
    edtCodCli = Campo("edtCodCli", "CODCLI", 3, 80);
    dbleNomeCli = new TDBZLookUpEdit;
    dbleNomeCli->setObjectName(QStringLiteral("dbleNomeCli"));
    DefineTag(dbleNomeCli, 3);
    // Name searches: the typed text is bound, never pasted into the statement.
    dbleNomeCli->setTableName(QStringLiteral("CLIENTES"));
    dbleNomeCli->setLookUpField(QStringLiteral("NOMECLI"));
    dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    dbleNomeCli->setReturnField(QStringLiteral("CODCLI"));
    dbleNomeCli->setEditName(QStringLiteral("edtCodCli"));
    dbleNomeCli->setLookUpWindowCaption(QStringLiteral("Cliente"));
    dbleNomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome Fantasia")});
    // The chosen code goes to the edit and the name is then read again from the table by that
    // code, so the two fields come from the same record.
    dbleNomeCli->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        edtCodCli->setText(cod);
        BuscaCliente();
    };
    dbleDocumento = Campo("dbleDocumento", "DOCUMENTO", 3, 180);
    dbleDocumento->setMaxLength(20);
    edtDataEmi = Campo("edtDataEmi", "DATAEMI", 1, 100);
    edtDataEmi->setInputMask(QStringLiteral("99/99/9999"));
    edtValorFat = Campo("edtValorFat", "VALFAT", 1, 120);
    edtObservacao = Campo("edtObservacao", "OBSERVACAO", 1);
    edtObservacao->setMaxLength(60);
    // textEdited fires for typing and not for setText, so the rewrite does not call itself.
    // setText moves the cursor to the end, which would break typing in the middle of the text, so
    // the position is put back.
    connect(edtObservacao, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int c = edtObservacao->cursorPosition();
            edtObservacao->setText(t.toUpper());
            edtObservacao->setCursorPosition(c);
        }
    });
    edtCodFinal = Campo("edtCodFinal", "CODFINAL", 1, 80);
    dbleDesFinal = CriaBusca("dbleDesFinal", "FINALIZADORAS", "DESFINAL", "CODFINAL", "Finalizadoras", edtCodFinal, 1);
    // Has no column: the load fills it with the discount computed over the document's instalments.
    edtVlrDesconto = Campo("edtVlrDesconto", nullptr, 1, 120);
    edtVlrDesconto->setReadOnly(true);
    edtCodConta = Campo("edtCodConta", "CODCONTA", 3, 80);
    dbleConta = CriaBusca("dbleConta", "PLANOCTCONTAS", "DESCCONTA", "CODCONTA", "Plano de contas - Contas", edtCodConta, 3);
    dbleConta->setMessageNotFound(QStringLiteral("Conta não encontrada!"));
    // Revenue accounts only: the settlement of an instalment takes no other.
    dbleConta->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        // The list's statement arrives as lines, and the condition is appended to the line that
        // holds the search parameter, where the filter is. The break keeps it from being added
        // twice.
        for (QString& x : linhas)
            if (x.contains(QLatin1String(":StrParam"))) {
                x += QStringLiteral(" And CodConta > 0 And CodGrupo in (Select CodGrupo From PlanoCtGrupos Where Tipo = 'C')");
                break;
            }
    };
    // These two need nothing more than their code on selection. The code edit is found by name in
    // the lookup's window at the moment of the choice; the customer has a handler of its own
    // because its name is read again.
    for (TDBZLookUpEdit* l : {dbleDesFinal, dbleConta})
        l->OnSelect = [l](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
            if (auto* e = l->window()->findChild<QLineEdit*>(l->EditName())) e->setText(cod);
        };
    for (QLineEdit* e : {edtCodCli, edtCodFinal, edtCodConta}) ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    ConectaFiltroNumero(edtValorFat, QStringLiteral("#0.00"), true);
    auto rotulo = [](const QString& t) { return new QLabel(t); };
    g->addWidget(rotulo(QStringLiteral("Cliente")), 0, 0);
    g->addWidget(edtCodCli, 0, 1);
    g->addWidget(dbleNomeCli, 0, 2, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Documento")), 1, 0);
    g->addWidget(dbleDocumento, 1, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Emissão")), 1, 3);
    g->addWidget(edtDataEmi, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Valor faturado")), 2, 0);
    g->addWidget(edtValorFat, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Desconto")), 2, 3);
    g->addWidget(edtVlrDesconto, 2, 4);
    g->addWidget(rotulo(QStringLiteral("Observação")), 3, 0);
    g->addWidget(edtObservacao, 3, 1, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Finalizadora")), 4, 0);
    g->addWidget(edtCodFinal, 4, 1);
    g->addWidget(dbleDesFinal, 4, 2, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Conta")), 5, 0);
    g->addWidget(edtCodConta, 5, 1);
    g->addWidget(dbleConta, 5, 2, 1, 3);
    spbOrigem = new QPushButton(QStringLiteral("F1 - Origem"));
    spbOrigem->setObjectName(QStringLiteral("spbOrigem"));
    spbOrigem->setToolTip(QStringLiteral("Origem da conta"));
    spbLocalizarFatura = new QPushButton(QStringLiteral("F2 - Localizar como Duplicata"));
    spbLocalizarFatura->setObjectName(QStringLiteral("spbLocalizarFatura"));
    spbLocalizarFatura->setToolTip(QStringLiteral("Listar"));
    DefineTag(spbLocalizarFatura, 2);
    // Without a focus policy a click leaves the cursor in its field, so the focus-out checks do
    // not run. Auto default is off so that Enter in a field does not press them. F1 and F2 call
    // the same methods without passing through the buttons, which is why those methods check their
    // own conditions and do not rely on the enabled state.
    for (QPushButton* b : {spbOrigem, spbLocalizarFatura}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    connect(spbOrigem, &QPushButton::clicked, this, [this] { spbOrigemClick(); });
    connect(spbLocalizarFatura, &QPushButton::clicked, this, [this] { spbLocalizarFaturaClick(); });
    g->addWidget(spbOrigem, 0, 5);
    g->addWidget(spbLocalizarFatura, 1, 5);
    g->setColumnStretch(2, 1);
    static_cast<QVBoxLayout*>(pnlCampos()->layout())->addLayout(g);
    // Tool bar: the credit inclusion (shown with its right) and the e-mail of a group's report.
    auto* icones = static_cast<QHBoxLayout*>(findChild<QWidget*>(QStringLiteral("pnlIcones"))->layout());
    const int depoisPesquisar = icones->indexOf(Botao(QStringLiteral("btnPesquisar"))) + 1;
    btnIncluirCredito = new QToolButton;
    btnIncluirCredito->setObjectName(QStringLiteral("btnIncluirCredito"));
    btnIncluirCredito->setText(QStringLiteral("Incluir Crédito"));
    btnIncluirCredito->setToolTip(QStringLiteral("Incluir Crédito"));
    btnEnviarEmail = new QToolButton;
    btnEnviarEmail->setObjectName(QStringLiteral("btnEnviarEmail"));
    btnEnviarEmail->setText(QStringLiteral("Email"));
    btnEnviarEmail->setToolTip(QStringLiteral("Enviar email"));
    btnEnviarEmail->setVisible(false);
    for (QToolButton* b : {btnIncluirCredito, btnEnviarEmail}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Both buttons are inserted at the same position, so the second pushes the first to the right:
    // the bar reads search, credit, e-mail.
    icones->insertWidget(depoisPesquisar, btnEnviarEmail);
    icones->insertWidget(depoisPesquisar, btnIncluirCredito);
    connect(btnIncluirCredito, &QToolButton::clicked, this, [this] { btnIncluirCreditoClick(); });
    connect(btnEnviarEmail, &QToolButton::clicked, this, [this] { btnEnviarEmailClick(); });
    // Rights holders of the extra rights that no control of their own shows.
    lblIncluirCredito = new QLabel(pnlCampos());
    lblIncluirCredito->setObjectName(QStringLiteral("lblIncluirCredito"));
    lblIncluirCredito->hide();
    lblAlterarValores = new QLabel(pnlCampos());
    lblAlterarValores->setObjectName(QStringLiteral("lblAlterarValores"));
    lblAlterarValores->hide();

    // Instalment fields
    auto* gi = new QGridLayout(pnlItens());
    edtNPrest = Campo("edtNPrest", "NPREST", 0, 60);
    edtDuplicata = Campo("edtDuplicata", "DUPLICATA", 10, 140);
    edtDuplicata->setMaxLength(12);
    edtValPrest = Campo("edtValPrest", "VALPREST", 10, 110);
    edtDataVenc = Campo("edtDataVenc", "DATAVENC", 10, 100);
    edtDataVenc->setInputMask(QStringLiteral("99/99/9999"));
    CompletaDataAoSair(edtDataVenc);
    edtAcrescimo = Campo("edtAcrescimo", "ACRESCIMO", 10, 110);
    edtDesconto = Campo("edtDesconto", "DESCONTO", 10, 110);
    for (QLineEdit* e : {edtValPrest, edtAcrescimo, edtDesconto}) ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
    edtCodLocalPag = Campo("edtCodLocalPag", "CODLOCALPAG", 10, 60);
    ConectaFiltroNumero(edtCodLocalPag, QStringLiteral("#0."), true);
    dbleDesLocalPag = CriaBusca("dbleDesLocalPag", "LOCALPAG", "DESLOCALPAG", "CODLOCALPAG", "Local de Pagamento", edtCodLocalPag, 10);
    dbleDesLocalPag->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { edtCodLocalPag->setText(cod); };
    edtEspecie = Campo("edtEspecie", "ESPECIE", 10, 200);
    edtEspecie->setMaxLength(25);
    chbInativa = new QCheckBox(QStringLiteral("Ina&tiva"));
    chbInativa->setObjectName(QStringLiteral("chbInativa"));
    chbInativa->setProperty("Campo", QStringLiteral("INATIVA"));
    DefineTag(chbInativa, 10);
    chbBoletaChegou = new QCheckBox(QStringLiteral("&Boleto emitido"));
    chbBoletaChegou->setObjectName(QStringLiteral("chbBoletaChegou"));
    chbBoletaChegou->setProperty("Campo", QStringLiteral("BOLETACHEGOU"));
    DefineTag(chbBoletaChegou, 10);
    edtValPagto = Campo("edtValPagto", "VALPAGTO", 0, 110);
    edtDataPagto = Campo("edtDataPagto", "DATAPAGTO", 0, 100);
    edtNossoNumero = Campo("edtNossoNumero", "NOSSONUMERO", 0, 160);
    btnNossoNumero = new QPushButton(QStringLiteral("X"));
    btnNossoNumero->setObjectName(QStringLiteral("btnNossoNumero"));
    btnNossoNumero->setAutoDefault(false);
    btnNossoNumero->setMaximumWidth(28);
    DefineTag(btnNossoNumero, 10);
    // Clears the field alone. The question and the audit line come when the instalment is
    // confirmed, where an emptied number is compared with the one read at the start of the edit.
    connect(btnNossoNumero, &QPushButton::clicked, this, [this] { edtNossoNumero->clear(); });
    gi->addWidget(new QLabel(QStringLiteral("Prestação")), 0, 0);
    gi->addWidget(edtNPrest, 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("Duplicata")), 0, 2);
    gi->addWidget(edtDuplicata, 0, 3);
    gi->addWidget(new QLabel(QStringLiteral("Vencimento")), 0, 4);
    gi->addWidget(edtDataVenc, 0, 5);
    gi->addWidget(new QLabel(QStringLiteral("Valor")), 1, 0);
    gi->addWidget(edtValPrest, 1, 1);
    gi->addWidget(new QLabel(QStringLiteral("Acréscimo")), 1, 2);
    gi->addWidget(edtAcrescimo, 1, 3);
    gi->addWidget(new QLabel(QStringLiteral("Desconto")), 1, 4);
    gi->addWidget(edtDesconto, 1, 5);
    gi->addWidget(new QLabel(QStringLiteral("Local Pag.")), 2, 0);
    gi->addWidget(edtCodLocalPag, 2, 1);
    gi->addWidget(dbleDesLocalPag, 2, 2, 1, 2);
    gi->addWidget(new QLabel(QStringLiteral("Especie")), 2, 4);
    gi->addWidget(edtEspecie, 2, 5);
    gi->addWidget(chbInativa, 3, 0, 1, 2);
    gi->addWidget(chbBoletaChegou, 3, 2, 1, 2);
    gi->addWidget(new QLabel(QStringLiteral("Vlr.Pagto.")), 4, 0);
    gi->addWidget(edtValPagto, 4, 1);
    gi->addWidget(new QLabel(QStringLiteral("Data Pagto.")), 4, 2);
    gi->addWidget(edtDataPagto, 4, 3);
    auto* cobranca = new QGroupBox(QStringLiteral("Dados cobrança"));
    auto* gc = new QGridLayout(cobranca);
    gc->addWidget(new QLabel(QStringLiteral("Nosso número")), 0, 0);
    gc->addWidget(edtNossoNumero, 0, 1);
    gc->addWidget(btnNossoNumero, 0, 2);
    // What the bank knows of the instalment: shown, never typed.
    m_fezRemessa = Campo("edtFezRemessa", nullptr, 0, 60);
    const struct {
        const char *rotulo, *nome, *coluna;
        int largura;
    } cobrancaCampos[] = {{"Linha digitável", "edtLinhaDigitavel", "LINHADIGITAVEL", 420},
                          {"Data boleto", "edtDataBoleto", "DATAGERACAOBOLETO", 130},
                          {"Fez remessa", "edtFezRemessa", nullptr, 60},
                          {"Data remessa", "edtDataRemessa", "DATAREMESSA", 130},
                          {"Bco Remessa", "edtBcoRemessa", "BCOREMESSA", 60}};
    int linhaCobranca = 1;
    for (const auto& c : cobrancaCampos) {
        // The entry without a column takes the edit made above, because its text is worded by
        // AjustaBotoes from FEZREMESSA: blank for null, "Sim" for 1 and "Não" for other values.
        QLineEdit* e = c.coluna ? Campo(c.nome, c.coluna, 0, c.largura) : m_fezRemessa;
        e->setReadOnly(true);
        gc->addWidget(new QLabel(QString::fromUtf8(c.rotulo)), linhaCobranca, 0);
        gc->addWidget(e, linhaCobranca++, 1, 1, 2);
    }
    gi->addWidget(cobranca, 5, 0, 1, 6);
    gi->setColumnStretch(6, 1);

    // Item buttons after the base's
    auto* botoes = static_cast<QVBoxLayout*>(findChild<QWidget*>(QStringLiteral("pnlBotoesItens"))->layout());
    // Inserts before the last item of the panel's layout, so the new buttons follow the base's in
    // the order they are created here. They start disabled, and AjustaBotoes opens those that suit
    // the instalment.
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setEnabled(false);
        botoes->insertWidget(botoes->count() - 1, b);
        return b;
    };
    btnBaixar = botao("btnBaixar", QStringLiteral("&Baixar"));
    btnImprimeFatura = botao("btnImprimeFatura", QStringLiteral("&Fatura"));
    connect(btnImprimeFatura, &QPushButton::clicked, this, [this] { btnImprimeFaturaClick(); });
    btnNFe = botao("btnNFe", QStringLiteral("NFe"));
    connect(btnNFe, &QPushButton::clicked, this, [this] { btnNFeClick(); });
    btnCancBaixa = botao("btnCancBaixa", QStringLiteral("Ca&nc.Baixa"));
    btnRecibo = botao("btnRecibo", QStringLiteral("&Recibo"));
    connect(btnRecibo, &QPushButton::clicked, this, [this] { btnReciboClick(); });
    btnAlternar = botao("btnAlternar", QStringLiteral("Grade/Campos"));
    btnAlternar->setToolTip(QStringLiteral("Alternar entre grade/campos"));
    btnAlternar->setEnabled(true);
    connect(btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
    connect(btnCancBaixa, &QPushButton::clicked, this, [this] { btnCancBaixaClick(); });
    connect(btnAlternar, &QPushButton::clicked, this, [this] {
        // The page is not swapped during an edit, so fields being typed in do not vanish.
        // MostraItem then refreshes the page for the current instalment.
        if (!cdsDetalhe->EmEdicao()) {
            pgcItens()->setCurrentIndex(pgcItens()->currentIndex() == 0 ? 1 : 0);
            MostraItem();
        }
    });

    // Grid: the instalment's columns a person reads, in the register's order.
    const QList<QPair<QString, QString>> colunas{
        {"NPREST", "Parc."},         {"DUPLICATA", "Duplicata"},     {"VALPREST", "Vlr.Parcela"},
        {"DATAVENC", "Vencimento"},  {"ACRESCIMO", "Acréscimo"},     {"DESCONTO", "Desconto"},
        {"TOTAL", "Total"},          {"VALPAGTO", "Vlr.Pago"},       {"DATAPAGTO", "Data Pagto."},
        {"TRLANC", "TR/Lanc."},      {"DOCGRUPO", "Agrupamento"},    {"LOCALPAG", "Local Pagamento"},
        {"ESPECIE", "Especie"},      {"NOSSONUMERO", "Nosso número"}, {"LINHADIGITAVEL", "Linha digitável"}};
    QTableView* grade = dbgDetalhe();
    // The proxy stands between buffer and grid with rows in the same order, so a grid row number
    // can be handed straight to cdsDetalhe->VaiPara.
    m_grade = new TGradeParcelasReceber(this);
    m_grade->setSourceModel(cdsDetalhe);
    grade->setModel(m_grade);
    // The new model brings a new selection: the buffer still follows the grid's row.
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { cdsDetalhe->VaiPara(atual.row()); });
    const QHash<QString, int> extras{{QStringLiteral("TOTAL"), TGradeParcelasReceber::Total},
                                     {QStringLiteral("TRLANC"), TGradeParcelasReceber::TRLanc},
                                     {QStringLiteral("LOCALPAG"), TGradeParcelasReceber::LocalPag}};
    // Gives the model column for a name: an extra lies after the buffer's fields, at the same
    // offset the proxy uses. A negative result means the buffer does not have the field, and the
    // loops below pass over it.
    const auto coluna = [&](const QString& nome) {
        return extras.contains(nome) ? cdsDetalhe->NumCampos() + extras.value(nome) : cdsDetalhe->IndiceCampo(nome);
    };
    QHeaderView* h = grade->horizontalHeader();
    QStringList visiveis;
    for (const auto& c : colunas) {
        if (!extras.contains(c.first)) cdsDetalhe->DefineRotulo(c.first, c.second);
        visiveis << c.first;
    }
    // The loop runs over the buffer's fields alone. The extras lie past NumCampos(), so they stay
    // visible without being named here.
    for (int i = 0; i < cdsDetalhe->NumCampos(); ++i)
        grade->setColumnHidden(i, !visiveis.contains(cdsDetalhe->NomeCampo(i), Qt::CaseInsensitive));
    // Positions are filled from left to right, so each move takes a section from further right and
    // leaves the placed ones alone. The visual index is asked again each time because earlier
    // moves have shifted the remaining sections.
    for (int i = 0; i < colunas.size(); ++i) {
        const int idx = coluna(colunas[i].first);
        if (idx >= 0) h->moveSection(h->visualIndex(idx), i);
    }
    // The default width cuts the longest titles.
    for (int i = 0; i < colunas.size(); ++i) {
        const int idx = coluna(colunas[i].first);
        if (idx < 0) continue;
        // Room for the title is its text plus four header margins: 80 pixels of text with a margin
        // of 4 need 96. A section that is already wider keeps its size.
        const int titulo = h->fontMetrics().horizontalAdvance(colunas[i].second) + 4 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        if (h->sectionSize(idx) < titulo) h->resizeSection(idx, titulo);
    }
    grade->verticalHeader()->hide();
    // Connected after the handler that moves the buffer, and Qt calls slots in the order of
    // connection. When AjustaBotoes runs, the buffer is therefore already on the new row; swapped,
    // the buttons would follow the previous instalment.
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { AjustaBotoes(); });

    // A denied right shows up as kTagNegado in the control's tag, which later code reads. The two
    // hidden labels are in the list so that the credit and value rights have a tag to carry.
    AplicaPermissoes(43, this, {btnBaixar, btnImprimeFatura, lblIncluirCredito, lblAlterarValores, btnNFe});
    // Cancelling a settlement takes the settling right.
    if (Tag(btnBaixar) == kTagNegado) DefineTag(btnCancBaixa, kTagNegado);
    btnIncluirCredito->setVisible(Tag(lblIncluirCredito) != kTagNegado);
    resize(900, 620);
}

// The pointer is cleared when it refers to this very instance, so destroying another one does not
// drop a window that is still open.
TfrmContasReceber::~TfrmContasReceber() {
    if (frmContasReceber == this) frmContasReceber = nullptr;
}

// Looks a code up and writes its description beside it, returning whether a row was found. Text
// that is not a number runs no query. The description is replaced in each case, so an unknown code
// leaves no old name behind. An empty code counts as not found, so callers with an optional field
// test for empty first.
bool TfrmContasReceber::Busca(QLineEdit* codigo, QLineEdit* nome, const QString& sql) {
    bool ok = false;
    const int c = codigo->text().trimmed().toInt(&ok);
    const QVariant v = ok ? ValorSQL(sql, {c}) : QVariant();
    nome->setText(v.toString());
    return v.isValid();
}

bool TfrmContasReceber::BuscaCliente() {
    return Busca(edtCodCli, dbleNomeCli, QStringLiteral("Select NomeCli From Clientes Where CodCli = :pCod"));
}

bool TfrmContasReceber::Credito() const {
    // Reads the figure on the screen, not the buffer. Starting from 0 means a value that does not
    // parse is not taken for a credit; a negative invoice value is what marks one.
    double v = 0;
    TentaLerValor(edtValorFat->text(), v);
    return v < 0;
}

// Takes both the change button's right and the hidden label's right. Where the window has no
// change button, that half counts as granted.
bool TfrmContasReceber::DireitoPleno() const {
    const QToolButton* alterar = Botao(QStringLiteral("btnAlterar"));
    return (!alterar || Tag(alterar) != kTagNegado) && Tag(lblAlterarValores) != kTagNegado;
}

// Finds the stored counterpart of the current row by NPREST, not by position. It is null before a
// load and for an instalment just added. It points into m_carregado, so it must not be used after
// a reload or reset, and it shows the values as loaded, not as edited.
const TItemDocumento* TfrmContasReceber::ParcelaCarregada() const {
    if (!m_carregado || cdsDetalhe->LinhaAtual() < 0) return nullptr;
    const int n = cdsDetalhe->Valor(QStringLiteral("NPREST")).toInt();
    for (const auto& p : m_carregado->Itens)
        if (p.NPrest == n) return &p;
    return nullptr;
}

// Starts from the loaded instalment and lays the editable columns of the current row over it, so
// payment data and other fields not listed here survive a save. A new instalment starts from
// defaults instead.
TItemDocumento TfrmContasReceber::ParcelaDaLinha() const {
    TItemDocumento p;
    if (const TItemDocumento* c = ParcelaCarregada()) p = *c;   // what the register never writes
    auto v = [this](const char* c) { return cdsDetalhe->Valor(QLatin1String(c)); };
    p.NPrest = v("NPREST").toInt();
    p.Duplicata = Texto(v("DUPLICATA"));
    p.ValPrest = v("VALPREST").toDouble();
    p.DataVenc = v("DATAVENC").toDate();
    p.Acrescimo = v("ACRESCIMO").toDouble();
    p.Desconto = v("DESCONTO").toDouble();
    // A loaded instalment keeps the group it was read with. The row's value counts for a new one,
    // where btnIncluirItemClick has placed the group it inherits.
    if (!ParcelaCarregada()) p.DocGrupo = Texto(v("DOCGRUPO"));
    p.CodLocalPag = InteiroOpcional(v("CODLOCALPAG"));
    p.Especie = Texto(v("ESPECIE"));
    // A blank flag is taken as "N", so the writer receives an explicit value for instalments
    // stored without one.
    p.Inativa = Texto(v("INATIVA")).isEmpty() ? QStringLiteral("N") : Texto(v("INATIVA"));
    p.BoletaChegou = Texto(v("BOLETACHEGOU")).isEmpty() ? QStringLiteral("N") : Texto(v("BOLETACHEGOU"));
    if (!Texto(v("DESDOBR")).isEmpty()) p.Desdobr = Texto(v("DESDOBR"));
    p.NossoNumero = Texto(v("NOSSONUMERO"));
    return p;
}

// Builds the document from the two buffers, not from the controls. What is still in the edits must
// have been written and posted before, as btnConfirmarClick does.
TDocumento TfrmContasReceber::DocumentoDaTela() {
    TDocumento d;
    d.Lado = TLado::Receber;
    auto v = [this](const char* c) { return cdsCadastro->Valor(QLatin1String(c)); };
    d.Cab.CodParc = v("CODCLI").toInt();
    d.Cab.Documento = Texto(v("DOCUMENTO"));
    d.Cab.DataEmi = v("DATAEMI").toDate();
    d.Cab.ValFat = v("VALFAT").toDouble();
    d.Cab.Observacao = Texto(v("OBSERVACAO"));
    d.Cab.CodFinal = InteiroOpcional(v("CODFINAL"));
    d.Cab.CodConta = InteiroOpcional(v("CODCONTA"));
    // ParcelaDaLinha reads the current record, so the buffer has to walk through its rows. The
    // starting row is remembered and restored, so the caller finds the same instalment current.
    const int atual = cdsDetalhe->LinhaAtual();
    for (int r = 0; r < cdsDetalhe->Linhas(); ++r) {
        cdsDetalhe->VaiPara(r);
        d.Itens << ParcelaDaLinha();
    }
    if (atual >= 0) cdsDetalhe->VaiPara(atual);
    std::sort(d.Itens.begin(), d.Itens.end(), [](const auto& a, const auto& b) { return a.NPrest < b.NPrest; });
    return d;
}

// Takes customer and number from the two edits and fills everything from them: typed copy, grid
// maps, buffers and names. Callers must set the edits first. It returns false when the document is
// not found or when the credit right is denied, and in the second case it has emptied the window
// again.
bool TfrmContasReceber::CarregaDocumentoTela() {
    bool ok = false;
    const int cod = edtCodCli->text().trimmed().toInt(&ok);
    const QString doc = dbleDocumento->text().trimmed();
    std::optional<TDocumento> d = ok && !doc.isEmpty() ? CarregaDocumento(TLado::Receber, cod, doc) : std::nullopt;
    if (!d) {
        MostraErro(QStringLiteral("Documento não encontrado!"));
        dbleDocumento->setFocus();
        return false;
    }
    // Set before a row is selected, because the selection runs AjustaBotoes, which looks for the
    // instalment in m_carregado.
    m_carregado = d;
    // The cashier map is keyed by instalment number alone, so entries of the previous document
    // would show up on this one's instalments.
    m_grade->CaixaPorParcela.clear();
    m_grade->Locais.clear();
    {
        // An instalment may have several cashier entries, but the cell shows one. Min compares
        // text, so of "9/1" and "10/5" it gives "10/5". An entry without a type counts as type 1.
        TLeituraSQL l(QStringLiteral("Select NPrest, Min(CodTR || '/' || CodLanc) From TerRecItens Where CodCli = ? And Documento = ? "
                                     "And CodTR Is Not Null And Coalesce(Tipo, 1) In (1, 2) Group By NPrest"),
                      {cod, doc});
        while (l.Proxima()) m_grade->CaixaPorParcela.insert(l.Inteiro(0), l.Texto(1));
        TLeituraSQL p(QStringLiteral("Select CodLocalPag, DesLocalPag From LocalPag"), QVariantList{});
        while (p.Proxima()) m_grade->Locais.insert(p.Inteiro(0), p.Texto(1));
    }
    const QVariantMap chave{{QStringLiteral("pCod"), cod}, {QStringLiteral("pDoc"), doc}};
    AbreCadastro(QStringLiteral("Select * From CtReceb Where CodCli = :pCod And Documento = :pDoc"), chave);
    AbreItens(QStringLiteral("Select * From CtItRec Where CodCli = :pCod And Documento = :pDoc Order By NPrest"), chave);
    // The names came with the document's read.
    dbleNomeCli->setText(d->Cab.NomeParc);
    // The document loaded is the one every key acts on: another customer or number typed over it
    // would be written into the ledger's history of this one. "Limpar" or a new mode frees them.
    for (QWidget* w : {static_cast<QWidget*>(edtCodCli), static_cast<QWidget*>(dbleNomeCli), static_cast<QWidget*>(dbleDocumento)})
        w->setEnabled(false);
    dbleDesFinal->setText(d->Cab.DesFinal);
    dbleConta->setText(d->Cab.DescConta);
    edtVlrDesconto->setText(FormataFloat(QStringLiteral("#0.00"), DescontoDocumento(d->Itens)));
    // A credit is opened to change or delete it only with the credit right.
    IncluindoCredito = (Modo == QLatin1String("A") || Modo == QLatin1String("E")) && !d->Itens.isEmpty() &&
                       d->Itens.first().Especie == kEspecieCredito;
    // A credit is recognised by the first instalment's kind or by the document itself. In search
    // mode it opens for reading without the right. For change and deletion the load is undone
    // here: the base's clear is called by its qualified name, so the question of this class's own
    // btnLimparClick is not asked.
    if ((IncluindoCredito || d->Credito()) && Tag(lblIncluirCredito) == kTagNegado &&
        (Modo == QLatin1String("A") || Modo == QLatin1String("E"))) {
        IncluindoCredito = false;
        MostraAviso(QStringLiteral("Usuário sem permissão de edição de créditos!"));
        TfrmCadastroItens::btnLimparClick();
        m_carregado.reset();
        return false;
    }
    if (cdsDetalhe->Linhas() > 0) dbgDetalhe()->selectRow(0);
    AjustaBotoes();
    return true;
}

// Used after a settlement or its cancelling. The row is kept by position, which works because the
// instalments are read in NPREST order. The customer and number come from the edits, which hold
// their text while disabled.
void TfrmContasReceber::Recarrega() {
    const int linha = cdsDetalhe->LinhaAtual();
    if (CarregaDocumentoTela() && linha >= 0 && linha < cdsDetalhe->Linhas()) dbgDetalhe()->selectRow(linha);
    AjustaBotoes();
}

// The single place that decides the buttons. The base sets the item buttons first and this method
// then narrows them, so it must be called again after anything that changes mode, row, edit state
// or loaded document.
void TfrmContasReceber::AjustaBotoes() {
    AjustaControlesItens();
    const bool editando = cdsDetalhe->EmEdicao();
    const bool temCliente = !edtCodCli->text().trimmed().isEmpty();
    if (Modo != QLatin1String("P") && !editando) {
        // With full rights, a loaded document in mode "A" allows item changes; without them it
        // does not. In "I" the change right is not needed, since nothing is stored yet. In "E" the
        // items stay closed. The loop below can disable but not enable, so a refusal by the base
        // stands.
        const bool inclui = Modo != QLatin1String("E") && (DireitoPleno() || Modo == QLatin1String("I")) &&
                            (Modo == QLatin1String("I") || (Modo == QLatin1String("A") && m_carregado));
        for (const char* n : {"btnIncluirItem", "btnAlterarItem", "btnExcluirItem"}) {
            QPushButton* b = BotaoItem(QLatin1String(n));
            if (!inclui) b->setEnabled(false);
        }
    }
    // Settling depends on the stored instalment. One just added has no loaded counterpart, so it
    // can be neither settled nor cancelled before the document is saved.
    const TItemDocumento* p = ParcelaCarregada();
    const bool modoBaixa = (Modo == QLatin1String("A") || Modo == QLatin1String("P")) && !editando;
    btnCancBaixa->setEnabled(temCliente && modoBaixa && p && p->Paga() && Tag(btnCancBaixa) != kTagNegado);
    btnBaixar->setEnabled(temCliente && modoBaixa && p && !p->Paga() && Tag(btnBaixar) != kTagNegado);
    btnImprimeFatura->setEnabled(temCliente && !Modo.isEmpty() && Modo != QLatin1String("E") && !editando &&
                                 Tag(btnImprimeFatura) != kTagNegado);
    btnNFe->setEnabled(temCliente && m_carregado.has_value() && Modo != QLatin1String("E") && !editando && Tag(btnNFe) != kTagNegado);
    if (p) dbleDesLocalPag->setText(p->DesLocalPag);
    {
        const QVariant remessa = cdsDetalhe->Linhas() > 0 ? cdsDetalhe->Valor(QStringLiteral("FEZREMESSA")) : QVariant();
        m_fezRemessa->setText(remessa.isNull() ? QString() : remessa.toInt() == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    }
    spbOrigem->setEnabled(m_carregado.has_value());
    // A receipt for what the cashier received, or a voucher for a credit still open.
    const bool recebidaNoCaixa = p && p->RecebidaNoCaixa() && p->ValPrest > 0;
    const bool creditoAberto = p && !p->Paga() && p->ValPrest < 0;
    btnRecibo->setEnabled(temCliente && !editando && (recebidaNoCaixa || creditoAberto));
    // The report belongs to a grouping document, whose instalments carry the literal "GRUPO". An
    // instalment that was grouped into another document carries something else and does not show
    // the button.
    btnEnviarEmail->setVisible(p && p->DocGrupo == QLatin1String("GRUPO"));
    // During an edit the bank number can be cleared, except on a paid instalment being changed.
    btnNossoNumero->setEnabled(editando && !(p && p->Paga() && cdsDetalhe->Estado() == TEstadoDados::Edicao));
}

void TfrmContasReceber::btnIncluirClick() {
    IncluindoCredito = false;
    BuscaPorDuplicata = false;
    TfrmCadastroItens::btnIncluirClick();
    m_carregado.reset();
    // Audit lines gather as items are confirmed and are written with the document. The list is
    // emptied with each change of mode, or the lines of an abandoned document would be recorded
    // with the next one.
    ListaAuditoria.clear();
    edtDataEmi->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    AjustaBotoes();
}

void TfrmContasReceber::btnAlterarClick() {
    TfrmCadastroItens::btnAlterarClick();
    m_carregado.reset();
    ListaAuditoria.clear();
    AjustaBotoes();
}

void TfrmContasReceber::btnExcluirClick() {
    TfrmCadastroItens::btnExcluirClick();
    m_carregado.reset();
    ListaAuditoria.clear();
    AjustaBotoes();
}

void TfrmContasReceber::btnPesquisarClick() {
    TfrmCadastroItens::btnPesquisarClick();
    m_carregado.reset();
    ListaAuditoria.clear();
    AjustaBotoes();
}

bool TfrmContasReceber::btnIncluirItemClick() {
    if (!m_carregado && Modo != QLatin1String("I")) return false;
    // Puts the minus sign on a credit's value before the base goes on, since the credit test
    // further down reads the value from the header buffer.
    AjustaValorCredito();
    int ultimo = 0;
    QString grupo;
    // Looks for the highest number before the new row exists and takes its group along.
    // Instalments 1, 2 and 4 give 5 for the new one, so a gap is not filled again. An empty
    // document starts with 1.
    for (int r = 0; r < cdsDetalhe->Linhas(); ++r) {
        cdsDetalhe->VaiPara(r);
        const int n = cdsDetalhe->Valor(QStringLiteral("NPREST")).toInt();
        if (n >= ultimo) {
            ultimo = n;
            grupo = Texto(cdsDetalhe->Valor(QStringLiteral("DOCGRUPO")));
        }
    }
    if (!TfrmCadastroItens::btnIncluirItemClick()) return false;
    auto def = [this](const char* c, const QVariant& v) { cdsDetalhe->DefineValor(QLatin1String(c), v); };
    if (!grupo.isEmpty()) def("DOCGRUPO", grupo);
    def("CODCLI", cdsCadastro->Valor(QStringLiteral("CODCLI")));
    def("DOCUMENTO", cdsCadastro->Valor(QStringLiteral("DOCUMENTO")));
    def("NPREST", ultimo + 1);
    def("DESCONTO", 0.0);
    def("ACRESCIMO", 0.0);
    def("VALPAGTO", 0.0);
    def("INATIVA", QStringLiteral("N"));
    def("BOLETACHEGOU", QStringLiteral("N"));
    // On a credit the kind is fixed and the addition, discount and kind fields are locked below.
    const bool credito = cdsCadastro->Valor(QStringLiteral("VALFAT")).toDouble() < 0;
    if (credito) def("ESPECIE", QStringLiteral("CRÉDITO"));
    MostraItem();
    // Left over from an earlier edit, this number would make the confirm ask whether to delete a
    // bank number the new instalment does not have.
    m_nossoNumeroLido.clear();
    for (QWidget* w : {static_cast<QWidget*>(edtAcrescimo), static_cast<QWidget*>(edtDesconto), static_cast<QWidget*>(edtEspecie)})
        if (credito) w->setEnabled(false);
    btnBaixar->setEnabled(false);
    edtDataVenc->setFocus();
    return true;
}

void TfrmContasReceber::btnAlterarItemClick() {
    if (cdsDetalhe->Linhas() > 0) {
        // An instalment grouped into another document holds that group's number and may not be
        // changed here. "GRUPO" marks an instalment of the grouping document itself, which may.
        const QString grupo = Texto(cdsDetalhe->Valor(QStringLiteral("DOCGRUPO")));
        if (!grupo.isEmpty() && grupo != QLatin1String("GRUPO")) {
            MostraErro(QStringLiteral("Não é possível alterar parcela pertencente a agrupamento!"));
            return;
        }
    }
    TfrmCadastroItens::btnAlterarItemClick();
    // The base can decline the edit; then nothing has been opened and no audit text is prepared.
    if (!cdsDetalhe->EmEdicao()) return;
    // Taken before anything is typed, so the audit text and the bank number kept for comparison
    // describe the instalment as it was.
    const TItemDocumento p = ParcelaDaLinha();
    m_nossoNumeroLido = p.NossoNumero;
    // The amounts of a paid instalment are locked, while fields such as the label and due date
    // stay open.
    if (p.Paga()) {
        for (QWidget* w : {static_cast<QWidget*>(edtValPrest), static_cast<QWidget*>(edtAcrescimo),
                           static_cast<QWidget*>(edtDesconto), static_cast<QWidget*>(btnNossoNumero)})
            w->setEnabled(false);
    }
    if (p.Especie == QLatin1String("CRÉDITO")) edtEspecie->setEnabled(false);
    edtDuplicata->setFocus();
    // The qualified name is needed because the member of the same name hides the function. The
    // text waits in the member: confirming the item moves it to the audit list, cancelling drops
    // it.
    TextoAlteracaoParcela = orv::financeiro::TextoAlteracaoParcela(TLado::Receber, edtCodCli->text().toInt(),
                                                                   dbleNomeCli->text(), dbleDocumento->text().trimmed(), p);
}

void TfrmContasReceber::btnExcluirItemClick() {
    if (cdsDetalhe->Linhas() == 0) {
        TfrmCadastroItens::btnExcluirItemClick();
        return;
    }
    // Copied before the deletion, because the audit line below needs the values of a row that is
    // gone by then.
    const TItemDocumento p = ParcelaDaLinha();
    // The paid amount is compared as rounded text, so 0.004 counts as nothing paid. Either a
    // payment or the paid state is enough to refuse.
    if (FormataFloat(QStringLiteral("#0.00"), p.ValPagto) != QLatin1String("0,00") || p.Paga()) {
        MostraErro(QStringLiteral("Não é possível excluir duplicata baixada!"));
        return;
    }
    // Instalments of a grouping are refused unless their label ends in 'D'.
    if (!p.DocGrupo.isEmpty() && !p.Duplicata.endsWith(QLatin1Char('D'))) {
        MostraErro(QStringLiteral("Não é possível excluir parcela de agrupamento!\r\nExclua e refaça o agrupamento"));
        return;
    }
    // The row count before and after tells whether the base really deleted. If it did not, no
    // deletion is recorded.
    const int antes = cdsDetalhe->Linhas();
    TfrmCadastroItens::btnExcluirItemClick();
    if (cdsDetalhe->Linhas() < antes)
        ListaAuditoria << TextoExclusaoParcela(TLado::Receber, edtCodCli->text().toInt(), dbleNomeCli->text(),
                                               dbleDocumento->text().trimmed(), p);
    AjustaBotoes();
}

// Checks the instalment, normalises its fields and lets the base post it. False keeps the edit
// open, and btnConfirmarClick then stops the save as well. With nothing in edit it returns true,
// since there is nothing to hold up the caller.
bool TfrmContasReceber::btnConfirmarItemClick() {
    if (!cdsDetalhe->EmEdicao()) return true;
    // Remembered now because the base's confirm ends the edit, after which a change can no longer
    // be told from an inclusion.
    const bool alterando = cdsDetalhe->Estado() == TEstadoDados::Edicao;
    if (!edtCodLocalPag->text().trimmed().isEmpty() &&
        !Busca(edtCodLocalPag, dbleDesLocalPag, QStringLiteral("Select DesLocalPag From LocalPag Where CodLocalPag = :pCod"))) {
        MostraErro(QStringLiteral("Local de pagamento inválido!"));
        edtCodLocalPag->setFocus();
        return false;
    }
    for (QLineEdit* e : {edtDesconto, edtAcrescimo})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0,00"));
    double valor = 0;
    TentaLerValor(edtValPrest->text(), valor);
    // The header's sign rules the instalment's. On a credit a typed 50.00 becomes -50.00 without a
    // question, while on an ordinary document a negative value is refused.
    const bool credito = cdsCadastro->Valor(QStringLiteral("VALFAT")).toDouble() < 0;
    if (credito && valor > 0) {
        valor = -valor;
        const QSignalBlocker semFiltro(edtValPrest);   // the typing filter keeps no sign
        edtValPrest->setText(FormataFloat(QStringLiteral("#0.00"), valor));
    }
    if (!credito && valor < 0) {
        MostraErro(QStringLiteral("Valor inválido!"));
        edtValPrest->setFocus();
        return false;
    }
    // The credit kind is reserved for credits, so on another document it is wiped, with or without
    // the accent. The wipe is silent and the confirm goes on.
    const QString especie = edtEspecie->text().toUpper();
    if (!credito && (especie.contains(QStringLiteral("CRÉDITO")) || especie.contains(QStringLiteral("CREDITO")))) edtEspecie->clear();
    if (FormataFloat(QStringLiteral("#0.00"), valor) == QLatin1String("0,00") &&
        !Confirma(QStringLiteral("Valor igual a 0. Deseja continuar?")))
        return false;
    const QDate venc = QDate::fromString(edtDataVenc->text(), QStringLiteral("dd/MM/yyyy"));
    // The old date is compared so that the question comes for a newly entered past date. Changing
    // another field of an overdue instalment does not ask again, and an incomplete date does not
    // get this question.
    const QDate vencAntes = cdsDetalhe->Valor(QStringLiteral("DATAVENC")).toDate();
    if (venc.isValid() && venc != vencAntes && venc < QDate::currentDate() &&
        !Confirma(QStringLiteral("Vencimento menor que data atual! Confirma?"))) {
        edtDataVenc->clear();
        edtDataVenc->setFocus();
        return false;
    }
    // Asks when the instalment had a bank number at the start of the edit and has none now. One
    // that had no number passes without a question.
    if (!m_nossoNumeroLido.isEmpty() && edtNossoNumero->text().trimmed().isEmpty()) {
        if (!Confirma(QStringLiteral("Deseja excluir o Nosso Número?"))) return false;
        ListaAuditoria << QStringLiteral("EXCLUSÃO DE NOSSO NÚMERO - ") + m_nossoNumeroLido + QStringLiteral("\r");
    }
    if (!TfrmCadastroItens::btnConfirmarItemClick()) return false;
    btnConfirmar()->setEnabled(true);
    // A change is recorded once, and not when the edit left the buffer without changes. Clearing
    // the text keeps it from being added again by a later confirm.
    if (alterando && cdsDetalhe->ChangeCount() > 0 && !TextoAlteracaoParcela.isEmpty()) {
        ListaAuditoria << TextoAlteracaoParcela;
        TextoAlteracaoParcela.clear();
    }
    AjustaBotoes();
    return true;
}

void TfrmContasReceber::btnCancelarItemClick() {
    TfrmCadastroItens::btnCancelarItemClick();
    TextoAlteracaoParcela.clear();
    AjustaBotoes();
}

// Saves or deletes the document according to the mode. Each refusal or database error returns
// before the window is cleared, so the user keeps the entries and can try again. True means the
// write is done and the window is empty, which btnImprimeFaturaClick relies on.
bool TfrmContasReceber::btnConfirmarClick() {
    const bool exclusao = Modo == QLatin1String("E");
    if (!exclusao) {
        AjustaValorCredito();
        if (!edtCodFinal->text().trimmed().isEmpty() &&
            !Busca(edtCodFinal, dbleDesFinal, QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = :pCod"))) {
            MostraErro(QStringLiteral("Finalizadora inválida!"));
            edtCodFinal->setFocus();
            return false;
        }
        if (!edtCodConta->text().trimmed().isEmpty() && !Busca(edtCodConta, dbleConta, kSqlContaReceita)) {
            MostraAviso(QStringLiteral("Conta não encontrada!"));
            edtCodConta->setFocus();
            return false;
        }
        // An instalment still being edited is confirmed first. If it does not pass its own checks,
        // the document is not written without it.
        if (BotaoItem(QStringLiteral("btnConfirmarItem"))->isEnabled() && !btnConfirmarItemClick()) return false;
        // The controls go into the buffer and the buffer is posted before DocumentoDaTela reads
        // it; in another order the last typed header values would be left out.
        if (!GravaControles()) return false;
        if (cdsCadastro->EmEdicao()) cdsCadastro->Post();
    }
    // From here on m_carregado is dereferenced for change and deletion, so this check must stay
    // ahead of both branches.
    if (Modo != QLatin1String("I") && !m_carregado) {
        MostraErro(QStringLiteral("Documento não encontrado!"));
        return false;
    }
    TDocumento novo = DocumentoDaTela();
    if (novo.Cab.Documento.isEmpty()) novo.Cab.Documento = dbleDocumento->text().trimmed();
    const QString nome = dbleNomeCli->text();
    if (exclusao) {
        // An empty reason means the document may be deleted. It is asked of the loaded document
        // before the user is asked to confirm.
        const QString motivo = MotivoNaoExcluir(*m_carregado);
        if (!motivo.isEmpty()) {
            MostraErro(motivo);
            return false;
        }
        if (!Confirma(QStringLiteral("Deseja realmente efetuar a exclusão?"))) return false;
        QVector<TCreditoAberto> creditos;
        // A database error gets a fixed wording, while other errors of the program show their own
        // message. Handlers are tried in order, so the database one stays first.
        try {
            creditos = ExcluiDocumento(*m_carregado, nome);
        } catch (const EBancoDados&) {
            MostraErro(QStringLiteral("Ocorreu um erro ao tentar excluir o documento!"));
            return false;
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return false;
        }
        // Shown after the commit: nothing waits for the user inside the transaction.
        if (!creditos.isEmpty()) {
            QStringList l{QStringLiteral("Verifique se algum crédito pertence a este agrupamento")};
            for (const auto& c : creditos)
                l << c.Documento + QStringLiteral(" - ") + c.Data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                         FormataFloat(QStringLiteral("###,###,##0.00"), c.Valor) + QStringLiteral(" - ") + c.Observacao;
            MostraAviso(l.join(QStringLiteral("\r\n")));
        }
    } else {
        if (novo.Itens.isEmpty()) {
            MostraErro(QStringLiteral("Nenhuma parcela informada!"));
            return false;
        }
        // Compared as text with two decimals, so the tiny remainders of adding doubles raise no
        // question: 33.33 + 33.33 + 33.34 equals 100.00 here. A real difference is allowed if the
        // user accepts it.
        const QString total = FormataFloat(QStringLiteral("#0.00"), TotalParcelasDocumento(novo.Itens));
        const QString fat = FormataFloat(QStringLiteral("#0.00"), novo.Cab.ValFat);
        if (total != fat && !Confirma(QStringLiteral("Existe diferença no valor faturado!\rVlr.faturado: ") + fat +
                                      QStringLiteral(" - Vlr.Parcelas: ") + total))
            return false;
        // The inclusion line goes first, followed by the item lines in the order they were
        // confirmed.
        QStringList auditoria;
        if (Modo == QLatin1String("I"))
            auditoria << TextoInclusaoConta(TLado::Receber, novo.Credito(), novo.Cab.CodParc, nome, novo.Cab.Documento);
        auditoria << ListaAuditoria;
        try {
            // A null first argument marks a new document; otherwise the loaded copy goes along
            // with the new one. The number actually written comes back, and the user is told when
            // it differs from the one on the screen.
            const QString gravado = GravaDocumento(Modo == QLatin1String("I") ? nullptr : &*m_carregado, novo, auditoria);
            if (gravado != novo.Cab.Documento)
                MostraAviso(QStringLiteral("O crédito foi gravado com o número ") + gravado + QStringLiteral("!"));
        } catch (const EBancoDados&) {
            MostraErro(QStringLiteral("Ocorreu um erro ao salvar o documento!"));
            return false;
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return false;
        }
    }
    ListaAuditoria.clear();
    m_carregado.reset();
    IncluindoCredito = false;
    // The base's clear is called directly because this class's own would ask about cancelling
    // changes that have just been saved.
    TfrmCadastroItens::btnLimparClick();
    // In inclusion mode the window stays ready for the next document, dated today.
    if (Modo == QLatin1String("I")) {
        btnConfirmar()->setEnabled(true);
        edtDataEmi->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    edtVlrDesconto->clear();
    edtCodCli->setFocus();
    AjustaBotoes();
    return true;
}

void TfrmContasReceber::btnLimparClick() {
    // An open header edit does not ask by itself; it must also be modified. An instalment in edit
    // asks in any case. Declining leaves everything as it was.
    if ((cdsCadastro->EmEdicao() && cdsCadastro->Modificado()) || cdsCadastro->ChangeCount() > 0 || cdsDetalhe->EmEdicao() ||
        cdsDetalhe->ChangeCount() > 0)
        if (!Confirma(QStringLiteral("Deseja cancelar alteração/inclusão?"))) return;
    TfrmCadastroItens::btnLimparClick();
    m_carregado.reset();
    ListaAuditoria.clear();
    IncluindoCredito = false;
    edtVlrDesconto->clear();
    if (Modo == QLatin1String("I")) edtDataEmi->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    AjustaBotoes();
}

void TfrmContasReceber::btnBaixarClick() {
    const TItemDocumento* p = ParcelaCarregada();
    if (!p || !m_carregado) return;
    // A settlement is written straight to the stored instalment and followed by a reload, which
    // would throw away unsaved edits. They must be confirmed or cleared first.
    if (cdsDetalhe->EmEdicao() || cdsDetalhe->ChangeCount() > 0 || cdsCadastro->ChangeCount() > 0 ||
        (cdsCadastro->EmEdicao() && cdsCadastro->Modificado())) {
        MostraAviso(QStringLiteral("Existem alterações pendentes.\rUse LIMPAR para cancelar ou CONFIRMAR para salvar."));
        return;
    }
    // An instalment grouped into another document is not settled on its own; "GRUPO" marks the
    // grouping document's instalment, which is let through.
    if (!p->DocGrupo.isEmpty() && p->DocGrupo != QLatin1String("GRUPO")) {
        MostraErro(QStringLiteral("Não é possível baixar duplicata agrupada!"));
        return;
    }
    if (p->Inativa == QLatin1String("S")) {
        MostraErro(QStringLiteral("Não é possível baixar conta inativa!"));
        return;
    }
    // The key is built from the loaded document and copied into the callback, so the write does
    // not depend on p, which a reload leaves dangling.
    const TChaveParcela chave{TLado::Receber, m_carregado->Cab.CodParc, m_carregado->Cab.Documento, p->NPrest};
    int codUC = 0, codLanc = 0;
    double valor = p->ValPrest;
    QDate data;
    const QString conta = m_carregado->Cab.CodConta ? QString::number(*m_carregado->Cab.CodConta) : QString();
    // The dialog is given the write as a callback on this key, with the instalment's value to
    // start from and the document's account, or an empty text when it has none. The window reloads
    // when the settlement succeeds.
    const bool ok = BaixaFinanceiro(QStringLiteral("CR"), QString(), codUC, conta, valor, data, codLanc, m_carregado->Cab.NomeParc,
                                    m_carregado->Cab.Documento,
                                    [chave](const TBaixa& b) { return BaixaParcela(chave, b); });
    if (ok) Recarrega();
}

void TfrmContasReceber::btnCancBaixaClick() {
    const TItemDocumento* p = ParcelaCarregada();
    if (!p || !m_carregado) return;
    if (cdsDetalhe->EmEdicao() || cdsDetalhe->ChangeCount() > 0) {
        MostraAviso(QStringLiteral("Existem alterações pendentes.\rUse LIMPAR para cancelar ou CONFIRMAR para salvar."));
        return;
    }
    if (!p->DocGrupo.isEmpty() && p->DocGrupo != QLatin1String("GRUPO")) {
        MostraErro(QStringLiteral("Não é possível baixar documento agrupado!"));
        return;
    }
    // What the cashier received also has its entry there, so its settlement cannot be undone from
    // this window.
    if (p->RecebidaNoCaixa()) {
        MostraErro(QStringLiteral("Não é possível cancelar baixa de documento recebido pelo caixa!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja cancelar a baixa do documento?"))) return;
    // Disabled before the write so that it cannot be pressed twice. The reload below lets
    // AjustaBotoes decide its state again.
    btnCancBaixa->setEnabled(false);
    try {
        CancelaBaixa({TLado::Receber, m_carregado->Cab.CodParc, m_carregado->Cab.Documento, p->NPrest}, m_carregado->Cab.NomeParc);
    } catch (const EBancoDados&) {
        MostraErro(QStringLiteral("Ocorreu um erro ao cancelar a baixa!"));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Runs after a failure too, so the window shows what is stored and not what was attempted.
    Recarrega();
}

void TfrmContasReceber::closeEvent(QCloseEvent* e) { TfrmCadastroItens::closeEvent(e); }

bool TfrmContasReceber::eventFilter(QObject* o, QEvent* e) {
    // Runs for any way of leaving the value field, even into a dialog, so a credit's sign is in
    // place before other code reads the figure.
    if (e->type() == QEvent::FocusOut && o == edtValorFat) AjustaValorCredito();
    // Checks on leaving a field, not when a dialog or another window takes the focus.
    if (e->type() == QEvent::FocusOut && !m_conferindoSaida) {
        // A plain setFocus() carries OtherFocusReason, so moves made by code skip these checks, as
        // popups and window switches do; Tab and the mouse trigger them. m_conferindoSaida keeps
        // the message box and the return of the focus from starting the check again.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        const bool saiu = motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && motivo != Qt::OtherFocusReason;
        if (saiu && o == edtDataEmi && !Modo.isEmpty() && Modo != QLatin1String("P") && edtDataEmi->isEnabled()) {
            // A half-typed date does not parse and passes without the notice; today's date is
            // accepted, since the test is strictly later.
            const QDate d = QDate::fromString(edtDataEmi->text(), QStringLiteral("dd/MM/yyyy"));
            if (d.isValid() && d > QDate::currentDate()) {
                m_conferindoSaida = true;
                MostraAviso(QStringLiteral("Data maior que a data atual!"));
                edtDataEmi->setFocus();
                m_conferindoSaida = false;
            }
        }
        // Warns early that the customer already has this number, but does not block the save by
        // itself. Credits are left out because their number is proposed by the window.
        if (saiu && o == dbleDocumento && Modo == QLatin1String("I") && !IncluindoCredito) {
            bool ok = false;
            const int cod = edtCodCli->text().trimmed().toInt(&ok);
            const QString doc = dbleDocumento->text().trimmed();
            if (ok && !doc.isEmpty() &&
                ValorLeitura(QStringLiteral("Select 1 From CtReceb Where CodCli = :pCod And Documento = :pDoc"), {cod, doc}).isValid()) {
                m_conferindoSaida = true;
                MostraAviso(QStringLiteral("Erro! Documento já cadastrado!"));
                dbleDocumento->setFocus();
                m_conferindoSaida = false;
            }
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Auto-repeat is left out, so holding the key down does not start the print again and
        // again.
        if (k->key() == Qt::Key_F1 && !k->isAutoRepeat()) {
            spbOrigemClick();
            return true;
        }
        if (k->key() == Qt::Key_F2 && !k->isAutoRepeat()) {
            spbLocalizarFaturaClick();
            return true;
        }
        // For a credit the customer decides the document number, so it is filled in here and the
        // cursor goes on to the date. Otherwise the cursor moves to the number, even if the
        // customer was not found.
        if (enter && o == edtCodCli) {
            const bool achou = BuscaCliente();
            if (achou && IncluindoCredito && Modo == QLatin1String("I")) {
                dbleDocumento->setText(SugereDocCredito(edtCodCli->text().trimmed().toInt()));
                edtDataEmi->setFocus();
                return true;
            }
            dbleDocumento->setFocus();
            return true;
        }
        // Compared in upper case, so "cred12" is emptied as well. The key is consumed and the
        // cursor stays in the field.
        if (enter && o == dbleDocumento && Modo == QLatin1String("I") && !IncluindoCredito &&
            dbleDocumento->text().trimmed().toUpper().startsWith(QLatin1String("CRED"))) {
            // Credit numbers are given by the credit inclusion only.
            dbleDocumento->clear();
            return true;
        }
        if (enter && o == dbleDocumento && Modo != QLatin1String("I") && !Modo.isEmpty()) {
            // On success the cursor goes to the account in change mode and to the grid in the
            // others. On failure LocalizaDocumento has already told the user or the list was
            // closed.
            if (LocalizaDocumento()) {
                if (Modo == QLatin1String("A")) edtCodConta->setFocus();
                else dbgDetalhe()->setFocus();
            }
            BuscaPorDuplicata = false;
            return true;
        }
        // Refreshes the description and does not return, so the base still receives the Enter and
        // gives it its usual effect.
        if (enter && (o == edtCodFinal || o == edtCodConta || o == edtCodLocalPag)) {
            if (o == edtCodFinal) Busca(edtCodFinal, dbleDesFinal, QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = :pCod"));
            if (o == edtCodConta) Busca(edtCodConta, dbleConta, kSqlContaReceita);
            if (o == edtCodLocalPag)
                Busca(edtCodLocalPag, dbleDesLocalPag, QStringLiteral("Select DesLocalPag From LocalPag Where CodLocalPag = :pCod"));
        }
    }
    return TfrmCadastroItens::eventFilter(o, e);
}

void TfrmContasReceber::AjustaValorCredito() {
    if (!IncluindoCredito) return;
    double v = 0;
    // The typing filter keeps no sign: the negative value is put past it.
    const QSignalBlocker semFiltro(edtValorFat);
    // Flips positive values alone, so repeated calls are harmless: 150.00 becomes -150.00 and
    // stays there. It is called on leaving the field, on adding an instalment and on confirming.
    if (TentaLerValor(edtValorFat->text(), v) && v > 0) edtValorFat->setText(FormataFloat(QStringLiteral("#0.00"), -v));
}

void TfrmContasReceber::btnIncluirCreditoClick() {
    // The flag is set after this call because btnIncluirClick resets it; the other way round the
    // window would open an ordinary document.
    btnIncluirClick();
    IncluindoCredito = true;
    // The number comes with the customer: the customer's next credit document.
    dbleDocumento->setEnabled(false);
    edtCodCli->setFocus();
}

// Searches by document number or, with BuscaPorDuplicata, by instalment label, lets the user
// choose among several matches and loads the result. It returns true when a document is loaded.
// The customer is optional: without a valid code the search gets none.
bool TfrmContasReceber::LocalizaDocumento() {
    const QString texto = dbleDocumento->text().trimmed();
    if (texto.isEmpty()) return false;
    bool ok = false;
    const int cod = edtCodCli->text().trimmed().toInt(&ok);
    const TConsultaListagem c = ConsultaDocumentos(TLado::Receber, ok ? std::optional<int>(cod) : std::nullopt, texto, BuscaPorDuplicata);
    QVector<QPair<int, QString>> achados;
    try {
        achados = DocumentosEncontrados(c, TLado::Receber);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    // When nothing matches and the text is a number, it is also tried as a cancelled sales order,
    // to give the user the more exact reason.
    if (achados.isEmpty()) {
        // A number may be a cancelled sales order, whose receivable is gone with it.
        if (ValidaNumero(texto) &&
            ValorSQL(QStringLiteral("Select CodPed From Pedidos Where CodPed = :pPed And Cancelado = 'S'"), {texto.toLongLong()}).isValid())
            MostraAviso(QStringLiteral("O financeiro corresponde a um pedido de venda cancelado!"));
        else
            MostraAviso(QStringLiteral("Documento não encontrado!"));
        dbleDocumento->setFocus();
        return false;
    }
    // A single match is taken without asking. With more, the list runs the same statement and
    // parameters as the search, so it offers the same documents.
    QPair<int, QString> escolhido = achados.first();
    if (achados.size() > 1) {
        TDBZList lista(this);
        lista.SQL = c.SQL;
        lista.Params = c.Parametros;
        lista.setCaption(QStringLiteral("Documento"));
        lista.WindowMaximized = false;
        lista.ShowToolBar = false;
        lista.setWindowWidth(760);
        lista.setWindowHeight(360);
        lista.DisplayLabels = {QStringLiteral("Documento"), QStringLiteral("Data de Emissão"), QStringLiteral("Valor Fat."),
                               QStringLiteral("Cliente"),   QStringLiteral("Agrupamento"),     QStringLiteral("Observação"),
                               QStringLiteral("Cód.")};
        lista.DisplayFormats = {QString(), QString(), QStringLiteral("########0.00"), QString(), QString(), QString(), QString()};
        bool escolheu = false;
        lista.OnSelect = [&](TDBZList* l) {
            escolhido = {l->Valor(QStringLiteral("CODCLI")).toInt(), l->Valor(QStringLiteral("DOCUMENTO")).toString().trimmed()};
            escolheu = true;
        };
        if (lista.ExecutaLista() != QDialog::Accepted && !escolheu) return false;
        // Closing the list without a choice must not load the first match, which escolhido still
        // holds at this point.
        if (!escolheu) return false;
    }
    // The load reads its key from these edits, so the choice is written there first. The typed
    // text is kept in texto, because the label search below still needs it after the field has
    // received the document number.
    edtCodCli->setText(QString::number(escolhido.first));
    dbleDocumento->setText(escolhido.second);
    if (!CarregaDocumentoTela()) return false;
    if (BuscaPorDuplicata && cdsDetalhe->Linhas() > 0) {
        // The grid stops on the instalment of the label typed, or on the last one.
        int linha = cdsDetalhe->Linhas() - 1;
        for (int r = 0; r < cdsDetalhe->Linhas(); ++r) {
            // The walk moves the buffer's record, so the row found is selected in the grid
            // afterwards and both end on the same instalment.
            cdsDetalhe->VaiPara(r);
            if (Texto(cdsDetalhe->Valor(QStringLiteral("DUPLICATA"))) == texto) {
                linha = r;
                break;
            }
        }
        dbgDetalhe()->selectRow(linha);
        dbgDetalhe()->setFocus();
        AjustaBotoes();
    }
    return true;
}

// Shared by the button and F2, so it checks for itself: a mode that searches, no document loaded
// yet and some text to look for. The flag is lowered whatever the result, or the next Enter would
// search by label again.
void TfrmContasReceber::spbLocalizarFaturaClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("I") || m_carregado || dbleDocumento->text().trimmed().isEmpty()) return;
    BuscaPorDuplicata = true;
    LocalizaDocumento();
    BuscaPorDuplicata = false;
}

// Runs a print body and closes the job it opened. An error aborts the job and shows the message,
// so callers need no handling of their own for it.
void TfrmContasReceber::ImprimeTexto(const std::function<void(TImpressoraTexto&)>& monta) {
    TImpressoraTexto rdp;
    try {
        monta(rdp);
        // A print with nothing to show never opened its job.
        if (rdp.Aberto()) rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}

void TfrmContasReceber::spbOrigemClick() {
    if (!m_carregado) return;
    const TItemDocumento* p = ParcelaCarregada();
    // Without a stored instalment for the current row, the document as a whole says whether it is
    // a grouping.
    const bool grupo = p ? p->DocGrupo == QLatin1String("GRUPO") : m_carregado->Grupo();
    const int cod = m_carregado->Cab.CodParc;
    const QString nome = dbleNomeCli->text(), doc = m_carregado->Cab.Documento;
    int tipo = 0;
    try {
        tipo = TipoOrigem();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // The type picks one of two layouts: 0 prints the document's origin, with the grouping taken
    // into account, and other values print the origin by instalment. Capturing by reference is
    // fine because ImprimeTexto calls the lambda before it returns.
    if (tipo != 0) ImprimeTexto([&](TImpressoraTexto& rdp) { MontaOrigemParcelas(rdp, cod, nome, doc); });
    else ImprimeTexto([&](TImpressoraTexto& rdp) { MontaOrigemReceber(rdp, cod, nome, doc, grupo); });
}

void TfrmContasReceber::btnReciboClick() {
    const TItemDocumento* p = ParcelaCarregada();
    if (!p || !m_carregado) return;
    // The figures come from the loaded document, so the receipt shows what is stored and not an
    // edit in progress.
    TDadosRecibo d;
    d.NomeCli = dbleNomeCli->text();
    d.Documento = m_carregado->Cab.Documento;
    d.Observacao = m_carregado->Cab.Observacao;
    d.DataEmi = m_carregado->Cab.DataEmi;
    d.DataVenc = p->DataVenc;
    d.ValPrest = p->ValPrest;
    d.Desconto = p->Desconto;
    d.Acrescimo = p->Acrescimo;
    d.ValPagto = p->ValPagto;
    ImprimeTexto([&](TImpressoraTexto& rdp) { MontaRecibo(rdp, d, LeDadosEmpresa(), QDate::currentDate()); });
}

void TfrmContasReceber::btnEnviarEmailClick() {
    if (!m_carregado) return;
    if (!Confirma(QStringLiteral("Deseja enviar relatorio do agrupamento para o email do cliente?"))) return;
    MostraAguarde(this, QStringLiteral("Enviando email! Aguarde..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnviaRelatorioAgrupamento(m_carregado->Cab.CodParc, dbleNomeCli->text(), m_carregado->Cab.Documento, PastaPrograma(), false);
    EscondeAguarde();
    QApplication::restoreOverrideCursor();
}

void TfrmContasReceber::btnListarClick() {
    TfrmFiltroCtReceb filtro(this);
    filtro.exec();
}

void TfrmContasReceber::btnNFeClick() {
    if (!btnNFe->isEnabled() || !m_carregado) return;
    const QString cli = edtCodCli->text().trimmed(), doc = m_carregado->Cab.Documento;
    const QString docGrupo = cdsDetalhe->Linhas() > 0 ? ParcelaDaLinha().DocGrupo.trimmed() : QString();
    // An ungrouped instalment is exported by its document. Otherwise the document stays empty and
    // a group goes in its place: the document's own number when it is the grouping itself, or the
    // number held by the instalment, so one with group "A7" sends "A7".
    if (docGrupo.isEmpty()) orv::ChamaEntrada(orv::entradas::ExportaNFe, cli, doc, QString());
    // An instalment grouped into another document is invoiced with its whole group.
    else orv::ChamaEntrada(orv::entradas::ExportaNFe, cli, QString(), docGrupo == kDocGrupo ? doc : docGrupo);
    dbgDetalhe()->setFocus();
}

void TfrmContasReceber::btnImprimeFaturaClick() {
    if (!btnImprimeFatura->isEnabled()) return;
    if (cdsDetalhe->Linhas() > 0 && ParcelaDaLinha().Paga()) {
        MostraAviso(QStringLiteral("Não é possível emitir duplicata baixada!"));
        return;
    }
    // Kept before any saving, since the save empties the window and the grid has to return to the
    // same instalment. 0 stands for a document without instalments.
    const int nprest = cdsDetalhe->Linhas() > 0 ? cdsDetalhe->Valor(QStringLiteral("NPREST")).toInt() : 0;
    // The invoice is made from saved data, so pending changes are saved first or the print is
    // given up.
    if (TemAlteracoesPendentes() && (cdsCadastro->ChangeCount() > 0 || cdsDetalhe->ChangeCount() > 0 ||
                                     (cdsCadastro->EmEdicao() && cdsCadastro->Modificado()))) {
        if (!Confirma(QStringLiteral("Deseja salvar as alterações pendentes?"))) return;
        // Saving empties the window: the document is read back and the grid returns to the instalment.
        const QString cod = edtCodCli->text().trimmed(), doc = dbleDocumento->text().trimmed();
        if (!btnConfirmarClick()) return;
        edtCodCli->setText(cod);
        dbleDocumento->setText(doc);
        if (!CarregaDocumentoTela()) return;
        // The instalment is found again by its number, because saving may have changed its
        // position in the grid.
        for (int r = 0; r < cdsDetalhe->Linhas(); ++r) {
            cdsDetalhe->VaiPara(r);
            if (cdsDetalhe->Valor(QStringLiteral("NPREST")).toInt() == nprest) {
                dbgDetalhe()->selectRow(r);
                break;
            }
        }
        AjustaBotoes();
    }
    TEstadoRegistroFatura estado;
    estado.CodCli = edtCodCli->text().trimmed().toInt();
    estado.NomeCli = dbleNomeCli->text();
    // An invoice can be asked for before a document is loaded; the typed number is used then.
    estado.Documento = m_carregado ? m_carregado->Cab.Documento : dbleDocumento->text().trimmed();
    estado.TemParcelas = cdsDetalhe->Linhas() > 0;
    // Without instalments the Parcela part keeps its defaults, and TemParcelas tells the dialog
    // so.
    if (estado.TemParcelas) {
        const TItemDocumento p = ParcelaDaLinha();
        estado.Parcela.Documento = estado.Documento;
        estado.Parcela.DocGrupo = p.DocGrupo;
        estado.Parcela.NPrest = p.NPrest;
        estado.Parcela.DataVenc = p.DataVenc;
        estado.Parcela.ValPrest = p.ValPrest;
        estado.Parcela.Desconto = p.Desconto;
        estado.Parcela.Acrescimo = p.Acrescimo;
    }
    TfrmSelecionaRelFatura dialogo(estado, this);
    dialogo.exec();
    dbgDetalhe()->setFocus();
}
