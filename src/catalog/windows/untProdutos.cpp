/*
 * Runs the product registry: inclusion, change, exclusion and search, with prices, fiscal data,
 * picture, applications, similars and sale suggestions. Modo holds the operation (I, A, E or P)
 * and, with the user's rights, decides which fields are open. A load refuses a locked product,
 * fills the fields, keeps snapshots of them and, in change mode, takes the lock, which must be
 * released before another product replaces it. Confirming runs Valida, then Salva, then clears.
 * m_carregando marks fields filled by code, so that the handlers meant for typing stay quiet.
 */
#include "catalog/windows/untProdutos.h"

#include "catalog/Cadastros.h"
#include "catalog/Estoque.h"
#include "catalog/Produtos.h"
#include "catalog/windows/ApoioJanelas.h"
#include "foundation/windows/EditValor.h"
#include "catalog/windows/untEditaAplicacoes.h"
#include "catalog/windows/untEditaProRel.h"
#include "catalog/windows/untEditaSimilares.h"
#include "catalog/windows/untBuscaInfAncora.h"
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "catalog/etiquetas/windows/untEtiquetas.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/ValoresPadrao.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/Sessao.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untProdutos.h"

#include <QPlainTextEdit>
#include <QTabBar>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QSqlQuery>
#include <QTimer>
#include <QScopeGuard>
#include <QDynamicPropertyChangeEvent>

using namespace orv;

// Both registered entries below open the window through this one pointer.
TfrmProdutos* frmProdutos = nullptr;

