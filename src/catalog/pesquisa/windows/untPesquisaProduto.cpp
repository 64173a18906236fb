/*
 * Runs the product search window and its result list. PesquisaProduto builds a new dialog, sets
 * its mode, runs it and returns the internal code left in ProdutoEscolhido. A search reads a first
 * batch before touching the list, and a timer then appends the rest between events, so code that
 * replaces or sorts the list must first abandon or finish that reading. MudouLinha copies the
 * current row into the same fields that serve as criteria. In sale mode the callbacks of the
 * registered TTerminalPesquisa supply the price rules and receive the chosen item.
 */
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/untEstoqueRemoto.h"
#include "catalog/pesquisa/windows/untProdutoAncora.h"
#include "catalog/pesquisa/windows/untServicosPesquisa.h"

#include "catalog/Produtos.h"
#include "catalog/pesquisa/LadosPesquisa.h"
#include "catalog/pesquisa/windows/untEstoque.h"
#include "catalog/pesquisa/windows/untPrecosCondPag.h"
#include "catalog/pesquisa/windows/untTabGiro.h"
#include "foundation/MensagensBanco.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "shell/windows/FormDinamico.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untPesquisaProduto.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {
namespace {

// Not owned here: whoever registers a terminal must keep it alive until another pointer, or null,
// is registered. Null means that no sales terminal is open, and the code below tests for it.
const TTerminalPesquisa* g_terminal = nullptr;
QPointer<TfrmPesquisaProduto> frmPesquisaProduto;

// F12 of the main window: the plain search (the chosen product is not used).
const bool registrado = RegistraJanela(QStringLiteral("PesquisaProduto"), [] { PesquisaProduto(QString()); });
// The report frame's product fields, drawn below the catalogue, reach the search by its entry.
const bool entradaRegistrada = RegistraEntrada(entradas::PesquisaProduto, &PesquisaProduto);

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
QString DataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

void DefineTerminalPesquisa(const TTerminalPesquisa* terminal) { g_terminal = terminal; }
const TTerminalPesquisa* TerminalPesquisa() { return g_terminal; }

// ---- result list ---------------------------------------------------------------------------------
QVariant TModeloProdutos::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || size_t(i.row()) >= m_linhas.size()) return {};
    const TProdutoPesquisa& p = m_linhas[size_t(i.row())];
    if (role == Qt::DisplayRole) {
        switch (i.column()) {
        case 0: return p.CodProFabr;
        case 1: return p.CodProTexto();
        case 2: return p.DesFabr;
        case 3: return Dinheiro(p.Estoque);
        // A Qtd without a value gives an empty cell, while a stored zero is shown as a formatted
        // zero.
        case 4: return p.Qtd.isValid() ? Dinheiro(p.Qtd.toDouble()) : QString();
        case 5: return Dinheiro(p.PreVenda);
        case 6: return Dinheiro(p.PreVenda2);
        case 7: return p.CodUn;
        case 8: return p.DescDescPro;
        }
    }
    if (role == Qt::TextAlignmentRole && i.column() >= 3 && i.column() <= 6)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A promotion is drawn in red (bold when selected: the view's style makes the selection bold).
    if (role == Qt::ForegroundRole && !p.Promocao.trimmed().isEmpty()) return QColor(Qt::red);
    return {};
}

QVariant TModeloProdutos::headerData(int s, Qt::Orientation o, int role) const {
    static const char* const titulos[] = {"Cód.Fornecedor", "Cód.Int", "Linha", "Estoque", "Qtde.",
                                          "Preço", "2º Preço", "Unidade", "Descrição"};
    // The nine titles follow the column numbers used in data and sort, so a new column has to be
    // added in the three places and in this limit.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 9) return QString::fromUtf8(titulos[s]);
    return QAbstractTableModel::headerData(s, o, role);
}

