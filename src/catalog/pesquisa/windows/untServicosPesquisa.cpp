/*
 * Runs the services and outsourced services tabs of the product search, from finding a service to
 * writing it as a line of the orçamento. Pesquisa fills m_encontrados and the grid in the same
 * order, and MudouLinha carries the current row into the detail and line fields. Leaving a number,
 * discount or date field queues its handler, which normalises the text and, on the services tab,
 * keeps percent, discount value and total in step. The two confirm buttons build a TLinhaServico,
 * validate it and hand it to Grava, which writes it and informs the terminal through its
 * callbacks. AbreEdicao enters the same path with a saved line, posing as a search that found one
 * service.
 */
#include "catalog/pesquisa/windows/untServicosPesquisa.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/ApoioJanelas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "ui_untPesquisaProduto.h"
#include "ui_untServicosPesquisa.h"
#include "ui_untServicosTerc.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orv {
namespace {

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Four decimals, because the percent is what a line stores; the discount value is worked out from
// it.
QString Percentual(double v) { return FormataFloat(QStringLiteral("#0.0000"), v); }
// An invalid date gives an empty text, so a missing due date shows as a blank cell or field.
QString DataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

void Maiusculas(QLineEdit* e) {
    // textEdited fires for the user's typing and not for setText, so the replacement below does
    // not call this again. The cursor is put back because setText moves it to the end, which would
    // disturb typing in the middle of a word.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}

// A number field of up to four decimals ("#0.0000"): '.' becomes ',', formatted on leaving.
void CampoNumero(QLineEdit* e, QObject* dono) {
    // The pattern takes an empty field and either separator, but no sign: "12,3456" can be typed,
    // "12,34567" and "-1" cannot. Text set by code does not pass through the validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*[,.]?\\d{0,4}")), dono));
    TrocaPontoPorVirgula(e);
}

QString TextoConfig(const QString& coluna) { return ConfigTexto(coluna); }

}  // namespace

// The panel is a QObject child of the window and is destroyed with it. The two forms are set up on
// plain widgets that the tabs' layouts take in, so those widgets belong to the tab pages.
TPainelServicos::TPainelServicos(TfrmPesquisaProduto* janela, QWidget* tabServicos, QWidget* tabTerceirizados)
    : QObject(janela), m_janela(janela), m_ui(new Ui::TfraServicos), m_uiTerc(new Ui::TfraServicosTerc) {
    auto* painel = new QWidget(tabServicos);
    m_ui->setupUi(painel);
    tabServicos->layout()->addWidget(painel);
    auto* terc = new QWidget(tabTerceirizados);
    m_uiTerc->setupUi(terc);
    tabTerceirizados->layout()->addWidget(terc);

    // One validator serves all the whole-number fields. It lets a field be empty, which Inteiro
    // later reports as no value rather than as 0.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (QLineEdit* e : {m_ui->mseCodServico, m_ui->mseCodDescServ, m_ui->mseCodModServ, m_ui->mseCodAplic, m_ui->mseCodAplic2,
                         m_ui->mseCodAplic3, m_ui->mseVencKm, m_uiTerc->mseCodFor, m_uiTerc->mseVencKMServTerc})
        e->setValidator(digitos);
    for (QLineEdit* e : {m_ui->mseValor, m_ui->mseQtd, m_ui->msePercDesc, m_ui->mseVlrDesc, m_uiTerc->mseQtdServTerc,
                         m_uiTerc->mseVlrServTerc, m_uiTerc->msePrecusServTerc})
        CampoNumero(e, this);
    for (QLineEdit* e : {m_ui->dbleDesServ, m_ui->dbleDesModServ, m_ui->dbleNomeAplic, m_ui->dbleNomeAplic2, m_ui->dbleNomeAplic3,
                         m_ui->edtInfComplServ1, m_ui->edtInfComplServ2, m_ui->edtInfComplServ3, m_ui->edtInfComplServ4,
                         m_ui->edtInfComplServ5, m_uiTerc->dbleNomeFor, m_uiTerc->edtDescServTerc})
        Maiusculas(e);

    auto* g = m_ui->dbgServicos;
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of walking through its cells.
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    // Widths for code, description, value, due date and due km, in the order Pesquisa fills the
    // cells. The last column also stretches to the edge.
    const int larguras[] = {80, 200, 70, 80, 60};
    for (int i = 0; i < 5; ++i) g->setColumnWidth(i, larguras[i]);
    g->horizontalHeader()->setStretchLastSection(true);
    g->installEventFilter(this);
    // Moving between cells of the same row is ignored, so the details and the applications are not
    // read again for nothing.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int r, int, int anterior, int) {
        if (r != anterior) MudouLinha();
    });
    auto* a = m_ui->dbgAplicacoesServ;
    a->setEditTriggers(QAbstractItemView::NoEditTriggers);
    a->setFocusPolicy(Qt::NoFocus);
    a->verticalHeader()->hide();
    a->horizontalHeader()->setStretchLastSection(true);

    // Leaving the value, the quantity or a discount recomputes the total; the focus events are
    // watched, since a field left by a mnemonic (Alt+C) must still count.
    for (QLineEdit* e : {m_ui->mseValor, m_ui->mseQtd, m_ui->msePercDesc, m_ui->mseVlrDesc, m_ui->mseVencData,
                         m_uiTerc->mseQtdServTerc, m_uiTerc->mseVlrServTerc, m_uiTerc->msePrecusServTerc,
                         m_uiTerc->mseVencDataServTerc})
        e->installEventFilter(this);

    // The callback answers true once it has acted on the field, mostly after placing the focus
    // itself, and false for the fields it leaves alone. One navigator serves both tabs, so the
    // widgets of both are tested here.
    auto* nav = new TNavegaTeclas(this);
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == m_ui->mseCodServico) {
            // An empty code starts no search, so the user can pass on to the other criteria.
            if (m_ui->mseCodServico->text().trimmed().isEmpty()) return false;
            Pesquisa();
            return true;
        }
        if (w == m_ui->mseCodDescServ) {
            const QString cod = m_ui->mseCodDescServ->text().trimmed();
            // A known code fills the description and skips to the model. An empty or unknown one
            // clears the description and stops there, where leaving the field opens the search by
            // name.
            const QVariant nome = cod.isEmpty() ? QVariant()
                                                : ValorLeitura(QStringLiteral("Select DescDescPro From DescProd Where Aplicacao = 1 "
                                                                              "And CodDescPro = ?"),
                                                               {cod.toInt()});
            m_ui->dbleDesServ->setText(nome.isValid() ? nome.toString() : QString());
            (nome.isValid() ? m_ui->mseCodModServ : m_ui->dbleDesServ)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (w == m_ui->dbleDesServ) {
            BuscaDescricaoPorNome();
            return true;
        }
        if (w == m_ui->mseCodModServ) {
            const QString cod = m_ui->mseCodModServ->text().trimmed();
            const QVariant nome =
                cod.isEmpty() ? QVariant() : ValorLeitura(QStringLiteral("Select DesMod From Modelos Where CodMod = ?"), {cod.toInt()});
            m_ui->dbleDesModServ->setText(nome.isValid() ? nome.toString() : QString());
            if (nome.isValid()) m_ui->dbgServicos->setFocus(Qt::TabFocusReason);
            else m_ui->dbleDesModServ->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (w == m_ui->dbleDesModServ) {
            BuscaModeloPorNome();
            return true;
        }
        // Code field, name field and next stop of the three aplicadores. The third one's next stop
        // is a button, not a QLineEdit, and the casts below rely on that to tell it apart.
        const QList<std::tuple<QLineEdit*, QLineEdit*, QWidget*>> aplicadores = {
            {m_ui->mseCodAplic, m_ui->dbleNomeAplic, m_ui->mseCodAplic2},
            {m_ui->mseCodAplic2, m_ui->dbleNomeAplic2, m_ui->mseCodAplic3},
            {m_ui->mseCodAplic3, m_ui->dbleNomeAplic3, m_ui->bitOk}};
        for (const auto& [cod, nome, proximo] : aplicadores) {
            if (w == cod) {
                // A code that is found moves on to the next stop. The second and third may be left
                // empty and are passed over; an empty first one, or any unknown code, leads to the
                // name field.
                if (BuscaAplicador(cod, nome)) proximo->setFocus(Qt::TabFocusReason);
                else if (cod->text().trimmed().isEmpty() && cod != m_ui->mseCodAplic) proximo->setFocus(Qt::TabFocusReason);
                else nome->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (w == nome) {
                // For the third aplicador the cast gives null and the look-up leaves the focus
                // alone. The line after it then moves to the OK button, provided a code is filled
                // in.
                BuscaAplicadorPorNome(cod, nome, qobject_cast<QLineEdit*>(proximo));
                if (!qobject_cast<QLineEdit*>(proximo) && !cod->text().isEmpty()) proximo->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        if (w == m_uiTerc->mseCodFor) {
            if (ResolveFornecedor()) m_uiTerc->edtDescServTerc->setFocus(Qt::TabFocusReason);
            else m_uiTerc->dbleNomeFor->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (w == m_uiTerc->dbleNomeFor) {
            BuscaFornecedorPorNome();
            return true;
        }
        return false;
    };
    InstalaNavegacao(painel, nav);
    InstalaNavegacao(terc, nav);

    connect(m_ui->btnPesquisarServ, &QPushButton::clicked, this, &TPainelServicos::Pesquisa);
    connect(m_ui->btnLimparServ, &QPushButton::clicked, this, &TPainelServicos::LimpaCriterios);
    connect(m_ui->bitOk, &QPushButton::clicked, this, &TPainelServicos::bitOkClick);
    connect(m_ui->btnLimparLinha, &QPushButton::clicked, this, &TPainelServicos::LimpaTudo);
    connect(m_uiTerc->btnConfirmarTerc, &QPushButton::clicked, this, &TPainelServicos::btnConfirmarTercClick);
    connect(m_uiTerc->btnLimparTerc, &QPushButton::clicked, this, &TPainelServicos::LimpaTudo);
    for (QPushButton* b : {m_ui->btnCancelarServ, m_uiTerc->btnCancelarTerc}) {
        connect(b, &QPushButton::clicked, m_janela, [this] { m_janela->done(QDialog::Rejected); });
        b->installEventFilter(this);
    }
    // F8 and F9 open their tab at its first field.
    connect(m_janela->ui()->pgcPesquisa, &QTabWidget::currentChanged, this, [this](int i) {
        // The numbers are page positions in the window's tab widget, so reordering its pages means
        // changing them here too.
        if (i == 1) m_ui->mseCodServico->setFocus(Qt::OtherFocusReason);
        if (i == 2) m_uiTerc->mseCodFor->setFocus(Qt::OtherFocusReason);
    });
    // Push buttons in a dialog are autoDefault from the start, and Enter in a field would press
    // one of them. It must come after setupUi, when the buttons exist.
    for (QPushButton* b : painel->findChildren<QPushButton*>()) b->setAutoDefault(false);
    for (QPushButton* b : terc->findChildren<QPushButton*>()) b->setAutoDefault(false);
}

TPainelServicos::~TPainelServicos() {
    // Just the structures of pointers are freed here; the widgets they point to belong to the tab
    // pages.
    delete m_ui;
    delete m_uiTerc;
}

double TPainelServicos::Numero(const QLineEdit* e) const {
    // Empty or unreadable text counts as 0, so the arithmetic can run on a half-filled line.
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0.0;
}

std::optional<int> TPainelServicos::Inteiro(const QLineEdit* e) const {
    // Empty text, or a number too large for int, gives no value, which stays distinct from a typed
    // 0.
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QDate TPainelServicos::Data(const QLineEdit* e) const {
    // Needs the full dd/MM/yyyy form; an empty field or an impossible day such as 31/02 gives an
    // invalid date.
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

const TServicoEncontrado* TPainelServicos::Atual() const {
    // A grid row is an index into m_encontrados, so the two must be filled and cleared together.
    // The pointer holds until the list is next assigned or cleared, and is null when no row is
    // current.
    const int r = m_ui->dbgServicos->currentRow();
    return r >= 0 && r < m_encontrados.size() ? &m_encontrados[r] : nullptr;
}

// ---- Search ---------------------------------------------------------------------------------------

void TPainelServicos::Pesquisa() {
    const TTerminalPesquisa* t = TerminalPesquisa();
    std::optional<int> km;
    // The vehicle's mileage matters just for a sale. An empty one is taken as "0" and written back
    // to the terminal, so that both sides work with the same figure; outside a sale km stays
    // without a value.
    if (m_janela->ModoVenda && t && t->KmVeiculo) {
        QString texto = t->KmVeiculo().trimmed();
        if (texto.isEmpty()) {
            texto = QStringLiteral("0");
            if (t->DefineKmVeiculo) t->DefineKmVeiculo(texto);
        }
        km = texto.toInt();
    }
    TCriteriosServico c;
    c.CodServico = m_ui->mseCodServico->text();
    c.CodDesc = m_ui->mseCodDescServ->text();
    c.CodMod = m_ui->mseCodModServ->text();
    for (QLineEdit* e : {m_ui->edtInfComplServ1, m_ui->edtInfComplServ2, m_ui->edtInfComplServ3, m_ui->edtInfComplServ4,
                         m_ui->edtInfComplServ5})
        c.Palavras << e->text();
    try {
        // If the search throws, the assignment does not happen, and the earlier list and its grid
        // stay as they were.
        m_encontrados = PesquisaServicos(c, m_janela->TaxaCondPag, km, QDate::currentDate());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    auto* g = m_ui->dbgServicos;
    // m_encontrados already holds the new list while the grid is still being emptied and refilled.
    // With its signals blocked, the row changes do not reach MudouLinha halfway; it is called by
    // hand once both agree.
    const QSignalBlocker b(g);
    g->setRowCount(0);
    if (m_encontrados.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhum serviço encontrado para essa pesquisa!"));
        MudouLinha();
        return;
    }
    g->setRowCount(int(m_encontrados.size()));
    for (int i = 0; i < m_encontrados.size(); ++i) {
        const TServicoEncontrado& s = m_encontrados[i];
        const QStringList cel = {QString::number(s.CodServico), s.DescProd, Dinheiro(s.Valor), DataTexto(s.VencData),
                                 s.VencKm ? QString::number(*s.VencKm) : QString()};
        for (int j = 0; j < cel.size(); ++j) g->setItem(i, j, new QTableWidgetItem(cel[j]));
    }
    g->setCurrentCell(0, 0);
    MudouLinha();
    // A grid that is not showing must not draw the focus away from where the user is.
    if (g->isVisible()) g->setFocus(Qt::OtherFocusReason);
}

void TPainelServicos::MudouLinha() {
    const TServicoEncontrado* s = Atual();
    // Emptied before anything else, so the previous service's applications do not remain when
    // there is no current row.
    m_ui->dbgAplicacoesServ->setRowCount(0);
    if (!s) {
        m_ui->memInfComplServ->clear();
        m_ui->lblPrecoServico->setText(QStringLiteral("PREÇO: "));
        return;
    }
    // A new line starts from the service's own price and due values. While a saved line is being
    // edited they are left alone, because there the line's values count.
    if (m_janela->ModoVenda && !m_janela->EditaServico) {
        m_ui->mseValor->setText(Dinheiro(s->Valor));
        m_ui->mseVencData->setText(DataTexto(s->VencData));
        m_ui->mseVencKm->setText(s->VencKm ? QString::number(*s->VencKm) : QString());
    }
    if (m_janela->ModoVenda) DescontoMaximo = s->DescMaximo;
    // A percent is not negative, so -1 matches none: an authorisation given for one service does
    // not pass to the next.
    m_percAutorizado = -1;
    // These are criteria fields too, so a search that follows will include this code until
    // LimpaCriterios empties it.
    m_ui->mseCodServico->setText(QString::number(s->CodServico));
    m_ui->dbleDesServ->setText(s->DescProd);
    m_ui->memInfComplServ->setPlainText(s->Observacao);
    m_ui->lblPrecoServico->setText(QStringLiteral("PREÇO: ") + Dinheiro(s->Valor));
    const QList<TAplicacaoServico> apl = AplicacoesServico(s->CodServico);
    m_ui->dbgAplicacoesServ->setRowCount(int(apl.size()));
    for (int i = 0; i < apl.size(); ++i) {
        const QStringList cel = {apl[i].DesMod, QString::number(apl[i].AnoIni), QString::number(apl[i].AnoFin), apl[i].Complemento};
        for (int j = 0; j < 4; ++j) m_ui->dbgAplicacoesServ->setItem(i, j, new QTableWidgetItem(cel[j]));
    }
}

// Clears the search side alone; the price, quantity, discount and aplicadores of the line stay.
// Since the grid's signals are blocked, MudouLinha does not run, and the details are cleared here
// by hand.
void TPainelServicos::LimpaCriterios() {
    for (QLineEdit* e : {m_ui->mseCodServico, m_ui->mseCodDescServ, m_ui->dbleDesServ, m_ui->mseCodModServ, m_ui->dbleDesModServ,
                         m_ui->edtInfComplServ1, m_ui->edtInfComplServ2, m_ui->edtInfComplServ3, m_ui->edtInfComplServ4,
                         m_ui->edtInfComplServ5})
        e->clear();
    m_ui->memInfComplServ->clear();
    m_encontrados.clear();
    const QSignalBlocker b(m_ui->dbgServicos);
    m_ui->dbgServicos->setRowCount(0);
    m_ui->dbgAplicacoesServ->setRowCount(0);
    m_ui->lblPrecoServico->setText(QStringLiteral("PREÇO: "));
    m_ui->mseCodServico->setFocus(Qt::OtherFocusReason);
}

// Works as the slot of both tabs' clear buttons and is called by Grava after a new line is
// written. It empties the fields of both tabs, whichever one asked.
void TPainelServicos::LimpaTudo() {
    LimpaCriterios();
    for (QLineEdit* e : {m_ui->mseCodAplic, m_ui->dbleNomeAplic, m_ui->mseCodAplic2, m_ui->dbleNomeAplic2, m_ui->mseCodAplic3,
                         m_ui->dbleNomeAplic3, m_ui->mseVencData, m_ui->msePercDesc, m_ui->mseVlrDesc, m_ui->mseQtd,
                         m_ui->edtValorTotal, m_uiTerc->mseCodFor, m_uiTerc->dbleNomeFor, m_uiTerc->edtDescServTerc,
                         m_uiTerc->mseVencDataServTerc})
        e->clear();
    m_ui->mseValor->setText(QStringLiteral("0,00"));
    m_ui->mseVencKm->setText(QStringLiteral("0"));
    for (QLineEdit* e : {m_uiTerc->mseQtdServTerc, m_uiTerc->mseVlrServTerc, m_uiTerc->msePrecusServTerc})
        e->setText(QStringLiteral("0,00"));
    m_uiTerc->mseVencKMServTerc->setText(QStringLiteral("0"));
    // With no service chosen the maximum is 0, so any discount above zero would need
    // authorisation.
    DescontoMaximo = 0;
    m_percAutorizado = -1;
    // LimpaCriterios has put the focus on the services tab, which is wrong for the outsourced
    // tab's button. When Grava calls this, sender() is not that button, and Grava places the focus
    // itself.
    if (sender() == m_uiTerc->btnLimparTerc) m_uiTerc->mseCodFor->setFocus(Qt::OtherFocusReason);
}

// ---- Look-ups -------------------------------------------------------------------------------------

bool TPainelServicos::BuscaAplicador(QLineEdit* codigo, QLineEdit* nome) {
    const auto c = Inteiro(codigo);
    // Codes below zero are treated as not found, in line with the "CodAplic > -1" of the search by
    // name. A miss also clears the name, so an old name cannot stand beside a wrong code.
    const QVariant n = c && *c > -1 ? ValorLeitura(QStringLiteral("Select NomeAplic From Aplicadores Where CodAplic = ?"), {*c}) : QVariant();
    nome->setText(n.isValid() ? n.toString() : QString());
    return n.isValid();
}

void TPainelServicos::BuscaAplicadorPorNome(QLineEdit* codigo, QLineEdit* nome, QLineEdit* proximo) {
    QVariantList v;
    const QString sql = QStringLiteral("Select CodAplic, NomeAplic From Aplicadores Where CodAplic > -1 And ") +
                        CondicaoComeco(QStringLiteral("NomeAplic"), nome->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By NomeAplic");
    // Leaving the list without choosing and finding no record both return nothing. The flag
    // separates them, so that just the second one gets a message.
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Aplicadores"), {"Código", "Nome"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    codigo->setText((*esc)[0].toString());
    nome->setText((*esc)[1].toString());
    if (proximo) proximo->setFocus(Qt::TabFocusReason);
}

void TPainelServicos::BuscaDescricaoPorNome() {
    QVariantList v;
    // The filter on Aplicacao must stay the same as in the look-up by code, or a description
    // picked here would not be recognised when its code is entered.
    const QString sql = QStringLiteral("Select CodDescPro, DescDescPro From DescProd Where Aplicacao = 1 And ") +
                        CondicaoComeco(QStringLiteral("DescDescPro"), m_ui->dbleDesServ->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By DescDescPro");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Descrições de serviço"), {"Código", "Descrição"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    m_ui->mseCodDescServ->setText((*esc)[0].toString());
    m_ui->dbleDesServ->setText((*esc)[1].toString());
    m_ui->mseCodModServ->setFocus(Qt::TabFocusReason);
}

void TPainelServicos::BuscaModeloPorNome() {
    QVariantList v;
    const QString sql = QStringLiteral("Select CodMod, DesMod From Modelos Where ") +
                        CondicaoComeco(QStringLiteral("DesMod"), m_ui->dbleDesModServ->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By DesMod");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Modelos"), {"Código", "Modelo"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    m_ui->mseCodModServ->setText((*esc)[0].toString());
    m_ui->dbleDesModServ->setText((*esc)[1].toString());
    m_ui->dbgServicos->setFocus(Qt::TabFocusReason);
}

bool TPainelServicos::ResolveFornecedor() {
    // Used when the code field is left and again by AbreEdicao, which has the supplier's code and
    // needs the name. A miss clears the name.
    const auto c = Inteiro(m_uiTerc->mseCodFor);
    const QVariant n = c ? ValorLeitura(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {*c}) : QVariant();
    m_uiTerc->dbleNomeFor->setText(n.isValid() ? n.toString() : QString());
    return n.isValid();
}

void TPainelServicos::BuscaFornecedorPorNome() {
    QVariantList v;
    const QString nome = m_uiTerc->dbleNomeFor->text().trimmed().toUpper();
    QString sql = QStringLiteral("Select CodFor, NomeFor, NomeFantFor From Fornecedores Where ") +
                  CondicaoComeco(QStringLiteral("NomeFor"), nome, v);
    // The same text is tried against both names, and v receives its values in the order the
    // conditions stand in the statement. Whichever name matched, the field is filled with NomeFor.
    sql += QStringLiteral(" Or ") + CondicaoComeco(QStringLiteral("NomeFantFor"), nome, v) + QStringLiteral(" Order By NomeFor");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Fornecedores"), {"Código", "Nome", "Nome fantasia"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    m_uiTerc->mseCodFor->setText((*esc)[0].toString());
    m_uiTerc->dbleNomeFor->setText((*esc)[1].toString());
    m_uiTerc->edtDescServTerc->setFocus(Qt::TabFocusReason);
}

// ---- Line arithmetic ------------------------------------------------------------------------------

void TPainelServicos::CalculaTotal() {
    // The total is worked out from the percent; the discount value on screen is not read.
    m_ui->edtValorTotal->setText(Dinheiro(TotalServico(Numero(m_ui->mseQtd), Numero(m_ui->mseValor), Numero(m_ui->msePercDesc))));
}

// Runs after the price or the quantity is left, and again from bitOkClick, which stops when this
// returns false. False means the price was below what is allowed and has been put back.
bool TPainelServicos::SaiValor() {
    for (QLineEdit* e : {m_ui->mseValor, m_ui->mseQtd})
        if (!e->text().trimmed().isEmpty()) NormalizaValor(e, true);
    const TServicoEncontrado* s = Atual();
    // Both sides are rounded to cents, so a difference smaller than that does not count as a
    // reduction. With the lock on and a service at 49,90, a typed 49,89 is put back, while 49,90
    // or more passes.
    if (s && TextoConfig(QStringLiteral("TRAVAPRECOSERVICOS")) == QLatin1String("S") &&
        Arredonda(Numero(m_ui->mseValor), 2) < Arredonda(s->Valor, 2)) {
        Dialogos().Mensagem(QStringLiteral("Não é possível reduzir o valor do serviço!"), TTipoMensagem::Aviso);
        m_ui->mseValor->setText(Dinheiro(s->Valor));
        return false;
    }
    // The discount is a percent of the line: a new value or quantity keeps the percent.
    m_ui->mseVlrDesc->setText(Dinheiro(ValorDescontoServico(Numero(m_ui->mseQtd), Numero(m_ui->mseValor), Numero(m_ui->msePercDesc))));
    // With no percent typed, the value field is left blank instead of showing a zero discount.
    if (m_ui->msePercDesc->text().trimmed().isEmpty()) m_ui->mseVlrDesc->clear();
    CalculaTotal();
    return true;
}

// Takes the discount field just left as the one the user meant and derives the other from it. It
// ends with a percent from 0 to 100 that is within the maximum or authorised, or with both fields
// at zero.
void TPainelServicos::SaiDesconto(QLineEdit* campo) {
    const bool percentual = campo == m_ui->msePercDesc;
    if (!campo->text().trimmed().isEmpty()) NormalizaValor(campo, true, percentual ? QStringLiteral("#0.0000") : QStringLiteral("#0.00"));
    // Passing through a field without changing it must not convert again, since the two fields are
    // rounded differently and the discount could drift. The text is compared after normalising,
    // against what the field held when it got the focus.
    if (campo->text() == m_valorAnterior) return;
    m_valorAnterior = campo->text();
    const double a = Numero(campo);
    const double qtd = Numero(m_ui->mseQtd), unit = Numero(m_ui->mseValor);
    // Both start from zero and are filled again just when the line has an amount. With the price
    // or quantity at zero there is nothing to take a percent of, and the discount stays zero.
    m_ui->mseVlrDesc->setText(QStringLiteral("0,00"));
    m_ui->msePercDesc->setText(QStringLiteral("0,0000"));
    if (qtd * unit != 0.0) {
        if (percentual) {
            m_ui->msePercDesc->setText(Percentual(a));
            m_ui->mseVlrDesc->setText(Dinheiro(ValorDescontoServico(qtd, unit, a)));
        } else {
            m_ui->mseVlrDesc->setText(Dinheiro(a));
            m_ui->msePercDesc->setText(Percentual(PercentDescontoServico(qtd, unit, a)));
        }
    }
    const double perc = Numero(m_ui->msePercDesc);
    // The validator allows no minus sign, but a value larger than the line gets here: 120,00 off a
    // line of 100,00 is 120 %.
    if (perc > 100.0 || perc < 0.0) {
        MostraAviso(QStringLiteral("Desconto inválido!"));
        m_ui->mseVlrDesc->setText(QStringLiteral("0,00"));
        m_ui->msePercDesc->setText(QStringLiteral("0,0000"));
        m_ui->mseVlrDesc->setFocus(Qt::OtherFocusReason);
    } else if (!AutorizaDesconto()) {
        m_ui->mseVlrDesc->setFocus(Qt::OtherFocusReason);
        CalculaTotal();
        return;
    } else if (perc > DescontoMaximo) {
        // Reached when the percent is above the maximum and was authorised. The supervisor's
        // dialog has disturbed the focus, so the entry resumes at the due date.
        m_ui->mseVencData->setFocus(Qt::OtherFocusReason);
    }
    CalculaTotal();
}

bool TPainelServicos::AutorizaDesconto() {
    const double perc = Numero(m_ui->msePercDesc);
    // At or below the maximum no one is asked. Above it, one answer holds for that exact percent:
    // with a maximum of 5, an authorised 8 passes again on confirming, while 9 asks anew.
    if (!(perc > DescontoMaximo) || perc == m_percAutorizado) return true;
    const bool autorizado = AutorizaOperacao(QStringLiteral("Autoriza desconto sobre o serviço"), QStringLiteral("PE4"), 78);
    // Back from the supervisor's dialog the search takes the keyboard again.
    m_janela->activateWindow();
    if (autorizado) {
        m_percAutorizado = perc;
        return true;
    }
    m_ui->mseVlrDesc->setText(QStringLiteral("0,00"));
    m_ui->msePercDesc->setText(QStringLiteral("0,0000"));
    // The caller puts the focus on the value field, which may already have it and so get no
    // FocusIn. Noting the zero here keeps it from being taken for a new discount on leaving.
    m_valorAnterior = m_ui->mseVlrDesc->text();
    return false;
}

// Serves three kinds of watched widgets: the services grid, the two cancel buttons and the fields
// whose leaving has an effect. Returning true swallows the key.
bool TPainelServicos::eventFilter(QObject* o, QEvent* e) {
    if (o == m_ui->dbgServicos && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter on a found service chooses it: the quantity becomes 1,00 and is selected, ready to
        // be typed over.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && Atual()) {
            m_ui->mseQtd->setText(QStringLiteral("1,00"));
            m_ui->mseQtd->setFocus(Qt::TabFocusReason);
            m_ui->mseQtd->selectAll();
            return true;
        }
        return false;
    }
    if ((o == m_ui->btnCancelarServ || o == m_uiTerc->btnCancelarTerc) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Any key except Tab and Backtab closes the search here, not just Enter or Space.
        if (k != Qt::Key_Tab && k != Qt::Key_Backtab) {
            m_janela->done(QDialog::Rejected);
            return true;
        }
        return false;
    }
    auto* campo = qobject_cast<QLineEdit*>(o);
    if (!campo) return false;
    // Keeps the text from before the edit, for SaiDesconto to tell whether the user changed it.
    if (e->type() == QEvent::FocusIn && (campo == m_ui->msePercDesc || campo == m_ui->mseVlrDesc)) m_valorAnterior = campo->text();
    if (e->type() == QEvent::FocusOut && !m_janela->isHidden()) {
        // Opening the field's context menu takes the focus too, but the user has not left the
        // field.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) return false;
        // Handled once the focus has moved: a message or the supervisor's dialog must not open in
        // the middle of a focus change.
        QPointer<QLineEdit> alvo(campo);
        // By the time this runs the field may be gone or the window closed, hence the QPointer and
        // the second look at visibility. With this as the context, the call is dropped if the
        // panel is destroyed first.
        QTimer::singleShot(0, this, [this, alvo] {
            if (!alvo || !m_janela->isVisible()) return;
            QLineEdit* c = alvo.data();
            if (c == m_ui->mseValor || c == m_ui->mseQtd) SaiValor();
            else if (c == m_ui->msePercDesc || c == m_ui->mseVlrDesc) SaiDesconto(c);
            else if (c == m_ui->mseVencData || c == m_uiTerc->mseVencDataServTerc) {
                QString t = c->text();
                // A date field holding nothing but slashes and blanks counts as empty and is not
                // completed. The test works on a copy, so the slashes stay in the field.
                if (!t.remove(QLatin1Char('/')).trimmed().isEmpty()) c->setText(CompletaData(c->text()));
            } else if (!c->text().trimmed().isEmpty()) {
                NormalizaValor(c, true);
            }
        });
    }
    return false;
}

// ---- Confirming -----------------------------------------------------------------------------------

void TPainelServicos::Grava(const TLinhaServico& l, bool terceirizado) {
    // The terminal supplies the header of the orçamento, so without it nothing can be written.
    // Each early return leaves the fields filled, and the user can try again.
    const TTerminalPesquisa* t = TerminalPesquisa();
    if (!t || !t->CabecalhoServico) {
        MostraAviso(QStringLiteral("Abra o terminal de vendas para incluir serviços no orçamento!"));
        return;
    }
    TCabecalhoServico cab = t->CabecalhoServico();
    // The terminal's current orçamento goes before the number kept by the window.
    cab.CodOrc = t->OrcamentoAtual ? t->OrcamentoAtual() : m_janela->CodOrcamento;
    TGravacaoServico g;
    try {
        g = GravaLinhaServico(cab, l, m_janela->TaxaCondPag);
    } catch (const EBancoDados&) {
        // Nothing was written; the engine's own words are not the user's business.
        MostraErro(QStringLiteral("Erro ao salvar alterações!\r\nO serviço não foi gravado. Tente novamente."));
        return;
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao salvar alterações!\r\n") + e.Mensagem());
        return;
    }
    // Kept so that the next line from this window goes to the same orçamento when the terminal
    // gives no number.
    m_janela->CodOrcamento = g.CodOrc;
    if (t->ServicoGravado) t->ServicoGravado(g);
    // A nonzero Item is an existing line being changed, and the window closes after it. After a
    // new line the window stays open and is cleared for the next one.
    if (l.Item != 0) {
        m_janela->done(QDialog::Accepted);
        return;
    }
    LimpaTudo();
    if (terceirizado) m_uiTerc->mseCodFor->setFocus(Qt::OtherFocusReason);
    else m_ui->mseCodServico->setFocus(Qt::OtherFocusReason);
}

void TPainelServicos::bitOkClick() {
    // Outside a sale the window serves for consultation, and confirming does nothing.
    if (!m_janela->ModoVenda) return;
    // A field left by the button's key still counts, as if the focus had moved on.
    QWidget* f = QApplication::focusWidget();
    if (f == m_ui->mseValor || f == m_ui->mseQtd) {
        if (!SaiValor()) return;
    } else if (f == m_ui->msePercDesc || f == m_ui->mseVlrDesc) {
        SaiDesconto(static_cast<QLineEdit*>(f));
    }
    // However the discount got there, one above the service's maximum is authorised before anything is written.
    if (!AutorizaDesconto()) {
        CalculaTotal();
        m_ui->mseVlrDesc->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TServicoEncontrado* s = Atual();
    TLinhaServico l;
    // "A" changes the existing line ItemServico; with any other value Item is 0, which makes it a
    // new line.
    l.Item = m_janela->TipoEdicao == QLatin1String("A") ? m_janela->ItemServico : 0;
    l.CodServico = s ? s->CodServico : 0;
    // The service's own price travels beside ValorUnit, the price typed for this line.
    l.ValorServico = s ? s->Valor : 0;
    l.CodAplic = Inteiro(m_ui->mseCodAplic);
    l.CodAplic2 = Inteiro(m_ui->mseCodAplic2);
    l.CodAplic3 = Inteiro(m_ui->mseCodAplic3);
    l.ValorUnit = Numero(m_ui->mseValor);
    l.Qtd = Numero(m_ui->mseQtd);
    l.Desconto = Numero(m_ui->msePercDesc);
    l.VencData = Data(m_ui->mseVencData);
    l.VencKm = Inteiro(m_ui->mseVencKm);
    if (!s) {
        MostraAviso(QStringLiteral("Selecione um serviço!"));
        m_ui->mseCodServico->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The validation names the field at fault, and the focus goes to its widget. A name without a
    // branch here falls to the first aplicador, so a new check needs its own branch.
    if (const auto falha = ValidaLinhaServico(l)) {
        MostraAviso(falha->Mensagem);
        QLineEdit* campo = falha->Campo == QLatin1String("Qtd")        ? m_ui->mseQtd
                           : falha->Campo == QLatin1String("Valor")    ? m_ui->mseValor
                           : falha->Campo == QLatin1String("VencData") ? m_ui->mseVencData
                           : falha->Campo == QLatin1String("CodAplic2") ? m_ui->mseCodAplic2
                           : falha->Campo == QLatin1String("CodAplic3") ? m_ui->mseCodAplic3
                           : falha->Campo == QLatin1String("Desconto") ? m_ui->msePercDesc
                           : falha->Campo == QLatin1String("CodServico") ? m_ui->mseCodServico
                                                                        : m_ui->mseCodAplic;
        campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    Grava(l, false);
}

void TPainelServicos::btnConfirmarTercClick() {
    if (!m_janela->ModoVenda) return;
    QWidget* f = QApplication::focusWidget();
    // When the button is pressed by its mnemonic the field may still have the focus, and the
    // handler for leaving it has not run. The number is therefore normalised here before it is
    // read.
    if (auto* e = qobject_cast<QLineEdit*>(f); e && (e == m_uiTerc->mseQtdServTerc || e == m_uiTerc->mseVlrServTerc ||
                                                     e == m_uiTerc->msePrecusServTerc) && !e->text().trimmed().isEmpty())
        NormalizaValor(e, true);
    TLinhaServico l;
    l.Item = m_janela->TipoEdicao == QLatin1String("A") ? m_janela->ItemServico : 0;
    // An outsourced line has no service from the catalogue: the code is -1, and the typed
    // description and the supplier identify it.
    l.CodServico = -1;
    l.Qtd = Numero(m_uiTerc->mseQtdServTerc);
    l.ValorUnit = Numero(m_uiTerc->mseVlrServTerc);
    l.Precus = Numero(m_uiTerc->msePrecusServTerc);
    l.VencData = Data(m_uiTerc->mseVencDataServTerc);
    l.VencKm = Inteiro(m_uiTerc->mseVencKMServTerc);
    l.DescServ = m_uiTerc->edtDescServTerc->text();
    l.CodFor = Inteiro(m_uiTerc->mseCodFor);
    if (const auto falha = ValidaLinhaTerceirizada(l)) {
        MostraAviso(falha->Mensagem);
        QLineEdit* campo = falha->Campo == QLatin1String("Qtd")      ? m_uiTerc->mseQtdServTerc
                           : falha->Campo == QLatin1String("Precus") ? m_uiTerc->msePrecusServTerc
                           : falha->Campo == QLatin1String("Valor")  ? m_uiTerc->mseVlrServTerc
                                                                     : m_uiTerc->mseCodFor;
        campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    Grava(l, true);
}

// ---- Editing one line -----------------------------------------------------------------------------

void TPainelServicos::AbreEdicao() {
    // The line is read afresh from the database. If it is no longer there, the user is told and
    // the fields stay empty.
    const auto lida = LeLinhaServico(m_janela->CodOrcamento, m_janela->ItemServico, m_janela->TaxaCondPag);
    if (!lida) {
        MostraAviso(kMsgItemServicoExcluido);
        return;
    }
    const TLinhaServico& x = lida->Linha;
    if (m_janela->EditaServicoTerc) {
        m_uiTerc->mseCodFor->setText(x.CodFor ? QString::number(*x.CodFor) : QString());
        ResolveFornecedor();
        m_uiTerc->edtDescServTerc->setText(x.DescServ);
        m_uiTerc->mseQtdServTerc->setText(Dinheiro(x.Qtd));
        m_uiTerc->msePrecusServTerc->setText(Dinheiro(x.Precus.value_or(0)));
        m_uiTerc->mseVlrServTerc->setText(Dinheiro(x.ValorUnit));
        m_uiTerc->mseVencDataServTerc->setText(DataTexto(x.VencData));
        m_uiTerc->mseVencKMServTerc->setText(x.VencKm ? QString::number(*x.VencKm) : QString());
        m_uiTerc->mseCodFor->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TTerminalPesquisa* t = TerminalPesquisa();
    const QString km = t && t->KmVeiculo ? t->KmVeiculo().trimmed() : QString();
    TServicoEncontrado s;
    s.CodServico = x.CodServico;
    s.DescProd = lida->DesServico;
    s.ValorRegistro = lida->ValorRegistro;
    // The list shows what the service costs today under the payment condition; the price agreed
    // for the line goes to mseValor further down.
    s.Valor = ValorComTaxaServico(lida->ValorRegistro, m_janela->TaxaCondPag);
    s.VencData = QDate::currentDate().addDays(lida->VencDias.value_or(0));
    // The due km counts from the vehicle's mileage: 5000 registered and 42000 on the vehicle give
    // 47000. With no mileage known it stays empty, whereas missing days give today's date above.
    if (!km.isEmpty()) s.VencKm = lida->VencKmRegistro.value_or(0) + km.toInt();
    s.DescMaximo = lida->DescMaximo;
    // The line's service is presented as a search with one result, so Atual, MudouLinha and
    // bitOkClick work as they do after Pesquisa.
    m_encontrados = {s};
    {
        const QSignalBlocker b(m_ui->dbgServicos);
        m_ui->dbgServicos->setRowCount(1);
        const QStringList cel = {QString::number(s.CodServico), s.DescProd, Dinheiro(s.Valor), DataTexto(s.VencData),
                                 s.VencKm ? QString::number(*s.VencKm) : QString()};
        for (int j = 0; j < cel.size(); ++j) m_ui->dbgServicos->setItem(0, j, new QTableWidgetItem(cel[j]));
        m_ui->dbgServicos->setCurrentCell(0, 0);
    }
    // Must come before the line's fields are filled: it sets the maximum discount and forgets any
    // authorisation. A saved discount above the maximum is therefore authorised again on
    // confirming.
    MudouLinha();
    m_ui->mseQtd->setText(Dinheiro(x.Qtd));
    m_ui->mseValor->setText(Dinheiro(x.ValorUnit));
    m_ui->msePercDesc->setText(Percentual(x.Desconto));
    m_ui->mseVlrDesc->setText(Dinheiro(ValorDescontoServico(x.Qtd, x.ValorUnit, x.Desconto)));
    m_ui->mseVencData->setText(DataTexto(x.VencData));
    m_ui->mseVencKm->setText(x.VencKm ? QString::number(*x.VencKm) : QString());
    const QList<std::tuple<std::optional<int>, QLineEdit*, QLineEdit*>> apl = {{x.CodAplic, m_ui->mseCodAplic, m_ui->dbleNomeAplic},
                                                                              {x.CodAplic2, m_ui->mseCodAplic2, m_ui->dbleNomeAplic2},
                                                                              {x.CodAplic3, m_ui->mseCodAplic3, m_ui->dbleNomeAplic3}};
    // The line carries the codes alone, so each name is looked up; an absent code leaves both
    // fields blank.
    for (const auto& [c, cod, nome] : apl) {
        cod->setText(c ? QString::number(*c) : QString());
        BuscaAplicador(cod, nome);
    }
    CalculaTotal();
    m_ui->mseQtd->setFocus(Qt::OtherFocusReason);
}

// ---- Entry routines of the terminal ---------------------------------------------------------------

namespace {
// Opens a separate search window for one line. The mode flags and the line's numbers are set
// before exec, since the panel decides by them what to load and what confirming does.
void AbreEdicaoServico(int codOrc, int item, const QString& tipoEdicao, bool terceirizado) {
    TfrmPesquisaProduto f;
    f.ModoVenda = true;
    f.ModoEntrada = false;
    f.EditaServico = !terceirizado;
    f.EditaServicoTerc = terceirizado;
    f.CodOrcamento = codOrc;
    f.ItemServico = item;
    f.TipoEdicao = tipoEdicao;
    if (const TTerminalPesquisa* t = TerminalPesquisa(); t && t->TaxaCondPag) f.TaxaCondPag = t->TaxaCondPag();
    // A named object, so that it lasts through the modal exec; a temporary would end on this line.
    const TSuspendeAtalhos semAtalhos;
    f.exec();
}
}  // namespace

void EditaServicoOrcamento(int codOrc, int item, const QString& tipoEdicao) { AbreEdicaoServico(codOrc, item, tipoEdicao, false); }

// With "A" confirming changes the given item instead of adding a line.
void EditaServicoTerceirizado(int codOrc, int item) { AbreEdicaoServico(codOrc, item, QStringLiteral("A"), true); }

}  // namespace orv