namespace {
// The second entry is registered only if the first registration returned true.
const bool registrado = RegistraJanela(QStringLiteral("mamProdutos"), [] { AbreFormulario(frmProdutos); }) &&
                        RegistraJanela(QStringLiteral("btnProdutos"), [] { AbreFormulario(frmProdutos); });

// Module numbers under which the rights are asked: one for this window, one for the price
// analysis.
constexpr int kModuloProdutos = 4;
constexpr int kModuloAnalisePreco = 11;

// A null value shows as blank, so a figure never filled in can be told from a zero.
QString Num(const QVariant& v, const QString& mascara = QStringLiteral("###0.00")) {
    return v.isNull() ? QString() : FormataFloat(mascara, v.toDouble());
}
// The way back from Num: blank or unreadable text becomes a null that still carries the type
// double, so a bound parameter keeps its type.
QVariant Valor(const QLineEdit* e) {
    double v;
    const QString t = e->text().trimmed();
    if (t.isEmpty() || !TentaLerValor(t, v)) return QVariant(QMetaType(QMetaType::Double));
    return v;
}
// Text is saved trimmed, and blank text becomes a null of type string instead of an empty string.
QVariant Texto(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
// Selects the entry whose leading digits equal the stored number; an empty value keeps the choice.
void SelecionaPorCodigo(QComboBox* c, const QVariant& v, int digitos = 2) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    // Numbers are compared, not texts: with two digits, a stored 7 finds the entry that begins
    // with "07". When no entry matches, the current choice stays.
    for (int i = 0; i < c->count(); ++i) {
        bool ok2 = false;
        const int m = c->itemText(i).left(digitos).toInt(&ok2);
        if (ok && ok2 && m == n) {
            c->setCurrentIndex(i);
            return;
        }
    }
}
// The text must equal an entry exactly; otherwise findText gives -1 and the combo ends with
// nothing chosen.
void SelecionaTexto(QComboBox* c, const QString& t) { c->setCurrentIndex(c->findText(t)); }
// Relies on the order of the entries: "S" is position 0 and "N" position 1. Any other value, null
// included, leaves nothing chosen.
void SelecionaSN(QComboBox* c, const QVariant& v) {
    const QString s = v.toString();
    c->setCurrentIndex(s == QLatin1String("S") ? 0 : s == QLatin1String("N") ? 1 : -1);
}
// Gives the letter that is stored, "S" for "SIM"; with nothing chosen the result is a null string.
QString Primeira(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText().left(1); }
// The lookups of the similar-classification filter: a maker and a description by code (Enter in
// a code that is found moves past its name) or by the beginning of the name (Enter in the name).
// Only Enter on these four fields is taken here; everything else goes on to the window's keys.
class TFiltroSimilaresTeclas : public QObject {
public:
    // The window passes itself as owner, so this filter lives as long as the window. Qt calls the
    // filter installed last first, which is why it has to be created after the navigation.
    TFiltroSimilaresTeclas(Ui::TfrmProdutos* ui, QObject* dono) : QObject(dono), ui(ui) {
        for (QLineEdit* e : {ui->edtCodFabrSim, ui->dbleDesFabrSim, ui->edtCodDescProSim, ui->dbleDescDescProSim})
            e->installEventFilter(this);
        for (QLineEdit* e : {ui->edtCodFabrSim, ui->edtCodDescProSim})
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        if (o == ui->edtCodFabrSim) return FabricantePorCodigo();
        if (o == ui->edtCodDescProSim) return DescricaoPorCodigo();
        if (o == ui->dbleDesFabrSim) return PorNome(false);
        if (o == ui->dbleDescDescProSim) return PorNome(true);
        return false;
    }

private:
    // An empty or unknown code blanks the name and lets Enter go on. A known code fills the name,
    // jumps to the description code and consumes the key.
    bool FabricantePorCodigo() {
        const QString c = ui->edtCodFabrSim->text().trimmed();
        const QString nome = c.isEmpty() ? QString() : NomePorCodigo("Fabricantes", "CodFabr", "DesFabr", c.toInt());
        ui->dbleDesFabrSim->setText(nome);
        if (nome.isNull()) return false;   // on to the name, to search by it
        ui->edtCodDescProSim->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The descriptions the header accepts. Their group and subgroup are not copied into the
    // header: those fields belong to the product on screen, which the filter does not change.
    bool MostraDescricao(const QVariant& codigo) {
        // The joins with GrupoProd only restrict: a description whose group or subgroup does not
        // exist is not found, and neither is one with Aplicacao other than 0 or 2.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.DescDescPro From DescProd a, GrupoProd b, GrupoProd c "
                                                "Where (a.Aplicacao = 0 or a.Aplicacao = 2) and a.CodGru = b.CodGru "
                                                "and a.CodSubGru = c.CodGru and a.CodDescPro = :pCodDescPro"),
                                 {codigo});
        if (!q.next()) {
            ui->dbleDescDescProSim->clear();
            return false;
        }
        ui->dbleDescDescProSim->setText(q.value(0).toString());
        return true;
    }
    // Works like the maker's lookup: only a description that was found consumes Enter and moves
    // on, here to the group letter.
    bool DescricaoPorCodigo() {
        const QString c = ui->edtCodDescProSim->text().trimmed();
        if (c.isEmpty() || !MostraDescricao(c.toInt())) {
            ui->dbleDescDescProSim->clear();
            return false;
        }
        ui->cbbClassGrupoSim->setFocus(Qt::TabFocusReason);
        return true;
    }
    // One routine for both names; descricao picks the field, the query and the next focus. An
    // empty name lets Enter go on. Otherwise the key is consumed even when nothing is chosen, so
    // the focus stays on the name.
    bool PorNome(bool descricao) {
        QLineEdit* nome = descricao ? ui->dbleDescDescProSim : ui->dbleDesFabrSim;
        if (nome->text().trimmed().isEmpty()) return false;
        QSqlQuery q = ExecutaSQL(
            descricao ? QStringLiteral("Select a.CodDescPro, a.DescDescPro From DescProd a Where (a.Aplicacao = 0 or "
                                       "a.Aplicacao = 2) and a.DescDescPro starting with :p order by a.DescDescPro")
                      : QStringLiteral("Select CodFabr, DesFabr From Fabricantes Where DesFabr starting with :p Order by DesFabr"),
            {nome->text().trimmed().toUpper()});
        // Collected first, so that an empty result gets its message and a cancelled choice does
        // not.
        QList<QVariantList> linhas;
        while (q.next()) linhas << QVariantList{q.value(0), q.value(1)};
        const auto esc = EscolheLinha()(descricao ? QStringLiteral("Descrição de produtos") : QStringLiteral("Fabricantes"),
                                        {QStringLiteral("Código"), QStringLiteral("Descrição")}, linhas);
        if (!esc) {
            if (linhas.isEmpty())
                MostraInformacao(descricao ? QStringLiteral("Descrição do produto não encontrada!")
                                           : QStringLiteral("Fabricante não encontrado!"));
            return true;
        }
        if (descricao) {
            ui->edtCodDescProSim->setText((*esc)[0].toString());
            MostraDescricao((*esc)[0]);
            ui->cbbClassGrupoSim->setFocus(Qt::TabFocusReason);
        } else {
            ui->edtCodFabrSim->setText((*esc)[0].toString());
            ui->dbleDesFabrSim->setText((*esc)[1].toString());
            ui->edtCodDescProSim->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    Ui::TfrmProdutos* ui;
};

}  // namespace

TfrmProdutos::TfrmProdutos(QWidget* parent) : QMainWindow(parent), ui(new Ui::TfrmProdutos) {
    ui->setupUi(this);
    // F12 here searches a product to load into this window, not the main window's plain search.
    DefineAtalhosProprios(this);
    PriorizaAtalhosCadastro(this);
    // Multi-line fields hand Tab on like any other field; the page tabs take the arrows.
    for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) TabSaiDoCampo(m);
    ui->pgcProdutos->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // A right that cannot be read counts as denied. This and the three functions after it are
    // members that the handlers test before calling, so each may be replaced or left empty.
    Direito = [](int modulo, const QString& coluna) {
        try {
            return TemAcesso(modulo, coluna);
        } catch (const EOrvalis&) {
            return false;
        }
    };
    // A cancelled question gives nullopt and an empty answer gives an empty text; Salva refuses a
    // stock change for both.
    PedeMotivo = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Motivo alteração estoque"), QStringLiteral("Motivo"),
                                                QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return t;
    };
    PesquisaProduto = [] { return orv::PesquisaProduto(QString()); };
    EscolheImagem = [this](const QString& pasta) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Escolha a imagem  para o produto"), pasta,
                                            QStringLiteral("Arquivos jpg (*.jpg *.jpeg);;Arquivos png (*.png);;Arquivos bmp (*.bmp)"));
    };

    // Connects any kind of button to a method of this window that takes no arguments.
    auto liga = [this](auto* b, void (TfrmProdutos::*f)()) { connect(b, &QAbstractButton::clicked, this, f); };
    liga(ui->btnIncluir, &TfrmProdutos::btnIncluirClick);
    liga(ui->btnAlterar, &TfrmProdutos::btnAlterarClick);
    liga(ui->btnExcluir, &TfrmProdutos::btnExcluirClick);
    liga(ui->btnPesquisar, &TfrmProdutos::btnPesquisarClick);
    liga(ui->btnConfirmar, &TfrmProdutos::btnConfirmarClick);
    liga(ui->btnLimpar, &TfrmProdutos::btnLimparClick);
    liga(ui->btnCopiaProd, &TfrmProdutos::btnCopiaProdClick);
    liga(ui->btnPadrao, &TfrmProdutos::btnPadraoClick);
    liga(ui->btnIncluirImagem, &TfrmProdutos::btnIncluirImagemClick);
    liga(ui->btnExcluirImagem, &TfrmProdutos::btnExcluirImagemClick);
    liga(ui->imgCodBarras, &TfrmProdutos::imgCodBarrasClick);
    liga(ui->btnIncluirAplicacao, &TfrmProdutos::btnIncluirAplicacaoClick);
    liga(ui->btnAlterarAplicacao, &TfrmProdutos::btnAlterarAplicacaoClick);
    liga(ui->btnExcluirAplicacao, &TfrmProdutos::btnExcluirAplicacaoClick);
    liga(ui->btnIncluirSimilar, &TfrmProdutos::btnIncluirSimilarClick);
    liga(ui->btnExcluirSimilar, &TfrmProdutos::btnExcluirSimilarClick);
    liga(ui->btnExcluirSimilarTodos, &TfrmProdutos::btnExcluirSimilarTodosClick);
    liga(ui->btnIncluirProRel, &TfrmProdutos::btnIncluirProRelClick);
    liga(ui->btnExcluirProRel, &TfrmProdutos::btnExcluirProRelClick);
    liga(ui->btnFiltraSim, &TfrmProdutos::btnFiltraSimClick);
    liga(ui->btnClassTodos, &TfrmProdutos::btnClassTodosClick);
    connect(ui->spbSair, &QAbstractButton::clicked, this, &QWidget::close);
    connect(ui->menIncluir, &QAction::triggered, this, &TfrmProdutos::btnIncluirClick);
    connect(ui->menAlterar, &QAction::triggered, this, &TfrmProdutos::btnAlterarClick);
    connect(ui->menExcluir, &QAction::triggered, this, &TfrmProdutos::btnExcluirClick);
    connect(ui->menPesquisar, &QAction::triggered, this, &TfrmProdutos::btnPesquisarClick);
    connect(ui->menSair, &QAction::triggered, this, &QWidget::close);
    liga(ui->btnListar, &TfrmProdutos::btnListarClick);
    liga(ui->btnFiltro, &TfrmProdutos::btnFiltroClick);
    connect(ui->btnAncora, &QAbstractButton::clicked, this, [this] { BuscaInfAncora(this); });
    connect(ui->btnAnaPreco, &QAbstractButton::clicked, this, [this] { btnAnaPrecoClick(); });
    connect(ui->menListar, &QAction::triggered, this, &TfrmProdutos::btnListarClick);
    connect(ui->menFiltrar, &QAction::triggered, this, &TfrmProdutos::btnFiltroClick);
    connect(ui->stgFiltro, &QTableWidget::cellDoubleClicked, this, [this] { stgFiltroEscolhe(); });
    // Lets eventFilter treat Enter in the filter grid like a double click.
    ui->stgFiltro->installEventFilter(this);

    // One list object serves every listing; btnListarClick changes only its statement, its
    // parameters and the handler of the choice.
    dblLista = new TDBZList(this);
    dblLista->setCaption(QStringLiteral("Listagem de Produtos"));
    dblLista->WindowMaximized = true;
    dblLista->ShowToolBar = true;
    dblLista->GridOptions |= TDBZList::sgoRowSelect;
    // In the order of the filter's select list. The last column exists for the numeric reference
    // order; it carries the filter's own title so no raw column name reaches the field choosers.
    dblLista->DisplayLabels = {"Código", "Referencia Interna", "Descricao", "CNA", "CodBarras", "Cod. Fabricante",
                               "Fabricante", "Local", "Inf. Compl.", "Grupo", "SubGrupo", "Estoque", "Pre Custo",
                               "Margem", "Pre Venda", "Estoque X Custo", "Estoque X PreVenda", "Inativo", "CodFiscal",
                               "TemPIS", "Origem", "Tributacao", "SitTribut", "Pis", "Cofins", "Curva", "Grupo similar",
                               "Cest", "Data cadastro", "Ref .Fabr. Numérico"};
    // The formats run parallel to DisplayLabels and are placed by the label's text. A label
    // renamed above must be renamed in the two lists below as well, because indexOf gives -1 for a
    // text it does not find, and that is no valid position.
    QStringList formatos(dblLista->DisplayLabels.size());
    for (const char* rotulo : {"Estoque", "Margem", "Pis", "Cofins"})
        formatos[dblLista->DisplayLabels.indexOf(QString::fromUtf8(rotulo))] = QStringLiteral("#0.00");
    // Money as money: prices and the stock's worth with their thousands.
    for (const char* rotulo : {"Pre Custo", "Pre Venda", "Estoque X Custo", "Estoque X PreVenda"})
        formatos[dblLista->DisplayLabels.indexOf(QString::fromUtf8(rotulo))] = QStringLiteral("###,###,##0.00");
    dblLista->DisplayFormats = formatos;
    dblLista->PrintHeader = {QStringLiteral("KORDA - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE PRODUTOS")};
    dblLista->PrintDetailFont = QFont(QStringLiteral("Arial"));
    dblLista->PrintHeaderFont = QFont(QStringLiteral("Arial"));
    dblLista->PrintHeaderFont.setBold(true);

    auto* nav = new TNavegaTeclas(this);
    // Enter in a key field loads a product; in a code or name field it resolves the pair. True
    // means the step was dealt with here, false leaves it to the navigation.
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == ui->mseCodPro) {
            // During an inclusion, or with no code typed, there is nothing to load.
            if (ui->mseCodPro->text().trimmed().isEmpty() || Modo == QLatin1String("I")) return false;
            // Elsewhere, change mode with a code on screen is taken to mean a product held by this
            // window, so a code that was not loaded must not stay in the field.
            if (!CarregaProduto(ui->mseCodPro->text().trimmed())) ui->mseCodPro->clear();
            else HabilitaAposCarga();
            return true;
        }
        if (w == ui->dbleCodProFabr || w == ui->dbleRefInterna || w == ui->dbleCodBarras) {
            // These fields search only while the product code is open. Once a product is loaded
            // for change or exclusion, HabilitaAposCarga closes the code, and from then on they
            // are ordinary data.
            if (Modo == QLatin1String("I") || !ui->mseCodPro->isEnabled()) return false;
            BuscaProdutoPor(static_cast<QLineEdit*>(w), w == ui->dbleCodProFabr   ? QStringLiteral("CodProFabr")
                                                        : w == ui->dbleRefInterna ? QStringLiteral("ReferenciaInterna")
                                                                                  : QStringLiteral("CodBarras"));
            return true;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // This list, the names below and the table of statements share one index: the name at
            // position i belongs to the code at i and to the query at i. A new pair must go into
            // the same place in all three.
            static const QStringList codigos = {"mseCodFabr", "mseCodDescPro", "mseCodUn", "mseSitTribut",
                                                "edtClassFiscal", "edtCEST"};
            static const QStringList nomes = {"dbleDesFabr", "dbleDescDescPro", "dbleDesUn", "dbleDesSit",
                                              "dbleClassFiscal", "dbleCEST"};
            if (codigos.contains(e->objectName())) {
                if (!BuscaNome(e)) return false;
                // A code that was found makes its name field superfluous, so the focus jumps to
                // the field after the pair.
                QWidget* alvo = e->objectName() == "mseCodFabr"      ? static_cast<QWidget*>(ui->mseCodDescPro)
                                : e->objectName() == "mseCodDescPro" ? static_cast<QWidget*>(ui->memInfCompl)
                                : e->objectName() == "mseCodUn"      ? static_cast<QWidget*>(ui->mseLocal)
                                : e->objectName() == "mseSitTribut"  ? static_cast<QWidget*>(ui->cbbOrigem)
                                : e->objectName() == "edtClassFiscal" ? static_cast<QWidget*>(ui->mseIPI)
                                                                      : static_cast<QWidget*>(ui->edtICMS);
                alvo->setFocus();
                return true;
            }
            const int i = nomes.indexOf(e->objectName());
            if (i >= 0) {
                QLineEdit* codigo = findChild<QLineEdit*>(codigos[i]);
                // Search by name: the typed beginning, bound, never pasted into the statement.
                struct T {
                    QString sql, coluna, titulo, naoAchou;
                };
                static const T tabelas[] = {
                    {"Select CodFabr, DesFabr From Fabricantes Where %1 Order by DesFabr", "DesFabr",
                     "Fabricantes", "Fabricante não encontrado!"},
                    {"Select a.CodDescPro, a.DescDescPro From DescProd a Where (a.Aplicacao = 0 or a.Aplicacao = 2) "
                     "and %1 order by a.DescDescPro", "a.DescDescPro",
                     "Descrição de produtos", "Descrição do produto não encontrada!"},
                    {"Select CodUn, DesUn From Unidades Where %1 Order by DesUn", "DesUn", "Unidades",
                     "Unidade de produto não encontrada!"},
                    {"Select CodSit, DesSit From SitTribut Where %1 Order by DesSit", "DesSit", "Código ECF",
                     "Totalizador redução Z não encontrado!"},
                    {"Select ClassFiscal, DescClass From ClassFiscal Where %1 Order by DescClass", "DescClass",
                     "Classificação fiscal", "Classificação fiscal não encontrada!"},
                    {"Select CEST, DescCest From Cest Where %1 Order by DescCest", "DescCest", "CEST",
                     "CEST não encontrada!"},
                };
                QVariantList valores;
                // %1 receives only the condition; the typed text itself goes into valores and is
                // bound when the query runs.
                const QString sql = tabelas[i].sql.arg(CondicaoComeco(tabelas[i].coluna, e->text().trimmed().toUpper(), valores));
                bool nenhuma = false;
                const auto esc = EscolheLinhaSQL(tabelas[i].titulo, {"Código", "Descrição"}, sql, valores, &nenhuma);
                if (!esc) {
                    if (nenhuma) MostraInformacao(tabelas[i].naoAchou);
                    // With nothing chosen the focus stays on the name, so the user can correct it.
                    return true;
                }
                codigo->setText((*esc)[0].toString());
                // Filling through the code also brings what hangs on it: for a description, its
                // group, its subgroup and AplicacaoDescricao.
                BuscaNome(codigo);
                return false;
            }
        }
        return false;
    };
    InstalaNavegacao(this, nav);
    new TFiltroSimilaresTeclas(ui, this);   // after the navigation, so it sees Enter first

    // These fields become money edits, and leaving one goes through eventFilter, which normalises
    // it, checks percentages and recalculates prices.
    const QList<QLineEdit*> numeros = {ui->mseEstoque, ui->mseEstMinimo, ui->mseEstMaximo, ui->mseDescontoMaximo,
                                       ui->edtQtdEmb, ui->mseComissao, ui->edtICMS, ui->mseIPI, ui->edtIcmsSub,
                                       ui->edtBaseIcmsRed, ui->edtMVA, ui->edtPIS, ui->edtCofins, ui->edtIR, ui->edtCSLL,
                                       ui->edtImpFat, ui->msePreCus, ui->mseMargLuc, ui->msePreVenda, ui->mseMargLuc2,
                                       ui->msePreVenda2};
    for (QLineEdit* e : numeros) {
        // Every figure is read as the one money edit reads it: "1.600,00" is a thousand six
        // hundred, in the stock as in a price. The stock and the margins may be negative; the
        // quantity per package takes a fraction of four places.
        TOpcoesValor o;
        o.PermiteNegativo = e == ui->mseEstoque || e == ui->mseMargLuc || e == ui->mseMargLuc2;
        if (e == ui->edtQtdEmb) o.Casas = 4;
        ConfiguraEditValor(e, o);
        e->installEventFilter(this);
    }
    // Watched for the check on leaving that a new product does not repeat a maker and reference
    // already registered.
    for (QLineEdit* e : {ui->dbleCodProFabr, ui->dbleRefInterna, ui->mseCodFabr}) e->installEventFilter(this);
    for (QLineEdit* e : {ui->mseCodPro, ui->mseCodFabr, ui->mseCodDescPro, ui->mseQtdMult})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    // A bar code typed as a lone zero is treated as none.
    connect(ui->dbleCodBarras, &QLineEdit::editingFinished, this, [this] {
        if (ui->dbleCodBarras->text().trimmed() == QLatin1String("0")) ui->dbleCodBarras->clear();
    });
    // Replacing the text fires textChanged again; that second call finds everything in upper case
    // and returns. The cursor is put back because setPlainText moves it to the start.
    connect(ui->memInfCompl, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = ui->memInfCompl->toPlainText();
        if (t == t.toUpper()) return;
        QTextCursor c = ui->memInfCompl->textCursor();
        const int pos = c.position();
        ui->memInfCompl->setPlainText(t.toUpper());
        c.setPosition(qMin(pos, static_cast<int>(t.size())));
        ui->memInfCompl->setTextCursor(c);
    });
    // Position 1 is the one with a percentage of its own, so only it shows the field; position 2
    // sets it to zero. The signal also fires when a load changes the choice, which keeps the field
    // in step with the product.
    connect(ui->cbbComissionado, &QComboBox::currentIndexChanged, this, [this](int i) {
        ui->mseComissao->setVisible(i == 1);
        ui->lblPercComissao->setVisible(i == 1);
        if (i == 2) ui->mseComissao->setText(QStringLiteral("0,00"));
    });
    // activated fires only for a choice made by the user, so loading a product that allows no
    // discount does not overwrite its stored maximum.
    connect(ui->cbbPermiteDesc, &QComboBox::activated, this, [this](int i) {
        if (i == 1) ui->mseDescontoMaximo->setText(QStringLiteral("0,00"));
    });
    // The tributação just picked is kept; the user is only sent to the origin that is still empty.
    connect(ui->cbbTributacao, &QComboBox::activated, this, [this] {
        if (ui->cbbOrigem->currentIndex() < 0) {
            MostraAviso(QStringLiteral("Escolha a origem!"));
            ui->cbbOrigem->setFocus();
        }
    });
    connect(ui->ckbInativo, &QCheckBox::toggled, ui->pnlInativo, &QWidget::setVisible);
    // The group letter is in column 4 and is written as soon as the cell changes. The guard is
    // needed because putting the trimmed upper-case text back changes the cell again and would
    // otherwise write it a second time.
    connect(ui->dbgGrupoSim, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (m_carregando || it->column() != 4) return;
        const int cod = TextoCelula(ui->dbgGrupoSim, it->row(), 0).toInt();
        try {
            GravaGrupoSim(cod, it->text());
            m_carregando = true;
            it->setText(it->text().trimmed().toUpper());
            m_carregando = false;
        } catch (const EOrvalis& e) {
            // A refused group is not stored, so the cell is opened for editing again.
            MostraErro(e.Mensagem());
            ui->dbgGrupoSim->setFocus();
            ui->dbgGrupoSim->editItem(it);
        }
    });
    for (QTableWidget* g : {ui->stgAplicacoes, ui->stgSimilares, ui->stgProRel, ui->stgFiltro, ui->dbgGrupoSim}) {
        g->horizontalHeader()->setStretchLastSection(true);
        g->verticalHeader()->setVisible(false);
    }
    // Column 0 of these four grids is only a narrow margin: the data begins at column 1, where the
    // handlers read the code. dbgGrupoSim is left out because its data begins at column 0.
    for (QTableWidget* g : {ui->stgAplicacoes, ui->stgSimilares, ui->stgProRel, ui->stgFiltro}) {
        g->setColumnWidth(0, 10);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    ui->btnClassTodos->setVisible(false);
    ui->pnlInativo->setVisible(false);
    ui->imgProduto->installEventFilter(this);

    // The window starts with no operation: Modo is empty and the fields stay closed until a
    // toolbar button or a choice in a list starts one.
    Modo.clear();
    LimpaCampos();
    HabilitaBotoes(false);
    HabilitaChaves(false);
    HabilitaDados(false);
}