void TModeloProdutos::sort(int coluna, Qt::SortOrder ordem) {
    auto chave = [coluna](const TProdutoPesquisa& p) -> QVariant {
        switch (coluna) {
        case 0: return p.CodProFabr;
        case 1: return p.CodPro;
        case 2: return p.DesFabr;
        case 3: return p.Estoque;
        case 4: return p.Qtd.toDouble();
        case 5: return p.PreVenda;
        case 6: return p.PreVenda2;
        case 7: return p.CodUn;
        default: return p.DescDescPro;
        }
    };
    // Gives the window the chance to read the remaining rows first; otherwise rows arriving later
    // would be appended unsorted below the sorted ones. It must run before layoutAboutToBeChanged,
    // because that reading inserts rows and emits signals of its own.
    if (AntesDeOrdenar) AntesDeOrdenar();
    emit layoutAboutToBeChanged();
    // The sort covers the rows already announced to the view. Being stable, it keeps the former
    // order among equal keys: sorting by description and then by manufacturer leaves the
    // descriptions in order within a manufacturer.
    std::stable_sort(m_linhas.begin(), m_linhas.begin() + std::ptrdiff_t(m_visiveis), [&](const TProdutoPesquisa& a, const TProdutoPesquisa& b) {
        const int c = QVariant::compare(chave(a), chave(b)) == QPartialOrdering::Less ? -1
                      : QVariant::compare(chave(a), chave(b)) == QPartialOrdering::Greater ? 1 : 0;
        // Descending order tests c > 0 rather than negating c < 0. The negation would be true for
        // equal keys and break the strict ordering that std::stable_sort requires.
        return ordem == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    emit layoutChanged();
}

void TModeloProdutos::Limpa() {
    beginResetModel();
    m_linhas.clear();
    m_visiveis = 0;
    endResetModel();
}

void TModeloProdutos::Acrescenta(std::vector<TProdutoPesquisa>&& linhas) {
    if (linhas.empty()) return;
    // m_linhas can hold rows beyond m_visiveis that the view has not been told of, for instance
    // after a read that ended in an exception. They are dropped so that the new rows begin exactly
    // at the index announced next: with 60 visible rows and 40 new ones the span is 60 to 99.
    m_linhas.resize(m_visiveis);
    beginInsertRows({}, int(m_visiveis), int(m_visiveis + linhas.size() - 1));
    m_linhas.insert(m_linhas.end(), std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
    m_visiveis = m_linhas.size();
    endInsertRows();
}

bool TModeloProdutos::Le(TPesquisaProduto& pesquisa, size_t maximo) {
    // The rows go into m_linhas before the view is told, because their number is known only after
    // the read. Until then m_visiveis still holds the count the view knows, which is where the
    // announced span begins.
    const bool mais = pesquisa.Le(maximo, m_linhas);
    // A read that brings no rows must not reach beginInsertRows, whose last index would then lie
    // before the first.
    if (m_linhas.size() > m_visiveis) {
        beginInsertRows({}, int(m_visiveis), int(m_linhas.size() - 1));
        m_visiveis = m_linhas.size();
        endInsertRows();
    }
    return mais;
}

// Looks for an exact, case-sensitive match from inicio onwards and returns the first row, or -1. A
// negative start counts as 0. ContinuaLeitura passes the row count from before its read, so that
// rows already examined are not compared again.
int TModeloProdutos::Procura(const QString& codProFabr, int inicio) const {
    for (size_t i = size_t(std::max(inicio, 0)); i < m_visiveis; ++i)
        if (m_linhas[i].CodProFabr == codProFabr) return int(i);
    return -1;
}

// ---- the window -----------------------------------------------------------------------------------
namespace {
// Rows read before the list first shows: a screenful and some more.
constexpr size_t kPrimeiraTela = 60;
}  // namespace

TfrmPesquisaProduto::TfrmPesquisaProduto(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPesquisaProduto>()), m_produtos(new TModeloProdutos(this)) {
    m_ui->setupUi(this);
    m_ui->dbgProdutos->setModel(m_produtos);
    m_passosLeitura = new QTimer(this);
    // With interval 0 the timer fires once the pending events have been handled, so the reading
    // uses the time between keystrokes and repaints.
    m_passosLeitura->setInterval(0);
    connect(m_passosLeitura, &QTimer::timeout, this, &TfrmPesquisaProduto::ContinuaLeitura);
    m_produtos->AntesDeOrdenar = [this] { TerminaLeitura(); };
    m_ui->dbgProdutos->verticalHeader()->hide();
    m_ui->dbgProdutos->verticalHeader()->setDefaultSectionSize(20);
    m_ui->dbgProdutos->horizontalHeader()->setStretchLastSection(true);
    m_ui->dbgProdutos->installEventFilter(this);
    connect(m_ui->dbgProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { OrdenaPorColuna(m_ui->dbgProdutos, c); });
    // The selection model comes with the setModel call above. Another setModel would replace it
    // and this connection would be lost, so the order matters.
    connect(m_ui->dbgProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { MudouLinha(); });
    m_ui->dbgAplicacoes->setColumnCount(4);
    m_ui->dbgAplicacoes->setHorizontalHeaderLabels(
        {QStringLiteral("Modelo"), QStringLiteral("Ano Inicial"), QStringLiteral("Ano Final"), QStringLiteral("Complemento")});
    m_ui->dbgAplicacoes->horizontalHeader()->setStretchLastSection(true);
    m_ui->dbgAplicacoes->verticalHeader()->hide();
    m_ui->mseCusto->setVisible(false);
    m_ui->lblCusto->setVisible(false);
    m_ui->mseVlrUltEntrada->setVisible(false);
    m_ui->lblVlrUltEntrada->setVisible(false);
    m_ui->imgProduto->installEventFilter(this);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->isReadOnly()) connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText puts the cursor at the end, so its position is restored to allow typing in
            // the middle of a text. It emits no textEdited, so the handler does not call itself.
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    // Tag 5 marks the five complementary word fields, which btnLimparClick recognises by it when
    // they have to survive a clearing.
    for (int i = 1; i <= 5; ++i) DefineTag(findChild<QLineEdit*>(QStringLiteral("mseInfComp%1").arg(i)), 5);

    connect(m_ui->btnPesquisaProduto, &QPushButton::clicked, this, [this] { btnPesquisaProdutoClick(); });
    connect(m_ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    // done is called directly because the reject override would merely clear a window that still
    // has results, and Cancel has to close it at once.
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] {
        ProdutoEscolhido.clear();
        done(QDialog::Rejected);
    });
    connect(m_ui->btnListaCompras, &QPushButton::clicked, this, [this] { ListaCompras(); });
    connect(m_ui->btnConsultaAncora, &QPushButton::clicked, this, [this] {
        const int i = m_ui->dbgProdutos->currentIndex().row();
        // The row number was read before ConsultaAncora ran, so the row refreshed is the one p was
        // taken from.
        if (TProdutoPesquisa* p = LinhaAtual(); p && ConsultaAncora(*p, this)) m_produtos->AtualizaLinha(i);
    });
    // Enter in the bar code or in a typed internal code searches and leaves the focus on the result:
    // the key is consumed here so that the window's own Enter does not move the focus on again.
    m_ui->mseCodBarras->installEventFilter(this);
    m_ui->mseCodigo->installEventFilter(this);
    // Changing the page clears the fields and ends a running read, also when the page is changed
    // by code. For that reason showEvent selects the page before it calls AbreEdicao.
    connect(m_ui->pgcPesquisa, &QTabWidget::currentChanged, this, [this] { btnLimparClick(); });
    for (QLineEdit* e : {m_ui->mseAno, m_ui->mseInfComp1, m_ui->mseInfComp2, m_ui->mseInfComp3, m_ui->mseInfComp4,
                         m_ui->mseInfComp5})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    ConfiguraLookups();
    AplicaConfiguracao();
    m_ui->lblServicos->hide();
    m_ui->lblServicosTerc->hide();
    m_servicos = new TPainelServicos(this, m_ui->tbsServicos, m_ui->tbsServicosTerc);
}

TfrmPesquisaProduto::~TfrmPesquisaProduto() = default;

// An unloaded configuration or an unknown column reads as an empty text, so comparisons with "S"
// come out false and the option counts as off.
QString TfrmPesquisaProduto::Config(const QString& coluna) const {
    if (!cdsConfig().Carregado() || !cdsConfig().Existe(coluna)) return QString();
    return cdsConfig().Texto(coluna);
}

void TfrmPesquisaProduto::ConfiguraLookups() {
    const QSqlDatabase db = zcnOrvalis();
    auto prepara = [&](TDBZLookUpEdit* e, const char* tabela, const char* campo, const char* retorno, const char* companheiro,
                       const QString& titulo, const QString& naoEncontrado) {
        e->setTableName(QString::fromLatin1(tabela));
        e->setLookUpField(QString::fromLatin1(campo));
        e->setListFields({QString::fromLatin1(campo), QString::fromLatin1(retorno)});
        e->setReturnField(QString::fromLatin1(retorno));
        e->setSortField(QString::fromLatin1(campo));
        // companheiro is the object name of the edit that receives the code. The reference lookups
        // pass null because their OnSelect handlers write the fields themselves.
        if (companheiro) e->setEditName(QString::fromLatin1(companheiro));
        e->setLookUpWindowCaption(titulo);
        e->setMessageNotFound(naoEncontrado);
        if (db.isOpen()) e->setZConection(db);
    };
    prepara(m_ui->dbleDescDescPro, "DescProd", "DescDescPro", "CodDescPro", "mseCodDescPro",
            QStringLiteral("Descrições de produto"), QStringLiteral("Descrição não encontrada!"));
    prepara(m_ui->dbleDesFabr, "FABRICANTES", "DESFABR", "CODFABR", "mseCodFabr", QStringLiteral("Cadastro de Fabricantes"),
            QStringLiteral("Fabricante não encontrado!"));
    prepara(m_ui->dbleDesMod, "Modelos", "DesMod", "CodMod", "mseCodMod", QStringLiteral("Modelos"),
            QStringLiteral("Modelo não encontrado!"));
    prepara(m_ui->dbleDesMon, "Montadoras", "DesMon", "CodMon", "mseCodMon", QStringLiteral("Montadoras"),
            QStringLiteral("Montadora não encontrada!"));
    // Only product descriptions are offered, and a plain prefix is searched by the index.
    m_ui->dbleDescDescPro->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& param) {
        // Requests other than DoLookUp keep the statement the lookup has built itself.
        if (metodo != QLatin1String("DoLookUp")) return;
        QString padrao = param;
        if (!padrao.endsWith(QLatin1Char('%'))) padrao += QLatin1Char('%');
        const TComandoSQL c = ComandoLookupDescricao(padrao);
        // The command carries ? marks and its own values, while the lookup binds a single
        // :StrParam. The marks are therefore renamed and the first value becomes the parameter,
        // which suits a command whose marks all stand for that one value.
        linhas = QString(c.Texto).replace(QLatin1Char('?'), QStringLiteral(":StrParam")).split(QLatin1Char('\n'));
        param = c.Valores.value(0).toString();
    };
    // Emptying the model, maker or manufacturer name drops its criterion.
    for (auto [nome, codigo] : {std::pair{m_ui->dbleDesMod, m_ui->mseCodMod}, {m_ui->dbleDesMon, m_ui->mseCodMon},
                                {m_ui->dbleDesFabr, m_ui->mseCodFabr}})
        connect(nome, &QLineEdit::editingFinished, codigo, [nome, codigo] {
            if (nome->text().trimmed().isEmpty()) codigo->clear();
        });

    // Reference lookups: the search's own statements; choosing a row or finding nothing searches.
    prepara(m_ui->dbleCodProFabr, "Produtos", "CodProFabr", "CodPro", nullptr, QStringLiteral("Produtos"),
            QString());
    m_ui->dbleCodProFabr->setLookUpWindowWidth(770);
    m_ui->dbleCodProFabr->setColTitles({QStringLiteral("Cód.Fabr."), QStringLiteral("Descrição"), QStringLiteral("Cod. Produto"),
                                        QStringLiteral("Preço"), QStringLiteral("Estoque"), QStringLiteral("Cód.Interno"),
                                        QStringLiteral("Ref.Interna")});
    m_ui->dbleCodProFabr->OnStart = [this](TDBZLookUpEdit* e, const QString&, bool& executa) {
        // The lookup needs some text and either an empty list or a similar search asked for by F3.
        // With results on the screen, Enter in this field skips the lookup and searches at once
        // with the current criteria.
        executa = !e->text().trimmed().isEmpty() && (m_produtos->Vazio() || BuscaSimilar);
        if (!executa && !e->text().trimmed().isEmpty()) btnPesquisaProdutoClick();
    };
    m_ui->dbleCodProFabr->OnSendQuery = [this](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        QString padrao = param;
        if (!padrao.endsWith(QLatin1Char('%'))) padrao += QLatin1Char('%');
        const TComandoSQL c = ComandoLookupReferenciaFabricante(padrao, BuscaSimilar);
        // Price and stock as money and quantities; the similar list has its code in front.
        const QString v = QStringLiteral("###,###,##0.00");
        m_ui->dbleCodProFabr->setDisplayFormats(BuscaSimilar ? QStringList{{}, {}, {}, {}, v, v}
                                                             : QStringList{{}, {}, {}, v, v});
        // The flag serves a single query. It is cleared after the statement and the column formats
        // have been chosen from it, so that the next lookup is an ordinary one again.
        BuscaSimilar = false;
        linhas = QString(c.Texto).replace(QLatin1Char('?'), QStringLiteral(":StrParam")).split(QLatin1Char('\n'));
        param = c.Valores.value(0).toString();
    };
    m_ui->dbleCodProFabr->OnNotFound = [this](TDBZLookUpEdit*) { btnPesquisaProdutoClick(); };
    m_ui->dbleCodProFabr->OnSelect = [this](TDBZLookUpEdit* e, const QString&, QString& valor, QString& codigoEscolhido) {
        QSqlQueryModel* q = e->Query();
        // The chosen row is found by its internal code: two makers may share one reference.
        int linha = 0;
        if (q)
            for (int i = 0; i < q->rowCount(); ++i)
                if (q->record(i).value(QStringLiteral("CODPRO")).toString() == codigoEscolhido.trimmed()) {
                    linha = i;
                    break;
                }
        // codigo, interna and inativo start empty: if the lookup has no rows to read, the two
        // fields below are emptied instead of keeping the values of an earlier product.
        QString referencia = valor, codigo, interna, inativo;
        if (q && q->rowCount() > 0) {
            const QSqlRecord r = q->record(linha);
            referencia = r.value(QStringLiteral("CODPROFABR")).toString();
            codigo = r.value(QStringLiteral("CODPRO")).toString();
            interna = r.value(QStringLiteral("REFERENCIAINTERNA")).toString();
            inativo = r.value(QStringLiteral("INATIVO")).toString();
        }
        if (inativo == QLatin1String("S") && !m_ui->chbInativo->isChecked())
            MostraAviso(QStringLiteral("Produto ") + referencia + QStringLiteral(" inativo!"));
        m_ui->dbleCodProFabr->setText(referencia);
        m_ui->mseCodigo->setText(codigo);
        m_ui->mseReferenciaInterna->setText(interna);
        btnPesquisaProdutoClick();
        // The search has already selected its row by now, and that may be a product with another
        // reference. valor is taken from the row again so that the field agrees with the list.
        if (TProdutoPesquisa* p = LinhaAtual()) valor = p->CodProFabr;
    };
    prepara(m_ui->mseReferenciaInterna, "Produtos", "ReferenciaInterna", "ReferenciaInterna", nullptr,
            QStringLiteral("Produtos"), QString());
    m_ui->mseReferenciaInterna->setLookUpWindowWidth(800);
    m_ui->mseReferenciaInterna->OnStart = [](TDBZLookUpEdit* e, const QString&, bool& executa) {
        executa = !e->text().trimmed().isEmpty();
    };
    m_ui->mseReferenciaInterna->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        QString padrao = param;
        if (!padrao.endsWith(QLatin1Char('%'))) padrao += QLatin1Char('%');
        const TComandoSQL c = ComandoLookupReferenciaInterna(padrao);
        linhas = QString(c.Texto).replace(QLatin1Char('?'), QStringLiteral(":StrParam")).split(QLatin1Char('\n'));
        param = c.Valores.value(0).toString();
    };
    m_ui->mseReferenciaInterna->OnNotFound = [this](TDBZLookUpEdit*) { btnPesquisaProdutoClick(); };
    m_ui->mseReferenciaInterna->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString& valor, QString&) {
        m_ui->mseReferenciaInterna->setText(valor);
        btnPesquisaProdutoClick();
    };
}

void TfrmPesquisaProduto::AplicaConfiguracao() {
    m_ui->btnConsultaAncora->setVisible(Config(QStringLiteral("INTEGRAANCORA")) == QLatin1String("S"));
    // Without a loaded configuration the model, maker and year fields stay enabled; with one, only
    // "S" enables them. Criterios later relies on this enabled state.
    const bool modelos = Config(QStringLiteral("MOSTRARMODPESPROD")) == QLatin1String("S") || !cdsConfig().Carregado();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->dbleDesMod, m_ui->dbleDesMon, m_ui->mseAno}) w->setEnabled(modelos);
    m_ui->pnlAplicacoes->setVisible(modelos);

    // Rights of module 78: PE1 to PE7 in this order.
    if (!UsuarioAtual.isEmpty()) {
        AplicaPermissoes(78, this,
                         {m_ui->lblTabelaGiro, m_ui->lblCustoProduto, m_ui->mseVlrUltEntrada, m_ui->lblPreco2,
                          m_ui->lblPermitePesquisa, m_ui->lblDescontoServico, m_ui->btnListaCompras});
    }
    // The rights are read back from the tags of the widgets. With no user logged in nothing was
    // applied above, and the tags count as they stand.
    m_rightPE1 = Tag(m_ui->lblTabelaGiro) != kTagNegado;
    m_rightPE2 = Tag(m_ui->lblCustoProduto) != kTagNegado;
    m_rightPE3 = Tag(m_ui->mseVlrUltEntrada) != kTagNegado;
    m_rightPE4 = Tag(m_ui->lblPreco2) != kTagNegado;
    m_rightPE5 = Tag(m_ui->lblPermitePesquisa) != kTagNegado;
    m_rightPE7 = Tag(m_ui->btnListaCompras) != kTagNegado;
    // Done after m_rightPE4 was read, so that member keeps the user's own right while
    // m_segundoPreco also includes the configuration. With the right granted and PRECOOPCIONAL at
    // "N", m_rightPE4 is true and m_segundoPreco false.
    if (m_rightPE4 && Config(QStringLiteral("PRECOOPCIONAL")) == QLatin1String("N")) DefineTag(m_ui->lblPreco2, kTagNegado);
    m_segundoPreco = Tag(m_ui->lblPreco2) != kTagNegado;
    m_habEstoqueF = Config(QStringLiteral("HABESTOQUEF")) == QLatin1String("S");
    m_ui->lblEstoqueFiscal->setVisible(m_habEstoqueF);
    m_ui->lblCustoProduto->setVisible(m_rightPE2);
    m_ui->pnlParametros->setEnabled(m_rightPE5);
    m_ui->btnListaCompras->setEnabled(false);
    m_ui->lblFinalizadora->clear();
    m_ui->lblCondPag->clear();
    const QString tipo = Config(QStringLiteral("TIPOPESQPRO"));
    TipoPesquisa = tipo.isEmpty() ? QStringLiteral("C") : tipo;
}