TfrmProdutos::~TfrmProdutos() { delete ui; }

// Without a function to ask, the right is denied.
bool TfrmProdutos::TemDireito(int modulo, const QString& coluna) const { return Direito && Direito(modulo, coluna); }

void TfrmProdutos::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Going on would throw the user back to the first page and clear the status in the
    // middle of an edit.
    if (e->spontaneous()) return;
    ui->btnAncora->setVisible(ConfigTexto("INTEGRAANCORA") == QLatin1String("S"));
    // Both flags are negative, true when the right is missing. PE1 governs the stock; PE2 governs
    // the fiscal profile and, in a change, the maker and its reference.
    m_semPE1 = !TemDireito(kModuloProdutos, QStringLiteral("PE1"));
    m_semPE2 = !TemDireito(kModuloProdutos, QStringLiteral("PE2"));
    const QList<QPair<QAbstractButton*, QString>> direitos = {{ui->btnIncluir, "INCLUSAO"},
                                                              {ui->btnAlterar, "ALTERACAO"},
                                                              {ui->btnExcluir, "EXCLUSAO"},
                                                              {ui->btnPesquisar, "PESQUISA"},
                                                              {ui->btnListar, "LISTAGEM"}};
    // The rights are read at each showing, and the menu entries copy the state of the buttons so
    // that the two cannot disagree.
    for (const auto& [b, c] : direitos) b->setEnabled(TemDireito(kModuloProdutos, c));
    ui->menListar->setEnabled(ui->btnListar->isEnabled());
    ui->menIncluir->setEnabled(ui->btnIncluir->isEnabled());
    ui->menAlterar->setEnabled(ui->btnAlterar->isEnabled());
    ui->menExcluir->setEnabled(ui->btnExcluir->isEnabled());
    ui->menPesquisar->setEnabled(ui->btnPesquisar->isEnabled());
    ui->lblStatus->clear();
    ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
    ui->pgcProdutos->setTabEnabled(ui->pgcProdutos->indexOf(ui->tabPerfilFiscal), !m_semPE2);
    ui->pgcProdutos->setTabVisible(ui->pgcProdutos->indexOf(ui->tabPrecificacao), TemDireito(kModuloAnalisePreco));
    // The second margin and price are only hidden. Their values are still loaded and saved, so
    // switching the option off loses nothing already stored.
    const bool opcional = ConfigTexto("PRECOOPCIONAL") == QLatin1String("S");
    for (QWidget* w : {static_cast<QWidget*>(ui->mseMargLuc2), static_cast<QWidget*>(ui->msePreVenda2),
                       static_cast<QWidget*>(ui->lblMargLuc2), static_cast<QWidget*>(ui->lblPreVenda2)})
        w->setVisible(opcional);
    // The list is refilled at each showing and would otherwise repeat its states.
    ui->cbbUFANP->clear();
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUf From UF Order By CodUF"));
        while (q.next()) ui->cbbUFANP->addItem(q.value(0).toString());
    } catch (const EOrvalis&) {
        // The states' table comes with the customers' registries.
    }
    // A combo selects the first entry added to an empty list, so the choice is removed: a state
    // must not appear that nobody picked.
    ui->cbbUFANP->setCurrentIndex(-1);
    ui->mseLocal->setMaxLength(20);
}

// Acts only in change mode with a product on screen, the one situation in which this window takes
// a lock.
void TfrmProdutos::LiberaTravas() {
    if (Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty()) LiberaTrava(false);
}

bool TfrmProdutos::LiberaTravaEmErro() {
    // Without its lock the window must not stay on the product: it gives it back and closes.
    if (ui->mseCodPro->text().trimmed().isEmpty()) return false;
    // The result tells the caller whether a product was on screen; an empty window gives false and
    // releases nothing.
    LiberaTravas();
    return true;
}

// Without a maker reference nothing counts as pending, and a closed confirm button means the data
// could not be saved anyway.
bool TfrmProdutos::TemAlteracoesPendentes() const {
    return (Modo == QLatin1String("I") || Modo == QLatin1String("A")) && !ui->dbleCodProFabr->text().trimmed().isEmpty() &&
           ui->btnConfirmar->isEnabled();
}

void TfrmProdutos::SalvaAlteracoes() {
    // The lock is still this window's: a save refused leaves the product here, held.
    if (Valida() && Salva()) {
        // The lock goes first: LiberaTravas looks at Modo and reads the code from the screen, and
        // the next two calls erase both.
        LiberaTravas();
        Modo.clear();
        LimpaCampos();
    }
}

// Drops what was typed without asking. The order matters here too, because the release needs the
// mode and the code that are then cleared.
void TfrmProdutos::DescartaAlteracoes() {
    LiberaTravas();
    Modo.clear();
    LimpaCampos();
}

void TfrmProdutos::closeEvent(QCloseEvent* e) {
    // Done while the code is still in its field; a window closed without this would leave the
    // product locked for everyone.
    if (Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty()) LiberaTrava(false);
    QMainWindow::closeEvent(e);
}

void TfrmProdutos::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_F2:
        // The function keys obey the state of their buttons, so a key cannot do what the button
        // would refuse.
        if (ui->btnCopiaProd->isEnabled()) btnCopiaProdClick();
        return;
    case Qt::Key_F3:
        if (ui->btnAnaPreco->isEnabled()) btnAnaPrecoClick();
        return;
    case Qt::Key_F4:
        if (ui->btnIncluirImagem->isEnabled()) btnIncluirImagemClick();
        return;
    case Qt::Key_F12:
        // Available only for operations on stored products. The question about unsaved data comes
        // before the search opens.
        if ((Modo == "A" || Modo == "E" || Modo == "P") && PesquisaProduto && PodeDescartar()) {
            const QString codigo = PesquisaProduto();
            if (codigo.isEmpty()) return;
            // Must run before the new code is written below, since LiberaTrava takes the product
            // to release from that field.
            if (Modo == QLatin1String("A")) LiberaTrava(true);
            ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
            ui->mseCodPro->setText(codigo);
            if (CarregaProduto(codigo)) HabilitaAposCarga();
            else ui->mseCodPro->clear();
        }
        return;
    default: QMainWindow::keyPressEvent(e);
    }
}

// Serves the filter grid, the picture and the fields. Only Enter in the grid and a click on a
// loaded picture are consumed; every other event returns false and reaches its widget, even when a
// field was refused.
bool TfrmProdutos::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->stgFiltro && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            stgFiltroEscolhe();
            return true;
        }
        return false;
    }
    if (o == ui->imgProduto && e->type() == QEvent::MouseButtonPress && !NomeImagem.isEmpty()) {
        // The file is looked for again at the click; if it has gone, nothing opens.
        const QString arquivo = ArquivoImagemProduto(NomeImagem, ConfigTexto("PATHFIGPROD"));
        if (!arquivo.isEmpty()) {
            QDialog d(this);
            d.setWindowTitle(ui->dbleCodProFabr->text() + QStringLiteral(" - ") + ui->dbleDescDescPro->text());
            d.resize(600, 600);
            auto* l = new QLabel(&d);
            l->setScaledContents(true);
            l->setPixmap(QPixmap(arquivo));
            l->resize(600, 600);
            d.exec();
        }
        return true;
    }
    if (auto* campo = qobject_cast<QLineEdit*>(o); campo && EhEditValor(campo)) {
        // What the field held when the user came in: a value refused on leaving puts it back, so
        // that what is saved is never the remains of a refusal.
        if (e->type() == QEvent::FocusIn) m_valorAoEntrar[campo] = campo->text();
        // The money edit reports a refusal by setting a property on the field, and that change
        // arrives here as an event. The check on percentages below sets the same property, so its
        // refusals restore the old value by this path too.
        if (e->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "orvValorInvalido" &&
            campo->property("orvValorInvalido").toBool() && m_valorAoEntrar.contains(campo))
            campo->setText(m_valorAoEntrar.value(campo));
    }
    // From here on only leaving a field matters, and not while code is filling the window.
    if (e->type() != QEvent::FocusOut || m_carregando) return false;
    auto* campo = qobject_cast<QLineEdit*>(o);
    if (!campo || !campo->isEnabled()) return false;
    if (campo == ui->dbleCodProFabr || campo == ui->dbleRefInterna || campo == ui->mseCodFabr) {
        // The pair can be tested only when both maker and reference are filled, and it matters
        // only for a new product.
        if (Modo == QLatin1String("I") && !ui->mseCodFabr->text().trimmed().isEmpty() &&
            !ui->dbleCodProFabr->text().trimmed().isEmpty() &&
            ProdutoCadastradoFornecedor(ui->mseCodFabr->text().toInt(), ui->dbleCodProFabr->text().trimmed())) {
            MostraAviso(QStringLiteral("Produto já cadastrado para esse fornecedor!"));
            ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
            ui->dbleCodProFabr->clear();
            // The focus is still moving while this event runs, so it is set back only after
            // control returns to the event loop; a direct call would be undone by the move in
            // progress.
            QTimer::singleShot(0, ui->dbleCodProFabr, [this] { ui->dbleCodProFabr->setFocus(); });
        }
        return false;
    }
    if (campo == ui->mseMargLuc2) {
        const QString t = campo->text().trimmed();
        // A zero second margin means no second price is wanted, so RecalculaPreco is not reached
        // and the second price stays as it is.
        if (t == QLatin1String("0,00")) return false;
        if (t.isEmpty()) {
            campo->setText(QStringLiteral("0,00"));
            return false;
        }
    }
    if (campo == ui->msePreVenda2) {
        const QString t = campo->text().trimmed();
        // A second price that is empty or zero zeroes its margin directly, and no margin is
        // calculated from it.
        if (t.isEmpty() || t == QLatin1String("0,00") || t == QLatin1String("0")) {
            ui->mseMargLuc2->setText(QStringLiteral("0,00"));
            ui->msePreVenda2->setText(QStringLiteral("0,00"));
            return false;
        }
    }
    // A text that cannot be normalised brings the user back and leaves the prices uncalculated.
    if (!NormalizaValor(campo)) {
        QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
        return false;
    }
    // A percentage is a share: above 100 it is refused at once (digits typed a field too far
    // away), the value it had kept.
    if (const QString rotulo = RotuloPercentual(campo); !rotulo.isEmpty() && ValorEdit(campo) > 100 && !m_validando) {
        // Exactly 100 passes, 100,01 does not. While Valida runs this check is skipped, because
        // its change of page causes this same event and it makes its own check afterwards.
        MostraErro(QStringLiteral("Valor inválido para o campo %1!").arg(rotulo));
        // Marked refused as the money edit marks its own refusals: a key that acts after it (Alt+C)
        // is dropped, and the value the field had comes back.
        campo->setProperty("orvValorInvalido", true);
        QTimer::singleShot(0, campo, [campo] {
            campo->setFocus();
            campo->selectAll();
        });
        return false;
    }
    // Reached only with an accepted value, so no price is derived from a refused one.
    RecalculaPreco(campo);
    return false;
}

// An empty result means the field is not a percentage, so the label doubles as the test. The eight
// fields are the same ones whose range Valida checks; one added there only would be reported
// without a name.
QString TfrmProdutos::RotuloPercentual(const QLineEdit* campo) const {
    const QList<QPair<const QLineEdit*, QString>> percentuais = {
        {ui->edtICMS, QStringLiteral("% ICMS")},         {ui->mseIPI, QStringLiteral("% IPI")},
        {ui->edtIcmsSub, QStringLiteral("% ICMS Sub.Trib.")}, {ui->edtBaseIcmsRed, QStringLiteral("% Base cálc.red.")},
        {ui->edtPIS, QStringLiteral("% PIS")},           {ui->edtCofins, QStringLiteral("% Cofins")},
        {ui->mseComissao, QStringLiteral("Comissão")},    {ui->mseDescontoMaximo, QStringLiteral("Desconto máximo")},
    };
    for (const auto& [e, rotulo] : percentuais)
        if (e == campo) return rotulo;
    return QString();
}