void TfrmPesquisaProduto::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const TTerminalPesquisa* t = TerminalPesquisa();
    bool preco = true, preco2 = m_segundoPreco;
    if (t) {
        // 0 shows both prices, 1 the first and 2 the second; a terminal without the callback
        // counts as 0. The second price also needs the permission, so a value of 2 without it
        // hides both columns.
        const int mostrar = t->MostrarPreco ? t->MostrarPreco() : 0;
        preco = mostrar == 0 || mostrar == 1;
        preco2 = (t->SegundoPrecoPermitido ? t->SegundoPrecoPermitido() : m_segundoPreco) && (mostrar == 0 || mostrar == 2);
        if (ModoVenda) {
            if (t->Finalizadora) m_ui->lblFinalizadora->setText(t->Finalizadora());
            if (t->CondicaoPagamento) m_ui->lblCondPag->setText(t->CondicaoPagamento());
            // From the terminal's services page only the two service tabs are offered.
            if (t->PaginaProdutosAtiva && !t->PaginaProdutosAtiva()) {
                m_ui->pgcPesquisa->setCurrentIndex(1);
                m_ui->pgcPesquisa->setTabVisible(0, false);
            }
        }
    }
    m_ui->dbgProdutos->setColumnHidden(5, !preco);
    m_ui->dbgProdutos->setColumnHidden(6, !preco2);
    m_ui->lblAltPreVenda2->setVisible(preco2);
    m_ui->edtDataAltPreVenda2->setVisible(preco2);
    // Index 1 is the services page and 2 the third-party one; EditaServico wins if both flags are
    // set. The return skips FocoPadrao, which deals with the product page.
    if (EditaServico || EditaServicoTerc) {
        // Opened on one service line: only its tab.
        m_ui->pgcPesquisa->setCurrentIndex(EditaServico ? 1 : 2);
        m_ui->pgcPesquisa->setTabVisible(0, false);
        m_ui->pgcPesquisa->setTabVisible(EditaServico ? 2 : 1, false);
        m_servicos->AbreEdicao();
        return;
    }
    FocoPadrao();
}

// Leaves the focus alone on the service pages and when the criteria panel is disabled, as its
// fields could not take it. With complementary words kept, the description comes first, since the
// user is refining the same search. Otherwise CODPRODPADRAO decides, and an unknown or missing
// value falls back to the internal code.
void TfrmPesquisaProduto::FocoPadrao() {
    if (m_ui->pgcPesquisa->currentIndex() != 0 || !m_ui->pnlParametros->isEnabled()) return;
    if (InfComplTravada()) {
        m_ui->dbleDescDescPro->setFocus();
        return;
    }
    const QString padrao = Config(QStringLiteral("CODPRODPADRAO"));
    if (padrao == QLatin1String("REFERENCIA INTERNA")) m_ui->mseReferenciaInterna->setFocus();
    else if (padrao == QLatin1String("CODIGO FABRICANTE")) m_ui->dbleCodProFabr->setFocus();
    else if (padrao == QLatin1String("CODIGO DE BARRAS")) m_ui->mseCodBarras->setFocus();
    else m_ui->mseCodigo->setFocus();
}

bool TfrmPesquisaProduto::InfComplTravada() const {
    if (Config(QStringLiteral("TRAVAINFCOMPL")) != QLatin1String("S")) return false;
    for (const QLineEdit* e : {m_ui->mseInfComp1, m_ui->mseInfComp2, m_ui->mseInfComp3, m_ui->mseInfComp4, m_ui->mseInfComp5})
        if (!e->text().trimmed().isEmpty()) return true;
    return false;
}

TCriteriosPesquisa TfrmPesquisaProduto::Criterios() const {
    TCriteriosPesquisa c;
    c.CodBarras = m_ui->mseCodBarras->text();
    c.ReferenciaInterna = m_ui->mseReferenciaInterna->text();
    c.CodProFabr = m_ui->dbleCodProFabr->text();
    c.Codigo = m_ui->mseCodigo->text();
    c.DescDescPro = m_ui->dbleDescDescPro->text();
    c.CodDescPro = m_ui->mseCodDescPro->text();
    c.DesFabr = m_ui->dbleDesFabr->text();
    c.CodFabr = m_ui->mseCodFabr->text();
    // AplicaConfiguracao enables the model, maker and year fields together, so testing one of them
    // is enough. When they are disabled their criteria stay empty, whatever text the fields hold.
    if (m_ui->dbleDesMod->isEnabled()) {
        c.DesMod = m_ui->dbleDesMod->text();
        c.CodMod = m_ui->mseCodMod->text();
        c.DesMon = m_ui->dbleDesMon->text();
        c.CodMon = m_ui->mseCodMon->text();
        c.Ano = m_ui->mseAno->text();
    }
    c.InfComp = {m_ui->mseInfComp1->text(), m_ui->mseInfComp2->text(), m_ui->mseInfComp3->text(),
                 m_ui->mseInfComp4->text(), m_ui->mseInfComp5->text()};
    c.IncluirInativos = m_ui->chbInativo->isChecked();
    return c;
}

void TfrmPesquisaProduto::btnPesquisaProdutoClick(bool similaresNaoCadastrados) {
    // Stops the earlier reading first, because ExecuteLookUp below can open a window with its own
    // event loop, in which the timer would go on appending rows of the old search.
    AbandonaPesquisa();
    // Kept now because the lookups below and MudouLinha overwrite the field with the reference of
    // a row, while the typed one is still needed to choose the current row.
    const QString referenciaDigitada = m_ui->dbleCodProFabr->text();
    LimpaOrdenacao(m_ui->dbgProdutos);
    // A name typed without choosing its code: the lookup window lets the user choose it.
    for (auto [nome, codigo] : {std::pair{m_ui->dbleDesFabr, m_ui->mseCodFabr}, {m_ui->dbleDesMod, m_ui->mseCodMod},
                                {m_ui->dbleDesMon, m_ui->mseCodMon}})
        if (nome->isEnabled() && !nome->text().trimmed().isEmpty() && codigo->text().trimmed().isEmpty())
            nome->ExecuteLookUp();

    TOpcoesPesquisa o;
    o.ModoEntrada = ModoEntrada;
    o.TaxaCondPag = TaxaCondPag;
    o.TipoPesquisa = TipoPesquisa;
    o.OrdemPesqProd = Config(QStringLiteral("ORDEMPESQPROD"));
    o.SimilaresNaoCadastrados = similaresNaoCadastrados;
    // Read after the lookups above, so that a code chosen there already takes part in the search.
    const TCriteriosPesquisa c = Criterios();

    std::unique_ptr<TPesquisaProduto> pesquisa;
    std::vector<TProdutoPesquisa> primeiras;
    bool mais = false;
    try {
        pesquisa = std::make_unique<TPesquisaProduto>(c, o, zcnOrvalis());
        // The first screen comes at once, whatever the size of the answer; the rest is read in
        // steps between events (ContinuaLeitura).
        mais = pesquisa->Le(kPrimeiraTela, primeiras);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        // The text of the message decides which field gets the focus: the missing criterion goes
        // to the reference, a message beginning with "Ano" to the year, the others to the internal
        // code. Rewording a message can therefore move the focus elsewhere.
        if (e.Mensagem() == kMsgSemCriterio) m_ui->dbleCodProFabr->setFocus();
        else if (e.Mensagem().startsWith(QStringLiteral("Ano"))) m_ui->mseAno->setFocus();
        else m_ui->mseCodigo->setFocus();
        return;
    }
    if (!c.DescDescPro.trimmed().isEmpty()) m_ui->dbleDescDescPro->setText(pesquisa->Descricao());
    if (primeiras.empty()) {   // nothing found: the earlier list stays
        MostraAviso(kMsgNadaEncontrado);
        m_ui->dbleCodProFabr->setFocus();
        return;
    }
    {
        // While the list is emptied and refilled the signals of the selection model are held back.
        // Otherwise MudouLinha could run in between without a current row and clear
        // ProdutoEscolhido.
        const QSignalBlocker bloqueio(m_ui->dbgProdutos->selectionModel());
        m_produtos->Limpa();
        m_produtos->Acrescenta(std::move(primeiras));
    }
    int linha = 0;
    m_referenciaSemProduto.clear();
    if (!referenciaDigitada.trimmed().isEmpty()) {
        // A typed reference selects its first exact row, or row 0 if it is not among the rows read
        // so far. When more rows are to come it also stays in m_referenciaPendente, and
        // ContinuaLeitura moves to it later: a reference first met at row 200 is selected when
        // that row arrives, unless the user has left row 0.
        const int achada = m_produtos->Procura(referenciaDigitada);
        if (achada >= 0) linha = achada;
        else if (mais) m_referenciaPendente = referenciaDigitada;
        if (achada < 0) m_referenciaSemProduto = referenciaDigitada;
    }
    m_ui->dbgProdutos->setCurrentIndex(m_produtos->index(linha, 0));
    MudouLinha();
    // Ctrl+F5 depends on this flag, so the fiscal history opens after a search with results and is
    // closed off again by btnLimparClick.
    m_estoqueFiscalHabilitado = m_habEstoqueF;
    m_ui->dbgProdutos->setFocus();
    if (mais) {
        // The query is handed to the member just when rows remain; one already read to its end is
        // released on leaving this function and the timer stays off.
        m_pesquisa = std::move(pesquisa);
        m_passosLeitura->start();
    }
}

void TfrmPesquisaProduto::ContinuaLeitura() {
    if (!m_pesquisa) {
        m_passosLeitura->stop();
        return;
    }
    // Rows before this index were already examined for the pending reference, so the search
    // further down begins here.
    const int inicio = m_produtos->rowCount();
    bool mais = true;
    try {
        // A slice short enough that keys typed meanwhile are answered without a noticeable wait.
        QElapsedTimer fatia;
        // The clock is tested between batches of 256 rows, so a slice ends after the batch in
        // which the 15 ms run out, not in the middle of it.
        fatia.start();
        while (mais && fatia.elapsed() < 15) mais = m_produtos->Le(*m_pesquisa, 256);
    } catch (const EOrvalis& e) {
        // Comes before the message, whose event loop would otherwise let the timer call this
        // function again on the failed query. It also ends the loop in TerminaLeitura.
        AbandonaPesquisa();
        MostraErro(e.Mensagem());
        return;
    }
    // The typed reference's row, when it arrives while the user still stands on the first row.
    if (!m_referenciaPendente.isEmpty()) {
        const QModelIndex atual = m_ui->dbgProdutos->currentIndex();
        const int achada = m_produtos->Procura(m_referenciaPendente, inicio);
        // Leaving row 0 counts as the user's own choice, so the pending reference is forgotten for
        // good and the selection does not jump later, not even after a return to row 0.
        if (!atual.isValid() || atual.row() != 0) {
            m_referenciaPendente.clear();
        } else if (achada >= 0) {
            m_referenciaPendente.clear();
            m_ui->dbgProdutos->setCurrentIndex(m_produtos->index(achada, 0));
            MudouLinha();
        }
    }
    if (!mais) AbandonaPesquisa();
}