// The field just left decides the direction: cost or margin gives the price, and the price gives
// the margin. The second pair works the same way on the same cost, but a change of cost alone does
// not recalculate it. Writing the result into a field does not fire the focus event that leads
// here, so the two directions cannot chase each other.
void TfrmProdutos::RecalculaPreco(QLineEdit* origem) {
    double custo = 0;
    TentaLerValor(ui->msePreCus->text(), custo);
    if (origem == ui->msePreCus || origem == ui->mseMargLuc) {
        double margem = 0;
        if (!TentaLerValor(ui->msePreCus->text(), custo) || !TentaLerValor(ui->mseMargLuc->text(), margem)) {
            ui->msePreVenda->setText(QStringLiteral("0,00"));
            MostraErro(QStringLiteral("Erro de operação!\r\n") + QStringLiteral("Valor inválido!"));
            return;
        }
        // The result is rounded with the two-place mask before it is shown, so the price on screen
        // is the price that is saved.
        DefineValorEdit(ui->msePreVenda, ArredondaMascara(PrecoVendaPorMargem(custo, margem), QStringLiteral("###0.00")));
    } else if (origem == ui->msePreVenda) {
        double preco = 0;
        // With no cost there is nothing to measure a margin against, so the margin typed before is
        // kept.
        if (custo != 0 && TentaLerValor(ui->msePreVenda->text(), preco))
            ui->mseMargLuc->setText(FormataFloat(QStringLiteral("#0.00"), MargemPorPrecoVenda(custo, preco)));
    } else if (origem == ui->mseMargLuc2) {
        double m2 = 0;
        if (TentaLerValor(ui->mseMargLuc2->text(), m2))
            DefineValorEdit(ui->msePreVenda2, ArredondaMascara(SegundoPrecoPorMargem(custo, m2), QStringLiteral("######0.00")));
    } else if (origem == ui->msePreVenda2) {
        double p2 = 0;
        if (custo != 0 && TentaLerValor(ui->msePreVenda2->text(), p2))
            ui->mseMargLuc2->setText(FormataFloat(QStringLiteral("######0.00"), SegundaMargemPorPreco(custo, p2)));
    }
}

// ---- Enabling ---------------------------------------------------------------------------------------

void TfrmProdutos::HabilitaBotoes(bool sim) {
    ui->btnLimpar->setEnabled(sim);
    // Both conditions read Modo, so it must be set before this is called. A search has nothing to
    // confirm, and copying makes sense only for a product not yet created.
    ui->btnConfirmar->setEnabled(sim && Modo != QLatin1String("P"));
    ui->btnCopiaProd->setEnabled(sim && Modo == QLatin1String("I"));
}

// These are the four fields by which a stored product can be found.
void TfrmProdutos::HabilitaChaves(bool sim) {
    for (QWidget* w : {static_cast<QWidget*>(ui->dbleCodBarras), static_cast<QWidget*>(ui->mseCodPro),
                       static_cast<QWidget*>(ui->dbleCodProFabr), static_cast<QWidget*>(ui->dbleRefInterna)})
        w->setEnabled(sim);
}

void TfrmProdutos::HabilitaDados(bool sim) {
    // Opens or closes the data in layers: first every field of the three pages, then named
    // widgets, then the rules of mode and rights. The exceptions must stay after the general
    // loops, which would otherwise open the fields again.
    const QList<QWidget*> paginas = {ui->tabGeral, ui->tabPrecificacao, ui->tabPerfilFiscal};
    for (QWidget* p : paginas) {
        // Fields that are read-only by design are skipped and keep their appearance.
        for (QLineEdit* e : p->findChildren<QLineEdit*>())
            if (!e->isReadOnly()) e->setEnabled(sim);
        for (QComboBox* c : p->findChildren<QComboBox*>()) c->setEnabled(sim);
        for (QCheckBox* c : p->findChildren<QCheckBox*>()) c->setEnabled(sim);
    }
    // The bar code and both references are also among the fields of HabilitaChaves, so of two
    // calls in a row the later one decides their state.
    for (QWidget* w : {static_cast<QWidget*>(ui->dbleCodBarras), static_cast<QWidget*>(ui->dbleCodProFabr),
                       static_cast<QWidget*>(ui->dbleRefInterna), static_cast<QWidget*>(ui->mseCodFabr),
                       static_cast<QWidget*>(ui->dbleDesFabr), static_cast<QWidget*>(ui->mseCodDescPro),
                       static_cast<QWidget*>(ui->dbleDescDescPro), static_cast<QWidget*>(ui->memInfCompl),
                       static_cast<QWidget*>(ui->btnIncluirAplicacao), static_cast<QWidget*>(ui->btnAlterarAplicacao),
                       static_cast<QWidget*>(ui->btnExcluirAplicacao), static_cast<QWidget*>(ui->btnIncluirSimilar),
                       static_cast<QWidget*>(ui->btnExcluirSimilar), static_cast<QWidget*>(ui->btnExcluirSimilarTodos),
                       static_cast<QWidget*>(ui->cbbGrupoSim), static_cast<QWidget*>(ui->btnIncluirProRel),
                       static_cast<QWidget*>(ui->btnExcluirProRel)})
        w->setEnabled(sim);
    ui->mseEstoque->setEnabled(sim && !m_semPE1);
    ui->btnAnaPreco->setEnabled(sim && Modo != QLatin1String("E") && TemDireito(kModuloAnalisePreco));
    // Depends on the mode alone and ignores sim: defaults can be saved whenever a product is being
    // included or changed.
    ui->btnPadrao->setEnabled(Modo == QLatin1String("I") || Modo == QLatin1String("A"));
    ui->btnIncluirImagem->setEnabled(sim || Modo == QLatin1String("P"));
    ui->btnExcluirImagem->setEnabled(sim || Modo == QLatin1String("P"));
    // The fiscal profile follows the extra right PE2 in every mode.
    if (m_semPE2)
        for (QWidget* w : ui->tabPerfilFiscal->findChildren<QWidget*>()) w->setEnabled(false);
}

// In a change, the maker and its reference are open only to users with PE2. It has to follow
// HabilitaDados, which opens all three fields.
void TfrmProdutos::RegraFabricante() {
    if (Modo != QLatin1String("A")) return;
    for (QWidget* w : {static_cast<QWidget*>(ui->dbleCodProFabr), static_cast<QWidget*>(ui->mseCodFabr),
                       static_cast<QWidget*>(ui->dbleDesFabr)})
        w->setEnabled(!m_semPE2);
}

// Leaves the stock open only in a change and only with PE1. An inclusion does not come through
// here and has the rule of HabilitaDados.
void TfrmProdutos::RegraEstoque() { ui->mseEstoque->setEnabled(Modo == QLatin1String("A") && !m_semPE1); }

// A search keeps the key fields open for the next product. A change closes them and opens the
// data, with the focus on the field that started the search, or on the maker's reference when none
// is given. An exclusion shows the product with its data closed.
void TfrmProdutos::HabilitaAposCarga(QWidget* foco) {
    if (Modo != QLatin1String("P")) HabilitaChaves(false);
    if (Modo == QLatin1String("A")) {
        HabilitaDados(true);
        RegraFabricante();
        (foco ? foco : ui->dbleCodProFabr)->setFocus();
    } else if (ui->mseCodPro->isEnabled()) {
        ui->mseCodPro->setFocus();
    }
    RegraEstoque();
}

// ---- Toolbar ----------------------------------------------------------------------------------------

void TfrmProdutos::LiberaTrava(bool soComTitular) {
    const QString codigo = ui->mseCodPro->text().trimmed();
    if (codigo.isEmpty()) return;
    try {
        // With soComTitular the release is skipped when nobody holds the product; without it the
        // release is always sent.
        if (soComTitular && UsuarioTravaProduto(codigo.toInt()).isEmpty()) return;
        // "N" gives the lock back and "S", used in the load, takes it. An error is only shown, so
        // that closing or clearing the window can go on.
        TravaProduto(codigo, QStringLiteral("N"), QString(), true);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmProdutos::LimpaCampos() {
    // The snapshots go with the product: a later save must not compare its data with those of the
    // one before.
    m_tela.reset();
    m_originais.clear();
    // Keeps the handlers that watch typing quiet during the clearing. The flag ends false whatever
    // it was before, so a caller that needs it must set it after this call.
    m_carregando = true;
    // The page that classifies similars keeps its filter, because it does not belong to the
    // product on screen.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!ui->tabClassSimilares->isAncestorOf(e)) e->clear();
    for (QComboBox* c : findChildren<QComboBox*>())
        if (!ui->tabClassSimilares->isAncestorOf(c)) c->setCurrentIndex(-1);
    ui->memInfCompl->clear();
    for (QTableWidget* g : {ui->stgAplicacoes, ui->stgSimilares, ui->stgProRel}) PreencheGrade(g, {});
    // Three of the choices get a starting value because Valida refuses them empty; they come after
    // the loop that unselects every combo.
    SelecionaTexto(ui->cbbPermiteDesc, QStringLiteral("NÃO"));
    SelecionaTexto(ui->cbbTravaPreco, QStringLiteral("SIM"));
    SelecionaTexto(ui->cbbPermiteNeg, QStringLiteral("NÃO"));
    ui->mseDescontoMaximo->setText(QStringLiteral("0,00"));
    NomeImagem.clear();
    ui->imgProduto->setPixmap(QPixmap());
    ui->imgProduto->setText(QStringLiteral("Sem imagem"));
    ui->ckbInativo->setChecked(false);
    ui->pnlInativo->setVisible(false);
    m_carregando = false;
}

// Starts an operation from an empty window. The order counts: the old lock is released with the
// old Modo, then everything is cleared and closed, and only then is the new mode set, because the
// enabling methods read it. With liberaEFoca false neither the lock nor the focus is touched, for
// a caller that has already released and is about to load a product.
void TfrmProdutos::Operacao(const QString& status, const QString& modo, bool liberaEFoca) {
    if (liberaEFoca && Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty())
        LiberaTrava(modo == QLatin1String("P"));
    LimpaCampos();
    HabilitaBotoes(false);
    HabilitaChaves(false);
    HabilitaDados(false);
    ui->lblStatus->setText(status);
    // Modo may change on the way: an inclusion saved early becomes "A". ModoOperacao keeps what
    // the user chose, and btnLimparClick uses it to return to an inclusion.
    Modo = modo;
    ModoOperacao = modo;
    HabilitaBotoes(true);
    const bool inclusao = modo == QLatin1String("I");
    HabilitaChaves(!inclusao);
    HabilitaDados(inclusao);
    ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
    // The defaults go in before the starting point is recorded, so they do not count as typed
    // data.
    if (inclusao) PadroesInclusao();
    MarcaInicio();
    if (liberaEFoca) FocoPadrao();
}

void TfrmProdutos::FocoPadrao() {
    // The configuration names the field where users prefer to begin. With any other text the focus
    // goes to the product code, or in an inclusion to the maker's reference, since the save is
    // what assigns the code.
    const QString alvo = ConfigTexto("CODPRODPADRAO").trimmed().toUpper();
    if (alvo == QLatin1String("REFERENCIA INTERNA")) ui->dbleRefInterna->setFocus();
    else if (alvo == QLatin1String("CODIGO FABRICANTE")) ui->dbleCodProFabr->setFocus();
    else if (alvo == QLatin1String("CODIGO INTERNO")) {
        if (ui->mseCodPro->isEnabled()) ui->mseCodPro->setFocus();
        else if (Modo == QLatin1String("I")) ui->dbleCodProFabr->setFocus();
    } else if (Modo == QLatin1String("I")) {
        ui->dbleCodProFabr->setFocus();
    } else {
        ui->mseCodPro->setFocus();
    }
}

// Fills a new product in layers, each overriding the one before: fixed values, the company's
// rates, the user's saved defaults and last the tax codes that follow from the company type.
void TfrmProdutos::PadroesInclusao() {
    m_carregando = true;
    ui->mseCodPro->clear();
    for (QLineEdit* e : {ui->mseDescontoMaximo, ui->mseEstMinimo, ui->mseEstMaximo, ui->mseEstoque, ui->edtIcmsSub,
                         ui->edtBaseIcmsRed, ui->mseComissao, ui->msePreCusAnt, ui->msePreCus, ui->mseMargLuc,
                         ui->msePreVenda, ui->mseCusUltEntrada, ui->mseMargLuc2, ui->msePreVenda2, ui->edtMVA,
                         ui->edtICMS, ui->mseIPI})
        e->setText(QStringLiteral("0,00"));
    // A new product has no earlier stock to compare with.
    EstoqueAnterior = 0;
    SelecionaTexto(ui->cbbComissionado, QStringLiteral("Não Comissionado"));
    ui->cbbOrigem->setCurrentIndex(0);
    // Selects the entry whose first two digits read 60.
    SelecionaPorCodigo(ui->cbbTributacao, 60);
    SelecionaTexto(ui->cbbCompraSubTrib, QStringLiteral("SIM"));
    SelecionaTexto(ui->cbbMonoFasico, QStringLiteral("NÃO"));
    SelecionaTexto(ui->cbbProdPropria, QStringLiteral("PRODUÇÃO DE TERCEIROS"));
    SelecionaTexto(ui->cbbIAT, QStringLiteral("TRUNCAMENTO"));
    ui->edtQtdEmb->setText(QStringLiteral("1"));
    const QList<QPair<QLineEdit*, QString>> aliquotas = {{ui->edtPIS, "ALIQPIS"},    {ui->edtCofins, "ALIQCOFINS"},
                                                         {ui->edtIR, "ALIQIR"},      {ui->edtCSLL, "ALIQCSLL"},
                                                         {ui->edtImpFat, "ALIQSIMPLES"}};
    for (const auto& [e, col] : aliquotas) {
        double v = 0;
        // The configured rate may use a point as decimal mark, and the reader expects a comma:
        // "1.65" becomes "1,65". A rate that is missing shows as 0,00.
        TentaLerValor(ConfigTexto(col).replace('.', ','), v);
        e->setText(FormataFloat(QStringLiteral("#0.00"), v));
    }
    // Saved defaults, matched to the controls by name whatever the case.
    try {
        // If the defaults cannot be read, the inclusion simply goes on with the values set so far.
        for (const TValorPadrao& pv : LeValoresPadrao(kModuloPadroesProduto)) {
            const QString& campo = pv.Campo;
            const QString& valor = pv.Valor;
            for (QWidget* w : findChildren<QWidget*>()) {
                if (w->objectName().compare(campo, Qt::CaseInsensitive) != 0) continue;
                // A line edit receives the text and a combo the position, so reordering the
                // entries of a combo changes what a saved default means.
                if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(valor);
                if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(valor.toInt());
                break;
            }
        }
    } catch (const EOrvalis&) {
    }
    const QString tipo = ConfigTexto("TIPOEMPRESA").trimmed();
    if (tipo == QLatin1String("2") || tipo == QLatin1String("1")) {
        // Type "2" selects the entry that begins with 07 and type "1" the one with 01, for both
        // taxes; any other type leaves the choices made so far.
        const int cst = tipo == QLatin1String("2") ? 7 : 1;
        SelecionaPorCodigo(ui->cbbCSTPIS, cst);
        SelecionaPorCodigo(ui->cbbCSTCofins, cst);
    }
    m_carregando = false;
}

void TfrmProdutos::btnIncluirClick() {
    // The question comes first, because Operacao clears the window.
    if (PodeDescartar()) Operacao(QStringLiteral("Inclusão"), QStringLiteral("I"));
}
void TfrmProdutos::btnAlterarClick() {
    if (PodeDescartar()) Operacao(QStringLiteral("Alteração"), QStringLiteral("A"));
}
void TfrmProdutos::btnExcluirClick() {
    if (PodeDescartar()) Operacao(QStringLiteral("Exclusão"), QStringLiteral("E"));
}
void TfrmProdutos::btnPesquisarClick() {
    if (PodeDescartar()) Operacao(QStringLiteral("Pesquisa"), QStringLiteral("P"));
}

// Turns the screen into one text, so that two moments can be compared with a single test. The
// stock and the code are added by hand because DadosDaTela leaves both out. The separator is a
// control character that normal typing does not produce, which keeps neighbouring values from
// running together.
QString TfrmProdutos::Instantaneo() const {
    QStringList t;
    const TDadosProduto d = DadosDaTela();
    for (auto i = d.cbegin(); i != d.cend(); ++i) t << i.key() + QLatin1Char('=') + (i.value().isNull() ? QString() : i.value().toString());
    t << ui->mseEstoque->text().trimmed() << ui->mseCodPro->text().trimmed();
    return t.join(QChar(0x1f));
}

// Every point where the fields become a clean starting state must call this, or PodeDescartar
// would take filled-in values for typed ones.
void TfrmProdutos::MarcaInicio() { m_inicio = Instantaneo(); }

bool TfrmProdutos::PodeDescartar() {
    // Only an inclusion, or a change with a product loaded, can hold unsaved data. A value changed
    // and then typed back gives the same snapshot, and no question is asked.
    const bool digitando = Modo == QLatin1String("I") || (Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty());
    if (!digitando || Instantaneo() == m_inicio) return true;
    // What was typed is never dropped without a question.
    return Confirma(QStringLiteral("Os dados digitados não foram gravados e serão perdidos! Deseja continuar?"));
}

void TfrmProdutos::btnLimparClick() {
    ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
    // Released before anything is cleared, while the code is still on screen.
    if (Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty()) LiberaTrava(false);
    if (ModoOperacao != QLatin1String("I")) {
        LimpaCampos();
        // Closing the data comes before opening the keys, because the references and the bar code
        // are in both groups and must end up open here.
        HabilitaDados(false);
        HabilitaChaves(true);
        HabilitaBotoes(true);
        ui->dbleCodProFabr->setFocus();
    } else {
        // Modo goes back to "I" before Operacao so that a product saved halfway, now in change
        // mode, is not released a second time there.
        Modo = QStringLiteral("I");
        ui->btnCopiaProd->setEnabled(true);
        Operacao(QStringLiteral("Inclusão"), QStringLiteral("I"));
    }
}

// ---- List and filter grid ---------------------------------------------------------------------------

void TfrmProdutos::btnListarClick() {
    TFiltroSQL filtro;
    // False means that the user gave up the filter, and the window stays as it was.
    if (!orv::FiltraProdutos(filtro, QString(), this)) return;
    dblLista->SQL = filtro.Linhas;
    dblLista->Params = filtro.Parametros;
    QString escolhido;
    // The handler only notes the code. It refers to a local variable, so it must be taken off the
    // list before this method returns.
    dblLista->OnSelect = [&escolhido](TDBZList* l) { escolhido = l->Valor(QStringLiteral("CODPRO")).toString().trimmed(); };
    dblLista->ExecutaLista();
    dblLista->OnSelect = nullptr;
    // The product is loaded once the list is gone, so that a refusal is not shown over it.
    if (!escolhido.isEmpty()) EscolheDaLista(escolhido);
}

// Opens a product chosen in the listing for change, whatever the window was doing.
void TfrmProdutos::EscolheDaLista(const QString& codigo) {
    if (!PodeDescartar()) return;
    if (Modo == QLatin1String("A")) LiberaTrava(true);
    // The clearing leaves nothing typed, so the question inside btnAlterarClick does not come up a
    // second time.
    btnLimparClick();
    btnAlterarClick();
    ui->mseCodPro->setText(codigo);
    ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
    if (!CarregaProduto(codigo)) {
        ui->mseCodPro->clear();
        return;
    }
    HabilitaBotoes(true);
    HabilitaDados(true);
    HabilitaChaves(true);
    RegraFabricante();
    // The save and the lock read the product from this field, so its code must not be altered once
    // it is loaded.
    ui->mseCodPro->setEnabled(false);
}

void TfrmProdutos::btnFiltroClick() {
    TFiltroSQL filtro;
    if (!orv::FiltraProdutos(filtro, QString(), this)) return;
    ui->pgcProdutos->setCurrentWidget(ui->tabFiltro);
    QList<QStringList> linhas;
    // Both the normal path and the error path take the notice away before showing anything else.
    MostraAguarde(this, QStringLiteral("Carregando produtos! Aguarde..."));
    try {
        QSqlQuery q = AbreFiltro(filtro);
        while (q.next()) {
            auto n = [&q](const char* c) { return Num(q.value(QLatin1String(c)), QStringLiteral("#0.00")); };
            auto t = [&q](const char* c) { return q.value(QLatin1String(c)).toString(); };
            // CODPRO must remain the first value: it lands in column 1 of the grid, where
            // stgFiltroEscolhe looks for the code.
            linhas << QStringList{t("CODPRO"), t("CODPROFABR"), t("REFERENCIAINTERNA"), n("PRECUS"), n("MARGLUC"),
                                  n("PREVENDA"), t("DESCDESCPRO"), n("ESTOQUE"), n("TCUSTO"), n("TVENDA"), t("GRUPOSIM")};
        }
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    EscondeAguarde();
    PreencheGrade(ui->stgFiltro, linhas);
    ui->stgFiltro->setFocus();
}

void TfrmProdutos::stgFiltroEscolhe() {
    // An empty first row means that the grid has no results to choose from.
    if (TextoCelula(ui->stgFiltro, 0, 1).isEmpty()) return;
    const QString codigo = TextoCelula(ui->stgFiltro, ui->stgFiltro->currentRow(), 1);
    if (codigo.isEmpty() || !PodeDescartar()) return;
    if (Modo == QLatin1String("A")) LiberaTrava(true);
    btnLimparClick();
    // Without an operation, or in an inclusion, a stored product cannot be shown, so the window
    // turns to change. The old lock has been released above and the load sets the focus, hence the
    // false. An exclusion or a search under way keeps its mode.
    if (Modo.isEmpty() || Modo == QLatin1String("I")) Operacao(QStringLiteral("Alteração"), QStringLiteral("A"), false);
    ui->mseCodPro->setText(codigo);
    ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
    if (CarregaProduto(codigo)) HabilitaAposCarga();
    else ui->mseCodPro->clear();
}

// ---- Lookups and loading ----------------------------------------------------------------------------

bool TfrmProdutos::BuscaNome(QLineEdit* codigo) {
    // Resolves a code field to its name and reports whether the record exists. CarregaProduto uses
    // it to fill the names, Valida to check the codes, and the key navigation for both.
    const QString c = codigo->text().trimmed();
    const QString n = codigo->objectName();
    // Text that is not a whole number gives an invalid variant, which both uses below treat as not
    // found.
    auto numero = [&]() -> QVariant {
        bool ok = false;
        const int v = c.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    };
    // An empty code counts as not found, but leaves the name as it is.
    if (c.isEmpty()) return false;
    if (n == QLatin1String("mseCodDescPro")) {
        const QVariant v = numero();
        if (!v.isValid()) return false;
        // Group and subgroup are both read from GrupoProd, under two aliases. The description must
        // have Aplicacao 0 or 2, and both groups must exist.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodDescPro, a.DescDescPro, b.DescGru, c.DescGru as DescSubGru, "
                                                "a.Aplicacao From DescProd a, GrupoProd b, GrupoProd c Where (Aplicacao = 0 "
                                                "or Aplicacao = 2) and a.CodGru = b.CodGru and a.CodSubGru = c.CodGru "
                                                "and a.CodDescPro = :pCodDescPro"),
                                 {v});
        if (!q.next()) {
            ui->dbleDescDescPro->clear();
            ui->mseDescGru->clear();
            ui->mseDescSubGru->clear();
            return false;
        }
        ui->dbleDescDescPro->setText(q.value(1).toString());
        ui->mseDescGru->setText(q.value(2).toString());
        ui->mseDescSubGru->setText(q.value(3).toString());
        // Kept for Valida, which requires a fiscal classification only when this is 0.
        AplicacaoDescricao = q.value(4).toInt();
        return true;
    }
    struct T {
        const char *codigo, *nome, *tabela, *campo, *descricao;
        bool numerico;
    };
    // Each row ties a code field to its name field, its table and its two columns. Only the
    // maker's code is a number; the others are looked up as upper-case text.
    static const T tabelas[] = {
        {"mseCodFabr", "dbleDesFabr", "Fabricantes", "CodFabr", "DesFabr", true},
        {"mseCodUn", "dbleDesUn", "Unidades", "CodUn", "DesUn", false},
        {"mseSitTribut", "dbleDesSit", "SitTribut", "CodSit", "DesSit", false},
        {"edtClassFiscal", "dbleClassFiscal", "ClassFiscal", "ClassFiscal", "DescClass", false},
        {"edtCEST", "dbleCEST", "Cest", "Cest", "DescCest", false},
    };
    for (const T& t : tabelas) {
        if (n != QLatin1String(t.codigo)) continue;
        QLineEdit* nome = findChild<QLineEdit*>(t.nome);
        const QVariant v = t.numerico ? numero() : QVariant(c.toUpper());
        if (!v.isValid()) {
            nome->clear();
            return false;
        }
        const QString achado = NomePorCodigo(t.tabela, t.campo, t.descricao, v);
        nome->setText(achado);
        return !achado.isNull();
    }
    return false;
}

// Finds a product by the beginning of one of three columns. The column name is pasted into the
// statement, so it must come from the code and not from the user; the typed text is bound. The
// inner joins leave out products whose description or maker does not exist.
void TfrmProdutos::BuscaProdutoPor(QLineEdit* campo, const QString& coluna) {
    QVariantList valores;
    const QString sql = QStringLiteral("Select a.CodPro, a.CodProFabr, a.ReferenciaInterna, c.DesFabr, b.DescDescPro, "
                                       "a.Estoque, a.CodBarras from Produtos a, DescProd b, Fabricantes c "
                                       "Where a.CodDescPro = b.CodDescPro and a.CodFabr = c.CodFabr and ") +
                        CondicaoComeco(QStringLiteral("a.") + coluna, campo->text().trimmed(), valores) +
                        QStringLiteral(" Order by a.CodProFabr");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Produtos"),
                                     {"Código", "Ref. fabricante", "Ref. interna", "Fabricante", "Descrição", "Estoque",
                                      "Código de barras"},
                                     sql, valores, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    ui->mseCodPro->setText((*esc)[0].toString());
    EstoqueAnterior = (*esc)[5].toDouble();
    // campo is passed on so that, in a change, the focus returns to the field the user searched
    // from.
    if (!CarregaProduto(ui->mseCodPro->text())) ui->mseCodPro->clear();
    else HabilitaAposCarga(campo);
}

// Fills the whole window with a stored product. False means that the code is not a number, the
// product is locked or it does not exist; in all three cases nothing has been filled yet.
bool TfrmProdutos::CarregaProduto(const QString& codigo) {
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    if (!ok) return false;
    // Any holder blocks the load, in every mode, and the name is not compared with the current
    // user. A window must therefore release its own lock before loading the same product again.
    const QString titular = UsuarioTravaProduto(cod);
    if (!titular.isEmpty()) {
        MostraAviso(QStringLiteral("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário %1!").arg(titular));
        ui->dbleCodProFabr->setFocus();
        return false;
    }
    // The prefix picks the free function that reads the record, not this method of the same name.
    const auto d = orv::CarregaProduto(cod);
    if (!d) return false;
    // From here until the fields are complete, the watchers of typing must not react to values
    // that come from the database.
    m_carregando = true;
    auto v = [&](const char* c) { return d->value(QLatin1String(c)); };
    auto t = [&](const char* c) { return d->value(QLatin1String(c)).toString(); };
    ui->mseCodPro->setText(QString::number(cod));
    ui->mseCodFabr->setText(t("CODFABR"));
    // Maker and reference are kept as loaded, because AlteraProduto receives the earlier pair
    // along with the new data.
    CodFabrAnterior = t("CODFABR");
    ui->dbleRefInterna->setText(t("REFERENCIAINTERNA"));
    ui->dbleCodProFabr->setText(t("CODPROFABR"));
    CodProFabrAnterior = t("CODPROFABR");
    ui->mseCodDescPro->setText(t("CODDESCPRO"));
    ui->memInfCompl->setPlainText(t("INFCOMPL"));
    ui->mseCodUn->setText(t("CODUN"));
    ui->mseLocal->setText(t("LOCAL"));
    ui->mseCodigoANP->setText(t("CODIGOANP"));
    ui->mseCurva->setText(t("CURVA"));
    ui->edtCNA->setText(t("CNA"));
    ui->dbleCodBarras->setText(t("CODBARRAS"));
    SelecionaTexto(ui->cbbGrupoSim, t("GRUPOSIM"));
    SelecionaTexto(ui->cbbUFANP, t("UFANP"));
    ui->mseQtdMult->setText(t("QTDMULT"));
    // Shown through the one formatting layer: a fractional package ("1,5") reads back as it was stored.
    ui->edtQtdEmb->setText(Num(v("QTDEMB"), QStringLiteral("#0.####")));
    const QList<QPair<QLineEdit*, const char*>> numeros = {
        {ui->mseComissao, "COMISSAO"}, {ui->edtICMS, "ICMS"},         {ui->edtIcmsSub, "ICMSSUB"},
        {ui->edtBaseIcmsRed, "BASEICMSRED"}, {ui->edtMVA, "MVA"},     {ui->edtPIS, "PIS"},
        {ui->edtCofins, "COFINS"},     {ui->edtIR, "IR"},             {ui->edtCSLL, "CSLL"},
        {ui->edtImpFat, "IMPFAT"},     {ui->mseEstoque, "ESTOQUE"},   {ui->mseEstMinimo, "ESTMINIMO"},
        {ui->mseEstMaximo, "ESTMAXIMO"}, {ui->mseDescontoMaximo, "DESCONTOMAXIMO"}, {ui->msePeso, "PESO"},
        {ui->mseIPI, "IPI"},           {ui->msePreCusAnt, "PRECUSANT"}, {ui->msePreCus, "PRECUS"},
        {ui->mseMargLuc, "MARGLUC"},   {ui->msePreVenda, "PREVENDA"}, {ui->mseCusUltEntrada, "CUSTOULTENTRADA"},
        {ui->mseMargLuc2, "MARGLUC2"}, {ui->msePreVenda2, "PREVENDA2"}};
    for (const auto& [e, c] : numeros) {
        // A money edit receives the number itself; a plain field, or a null, receives text, and a
        // null stays blank instead of turning into zero.
        if (EhEditValor(e) && !v(c).isNull()) DefineValorEdit(e, v(c).toDouble());
        else e->setText(Num(v(c)));
    }
    ui->mseDataAna->setText(v("DATAANA").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    ui->mseDataAltPrevenda->setText(v("DATAALTPREVENDA").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The stock as loaded is what Salva compares with the field to decide whether a reason must be
    // given.
    EstoqueAnterior = v("ESTOQUE").toDouble();
    const QString com = t("COMISSIONADO");
    // Positions 0, 1 and 2 stand for "I", "C" and "N", the same order the handler of this combo
    // relies on to show or zero the percentage.
    ui->cbbComissionado->setCurrentIndex(com == "I" ? 0 : com == "C" ? 1 : com == "N" ? 2 : -1);
    SelecionaSN(ui->cbbPermiteDesc, v("PERMITEDESC"));
    SelecionaSN(ui->cbbTravaPreco, v("TRAVAPRECO"));
    SelecionaSN(ui->cbbPermiteNeg, v("PERMITENEG"));
    SelecionaSN(ui->cbbCompraSubTrib, v("COMPRASUBTRIB"));
    SelecionaSN(ui->cbbMonoFasico, v("MONOFASICO"));
    ui->ckbInativo->setChecked(t("INATIVO") == QLatin1String("S"));
    ui->pnlInativo->setVisible(ui->ckbInativo->isChecked());
    // These three are stored as positions in their combos. A null leaves the combo as it is.
    if (!v("ORIGEM").isNull()) ui->cbbOrigem->setCurrentIndex(v("ORIGEM").toInt());
    if (!v("IAT").isNull()) ui->cbbIAT->setCurrentIndex(v("IAT").toInt());
    if (!v("PRODPROPRIA").isNull()) ui->cbbProdPropria->setCurrentIndex(v("PRODPROPRIA").toInt());
    SelecionaPorCodigo(ui->cbbTributacao, v("TRIBUTACAO"));
    SelecionaPorCodigo(ui->cbbCSTIPI, v("CSTIPI"));
    SelecionaPorCodigo(ui->cbbCSTPIS, v("CSTPIS"));
    SelecionaPorCodigo(ui->cbbCSTCofins, v("CSTCOFINS"));
    ui->edtClassFiscal->setText(t("CODFISCAL"));
    ui->edtCEST->setText(t("CEST"));
    // Picture: shown only when its file is in the folder; a missing file is forgotten at the next save.
    NomeImagem.clear();
    const QString arquivo = ArquivoImagemProduto(t("IMAGEM"), ConfigTexto("PATHFIGPROD"));
    if (!arquivo.isEmpty()) {
        NomeImagem = t("IMAGEM");
        MostraImagem(arquivo);
    } else {
        MostraImagem(QString());
    }
    for (QLineEdit* c : {ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodUn, ui->mseSitTribut, ui->edtClassFiscal, ui->edtCEST})
        BuscaNome(c);
    // The three lists read the product from the code field, which was filled above.
    CarregaAplicacoes();
    CarregaSimilares();
    CarregaProdRel();
    m_carregando = false;
    // Comes after all fields, names and combos are in place, since it photographs the screen.
    GuardaCarga(*d);
    // Only a change takes the lock; an exclusion or a search merely looks at the product.
    if (Modo == QLatin1String("A")) TravaProduto(QString::number(cod), QStringLiteral("S"), QString(), true);
    return true;
}

// Keeps the record twice: as stored and as the screen gives it back. The second passes through the
// same DadosDaTela as the save, so a field nobody touched yields the same value in both moments,
// even where the screen rounds. AlteraProduto receives both.
void TfrmProdutos::GuardaCarga(const TDadosProduto& armazenado) {
    m_originais = armazenado;
    m_tela = DadosDaTela();
    MarcaInicio();
}

void TfrmProdutos::btnAnaPrecoClick() {
    const QString codigo = ui->mseCodPro->text().trimmed();
    if (codigo.isEmpty()) return;
    // The prices are read again when the call returns, because the analysis may have stored new
    // ones.
    orv::ChamaEntrada(orv::entradas::AnalisePreco, codigo, 1);
    RecarregaPrecos();
}

// The prices as stored now (the analysis may have changed them); nothing else on screen is touched.
void TfrmProdutos::RecarregaPrecos() {
    bool ok = false;
    const int cod = ui->mseCodPro->text().trimmed().toInt(&ok);
    if (!ok) return;
    const auto d = orv::CarregaProduto(cod);
    if (!d) return;
    // The earlier value is put back at the end, so a call made during a load would not switch the
    // guard off too soon.
    const bool carregando = m_carregando;
    m_carregando = true;
    const QList<QPair<QLineEdit*, const char*>> precos = {
        {ui->msePreCusAnt, "PRECUSANT"}, {ui->msePreCus, "PRECUS"},   {ui->mseMargLuc, "MARGLUC"},
        {ui->msePreVenda, "PREVENDA"},   {ui->mseMargLuc2, "MARGLUC2"}, {ui->msePreVenda2, "PREVENDA2"}};
    for (const auto& [e, c] : precos) {
        const QVariant v = d->value(QLatin1String(c));
        if (EhEditValor(e) && !v.isNull()) DefineValorEdit(e, v.toDouble());
        else e->setText(Num(v));
    }
    ui->mseDataAna->setText(d->value(QStringLiteral("DATAANA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    ui->mseDataAltPrevenda->setText(d->value(QStringLiteral("DATAALTPREVENDA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_carregando = carregando;
    // The analysis wrote these prices: they are what the save starts from now, the rest as it was.
    if (m_tela) {
        const TDadosProduto tela = DadosDaTela();
        // Both snapshots take the new value for just these five columns. Otherwise the next save
        // would regard the prices set by the analysis as a change made here; edits in other fields
        // remain pending.
        for (const char* c : {"PRECUS", "MARGLUC", "PREVENDA", "MARGLUC2", "PREVENDA2"}) {
            (*m_tela)[QLatin1String(c)] = tela.value(QLatin1String(c));
            m_originais[QLatin1String(c)] = d->value(QLatin1String(c));
        }
    }
}

// An empty path shows the text instead of a picture. A label holds one content at a time, so the
// text is set after the pixmap is removed.
void TfrmProdutos::MostraImagem(const QString& arquivo) {
    if (arquivo.isEmpty()) {
        ui->imgProduto->setPixmap(QPixmap());
        ui->imgProduto->setText(QStringLiteral("Sem imagem"));
        return;
    }
    const QPixmap p(arquivo);
    // Fitted to the label without distortion; the file is not altered.
    ui->imgProduto->setPixmap(p.scaled(ui->imgProduto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// With no code on screen the grid is simply emptied. The application's code goes first because the
// change and exclude buttons read it from column 1.
void TfrmProdutos::CarregaAplicacoes() {
    QList<QStringList> l;
    if (!ui->mseCodPro->text().trimmed().isEmpty())
        for (const TAplicacao& a : ListaAplicacoes(ui->mseCodPro->text().toInt()))
            l << QStringList{QString::number(a.CodAplic), a.DesMod, a.AnoIni, a.AnoFin, a.Complemento};
    PreencheGrade(ui->stgAplicacoes, l);
}

// A similar is identified by its reference together with its maker, so both stay in the first two
// data columns, where the exclusions read them.
void TfrmProdutos::CarregaSimilares() {
    QList<QStringList> l;
    if (!ui->mseCodPro->text().trimmed().isEmpty())
        for (const TSimilar& s : ListaSimilares(ui->mseCodPro->text().toInt()))
            l << QStringList{s.CodSim, QString::number(s.CodFabr), s.DesFabr};
    PreencheGrade(ui->stgSimilares, l);
}

// The related product's code comes first, because the exclusion reads it from column 1.
void TfrmProdutos::CarregaProdRel() {
    QList<QStringList> l;
    if (!ui->mseCodPro->text().trimmed().isEmpty())
        for (const TProdRel& r : ListaProdRel(ui->mseCodPro->text().toInt()))
            l << QStringList{QString::number(r.CodProRel), r.CodProFabr, r.DescDescPro, r.InfCompl, r.DesFabr};
    PreencheGrade(ui->stgProRel, l);
}

// ---- Validation and save ----------------------------------------------------------------------------

bool TfrmProdutos::Valida() {
    // Showing the first page takes the focus from a field of another: its own check on leaving
    // must not change what is being validated here.
    m_validando = true;
    // The guard resets the flag at every return below, however the validation ends.
    const auto fim = qScopeGuard([this] { m_validando = false; });
    ui->pgcProdutos->setCurrentWidget(ui->tabGeral);
    // Always returns false, so a check can report and leave in one statement. The page is turned
    // before the focus is set, since a field on a hidden page cannot take it.
    auto falha = [this](const QString& msg, TTipoMensagem tipo, QWidget* campo, QWidget* pagina = nullptr) {
        Dialogos().Mensagem(msg, tipo);
        if (pagina) ui->pgcProdutos->setCurrentWidget(pagina);
        campo->setFocus();
        return false;
    };
    if (ui->mseCodFabr->text().trimmed().isEmpty())
        return falha(QStringLiteral("Fabricante deve ser informado!"), TTipoMensagem::Aviso, ui->mseCodFabr);
    if (ui->dbleCodProFabr->text().trimmed().isEmpty())
        return falha(QStringLiteral("Referência do fabricante deve ser informada!"), TTipoMensagem::Erro, ui->dbleCodProFabr);
    // Repeats the check made on leaving the fields, which does not run when the window is
    // confirmed without the focus moving.
    if (Modo == QLatin1String("I") &&
        ProdutoCadastradoFornecedor(ui->mseCodFabr->text().toInt(), ui->dbleCodProFabr->text().trimmed()))
        return falha(QStringLiteral("Produto já cadastrado para esse fornecedor!"), TTipoMensagem::Aviso, ui->dbleCodProFabr);
    // Besides checking the code, this call refreshes AplicacaoDescricao, which the fiscal
    // classification below depends on. It has to stay before that test.
    if (!BuscaNome(ui->mseCodDescPro))
        return falha(QStringLiteral("Descrição do produto inválida!"), TTipoMensagem::Erro, ui->mseCodDescPro);
    if (!BuscaNome(ui->mseCodUn))
        return falha(QStringLiteral("Unidade do produto inválida!"), TTipoMensagem::Erro, ui->mseCodUn);
    if (ui->cbbPermiteDesc->currentIndex() < 0)
        return falha(QStringLiteral("Informe se o produto permite desconto!"), TTipoMensagem::Erro, ui->cbbPermiteDesc);
    if (ui->cbbTravaPreco->currentIndex() < 0)
        return falha(QStringLiteral("Informe se o produto tem preço travado!"), TTipoMensagem::Erro, ui->cbbTravaPreco);
    if (ui->cbbPermiteNeg->currentIndex() < 0)
        return falha(QStringLiteral("Informe se o produto permite negativo!"), TTipoMensagem::Erro, ui->cbbPermiteNeg);
    if (AplicacaoDescricao == 0 && !BuscaNome(ui->edtClassFiscal)) {
        if (m_semPE2) return false;
        return falha(QStringLiteral("Classificação fiscal inválida!"), TTipoMensagem::Aviso, ui->edtClassFiscal,
                     ui->tabPerfilFiscal);
    }
    // This code may be left empty; only one that is filled in has to exist.
    if (!ui->mseSitTribut->text().trimmed().isEmpty() && !BuscaNome(ui->mseSitTribut))
        return falha(kMsgSitTributInvalida, TTipoMensagem::Aviso, ui->mseSitTribut, ui->tabPerfilFiscal);
    // A percentage is a share of something: no more than 100 % (the reduced base of the full one,
    // a rate of the price, a discount).
    for (QLineEdit* e : {ui->mseComissao, ui->mseDescontoMaximo, ui->edtICMS, ui->mseIPI, ui->edtIcmsSub, ui->edtBaseIcmsRed,
                         ui->edtPIS, ui->edtCofins}) {
        const double v = ValorEdit(e);
        // 0 and 100 are both accepted, 100,5 and -1 are not. The check on leaving a field looks
        // only at the upper limit, so negative values are caught here.
        if (v < 0 || v > 100)
            return falha(QStringLiteral("Valor inválido para o campo %1!").arg(RotuloPercentual(e)), TTipoMensagem::Erro, e,
                         ui->tabPerfilFiscal->isAncestorOf(e) ? ui->tabPerfilFiscal : nullptr);
    }
    double icms = 0;
    // A rate above 18 is unusual but allowed: 18 passes in silence, 18,01 asks. The answer becomes
    // the result of the whole validation, so this must remain the last check.
    if (TentaLerValor(ui->edtICMS->text(), icms) && icms > 18)
        return Confirma(QStringLiteral("Valor do ICMS : ") + ui->edtICMS->text() + QStringLiteral(". Confirma?"));
    return true;
}

// The product as the fields show it, in the form it is saved.
TDadosProduto TfrmProdutos::DadosDaTela() const {
    const QString ref = ui->dbleCodProFabr->text().trimmed();
    // The keys are the column names under which CarregaProduto reads the record. The stock and the
    // product's code are not included; the save passes them separately. Besides saving, the result
    // feeds the snapshots, so a column added here takes part in the comparison as well.
    TDadosProduto d;
    d["CODFABR"] = ui->mseCodFabr->text().trimmed().toInt();
    d["CODPROFABR"] = ref;
    d["CODDESCPRO"] = ui->mseCodDescPro->text().trimmed().toInt();
    d["INFCOMPL"] = Texto(ui->memInfCompl->toPlainText().toUpper());
    d["CODUN"] = Texto(ui->mseCodUn->text().toUpper());
    d["LOCAL"] = Texto(ui->mseLocal->text());
    d["CODIGOANP"] = Texto(ui->mseCodigoANP->text());
    d["UFANP"] = Texto(ui->cbbUFANP->currentText());
    d["CURVA"] = Texto(ui->mseCurva->text().toUpper());
    d["CNA"] = Texto(ui->edtCNA->text());
    d["CODBARRAS"] = Texto(ui->dbleCodBarras->text());
    d["COMISSAO"] = Valor(ui->mseComissao);
    d["ICMS"] = Valor(ui->edtICMS);
    d["SITTRIBUT"] = Texto(ui->mseSitTribut->text().toUpper());
    // The number is cut from the front of the entry, so one that begins with "60" gives 60. With
    // nothing chosen the value is null, not zero.
    d["TRIBUTACAO"] = ui->cbbTributacao->currentIndex() < 0 ? QVariant() : QVariant(ui->cbbTributacao->currentText().left(2).toInt());
    d["ORIGEM"] = ui->cbbOrigem->currentIndex() < 0 ? QVariant() : QVariant(ui->cbbOrigem->currentText().left(1).toInt());
    d["PESO"] = Valor(ui->msePeso);
    d["PERMITEDESC"] = Primeira(ui->cbbPermiteDesc);
    d["TRAVAPRECO"] = Primeira(ui->cbbTravaPreco);
    d["PERMITENEG"] = Primeira(ui->cbbPermiteNeg);
    // A blank minimum is stored as 0, while a blank maximum goes as null.
    d["ESTMINIMO"] = ui->mseEstMinimo->text().trimmed().isEmpty() ? QVariant(0.0) : Valor(ui->mseEstMinimo);
    d["REFERENCIAINTERNA"] = Texto(ui->dbleRefInterna->text());
    d["COMISSIONADO"] = Primeira(ui->cbbComissionado);
    d["ESTMAXIMO"] = Valor(ui->mseEstMaximo);
    d["DESCONTOMAXIMO"] = Valor(ui->mseDescontoMaximo);
    d["INATIVO"] = ui->ckbInativo->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    d["CODFISCAL"] = Texto(ui->edtClassFiscal->text());
    d["CEST"] = Texto(ui->edtCEST->text());
    d["IPI"] = Valor(ui->mseIPI);
    d["ICMSSUB"] = Valor(ui->edtIcmsSub);
    d["BASEICMSRED"] = Valor(ui->edtBaseIcmsRed);
    d["MVA"] = Valor(ui->edtMVA);
    d["PIS"] = Valor(ui->edtPIS);
    d["COFINS"] = Valor(ui->edtCofins);
    d["IR"] = Valor(ui->edtIR);
    d["CSLL"] = Valor(ui->edtCSLL);
    d["IMPFAT"] = Valor(ui->edtImpFat);
    // This value and the next are positions in their combos, so the order of those entries is part
    // of the stored data.
    d["IAT"] = ui->cbbIAT->currentIndex() < 0 ? QVariant() : QVariant(ui->cbbIAT->currentIndex());
    d["PRODPROPRIA"] = ui->cbbProdPropria->currentIndex() < 0 ? QVariant() : QVariant(ui->cbbProdPropria->currentIndex());
    // Texto around Primeira makes a missing choice null, unlike the letters above, which go as
    // empty text.
    d["COMPRASUBTRIB"] = Texto(Primeira(ui->cbbCompraSubTrib));
    d["OBSFISCAL"] = Texto(ui->edtObsFiscal->text());
    d["MONOFASICO"] = Texto(Primeira(ui->cbbMonoFasico));
    // The two digits stay text, so that "07" keeps its leading zero.
    d["CSTIPI"] = ui->cbbCSTIPI->currentText().left(2);
    d["CSTPIS"] = ui->cbbCSTPIS->currentText().left(2);
    d["CSTCOFINS"] = ui->cbbCSTCofins->currentText().left(2);
    d["GRUPOSIM"] = Texto(ui->cbbGrupoSim->currentText());
    d["PRECUS"] = Valor(ui->msePreCus);
    d["MARGLUC"] = Valor(ui->mseMargLuc);
    d["PREVENDA"] = Valor(ui->msePreVenda);
    d["MARGLUC2"] = Valor(ui->mseMargLuc2);
    d["PREVENDA2"] = Valor(ui->msePreVenda2);
    d["QTDMULT"] = ui->mseQtdMult->text().trimmed().isEmpty() ? QVariant() : QVariant(ui->mseQtdMult->text().toInt());
    d["QTDEMB"] = Valor(ui->edtQtdEmb);
    d["IMAGEM"] = Texto(NomeImagem);
    // Text parameters must be typed: an empty combo goes as an empty text, never as a number.
    for (const char* c : {"PERMITEDESC", "TRAVAPRECO", "PERMITENEG", "COMISSIONADO", "CSTIPI", "CSTPIS", "CSTCOFINS"})
        d[c] = d[c].toString();
    return d;
}

// True means the operation is finished and the window may be cleared, not that something was
// written: in an exclusion, answering no also gives true. False keeps the data on screen to be
// corrected.
bool TfrmProdutos::Salva() {
    const bool inclusao = Modo == QLatin1String("I");
    const bool alteracao = Modo == QLatin1String("A");
    const QString ref = ui->dbleCodProFabr->text().trimmed();
    if (inclusao || alteracao) {
        // A blank stock is saved as zero, and the field shows it.
        if (ui->mseEstoque->text().trimmed().isEmpty()) ui->mseEstoque->setText(QStringLiteral("0,00"));
        // A repeated reference is allowed once the user confirms it. A change passes its own code
        // along, an inclusion passes 0.
        if (ReferenciaDuplicada(ref, ui->dbleRefInterna->text().trimmed(), alteracao ? ui->mseCodPro->text().toInt() : 0) &&
            !Confirma(QStringLiteral("Já existe produto cadastrado com a Referência Interna ou Referência do Fornecedor! "
                                     "Deseja continuar?")))
            return false;
    }
    try {
        if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
            // A database error is rethrown to the outer handler, which reports it as a failed
            // update and returns false. Any other refusal is shown as a notice and ends the
            // exclusion. The narrower handler has to come first, because handlers are tried in
            // order.
            try {
                ExcluiProduto(ui->mseCodPro->text().toInt());
            } catch (const EBancoDados&) {
                throw;
            } catch (const EOrvalis& e) {
                MostraAviso(e.Mensagem());
            }
            return true;
        }
        const TDadosProduto d = DadosDaTela();
        double estoque = 0;
        TentaLerValor(ui->mseEstoque->text(), estoque);
        if (alteracao) {
            // Carries what was loaded next to what is now on screen: the earlier stock, maker and
            // reference, and both snapshots from GuardaCarga.
            TProdutoCarregado c;
            c.CodPro = ui->mseCodPro->text().toInt();
            c.EstoqueAnterior = EstoqueAnterior;
            c.CodProFabrAnterior = CodProFabrAnterior;
            c.CodFabrAnterior = CodFabrAnterior;
            c.Tela = m_tela;
            c.Originais = m_originais;
            QString motivo;
            // A changed stock needs a reason. A cancelled question, a blank answer or a missing
            // PedeMotivo stops the save here, before anything is written.
            if (EstoqueAlterado(EstoqueAnterior, estoque)) {
                const auto m = PedeMotivo ? PedeMotivo() : std::nullopt;
                if (!m || m->trimmed().isEmpty()) {
                    MostraAviso(QStringLiteral("Para alteração de estoque deve ser informado motivo!"));
                    return false;
                }
                motivo = *m;
            }
            AlteraProduto(c, d, estoque, motivo);
        } else {
            const int codigo = IncluiProduto(d, estoque);
            // The new code goes on screen at once; SalvaPrimeiro recognises a successful inclusion
            // by it.
            ui->mseCodPro->setText(QString::number(codigo));
            // The stock just written becomes the base, so a later change of the same product does
            // not see a difference.
            EstoqueAnterior = estoque;
        }
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar dados!\r\n") + e.Mensagem());
        // What the user typed stays on screen to be corrected; only a save clears the window.
        return false;
    }
    return true;
}

void TfrmProdutos::btnConfirmarClick() {
    if (!Valida()) return;
    if (!ui->mseCodPro->text().trimmed().isEmpty() && Modo == QLatin1String("A")) LiberaTrava(true);
    if (Salva()) {
        // Clearing through the button's handler also prepares the next step: an inclusion starts
        // again with its defaults, any other operation waits for the next product.
        btnLimparClick();
        return;
    }
    // Not saved: the product stays on screen in change mode, so its lock is taken back.
    if (Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty()) {
        try {
            TravaProduto(ui->mseCodPro->text().trimmed(), QStringLiteral("S"), QString(), true);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
    }
}

// Applications, similars and suggestions hang on a product's code, so a new product must be stored
// before they can be added. In change mode the product already exists; an exclusion or a search
// gives false. An inclusion is saved, and the window goes on with the same product in change mode.
bool TfrmProdutos::SalvaPrimeiro() {
    if (Modo == QLatin1String("A")) return true;
    if (Modo != QLatin1String("I")) return false;
    if (!Valida()) return false;
    // Success is judged by the code field and not by the result of Salva: an inclusion that worked
    // has put a new code there.
    const int antes = ui->mseCodPro->text().toInt();
    Salva();
    if (ui->mseCodPro->text().trimmed().isEmpty() || ui->mseCodPro->text().toInt() == antes) return false;
    CodFabrAnterior = ui->mseCodFabr->text().trimmed();
    CodProFabrAnterior = ui->dbleCodProFabr->text().trimmed();
    // The record is read back so that the next save compares against what was really stored, and
    // so that nothing counts as typed any more.
    if (const auto gravado = orv::CarregaProduto(ui->mseCodPro->text().toInt())) GuardaCarga(*gravado);
    Modo = QStringLiteral("A");
    // A product that already exists can no longer be filled by copying another.
    ui->btnCopiaProd->setEnabled(false);
    return true;
}

// ---- Copy, picture, bar code, defaults ---------------------------------------------------------------

void TfrmProdutos::btnCopiaProdClick() {
    // The copy takes its reference and its stock from this window and the rest from the product
    // chosen in the search, so the reference has to be typed first.
    const QString ref = ui->dbleCodProFabr->text().trimmed();
    if (ref.isEmpty()) {
        MostraAviso(QStringLiteral("Informe a referência do produto!"));
        return;
    }
    const QString origem = PesquisaProduto ? PesquisaProduto() : QString();
    if (origem.isEmpty()) return;
    double estoque = 0;
    TentaLerValor(ui->mseEstoque->text(), estoque);
    try {
        const int codigo = CopiaProduto(origem.toInt(), ref, estoque);
        // Set before the load, because CarregaProduto takes the lock only in change mode and the
        // copy, already stored, is now being edited.
        Modo = QStringLiteral("A");
        ui->btnCopiaProd->setEnabled(false);
        ui->mseCodPro->setText(QString::number(codigo));
        if (CarregaProduto(QString::number(codigo))) HabilitaAposCarga();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // After a failure the window goes back to a clean start of the current operation.
        btnLimparClick();
    }
}

void TfrmProdutos::btnIncluirImagemClick() {
    // An inclusion has no code yet but may already choose a picture; its name waits in NomeImagem
    // until the save.
    if (ui->mseCodPro->text().trimmed().isEmpty() && Modo != QLatin1String("I")) {
        MostraAviso(QStringLiteral("Informe um produto para exibição da imagem!"));
        FocoPadrao();
        return;
    }
    const QString pasta = ConfigTexto("PATHFIGPROD");
    if (pasta.trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Configure a pasta para armazenamento de imagens!"));
        return;
    }
    const QString arquivo = EscolheImagem ? EscolheImagem(pasta) : QString();
    if (arquivo.isEmpty()) return;
    try {
        // Only a name is kept for the product, never the full path, so the configured folder is
        // needed again each time the picture is shown.
        NomeImagem = NomeImagemProduto(arquivo, pasta);
        MostraImagem(arquivo);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
}

// No file is deleted here. The product is left without a picture at the next save, when IMAGEM
// goes as null.
void TfrmProdutos::btnExcluirImagemClick() {
    NomeImagem.clear();
    MostraImagem(QString());
}

void TfrmProdutos::imgCodBarrasClick() {
    // A product under change that has no bar code receives one built from its own code. This
    // happens before the question, so the new code stays in the field even when printing is
    // declined, and it is stored only by a save.
    if (Modo == QLatin1String("A") && !ui->mseCodPro->text().trimmed().isEmpty() &&
        ui->dbleCodBarras->text().trimmed().isEmpty())
        ui->dbleCodBarras->setText(CodigoBarrasInterno(ui->mseCodPro->text().toInt()));
    if (!Confirma(QStringLiteral("Deseja imprimir o código de barras?"))) return;
    // Outside a change, a product without a bar code has nothing to print.
    if (!ui->dbleCodBarras->text().trimmed().isEmpty())
        ImprimeEtiquetaCodigoBarras(ui->dbleDescDescPro->text(), ui->dbleCodProFabr->text(), ui->dbleCodBarras->text(), this);
}

void TfrmProdutos::btnPadraoClick() {
    if (!Confirma(QStringLiteral("Deseja salvar valores padrões?"))) return;
    QVector<TValorPadrao> v;
    // Blank texts are not saved, so they do not override the fixed values when an inclusion
    // starts.
    auto texto = [&](const char* campo, QLineEdit* e) {
        if (!e->text().trimmed().isEmpty()) v << TValorPadrao{QString(campo), e->text()};
    };
    // A combo is always saved, as its position; -1 brings back a combo with nothing chosen.
    auto posicao = [&](const char* campo, QComboBox* c) { v << TValorPadrao{QString(campo), QString::number(c->currentIndex())}; };
    // Code and name are saved as a pair because PadroesInclusao writes the texts straight into the
    // fields and does no lookup. The names below are matched to the widgets without regard to
    // case, so "edtIcms" reaches edtICMS.
    texto("mseCodUn", ui->mseCodUn);
    texto("dbleDesUn", ui->dbleDesUn);
    texto("mseCurva", ui->mseCurva);
    posicao("cbbComissionado", ui->cbbComissionado);
    texto("mseComissao", ui->mseComissao);
    posicao("cbbPermiteDesc", ui->cbbPermiteDesc);
    // Unlike the other texts, the maximum discount is saved even when blank.
    v << TValorPadrao{QStringLiteral("mseDescontoMaximo"), ui->mseDescontoMaximo->text()};
    posicao("cbbTravaPreco", ui->cbbTravaPreco);
    posicao("cbbPermiteNeg", ui->cbbPermiteNeg);
    texto("edtClassFiscal", ui->edtClassFiscal);
    texto("dbleClassFiscal", ui->dbleClassFiscal);
    texto("edtIcms", ui->edtICMS);
    texto("edtIcmsSub", ui->edtIcmsSub);
    texto("edtBaseIcmsRed", ui->edtBaseIcmsRed);
    texto("edtMva", ui->edtMVA);
    texto("mseIpi", ui->mseIPI);
    texto("edtPis", ui->edtPIS);
    texto("edtCofins", ui->edtCofins);
    texto("mseSitTribut", ui->mseSitTribut);
    texto("dbleDesSit", ui->dbleDesSit);
    posicao("cbbOrigem", ui->cbbOrigem);
    posicao("cbbTributacao", ui->cbbTributacao);
    posicao("cbbCstPis", ui->cbbCSTPIS);
    posicao("cbbCstCofins", ui->cbbCSTCofins);
    try {
        GravaValoresPadrao(kModuloPadroesProduto, v);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// ---- Applications, similars, suggestions ------------------------------------------------------------

void TfrmProdutos::btnIncluirAplicacaoClick() {
    // The dialog needs a stored product; if it cannot be saved, the dialog does not open.
    if (!SalvaPrimeiro()) return;
    TfrmEditaAplicacoes d(this);
    d.Modo = QStringLiteral("I");
    d.CodAplic = TextoCelula(ui->stgAplicacoes, ui->stgAplicacoes->currentRow(), 1);
    d.CodPro = ui->mseCodPro->text();
    d.Origem = QStringLiteral("P");
    d.stgAplicacoes = ui->stgAplicacoes;
    // Lets the dialog refresh this grid after each inclusion while it is still open. The dialog
    // lives only inside this method, so the captured window outlives it.
    d.CarregaAplicacoes = [this] { CarregaAplicacoes(); };
    d.exec();
}

void TfrmProdutos::btnAlterarAplicacaoClick() {
    // Column 1 holds the application's code. An empty one means that no row is selected or the
    // list is empty.
    const QString cod = TextoCelula(ui->stgAplicacoes, ui->stgAplicacoes->currentRow(), 1);
    if (cod.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhuma aplicação selecionada!"));
        return;
    }
    TfrmEditaAplicacoes d(this);
    d.Modo = QStringLiteral("A");
    d.CodAplic = cod;
    d.CodPro = ui->mseCodPro->text();
    d.Origem = QStringLiteral("P");
    d.stgAplicacoes = ui->stgAplicacoes;
    d.CarregaAplicacoes = [this] { CarregaAplicacoes(); };
    d.exec();
}

void TfrmProdutos::btnExcluirAplicacaoClick() {
    const QString cod = TextoCelula(ui->stgAplicacoes, ui->stgAplicacoes->currentRow(), 1);
    if (cod.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhuma aplicação selecionada!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir  a aplicacao corrente?"))) return;
    ExcluiAplicacao(cod.toInt());
    // The grid is read again from the database instead of having its row removed.
    CarregaAplicacoes();
}

void TfrmProdutos::btnIncluirSimilarClick() {
    if (!SalvaPrimeiro()) return;
    TfrmEditaSimilares d(this);
    d.CodPro = ui->mseCodPro->text().toInt();
    // Reference and maker are passed as they stand on screen, for IncluiSimilar to receive
    // together with the product's code.
    d.ReferenciaProduto = ui->dbleCodProFabr->text().trimmed();
    d.FabricanteProduto = ui->mseCodFabr->text().toInt();
    d.CarregaSimilares = [this] { CarregaSimilares(); };
    // The dialog's F4 uses the same search as this window, replaced or not.
    d.PesquisaProduto = PesquisaProduto;
    d.exec();
}

void TfrmProdutos::btnExcluirSimilarClick() {
    const int l = ui->stgSimilares->currentRow();
    if (TextoCelula(ui->stgSimilares, l, 1).isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhum similar selecionado!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir o similar corrente?"))) return;
    // Reference and maker together identify the similar to remove, and the product's code limits
    // the removal to this product.
    ExcluiSimilar(ui->mseCodPro->text().toInt(), TextoCelula(ui->stgSimilares, l, 1), TextoCelula(ui->stgSimilares, l, 2).toInt());
    CarregaSimilares();
}

void TfrmProdutos::btnExcluirSimilarTodosClick() {
    const int l = ui->stgSimilares->currentRow();
    if (TextoCelula(ui->stgSimilares, l, 1).isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhum similar selecionado!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir o similar corrente para todos os produtos?"))) return;
    // No product code is passed: the pair is removed from every product, as the question has just
    // said.
    ExcluiSimilarTodos(TextoCelula(ui->stgSimilares, l, 1), TextoCelula(ui->stgSimilares, l, 2).toInt());
    CarregaSimilares();
}

void TfrmProdutos::btnIncluirProRelClick() {
    if (!SalvaPrimeiro()) return;
    TfrmEditaProRel d(this);
    d.Modo = QStringLiteral("I");
    d.CodPro = ui->mseCodPro->text().toInt();
    d.CarregaProdRel = [this] { CarregaProdRel(); };
    // The suggestion dialog opens this search when the typed code does not exist.
    d.PesquisaProduto = PesquisaProduto;
    d.exec();
}

void TfrmProdutos::btnExcluirProRelClick() {
    const QString cod = TextoCelula(ui->stgProRel, ui->stgProRel->currentRow(), 1);
    if (cod.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhuma sugestão de venda selecionada!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir a sugestão de venda corrente?"))) return;
    // The link is named by both codes, this product's and the suggested one's; the suggested
    // product itself stays in the registry.
    ExcluiProdRel(ui->mseCodPro->text().toInt(), cod.toInt());
    CarregaProdRel();
}

void TfrmProdutos::btnFiltraSimClick() {
    QList<TLinhaGrupoSim> l;
    try {
        // A filter that is refused shows its message and leaves the earlier results in the grid.
        l = FiltraGrupoSim(ui->edtCodFabrSim->text(), ui->edtCodDescProSim->text(), ui->cbbClassGrupoSim->currentText());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        ui->edtCodFabrSim->setFocus();
        return;
    }
    // Without the guard, each cell placed in column 4 would fire itemChanged and write its group
    // back to the database.
    m_carregando = true;
    ui->dbgGrupoSim->clearContents();
    ui->dbgGrupoSim->setRowCount(l.size());
    for (int i = 0; i < l.size(); ++i) {
        // The order is fixed by the handler of the grid, which takes the product's code from
        // column 0 and the group from column 4.
        const QStringList c = {QString::number(l[i].CodPro), l[i].CodProFabr, l[i].DescDescPro, l[i].DesFabr, l[i].GrupoSim};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            // Only the group can be edited in the grid.
            if (j < 4) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            ui->dbgGrupoSim->setItem(i, j, it);
        }
    }
    m_carregando = false;
    // Classifying all makes sense only with products listed, so the button follows the result.
    ui->btnClassTodos->setVisible(!l.isEmpty());
}

void TfrmProdutos::btnClassTodosClick() {
    bool ok = false;
    const QString letra = QInputDialog::getItem(this, QStringLiteral("Classificar similares"), QStringLiteral("Informe grupo"),
                                                {"A", "B", "C", "D", "E"}, 0, false, &ok);
    if (!ok) return;
    if (!Confirma(QStringLiteral("Deseja classificar todos produtos listados com grupo ") + letra + QStringLiteral("?")))
        return;
    QList<int> codigos;
    // The codes come from the grid, so exactly the products now listed are classified, even if the
    // filter fields were changed since.
    for (int i = 0; i < ui->dbgGrupoSim->rowCount(); ++i) codigos << TextoCelula(ui->dbgGrupoSim, i, 0).toInt();
    GravaGrupoSimTodos(codigos, letra);
    // The groups are already stored; the guard lets the cells show the new letter without each one
    // being written again.
    m_carregando = true;
    for (int i = 0; i < ui->dbgGrupoSim->rowCount(); ++i)
        if (auto* it = ui->dbgGrupoSim->item(i, 4)) it->setText(letra);
    m_carregando = false;
    // The button returns with the next filter that finds products, so the same list is not
    // classified twice by accident.
    ui->btnClassTodos->setVisible(false);
}