// The loop ends because ContinuaLeitura releases m_pesquisa both at the end of the answer and on
// an error. It does not go back to the event loop between slices, so the caller finds the list
// complete, or cut short after an error message.
void TfrmPesquisaProduto::TerminaLeitura() {
    while (m_pesquisa) ContinuaLeitura();
}

// Rows already in the list stay; what ends is the timer, the open query and the wait for a typed
// reference. Calling it with no search running changes nothing.
void TfrmPesquisaProduto::AbandonaPesquisa() {
    m_passosLeitura->stop();
    m_pesquisa.reset();
    m_referenciaPendente.clear();
}

TProdutoPesquisa* TfrmPesquisaProduto::LinhaAtual() {
    const QModelIndex i = m_ui->dbgProdutos->currentIndex();
    return i.isValid() ? m_produtos->Linha(i.row()) : nullptr;
}

void TfrmPesquisaProduto::MudouLinha() {
    m_listaComprasFeita = false;
    TProdutoPesquisa* p = LinhaAtual();
    m_ui->btnListaCompras->setEnabled(p && m_rightPE7);
    m_ui->btnConsultaAncora->setEnabled(p && !p->CNA.trimmed().isEmpty());
    // Without a current row the returned code is emptied, so that closing the window cannot hand
    // back a product no longer selected. The detail fields keep their text.
    if (!p) {
        ProdutoEscolhido.clear();
        return;
    }
    // These are the criteria fields themselves, so a new search after a change of row starts from
    // this product's values. That is why the typed reference is saved before a search and why F3
    // consults m_referenciaSemProduto.
    m_ui->mseCodigo->setText(p->CodProTexto());
    m_ui->mseReferenciaInterna->setText(p->ReferenciaInterna);
    m_ui->dbleCodProFabr->setText(p->CodProFabr);
    m_ui->dbleDescDescPro->setText(p->DescDescPro);
    m_ui->memInfCompl->setPlainText(p->InfCompl);
    m_ui->mseLocal->setText(p->Local);
    m_ui->mseCurva->setText(p->Curva);
    m_ui->mseCusto->setText(Dinheiro(p->Precus));
    m_ui->mseVlrUltEntrada->setText(Dinheiro(p->CustoUltEntrada));
    m_ui->lblVenda->setText(QStringLiteral("VENDA : R$") + Dinheiro(p->PreVenda));
    m_ui->lblEstoque->setText(QStringLiteral("ESTOQUE : ") + Dinheiro(p->Estoque));
    m_ui->edtDtUltEntrada->setText(DataTexto(p->DtUltEntrada));
    m_ui->edtDataAltPreVenda->setText(DataTexto(p->DataAltPreVenda));
    m_ui->edtDataAltPreVenda2->setText(DataTexto(p->DataAltPreVenda2));
    m_ui->edtEstMaximo->setText(Dinheiro(p->EstMaximo));
    m_ui->edtEstMinimo->setText(Dinheiro(p->EstMinimo));
    m_ui->dbgAplicacoes->setRowCount(0);
    // The applications are queried again at each change of row, so the query is spared when the
    // panel is not on the screen or the row has no internal code.
    if (p->TemCodPro && m_ui->pnlAplicacoes->isVisible()) {
        const auto aplicacoes = AplicacoesProduto(p->CodPro);
        m_ui->dbgAplicacoes->setRowCount(int(aplicacoes.size()));
        for (int i = 0; i < int(aplicacoes.size()); ++i) {
            const auto& a = aplicacoes[size_t(i)];
            m_ui->dbgAplicacoes->setItem(i, 0, new QTableWidgetItem(a.DesMod));
            m_ui->dbgAplicacoes->setItem(i, 1, new QTableWidgetItem(QString::number(a.AnoIni)));
            m_ui->dbgAplicacoes->setItem(i, 2, new QTableWidgetItem(QString::number(a.AnoFin)));
            m_ui->dbgAplicacoes->setItem(i, 3, new QTableWidgetItem(a.Complemento));
        }
    }
    // Kept in step with the current row, so that leaving by Enter or by the title-bar button
    // returns the product on which the user stands.
    ProdutoEscolhido = p->CodProTexto();
    m_ui->lblSemEstoque->setVisible(p->Estoque <= 0);
    MostraImagem(*p);
}

void TfrmPesquisaProduto::MostraImagem(const TProdutoPesquisa& p) {
    const bool tem = !p.Imagem.trimmed().isEmpty();
    m_ui->imgProduto->setVisible(tem);
    m_ui->imgSemImagem->setVisible(!tem);
    const QString pasta = Config(QStringLiteral("PATHFIGPROD"));
    if (!tem || pasta.isEmpty()) return;
    // Only a file of the picture folder itself is shown, whatever the stored name says.
    const QString arquivo = ArquivoImagemProduto(p.Imagem, pasta);
    if (arquivo.isEmpty()) return;
    QImageReader leitor(arquivo);
    const QImage img = leitor.read();
    // A file that cannot be decoded gives a null image. The log gets the full path and the
    // reader's error, the user just the file name, and the two labels set above are switched back
    // to the one without a picture.
    if (img.isNull()) {
        RegistraErro(QStringLiteral("Imagem do produto ") + arquivo, leitor.errorString(), int(leitor.error()));
        MostraAviso(QStringLiteral("Não foi possível carregar a imagem!\rO arquivo \"%1\" não é uma imagem que o sistema consiga ler.")
                        .arg(QFileInfo(arquivo).fileName()));
        m_ui->imgProduto->setVisible(false);
        m_ui->imgSemImagem->setVisible(true);
        return;
    }
    m_ui->imgProduto->setPixmap(QPixmap::fromImage(img));
}

void TfrmPesquisaProduto::btnLimparClick() {
    AbandonaPesquisa();
    // Decided before the model is emptied further down. With TRAVAINFCOMPL at "S", a first
    // clearing removes the results and keeps the words; a second one finds the list empty and
    // removes the words too. Esc in a window with both therefore closes it at the third press.
    const bool manterPalavras = Config(QStringLiteral("TRAVAINFCOMPL")) == QLatin1String("S") && !m_produtos->Vazio();
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (manterPalavras && Tag(e) == 5) continue;
        e->clear();
    }
    m_ui->memInfCompl->clear();
    m_produtos->Limpa();
    m_ui->dbgAplicacoes->setRowCount(0);
    m_ui->btnListaCompras->setEnabled(false);
    m_ui->chbInativo->setChecked(false);
    m_ui->imgProduto->setVisible(false);
    m_ui->imgSemImagem->setVisible(true);
    m_ui->lblSemEstoque->setVisible(false);
    m_ui->lblVenda->setText(QStringLiteral("VENDA : R$"));
    m_ui->lblEstoque->setText(QStringLiteral("ESTOQUE : "));
    ProdutoEscolhido.clear();
    m_estoqueFiscalHabilitado = false;
    FocoPadrao();
    repaint();
}

void TfrmPesquisaProduto::reject() {
    // Esc clears a window with results or kept words first; an empty one closes.
    if (!m_produtos->Vazio() || InfComplTravada()) {
        btnLimparClick();
        return;
    }
    ProdutoEscolhido.clear();
    QDialog::reject();
}

void TfrmPesquisaProduto::closeEvent(QCloseEvent* e) {
    // The title-bar button returns the current row like Enter.
    e->accept();
    // The base class would answer the title-bar button through reject, which here clears a filled
    // window instead of closing it. The accepted result makes PesquisaProduto return
    // ProdutoEscolhido.
    done(QDialog::Accepted);
}

void TfrmPesquisaProduto::EscolheLinha() {
    TProdutoPesquisa* p = LinhaAtual();
    if (!p) return;
    // Outside sale mode Enter ends the window with the row's code. In sale mode the window stays
    // open and the row goes to the terminal, so several products can be added in a row.
    if (!ModoVenda) {
        ProdutoEscolhido = p->CodProTexto();
        done(QDialog::Accepted);
        return;
    }
    // Column 5 is hidden when the terminal does not offer the first price. A product without a
    // second price would then have no usable price and is refused.
    if (m_ui->dbgProdutos->isColumnHidden(5) && p->PreVenda2 == 0) {
        MostraAviso(QStringLiteral("Produto não possui segundo preço definido!"));
        return;
    }
    if (p->Inativo == QLatin1String("S")) {
        MostraAviso(QStringLiteral("Produto inativo!"));
        return;
    }
    const TTerminalPesquisa* t = TerminalPesquisa();
    // The search can be in sale mode with no terminal registered, or with one that has no item
    // editor; neither can take the product.
    if (!t || !t->EditaItem) {
        MostraAviso(QStringLiteral("Abra o terminal de vendas para incluir produtos no orçamento!"));
        return;
    }
    // A multiple below 1 counts as a quantity of 1: 0 and 0.5 both give 1, while 12 gives 12.
    const double quantidade = p->QtdMult < 1 ? 1.0 : p->QtdMult;
    if (t->EditaItem(*p, quantidade)) m_produtos->AtualizaLinha(m_ui->dbgProdutos->currentIndex().row());
}

void TfrmPesquisaProduto::ListaCompras() {
    TProdutoPesquisa* p = LinhaAtual();
    if (!p || !p->TemCodPro || !m_rightPE7) return;
    if (!RecursoDisponivel(QStringLiteral("A lista de compras"), TabelasListaCompras())) return;
    // The dialog is built anew on each turn. A refused quantity shows the message and opens it
    // again with the value last accepted for the row; cancelling leaves without changing anything.
    for (;;) {
        std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Insere lista de compras"), 160, 280, 2,
                                                          {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                          {true, true}, this));
        AdicionaRotuloDinamico(f.get(), 30, QStringLiteral("Qtde."), 20);
        auto* edt = new QLineEdit(f->pnlDinamico);
        edt->setObjectName(QStringLiteral("edtQtdLista"));
        edt->setGeometry(80, 26, 120, 22);
        edt->setText(Dinheiro(p->QtdLista));
        if (f->exec() != QDialog::Accepted) return;
        double qtd = 0;
        QString texto = edt->text().trimmed();
        // A point is accepted as the decimal sign by turning it into a comma, so 2.5 is read as
        // 2,5. The quantity must be at least 1, so 0,5 is refused like a text that is no number.
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        if (!TentaLerValor(texto, qtd) || qtd < 1) {
            MostraAviso(QStringLiteral("Informe a quantidade!"));
            continue;
        }
        // Stored in the row before the confirmation, so the quantity is offered again for this
        // product even if the question below is answered with no.
        p->QtdLista = qtd;
        break;
    }
    if (!Confirma(QStringLiteral("Deseja incluir lista de compra para esse produto?"))) return;
    InsereListaCompras(p->CodPro, p->QtdLista, UsuarioAtual);
    // Prevents a second click from adding the same product again; MudouLinha enables the button at
    // the next change of row.
    m_ui->btnListaCompras->setEnabled(false);
}

void TfrmPesquisaProduto::FornecedoresFabricante() {
    TProdutoPesquisa* p = LinhaAtual();
    if (!p) return;
    if (!RecursoDisponivel(QStringLiteral("A lista de fornecedores do fabricante"), TabelasFornecedoresFabricante())) return;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Fornecedores para o fabricante ") + p->DesFabr, 300,
                                                      700, 1, {QStringLiteral("OK")}, {true}, this));
    auto* grade = new QTableWidget(f->pnlDinamico);
    grade->setObjectName(QStringLiteral("dbgFornecedores"));
    auto* l = new QVBoxLayout(f->pnlDinamico);
    l->addWidget(grade);
    grade->setColumnCount(4);
    grade->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Contato"),
                                      QStringLiteral("Endereço")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Coalesce is needed because joining a null with || makes the whole address null. The Left
    // Join keeps suppliers that have no city on record.
    QSqlQuery q = ExecutaSQL(QStringLiteral(
                                 "Select F.CodFor, F.NomeFor, TelFor, ContatoFor,\n"
                                 "Coalesce(F.EndFor, '') || ' ' || Coalesce(F.NumEndFor, '') || ' ' ||\n"
                                 "Coalesce(C.DescCidade, '') as Endereco\n"
                                 "From FornecedoresFabr FF Inner Join Fornecedores F On FF.CodFor = F.CodFor\n"
                                 "Left Join Cidades C On F.CodCidade = C.CodCidade\n"
                                 "Where FF.CodFabr = ?"),
                             {p->CodFabr});
    while (q.next()) {
        const int r = grade->rowCount();
        grade->insertRow(r);
        // Column 0 of the query is the supplier's code, which the grid does not show, hence the
        // shift by one.
        for (int c = 0; c < 4; ++c) grade->setItem(r, c, new QTableWidgetItem(q.value(c + 1).toString()));
    }
    grade->resizeColumnsToContents();
    grade->horizontalHeader()->setStretchLastSection(true);
    f->exec();
    m_ui->dbgProdutos->setFocus();
}

bool TfrmPesquisaProduto::eventFilter(QObject* o, QEvent* e) {
    if ((o == m_ui->mseCodBarras || o == m_ui->mseCodigo) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // An empty internal code passes the focus on, while Enter in the bar code field
            // searches even when that field is empty, using the other criteria.
            if (o == m_ui->mseCodBarras || !m_ui->mseCodigo->text().trimmed().isEmpty()) btnPesquisaProdutoClick();
            else focusNextChild();
            return true;
        }
    }
    if (o == m_ui->dbgProdutos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // With an empty list Enter is not taken here and follows its normal way.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_produtos->Vazio()) {
            EscolheLinha();
            return true;
        }
        // Also covers a grid with no current row, whose row() is -1. In both cases Up leaves the
        // grid, so the criteria can be reached again from the keyboard.
        if (k->key() == Qt::Key_Up && m_ui->dbgProdutos->currentIndex().row() <= 0) {
            focusPreviousChild();
            return true;
        }
    }
    if (o == m_ui->imgProduto && e->type() == QEvent::MouseButtonPress) {
        if (TProdutoPesquisa* p = LinhaAtual()) {
            // The enlarged picture lives on the stack for the length of exec; its label and layout
            // are its children and go with it.
            QDialog ampliada(this);
            ampliada.setWindowTitle(p->CodProFabr + QStringLiteral(" - ") + p->DescDescPro);
            ampliada.resize(600, 600);
            auto* img = new QLabel(&ampliada);
            img->setScaledContents(true);
            img->setPixmap(m_ui->imgProduto->pixmap());
            (new QVBoxLayout(&ampliada))->addWidget(img);
            ampliada.exec();
        }
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPesquisaProduto::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    TProdutoPesquisa* p = LinhaAtual();
    switch (e->key()) {
    case Qt::Key_F2:
        // The label is shown by AplicaConfiguracao when the right PE2 is granted, so its
        // visibility stands for the permission to see costs. The key shows and hides the cost
        // fields in turn.
        if (m_ui->lblCustoProduto->isVisible() && p) {
            const bool ver = !m_ui->mseCusto->isVisible();
            m_ui->mseCusto->setVisible(ver);
            m_ui->lblCusto->setVisible(ver);
            m_ui->mseVlrUltEntrada->setVisible(ver);
            m_ui->lblVlrUltEntrada->setVisible(ver);
            m_ui->mseVlrUltEntrada->setEnabled(m_rightPE3);
        }
        return;
    case Qt::Key_F3:
        if (ctrl) {
            // Ctrl+F3 repeats the search with the option for similars that are not registered,
            // starting from the internal code in the field.
            if (!m_ui->mseCodigo->text().trimmed().isEmpty()) btnPesquisaProdutoClick(true);
        } else if (p && !m_ui->dbleCodProFabr->text().trimmed().isEmpty()) {
            // The field shows the current row's reference; when the list came from the similar
            // codes of a reference no product carries, the similars are those of what was typed.
            QString ref = m_ui->dbleCodProFabr->text();
            // Example: X1 is typed, no product carries it, and the list shows Y2 as its similar.
            // The field then reads Y2, but the search for similars goes on from X1.
            if (!m_referenciaSemProduto.isEmpty() && ref == p->CodProFabr) ref = m_referenciaSemProduto;
            const QString codigo = m_ui->mseCodigo->text();
            // Clearing wipes both fields, so the reference and the code were saved and are put
            // back afterwards. The flag follows the clearing, and the lookup started below uses it
            // up.
            btnLimparClick();
            m_ui->dbleCodProFabr->setText(ref);
            m_ui->mseCodigo->setText(codigo);
            BuscaSimilar = true;
            // The list opens when several products carry the code; one is taken at once.
            m_ui->dbleCodProFabr->ExecuteLookUp();
        }
        return;
    case Qt::Key_F4:
        // On the services page F4 searches services, except when the window was opened on a single
        // service line. On the product page it obeys the same conditions as the search button.
        if (m_ui->pgcPesquisa->currentIndex() == 1 && !EditaServico) m_servicos->Pesquisa();
        if (m_ui->pgcPesquisa->currentIndex() == 0 && m_ui->btnPesquisaProduto->isEnabled() &&
            m_ui->pnlParametros->isEnabled())
            btnPesquisaProdutoClick();
        return;
    case Qt::Key_F5:
        if (ctrl) {
            if (m_estoqueFiscalHabilitado && p && p->TemCodPro) TfrmEstoque::MostraSaldoEstoque(p->CodPro, this);
        } else if (p && p->TemCodPro && m_rightPE1) {
            TfrmTabGiro::MostraGiro(p->CodPro, m_ui->dbleDescDescPro->text(), this);
        }
        return;
    case Qt::Key_F6:
        if (p) MostraPrecosCondPag(p->PreVenda, this);
        return;
    case Qt::Key_F7:
        // The product page stays out of reach when showEvent has hidden its tab.
        if (m_ui->pgcPesquisa->isTabVisible(0)) m_ui->pgcPesquisa->setCurrentIndex(0);
        return;
    case Qt::Key_F8:
        m_ui->pgcPesquisa->setCurrentIndex(1);
        return;
    case Qt::Key_F9:
        m_ui->pgcPesquisa->setCurrentIndex(2);
        return;
    case Qt::Key_F10:
        if (p) FornecedoresFabricante();
        return;
    case Qt::Key_F11:
        if (p) MostraEstoqueRemoto(p->CodProFabr, p->ReferenciaInterna, this);
        return;
    default:
        break;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter moves to the next criterion; the edits with their own Enter handle it themselves.
        // A lookup whose Enter searched has left the focus on the result: it stays there.
        if (focusWidget() == m_ui->dbgProdutos) return;
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString PesquisaProduto(const QString& Modo) {
    // At most one search window is tracked; one left from an earlier call is deleted before the
    // new one is made.
    if (frmPesquisaProduto) delete frmPesquisaProduto.data();
    auto* f = new TfrmPesquisaProduto();
    frmPesquisaProduto = f;
    // The modes are set after the constructor and before exec, because showEvent reads ModoVenda.
    // Code in the constructor cannot depend on them.
    f->ModoVenda = Modo == QLatin1String("VENDA");
    f->ModoEntrada = Modo == QLatin1String("ENTRADA");
    if (f->ModoVenda) {
        if (const TTerminalPesquisa* t = TerminalPesquisa()) {
            // A callback the terminal does not provide counts as 0, for the rate as well as for
            // the current quotation.
            f->TaxaCondPag = t->TaxaCondPag ? t->TaxaCondPag() : 0;
            f->CodOrcamento = t->OrcamentoAtual ? t->OrcamentoAtual() : 0;
        }
    }
    QString escolhido;
    // F12 inside the search must not reach the main window, which would open (and free) another.
    const TSuspendeAtalhos semAtalhos;
    // Copied before the window is deleted. A cancelled search returns an empty text, which callers
    // must treat as no product chosen.
    if (f->exec() == QDialog::Accepted) escolhido = f->ProdutoEscolhido;
    delete f;
    return escolhido;
}

}  // namespace orv
