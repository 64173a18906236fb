/*
 * Runs the delivery desk: orders waiting for delivery, the routes they go on, and orders the
 * customers collect. Atualiza loads m_pedidos, m_rotas and m_paradas, and the Mostra methods draw
 * the grids from those lists, so a grid row leads back to a list position. The action buttons pass
 * through Executa, which reports errors and reloads after a write. An action asks its questions
 * first and then calls the function of orv::logistica that writes. The three route tabs share one
 * set of methods, told apart by the status letters A, R and F.
 */
#include "logistics/windows/untEntregas.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/OrdenaLista.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/ImpressaoRota.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/windows/TeclasDialogo.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untEntregas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::logistica;

TfrmEntregas* frmEntregas = nullptr;

namespace {
// The registration happens while the program's globals are being initialised; the lambda is only
// stored then and opens the form when called.
const bool registrado = RegistraJanela(QStringLiteral("TfrmEntregas"), [] { AbreFormulario(frmEntregas); });
const QString kDinheiro = QStringLiteral("###,###,##0.00");
// The & marks the shortcut letter: Alt+C confirms and Alt+N cancels.
const QStringList kBotoes{QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")};

QTableWidgetItem* Celula(const QString& t, bool direita = false) {
    // The caller hands the item to a grid with setItem, which takes ownership.
    auto* i = new QTableWidgetItem(t);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

void Colunas(QTableWidget* g, const QStringList& t, int estica) {
    g->setColumnCount(t.size());
    g->setHorizontalHeaderLabels(t);
    g->verticalHeader()->hide();
    // The mode for all columns has to be set before the stretched one, since it would overwrite
    // it; the column count comes first because labels and modes apply to existing columns.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setSectionResizeMode(estica, QHeaderView::Stretch);
}

// The code typed names a delivery man (his name shown); otherwise the message, the focus kept.
bool EntregadorConfere(QLineEdit* cod, TDBZLookUpEdit* nome) {
    // The message here covers a field without a usable code; when ProcuraCodigo fails, none is
    // shown from this function. Both cases clear the name, so a previous man does not stay beside
    // the wrong code.
    if (!CodigoDigitado(cod->text()) || !ProcuraCodigo(nome)) {
        if (!CodigoDigitado(cod->text())) MostraAviso(QStringLiteral("Entregador não encontrado!"));
        nome->clear();
        cod->setFocus();
        cod->selectAll();
        return false;
    }
    return true;
}

// largura limits the number of characters, not the size on screen. The layout gives the field its
// parent, so the caller does not delete it.
QLineEdit* Campo(QFormLayout* f, const QString& rotulo, const char* nome, const QString& texto, int largura, bool maiusculas = true) {
    auto* e = new QLineEdit(texto);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(largura);
    if (maiusculas) Maiusculas(e);
    f->addRow(rotulo, e);
    return e;
}

// The delivery man of a dialog: his code and the look-up of his name (the beginning of it, Enter or
// F4), in the form's row `linha` (at the end when -1). A code or a name found moves to `depois`;
// an unknown one says so and keeps the focus.
std::pair<QLineEdit*, TDBZLookUpEdit*> CampoEntregador(QFormLayout* f, const TRota& r, QWidget* depois, int linha = -1) {
    // A route without a delivery man has 0, shown as a blank field and not as the digit 0.
    auto* cod = new QLineEdit(r.CodEntr ? QString::number(r.CodEntr) : QString());
    cod->setObjectName(QStringLiteral("edtCodEntr"));
    cod->setMaxLength(3);
    cod->setMaximumWidth(60);
    auto* nome = new TDBZLookUpEdit;
    nome->setObjectName(QStringLiteral("dbleNomeEntr"));
    nome->setText(r.Entregador);
    Maiusculas(nome);
    auto* l = new QHBoxLayout;
    l->addWidget(cod);
    l->addWidget(nome, 1);
    f->insertRow(linha, QStringLiteral("Entregador"), l);
    // The look-up finds its companion code edit by name in the dialog, so it is set up once placed.
    BuscaEntregadores(nome, QStringLiteral("edtCodEntr"));
    AoEnter(cod, [cod, nome, depois] {
        if (EntregadorConfere(cod, nome)) depois->setFocus();
    });
    AoEnter(nome, [nome, depois] { ProcuraNome(nome, depois); });
    F4AbreLista(nome);
    return {cod, nome};
}

// Confirmar runs `confere` first and keeps the dialog open while it says no.
void ConfirmaSe(TfrmDinamico* d, const std::function<bool()>& confere) {
    // The button's direct link to accept is cut first; with it in place the dialog would close
    // whatever confere answered. The new link has d as its context, so it ends with the dialog.
    QObject::disconnect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, [d, confere] {
        if (confere()) d->accept();
    });
}

}  // namespace

TfrmEntregas::TfrmEntregas(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmEntregas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEntregas"));
    setWindowTitle(QStringLiteral("Entregas"));
    Colunas(ui->grdPedidos,
            {QStringLiteral("Pedido"), QStringLiteral("Data PV"), QStringLiteral("Cliente"), QStringLiteral("Vlr. pedido"),
             QStringLiteral("E/R"), QStringLiteral("Bairro")},
            2);
    for (QTableWidget* g : {ui->grdRotasA, ui->grdRotasR})
        Colunas(g, {QStringLiteral("Nº"), QStringLiteral("Data"), QStringLiteral("Entregador"), QStringLiteral("Observação")}, 3);
    Colunas(ui->grdRotasF,
            {QStringLiteral("Nº"), QStringLiteral("Entregador"), QStringLiteral("Emissão"), QStringLiteral("Liberação"),
             QStringLiteral("Fechamento"), QStringLiteral("Observação")},
            5);
    for (QTableWidget* g : {ui->grdItensA, ui->grdItensR, ui->grdItensF})
        Colunas(g,
                {QStringLiteral("Documento"), QStringLiteral("Nome"), QStringLiteral("Endereço"), QStringLiteral("Nº end."),
                 QStringLiteral("Compl.endereço"), QStringLiteral("Bairro"), QStringLiteral("Cidade")},
                1);
    Colunas(ui->grdRetirados, {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"), QStringLiteral("Valor")}, 2);
    Colunas(ui->grdItensRetirados,
            {QStringLiteral("Cód.fabricante"), QStringLiteral("Descrição produto"), QStringLiteral("Fabricante"), QStringLiteral("Qtde"),
             QStringLiteral("Preço venda"), QStringLiteral("Desconto"), QStringLiteral("Total item")},
            1);
    ui->lblPedidoIncorreto->setStyleSheet(QStringLiteral("color: red"));
    connect(ui->grdRetirados, &QTableWidget::currentCellChanged, this, [this] { MostraItensRetirado(); });
    ui->grdPedidos->horizontalHeader()->setSectionsClickable(true);
    connect(ui->grdPedidos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // This grid has no ticked rows, so OrdenaLista gets a list of false values of the same
        // length. m_pedidos itself is sorted and then redrawn, which keeps row r of the grid equal
        // to m_pedidos[r] for PedidoSelecionado.
        QVector<bool> marcas(m_pedidos.size(), false);
        if (OrdenaLista(ui->grdPedidos, m_colunaPedidos, m_direcoesPedidos, c, m_pedidos, marcas,
                        [](const TPedidoFluxo& p, bool, int coluna) -> QVariant {
                            // Gives the raw number or date and not the text on screen, where
                            // 1.000,00 would sort before 900,00.
                            switch (coluna) {
                            case 0: return p.CodPed;
                            case 1: return p.Data;
                            case 2: return p.NomeCli;
                            case 3: return p.TotalPed;
                            case 4: return p.TipoEntrega;
                            default: return p.Bairro;
                            }
                        }))
            MostraPedidos();
    });
    for (QTableWidget* g : {ui->grdRotasA, ui->grdRotasR, ui->grdRotasF})
        connect(g, &QTableWidget::currentCellChanged, this, [this] { MostraItens(); });
    connect(ui->grdPedidos, &QTableWidget::currentCellChanged, this, [this] { Habilita(); });
    // The three route tabs share m_rotasVisiveis, so it has to be rebuilt for the tab now open.
    // Index 3 holds the orders collected by customers, read anew each time the tab opens.
    connect(ui->pgcEntregas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 3) CarregaRetirados();
        else MostraRotas();
    });
    // Wraps a method so that a click runs it inside Executa. The methods return true when
    // something was written and the lists need reloading.
    const auto liga = [this](QPushButton* b, bool (TfrmEntregas::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { Executa([this, f] { return (this->*f)(); }); });
    };
    liga(ui->btnIncluirRota, &TfrmEntregas::IncluiRota);
    liga(ui->btnExcluirRota, &TfrmEntregas::ExcluiRota);
    liga(ui->btnIncluirPV, &TfrmEntregas::IncluiPV);
    liga(ui->btnIncluirAvulso, &TfrmEntregas::IncluiAvulso);
    liga(ui->btnExcluirItem, &TfrmEntregas::ExcluiItem);
    liga(ui->btnTrocarPV, &TfrmEntregas::TrocaPV);
    liga(ui->btnVoltarSeparacao, &TfrmEntregas::VoltaSeparacao);
    liga(ui->btnClienteRetira, &TfrmEntregas::ClienteRetira);
    liga(ui->btnIniciarEntrega, &TfrmEntregas::IniciaEntrega);
    liga(ui->btnFinalizarEntrega, &TfrmEntregas::FinalizaEntrega);
    liga(ui->btnReiniciarRota, &TfrmEntregas::ReiniciaRota);
    liga(ui->btnIncluirOC, &TfrmEntregas::IncluiOC);
    connect(ui->btnAtualizar, &QPushButton::clicked, this, &TfrmEntregas::Atualiza);
    connect(ui->btnFiltrarDia, &QPushButton::clicked, this, [this] {
        try {
            // Reads the current routes again and puts their finished ones in place of those a
            // filter brought, leaving the other routes in memory alone.
            QList<TRota> hoje;
            for (const TRota& r : RotasAtuais())
                if (r.Status == QLatin1String("F")) hoje << r;
            MostraFinalizadas(hoje);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
    });
    // Kept outside Executa: a true result there would call Atualiza, and the reload would replace
    // the filtered routes just shown. FiltraFinalizadas therefore catches the errors of its own
    // search.
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { FiltraFinalizadas(); });
    connect(ui->btnFechar, &QPushButton::clicked, this, &QWidget::close);
    // Makes a click handler out of a printing function, with the selection test and error message
    // in common. The route is looked up at the click, not when the handler is made, and with none
    // selected nothing happens.
    const auto imprime = [this](void (*f)(int, QSqlDatabase)) {
        return [this, f] {
            if (const TRota* r = RotaSelecionada()) {
                try {
                    f(r->Codigo, zcnOrvalis());
                } catch (const EOrvalis& e) {
                    MostraErro(e.Mensagem());
                }
            }
        };
    };
    connect(ui->btnImprimirRota, &QPushButton::clicked, this, imprime(&ImprimeRota));
    connect(ui->btnImprimirRotaF, &QPushButton::clicked, this, imprime(&ImprimeRota));
    connect(ui->btnImprimirProdutos, &QPushButton::clicked, this, imprime(&ImprimeRelacaoProdutos));
    ui->edtDataEntrega->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // editingFinished comes on Enter or when the field loses the focus, not on each character, so
    // the search waits for the whole date.
    connect(ui->edtDataEntrega, &QLineEdit::editingFinished, this, &TfrmEntregas::CarregaRetirados);
    Atualiza();
}

TfrmEntregas::~TfrmEntregas() { delete ui; }

// A plain QWidget has no Escape handling of its own, unlike a QDialog.
void TfrmEntregas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Tab 1 is R, tab 2 is F, and any other index counts as A. GradeRotas and GradeItens choose their
// grids from the same letter, so a route and its stops are shown side by side.
QString TfrmEntregas::StatusDaAba() const {
    switch (ui->pgcEntregas->currentIndex()) {
    case 1: return QStringLiteral("R");
    case 2: return QStringLiteral("F");
    default: return QStringLiteral("A");
    }
}

QTableWidget* TfrmEntregas::GradeRotas() const {
    const QString s = StatusDaAba();
    return s == QLatin1String("R") ? ui->grdRotasR : s == QLatin1String("F") ? ui->grdRotasF : ui->grdRotasA;
}

QTableWidget* TfrmEntregas::GradeItens() const {
    const QString s = StatusDaAba();
    return s == QLatin1String("R") ? ui->grdItensR : s == QLatin1String("F") ? ui->grdItensF : ui->grdItensA;
}

void TfrmEntregas::Atualiza() {
    // The code is remembered because RotaSelecionada points into m_rotas, which is about to be
    // replaced; MostraRotas finds the same route again by it. On the first load nothing is
    // selected and it is 0.
    const int atual = RotaSelecionada() ? RotaSelecionada()->Codigo : 0;
    // The reload brings the orders in the sequence PedidosParaEntrega gives, so the sort
    // remembered from the header is dropped.
    LimpaOrdemLista(ui->grdPedidos, m_colunaPedidos, m_direcoesPedidos);
    MostraAguarde(this, QStringLiteral("Atualizando dados! Aguarde..."));
    try {
        m_pedidos = PedidosParaEntrega();
        m_rotas = RotasAtuais();
        // One call brings the stops of all these routes, which ParadasDe later separates by route
        // without going back to the database.
        QList<int> cods;
        for (const auto& r : m_rotas) cods << r.Codigo;
        m_paradas = ParadasDasRotas(cods);
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    MostraPedidos();
    // The routes are drawn after the orders because MostraRotas ends, through MostraItens, in
    // Habilita, which reads the selected order.
    MostraRotas(atual);
    EscondeAguarde();
}

void TfrmEntregas::MostraPedidos() {
    // Filling the grid can move the current cell, and without the blocker Habilita would run
    // against a half-filled grid.
    const QSignalBlocker b(ui->grdPedidos);
    ui->grdPedidos->setRowCount(m_pedidos.size());
    bool incorreto = false;
    for (int r = 0; r < m_pedidos.size(); ++r) {
        const TPedidoFluxo& p = m_pedidos[r];
        const QStringList v{QString::number(p.CodPed), p.Data.toString(QStringLiteral("dd/MM/yyyy")), p.NomeCli,
                            FormataFloat(kDinheiro, p.TotalPed), p.TipoEntrega, p.Bairro};
        // Phase PI marks an order as incorrect: one such order is enough to show the label, and
        // its whole row turns red.
        const bool pi = p.Fase == QLatin1String("PI");
        incorreto = incorreto || pi;
        for (int c = 0; c < v.size(); ++c) {
            auto* cel = Celula(v[c], c == 0 || c == 3);
            if (pi) cel->setForeground(Qt::red);
            ui->grdPedidos->setItem(r, c, cel);
        }
    }
    ui->lblPedidoIncorreto->setVisible(incorreto);
    if (!m_pedidos.isEmpty()) ui->grdPedidos->setCurrentCell(0, 0);
}

void TfrmEntregas::MostraRotas(int selecionar) {
    QTableWidget* g = GradeRotas();
    const QString status = StatusDaAba();
    // Blocked so that MostraItens runs once, at the end, and not while m_rotasVisiveis and the
    // rows disagree.
    const QSignalBlocker b(g);
    // Holds positions in m_rotas, not route codes. With statuses A, R, A and the first tab open it
    // becomes 0 and 2, so row 1 leads to m_rotas[2].
    m_rotasVisiveis.clear();
    for (int i = 0; i < m_rotas.size(); ++i)
        if (m_rotas[i].Status == status) m_rotasVisiveis << i;
    g->setRowCount(m_rotasVisiveis.size());
    // Row 0 stays the choice when the route asked for is gone or has moved to another tab.
    int linha = 0;
    // A date and time not yet set shows as blank.
    const auto dh = [](const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString(); };
    for (int r = 0; r < m_rotasVisiveis.size(); ++r) {
        const TRota& o = m_rotas[m_rotasVisiveis[r]];
        if (o.Codigo == selecionar) linha = r;
        const QStringList v = status == QLatin1String("F")
                                  ? QStringList{QString::number(o.Codigo), o.Entregador, dh(o.Emitida), dh(o.Liberacao), dh(o.Fechada), o.Observacao}
                                  : QStringList{QString::number(o.Codigo), dh(o.Emitida), o.Entregador, o.Observacao};
        for (int c = 0; c < v.size(); ++c) g->setItem(r, c, Celula(v[c], c == 0));
    }
    if (!m_rotasVisiveis.isEmpty()) g->setCurrentCell(linha, 0);
    MostraItens();
}

// The pointer goes into m_pedidos and is good only until the next reload or sort; null means no
// order is selected.
const TPedidoFluxo* TfrmEntregas::PedidoSelecionado() const {
    const int r = ui->grdPedidos->currentRow();
    return r >= 0 && r < m_pedidos.size() ? &m_pedidos[r] : nullptr;
}

// Turns the grid row into a position in m_rotasVisiveis, and that into the route. The range check
// covers an empty grid, where currentRow is -1.
const TRota* TfrmEntregas::RotaSelecionada() const {
    const int r = GradeRotas()->currentRow();
    return r >= 0 && r < m_rotasVisiveis.size() ? &m_rotas[m_rotasVisiveis[r]] : nullptr;
}

// Keeps the sequence of m_paradas, which is what lets a row of the stops grid be used as an index
// into the result.
QList<TParadaRota> TfrmEntregas::ParadasDe(int codOrdemEntr) const {
    QList<TParadaRota> l;
    for (const auto& p : m_paradas)
        if (p.CodOrdemEntr == codOrdemEntr) l << p;
    return l;
}

void TfrmEntregas::MostraItens() {
    QTableWidget* g = GradeItens();
    const TRota* rota = RotaSelecionada();
    const auto paradas = rota ? ParadasDe(rota->Codigo) : QList<TParadaRota>();
    g->setRowCount(paradas.size());
    for (int r = 0; r < paradas.size(); ++r) {
        const TParadaRota& p = paradas[r];
        const QStringList v{DocumentoParada(p), p.Nome, p.Endereco, p.Numero, p.Compl, p.Bairro, p.Cidade};
        for (int c = 0; c < v.size(); ++c) g->setItem(r, c, Celula(v[c]));
    }
    if (g == ui->grdItensA) ui->lblItensRotaA->setText(QStringLiteral("Itens da rota nº ") + (rota ? QString::number(rota->Codigo) : QString()));
    Habilita();
}

// Works from the visible routes and the selected order, so it must run after either of them
// changes. MostraItens calls it last for that reason.
void TfrmEntregas::Habilita() {
    const bool temRota = !m_rotasVisiveis.isEmpty();
    const TPedidoFluxo* p = PedidoSelecionado();
    const TRota* r = RotaSelecionada();
    for (QPushButton* b : {ui->btnIncluirPV, ui->btnIncluirOC, ui->btnIncluirAvulso, ui->btnExcluirRota, ui->btnIniciarEntrega,
                           ui->btnFinalizarEntrega, ui->btnImprimirRota, ui->btnReiniciarRota, ui->btnImprimirProdutos, ui->btnImprimirRotaF})
        b->setEnabled(temRota);
    ui->btnExcluirItem->setEnabled(r && !ParadasDe(r->Codigo).isEmpty());
    ui->btnTrocarPV->setEnabled(temRota && p && p->Fase == QLatin1String("PI"));
    // The configuration is read only when the order is in phase AR, since && stops at the first
    // false.
    ui->btnVoltarSeparacao->setEnabled(p && p->Fase == QLatin1String("AR") && LeConfigFluxo().TemEntrSep == QLatin1String("A"));
    ui->btnClienteRetira->setEnabled(!m_pedidos.isEmpty());
}

void TfrmEntregas::Executa(const std::function<bool()>& passo) {
    bool escreveu = false;
    try {
        escreveu = passo();
    } catch (const EFaseAlterada& e) {
        // What is on screen no longer matches the stored phase: the step did not finish, yet the
        // lists are reloaded. Handlers are tried in the order written, so this one comes before
        // the general EOrvalis, which would not ask for a reload.
        MostraAviso(e.Mensagem());
        escreveu = true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Any other error leaves the lists and the selection as they were, so the user can correct
    // something and try again.
    if (escreveu) Atualiza();
}

bool TfrmEntregas::IncluiRota() {
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Incluir rota"), 260, 550, 2, kBotoes, {true, true}, this));
    auto* f = new QFormLayout(d->pnlDinamico);
    QLineEdit* obs = Campo(f, QStringLiteral("Observação"), "edtObservacao", QString(), 255);
    obs->setFocus();
    if (d->exec() != QDialog::Accepted) return false;
    // The namespace is spelled out because the method has the same name and would hide the
    // function.
    logistica::IncluiRota(obs->text());
    MostraInformacao(QStringLiteral("Rota incluída com sucesso!"));
    return true;
}

bool TfrmEntregas::ExcluiRota() {
    const TRota* r = RotaSelecionada();
    if (!r || !Confirma(QStringLiteral("Deseja excluir a rota nº %1").arg(r->Codigo))) return false;
    // A route that still has stops is an expected refusal: it is told apart by its message text,
    // shown as information, and needs no reload. Other errors go on to Executa.
    try {
        logistica::ExcluiRota(r->Codigo);
    } catch (const EFaseAlterada&) {
        throw;
    } catch (const EOrvalis& e) {
        if (e.Mensagem() != kMsgRotaComItens) throw;
        MostraInformacao(e.Mensagem());
        return false;
    }
    return true;
}

// Shows the stop p for editing and returns true once confirmed. p is both input and output: le
// copies the fields into it at each Confirmar, and preenche replaces it at each supplier or order
// found. After a cancel it may hold part of the edits, and the callers drop it.
bool TfrmEntregas::EditaParada(const QString& titulo, TParada& p, TTipoParada tipo) {
    const TRota* r = RotaSelecionada();
    const bool oc = tipo == TTipoParada::OC;
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(titulo, oc ? 330 : 300, oc ? 670 : 660, 2, kBotoes, {true, true}, this));
    auto* f = new QFormLayout(d->pnlDinamico);
    auto* doc = new QLabel(DocumentoParada(p));
    doc->setObjectName(QStringLiteral("lblDocumento"));
    f->addRow(QStringLiteral("Documento"), doc);
    f->addRow(QStringLiteral("Rota: "), new QLabel(r ? QString::number(r->Codigo) : QString()));
    // These stay null for the other kinds of stop, so only code that runs under oc may use them.
    QLineEdit *codFor = nullptr, *codOrdem = nullptr;
    TDBZLookUpEdit* nomeFor = nullptr;
    if (oc) {
        const auto digitos = [](QLineEdit* e) {
            // Nine digits at most, since 999999999 still fits a 32-bit int.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
            e->setMaximumWidth(90);
        };
        auto* linha = new QHBoxLayout;
        codFor = new QLineEdit;
        codFor->setObjectName(QStringLiteral("edtCodFor"));
        digitos(codFor);
        nomeFor = new TDBZLookUpEdit;
        nomeFor->setObjectName(QStringLiteral("dbleNomeFor"));
        BuscaFornecedores(nomeFor, QStringLiteral("edtCodFor"));
        linha->addWidget(codFor);
        linha->addWidget(nomeFor, 1);
        f->addRow(QStringLiteral("Fornecedor"), linha);
        codOrdem = new QLineEdit;
        codOrdem->setObjectName(QStringLiteral("edtCodOrdem"));
        digitos(codOrdem);
        f->addRow(QStringLiteral("Ordem"), codOrdem);
    }
    QLineEdit* nome = Campo(f, QStringLiteral("Nome"), "edtNome", p.Nome, 70);
    QLineEdit* end = Campo(f, QStringLiteral("Endereço"), "edtEndereco", p.Endereco, 40);
    QLineEdit* num = Campo(f, QStringLiteral("Nº"), "edtNumero", p.Numero, 5);
    QLineEdit* complemento = Campo(f, QStringLiteral("Complemento"), "edtCompl", p.Compl, 25);
    QLineEdit* bairro = Campo(f, QStringLiteral("Bairro"), "edtBairro", p.Bairro, 30);
    QLineEdit* cidade = Campo(f, QStringLiteral("Cidade"), "edtCidade", p.Cidade, 30);
    auto* uf = new QComboBox;
    uf->setObjectName(QStringLiteral("cbxUF"));
    // The blank item makes index 0 the place for a state that is empty or not in the list:
    // findText gives -1 and qMax raises it to 0.
    uf->addItem(QString());
    TLeituraSQL q(QStringLiteral("Select CodUF From UF Order By CodUF"));
    while (q.Proxima()) uf->addItem(q.Texto(0));
    uf->setCurrentIndex(qMax(0, uf->findText(p.UF)));
    f->addRow(QStringLiteral("UF"), uf);
    QLineEdit* cep = Campo(f, QStringLiteral("CEP"), "edtCEP", p.CEP, 8);
    // The purchase-order dialog has no telephone of its own: the supplier's goes with the stop.
    QLineEdit* tel = Campo(f, QStringLiteral("Telefone"), "edtTelefone", p.Telefone, 15);
    if (oc) {
        tel->hide();
        // The label is a separate widget and does not go away with its field.
        f->labelForField(tel)->hide();
    }
    // Enter steps through the fields; left alone, it would press the dialog's default button.
    for (QLineEdit* e : {nome, end, num, complemento, bairro, cidade, cep, tel}) AoEnter(e, [e] { ProximoCampo(e); });
    const auto preenche = [&](const TParada& n) {
        // The whole record is taken over first, because it carries values that le does not write
        // back, such as CodFor.
        p = n;
        nome->setText(n.Nome);
        end->setText(n.Endereco);
        num->setText(n.Numero);
        complemento->setText(n.Compl);
        bairro->setText(n.Bairro);
        cidade->setText(n.Cidade);
        uf->setCurrentIndex(qMax(0, uf->findText(n.UF)));
        cep->setText(n.CEP);
        tel->setText(n.Telefone);
        doc->setText(DocumentoParada(n));
    };
    if (oc) {
        // A supplier found fills the stop with its address; the order chosen afterwards names it.
        const auto fornecedor = [&, codOrdem](int cod) {
            const auto n = ParadaDoFornecedor(cod);
            if (!n) return false;
            preenche(*n);
            // The order field is emptied because the number in it may belong to the previous
            // supplier.
            codOrdem->clear();
            return true;
        };
        AoEnter(codFor, [&, codFor, nomeFor, codOrdem, fornecedor] {
            const auto c = CodigoDigitado(codFor->text());
            if (!c) {
                ProximoCampo(codFor);
                return;
            }
            if (!fornecedor(*c)) {
                nomeFor->clear();
                MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
                return;
            }
            nomeFor->setText(p.Nome);
            codOrdem->setFocus();
        });
        // Enter searches the name here and never reaches the dialog's default button.
        AoEnter(nomeFor, [nomeFor] { nomeFor->ExecuteLookUp(); });
        nomeFor->OnSelect = [fornecedor, codOrdem](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
            // The zero timer moves the focus from the event loop, after the look-up has returned
            // from its own handling of the choice. With codOrdem as context, the call is dropped
            // if the field is destroyed first.
            if (fornecedor(codigo.toInt())) QTimer::singleShot(0, codOrdem, [codOrdem] { codOrdem->setFocus(); });
        };
        AoEnter(codOrdem, [&, codFor, codOrdem, nome] {
            // A missing supplier goes in as 0. A result of 0 covers no order found, an error and a
            // cancelled list; EscolheOrdem has already told the user where needed, so nothing more
            // is said.
            const int cod = EscolheOrdem(codOrdem->text(), CodigoDigitado(codFor->text()).value_or(0));
            d->activateWindow();   // back from the list of orders
            if (!cod) return;
            const auto n = ParadaDaOrdem(cod);
            if (!n) {
                MostraAviso(kMsgOrdemNaoEncontrada);
                return;
            }
            preenche(*n);
            codOrdem->setText(QString::number(cod));
            // An order may come with 0 as its supplier, and then the supplier fields keep what
            // they had.
            if (n->CodFor) {
                codFor->setText(QString::number(n->CodFor));
                nomeFor->setText(n->Nome);
            }
            nome->setFocus();
        });
    }
    const auto le = [&] {
        p.Nome = nome->text();
        p.Endereco = end->text();
        p.Numero = num->text();
        p.Compl = complemento->text();
        p.Bairro = bairro->text();
        p.Cidade = cidade->text();
        p.UF = uf->currentText();
        p.CEP = cep->text();
        p.Telefone = tel->text();
    };
    // A stop of the Avulso kind is accepted as typed; the other two must pass their validation
    // before the dialog closes.
    ConfirmaSe(d.get(), [&] {
        le();
        if (tipo == TTipoParada::Avulso) return true;
        const auto falha = oc ? ValidaParadaOC(p) : ValidaParadaPV(p);
        if (!falha) return true;
        Dialogos().Mensagem(falha->Mensagem, falha->Tipo);
        QLineEdit* campos[] = {nome, end, num, bairro, cidade};
        const QStringList nomes{QStringLiteral("Nome"), QStringLiteral("Endereco"), QStringLiteral("Numero"), QStringLiteral("Bairro"),
                                QStringLiteral("Cidade")};
        // campos and nomes run in step: a failure on Bairro is position 3 in both. A field not
        // listed gives -1, which becomes 0, the name.
        campos[qMax(0, nomes.indexOf(falha->Campo))]->setFocus();
        return false;
    });
    if (oc) codFor->setFocus();
    else nome->setFocus();
    return d->exec() == QDialog::Accepted;
}

// Returns the position of the row confirmed, or -1 on cancel; the caller uses it as an index into
// the list the rows were made from.
int TfrmEntregas::EscolheLinha(const QString& titulo, const QStringList& colunas, const QList<QStringList>& linhas, const char* nome) {
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(titulo, 300, 640, 2, kBotoes, {true, true}, this));
    auto* lay = new QVBoxLayout(d->pnlDinamico);
    auto* g = new QTableWidget(linhas.size(), colunas.size());
    g->setObjectName(QLatin1String(nome));
    Colunas(g, colunas, 1);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // value(c) gives an empty text when a row has fewer texts than there are columns.
    for (int i = 0; i < linhas.size(); ++i)
        for (int c = 0; c < colunas.size(); ++c) g->setItem(i, c, Celula(linhas[i].value(c), c == 0));
    // The first row starts selected, so Confirmar without moving picks it.
    g->setCurrentCell(0, 0);
    lay->addWidget(g);
    g->setFocus();
    if (d->exec() != QDialog::Accepted) return -1;
    return g->currentRow();
}

int TfrmEntregas::EscolheOrdem(const QString& numero, int codFor) {
    QList<TOrdemLivre> l;
    try {
        l = OrdensCompraLivres(CodigoDigitado(numero), codFor);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return 0;
    }
    if (l.isEmpty()) {
        MostraAviso(kMsgOrdemNaoEncontrada);
        return 0;
    }
    // A single match is taken without asking.
    if (l.size() == 1) return l.first().Codigo;
    QList<QStringList> linhas;
    for (const auto& o : l)
        linhas << QStringList{QString::number(o.Codigo), o.Fornecedor, o.Comprador, o.Data.toString(QStringLiteral("dd/MM/yyyy")),
                              o.CodFor ? QString::number(o.CodFor) : QString()};
    const int i = EscolheLinha(QStringLiteral("Ordem de Compra"),
                               {QStringLiteral("Cód.Ordem"), QStringLiteral("Nome Fornecedor"), QStringLiteral("Comprador"), QStringLiteral("Data"),
                                QStringLiteral("Cod.Forn.")},
                               linhas, "grdOrdens");
    // A cancelled list gives -1 from EscolheLinha, passed on here as 0, the answer for no order.
    return i < 0 ? 0 : l[i].Codigo;
}

bool TfrmEntregas::IncluiPV() {
    const TPedidoFluxo* pv = PedidoSelecionado();
    const TRota* r = RotaSelecionada();
    if (!pv || !r) return false;
    // An incorrect order is dealt with through TrocaPV, and one the customer collects does not
    // travel, so both are turned away before the dialog.
    if (pv->Fase == QLatin1String("PI")) {
        MostraErro(kMsgPVIncorretoNaRota);
        return false;
    }
    if (pv->TipoEntrega == QLatin1String("C")) {
        MostraErro(kMsgRetiradoCliente);
        return false;
    }
    // The phase and flow code shown when the button was pressed go with the write. They are copied
    // before the dialog, so the later steps do not depend on the pointers into the lists.
    const TFaseVista visto{pv->CodPed, pv->Fase, pv->CodFluxo};
    const int rota = r->Codigo;
    auto parada = ParadaDoPedido(pv->CodPed);
    // An order that can no longer be found is reported as a phase change, so that Executa reloads
    // the list that still shows it.
    if (!parada) throw EFaseAlterada(QStringLiteral("PV %1 não encontrado!").arg(pv->CodPed));
    if (!EditaParada(QStringLiteral("Incluir item na rota"), *parada, TTipoParada::PV)) return false;
    const auto feito = IncluiPVNaRota(rota, visto, *parada, UsuarioAtual);
    if (feito.TemApanha) MostraInformacao(QStringLiteral("***** ATENÇÃO *****\rExistem itens com apanha para esse PV!"));
    return true;
}

bool TfrmEntregas::IncluiAvulso() { return IncluiParadaSemPV(false); }

bool TfrmEntregas::IncluiOC() { return IncluiParadaSemPV(true); }

// Serves both kinds of stop that come from no order; p starts empty and EditaParada fills it.
bool TfrmEntregas::IncluiParadaSemPV(bool oc) {
    const TRota* r = RotaSelecionada();
    if (!r) return false;
    const int rota = r->Codigo;
    TParada p;
    if (!EditaParada(oc ? QStringLiteral("Incluir ordem de compra") : QStringLiteral("Incluir não cadastrado"), p,
                     oc ? TTipoParada::OC : TTipoParada::Avulso))
        return false;
    if (oc) IncluiParadaOC(rota, p);
    else IncluiParadaAvulsa(rota, p);
    return true;
}

bool TfrmEntregas::ExcluiItem() {
    const TRota* r = RotaSelecionada();
    const int i = GradeItens()->currentRow();
    if (!r) return false;
    // Built with the same filter and sequence MostraItens used, so the grid row picks the stop the
    // user sees.
    const auto paradas = ParadasDe(r->Codigo);
    if (i < 0 || i >= paradas.size()) return false;
    if (!Confirma(QStringLiteral("Deseja excluir %1 da rota nº %2?").arg(DocumentoParada(paradas[i])).arg(r->Codigo))) return false;
    // Codigo is the route's number, while CodRota, despite its name, identifies the stop.
    ExcluiParada(r->Codigo, paradas[i].CodRota, UsuarioAtual);
    return true;
}

bool TfrmEntregas::TrocaPV() {
    const TPedidoFluxo* errado = PedidoSelecionado();
    const TRota* r = RotaSelecionada();
    if (!errado || !r || errado->Fase != QLatin1String("PI")) return false;
    const TFaseVista vErrado{errado->CodPed, errado->Fase, errado->CodFluxo};
    const int rota = r->Codigo;
    QList<TPedidoFluxo> candidatos;
    for (const auto& p : m_pedidos)
        if (p.Fase == QLatin1String("AR")) candidatos.prepend(p);
    // Highest order number first: 101, 350 and 220 are listed as 350, 220, 101.
    std::sort(candidatos.begin(), candidatos.end(), [](const auto& a, const auto& b) { return a.CodPed > b.CodPed; });
    if (candidatos.isEmpty()) {
        MostraAviso(QStringLiteral("Não existe nenhum PV a ser entregue para substituir o PV atual!"));
        return false;
    }
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Escolha PV Substituto"), 300, 700, 2, kBotoes, {true, true}, this));
    auto* lay = new QVBoxLayout(d->pnlDinamico);
    auto* g = new QTableWidget(candidatos.size(), 4);
    g->setObjectName(QStringLiteral("grdSubstitutos"));
    Colunas(g, {QStringLiteral("Pedido"), QStringLiteral("Data PV"), QStringLiteral("Cliente"), QStringLiteral("Vlr. pedido")}, 2);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < candidatos.size(); ++i) {
        const auto& p = candidatos[i];
        const QStringList v{QString::number(p.CodPed), p.Data.toString(QStringLiteral("dd/MM/yyyy")), p.NomeCli, FormataFloat(kDinheiro, p.TotalPed)};
        for (int c = 0; c < 4; ++c) g->setItem(i, c, Celula(v[c], c == 0 || c == 3));
    }
    g->setCurrentCell(0, 0);
    lay->addWidget(g);
    g->setFocus();
    if (d->exec() != QDialog::Accepted || g->currentRow() < 0) return false;
    const TPedidoFluxo sub = candidatos[g->currentRow()];
    if (!Confirma(QStringLiteral("Deseja substituir o PV %1 pelo PV %2?").arg(vErrado.CodPed).arg(sub.CodPed))) return false;
    // Same rule as in IncluiPV: an order the customer collects does not go on a route.
    if (sub.TipoEntrega == QLatin1String("C")) {
        MostraErro(kMsgRetiradoCliente);
        return false;
    }
    auto parada = ParadaDoPedido(sub.CodPed);
    if (!parada) throw EFaseAlterada(QStringLiteral("PV %1 não encontrado!").arg(sub.CodPed));
    // Everything asked first; the transaction opens only once the stop is confirmed.
    if (!EditaParada(QStringLiteral("Incluir item na rota"), *parada, TTipoParada::PV)) return false;
    const auto feito = logistica::TrocaPV(vErrado, rota, {sub.CodPed, sub.Fase, sub.CodFluxo}, *parada, UsuarioAtual);
    if (feito.TemApanha) MostraInformacao(QStringLiteral("***** ATENÇÃO *****\rExistem itens com apanha para esse PV!"));
    return true;
}

bool TfrmEntregas::VoltaSeparacao() {
    const TPedidoFluxo* p = PedidoSelecionado();
    if (!p) return false;
    const TFaseVista v{p->CodPed, p->Fase, p->CodFluxo};
    if (!Confirma(QStringLiteral("Deseja marcar o PV %1 como separação incorreta?\rO PV será retornado para a separação!").arg(v.CodPed)))
        return false;
    logistica::VoltaSeparacao(v, UsuarioAtual, LeConfigFluxo());
    return true;
}

bool TfrmEntregas::ClienteRetira() {
    const TPedidoFluxo* p = PedidoSelecionado();
    if (!p) return false;
    const TFaseVista v{p->CodPed, p->Fase, p->CodFluxo};
    const QString pergunta = QStringLiteral("Confirma retirada do PV %1 pelo cliente?").arg(v.CodPed);
    if (!Confirma(pergunta)) return false;
    // An order of any type but C was meant for delivery and needs a second yes, with a warning put
    // in front of the same question.
    if (p->TipoEntrega != QLatin1String("C") && !Confirma(QStringLiteral("Pedido está definido para entrega!\r\r") + pergunta)) return false;
    logistica::ClienteRetira(v, UsuarioAtual);
    // Atualiza reloads the pending orders and the routes but not the collected ones, so that grid
    // is refreshed here.
    CarregaRetirados();
    return true;
}

bool TfrmEntregas::IniciaEntrega() {
    const TRota* r = RotaSelecionada();
    if (!r) return false;
    const int rota = r->Codigo;
    // Checked before the dialog, so it does not open for a route with nothing to deliver.
    if (ParadasDe(rota).isEmpty()) {
        MostraAviso(kMsgRotaSemItens);
        return false;
    }
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Agendar rota"), 260, 550, 2, kBotoes, {true, true}, this));
    auto* f = new QFormLayout(d->pnlDinamico);
    const auto [cod, nome] = CampoEntregador(f, *r, d->btnDinamicoConfirmar);
    QLineEdit* obs = Campo(f, QStringLiteral("Observação"), "edtObservacao", r->Observacao, 255);
    // The two pointers are captured by value under their own names; the rest goes by reference,
    // which holds because exec returns before this method ends.
    ConfirmaSe(d.get(), [&, cod = cod, nome = nome] {
        if (cod->text().trimmed().isEmpty()) {
            MostraAviso(kMsgInformeEntregador);
            cod->setFocus();
            return false;
        }
        // A code left by Tab is checked here as on its Enter.
        return EntregadorConfere(cod, nome);
    });
    cod->setFocus();
    if (d->exec() != QDialog::Accepted) return false;
    logistica::IniciaEntrega(rota, cod->text(), obs->text(), UsuarioAtual);
    MostraInformacao(QStringLiteral("Rota agendada com sucesso!"));
    return true;
}

bool TfrmEntregas::FinalizaEntrega() {
    const TRota* r = RotaSelecionada();
    if (!r) return false;
    const int rota = r->Codigo;
    // A copy, used again in the confirm step, where position i joins the stop, its row and its
    // status box.
    const auto paradas = ParadasDe(rota);
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Finalizar entrega "), 420, 600, 2, kBotoes, {true, true}, this));
    auto* lay = new QVBoxLayout(d->pnlDinamico);
    auto* g = new QTableWidget(paradas.size(), 8);
    g->setObjectName(QStringLiteral("grdStatus"));
    Colunas(g,
            {QStringLiteral("Status"), QStringLiteral("Documento"), QStringLiteral("Nome"), QStringLiteral("Endereço"), QStringLiteral("Nº end."),
             QStringLiteral("Compl.endereço"), QStringLiteral("Bairro"), QStringLiteral("Cidade")},
            2);
    QList<QComboBox*> status;
    for (int i = 0; i < paradas.size(); ++i) {
        auto* c = new QComboBox;
        // Each box starts at the text of result 0 and offers 0 to 5; the text chosen is what goes
        // into TResultadoParada.
        for (int m = 0; m <= 5; ++m) c->addItem(TextoResultado(m));
        g->setCellWidget(i, 0, c);
        status << c;
        const auto& p = paradas[i];
        const QStringList v{DocumentoParada(p), p.Nome, p.Endereco, p.Numero, p.Compl, p.Bairro, p.Cidade};
        // Column 0 is taken by the status box, so the texts start at column 1.
        for (int col = 0; col < v.size(); ++col) g->setItem(i, col + 1, Celula(v[col]));
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the fields below the stops instead of round the cells of the list.
    g->setTabKeyNavigation(false);
    lay->addWidget(g);
    auto* f = new QFormLayout;
    lay->addLayout(f);
    QLineEdit* saida = Campo(f, QStringLiteral("Km saída"), "edtKmSaida", QString(), 12, false);
    QLineEdit* chegada = Campo(f, QStringLiteral("Km chegada"), "edtKmChegada", QString(), 12, false);
    // The delivery man above the readings; his code found moves on to the arrival.
    const auto [cod, nome] = CampoEntregador(f, *r, chegada, 0);
    QLineEdit* obs = Campo(f, QStringLiteral("Observação"), "edtObservacao", r->Observacao, 255);
    for (QLineEdit* e : {saida, chegada}) AoEnter(e, [e] { ProximoCampo(e); });
    // Lives outside the lambda because the values checked at Confirmar are the ones written after
    // the dialog closes.
    TFinalizacao fin;
    ConfirmaSe(d.get(), [&] {
        // Rebuilt at each try, so stops gathered in a refused attempt do not pile up.
        fin = TFinalizacao{cod->text(), saida->text(), chegada->text(), obs->text(), {}};
        for (int i = 0; i < paradas.size(); ++i) fin.Paradas << TResultadoParada{paradas[i].CodRota, DocumentoParada(paradas[i]), status[i]->currentText()};
        auto falha = ValidaFinalizacao(fin);
        if (!falha && !EntregadorConfere(cod, nome)) return false;
        if (!falha) return true;
        MostraAviso(falha->Mensagem);
        QLineEdit* campo = falha->Campo == QLatin1String("Entregador") ? cod
                           : falha->Campo == QLatin1String("KmSaida")  ? saida
                           : falha->Campo == QLatin1String("KmChegada") ? chegada
                                                                         : obs;
        campo->setFocus();
        return false;
    });
    if (!status.isEmpty()) status.first()->setFocus();
    if (d->exec() != QDialog::Accepted) return false;
    logistica::FinalizaEntrega(rota, fin, UsuarioAtual, LeConfigFluxo());
    return true;
}

bool TfrmEntregas::ReiniciaRota() {
    const TRota* r = RotaSelecionada();
    if (!r || !Confirma(QStringLiteral("Deseja reiniciar a rota %1?").arg(r->Codigo))) return false;
    logistica::ReiniciaRota(r->Codigo, UsuarioAtual);
    // Goes to the first tab before Executa reloads, so the fresh lists are drawn there.
    ui->pgcEntregas->setCurrentIndex(0);
    return true;
}

void TfrmEntregas::CarregaRetirados() {
    const QDate dia = QDate::fromString(ui->edtDataEntrega->text(), QStringLiteral("dd/MM/yyyy"));
    // Emptied first, so an invalid date such as 31/02 or a failed search shows an empty grid and
    // not the previous day's orders.
    m_retirados.clear();
    try {
        if (dia.isValid()) m_retirados = PedidosRetirados(dia);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Without the blocker the items would be searched while the rows are still changing; the call
    // at the end does it once.
    const QSignalBlocker b(ui->grdRetirados);
    ui->grdRetirados->setRowCount(m_retirados.size());
    for (int r = 0; r < m_retirados.size(); ++r) {
        const TPedidoFluxo& p = m_retirados[r];
        const QStringList v{QString::number(p.CodPed), p.Data.toString(QStringLiteral("dd/MM/yyyy")), p.NomeCli, FormataFloat(kDinheiro, p.TotalPed)};
        for (int c = 0; c < v.size(); ++c) ui->grdRetirados->setItem(r, c, Celula(v[c], c == 0 || c == 3));
    }
    if (!m_retirados.isEmpty()) ui->grdRetirados->setCurrentCell(0, 0);
    MostraItensRetirado();
}

void TfrmEntregas::MostraItensRetirado() {
    const int r = ui->grdRetirados->currentRow();
    QList<TItemFluxo> itens;
    try {
        if (r >= 0 && r < m_retirados.size()) itens = ItensDoPedido(m_retirados[r].CodPed);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    ui->grdItensRetirados->setRowCount(itens.size());
    for (int i = 0; i < itens.size(); ++i) {
        const TItemFluxo& it = itens[i];
        const QStringList v{it.CodProFabr,
                            it.Descricao,
                            it.Fabricante,
                            FormataFloat(QStringLiteral("#0.00"), it.Qtd),
                            FormataFloat(kDinheiro, it.PreVenda),
                            FormataFloat(QStringLiteral("#0.00"), it.Desconto),
                            FormataFloat(kDinheiro, it.Total())};
        for (int c = 0; c < v.size(); ++c) ui->grdItensRetirados->setItem(i, c, Celula(v[c], c >= 3));
    }
}

// Replaces the finished routes in memory and keeps the others. With 10 in A, 11 in R and 12 in F,
// showing 7 and 8 gives 10, 11, 7, 8, and the stops of 12 go too.
void TfrmEntregas::MostraFinalizadas(const QList<TRota>& rotas) {
    QList<int> cods;
    for (const TRota& r : rotas) cods << r.Codigo;
    // Searched before any member changes, so an error here leaves the lists in memory whole.
    const QList<TParadaRota> paradas = ParadasDasRotas(cods);
    QList<TRota> outras;
    for (const TRota& r : m_rotas)
        if (r.Status != QLatin1String("F")) outras << r;
    QList<int> abertas;
    for (const TRota& r : outras) abertas << r.Codigo;
    QList<TParadaRota> outrasParadas;
    for (const TParadaRota& p : m_paradas)
        if (abertas.contains(p.CodOrdemEntr)) outrasParadas << p;
    m_rotas = outras + rotas;
    m_paradas = outrasParadas + paradas;
    MostraRotas();
}

bool TfrmEntregas::FiltraFinalizadas() {
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Filtrar rotas"), 260, 550, 2, kBotoes, {true, true}, this));
    auto* f = new QFormLayout(d->pnlDinamico);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The mask keeps the slashes in place, so an emptied field still reads as slashes, which the
    // confirm step allows for.
    const auto data = [&](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setText(hoje);
        e->setMaximumWidth(100);
        CompletaDataAoSair(e);
        return e;
    };
    QLineEdit* de = data("edtDataIni");
    QLineEdit* ate = data("edtDataFim");
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(de);
    periodo->addWidget(new QLabel(QStringLiteral("a")));
    periodo->addWidget(ate);
    periodo->addStretch();
    f->addRow(QStringLiteral("Data Emissão"), periodo);
    // A code and the look-up of its name, side by side.
    const auto codigoENome = [&](const QString& rotulo, const char* codigo, const char* nome, void (*busca)(TDBZLookUpEdit*, const QString&)) {
        auto* c = new QLineEdit;
        c->setObjectName(QLatin1String(codigo));
        c->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), c));
        c->setMaximumWidth(90);
        auto* n = new TDBZLookUpEdit;
        n->setObjectName(QLatin1String(nome));
        busca(n, QLatin1String(codigo));
        auto* l = new QHBoxLayout;
        l->addWidget(c);
        l->addWidget(n, 1);
        f->addRow(rotulo, l);
        // Enter on the code shows its name and moves on; Enter on the name searches it.
        AoEnter(c, [c, n] {
            // An empty code is allowed and moves on, as this part of the filter is optional; an
            // unknown one stays.
            if (!c->text().trimmed().isEmpty() && !ProcuraCodigo(n)) return;
            // Starts from the name, so that the focus skips over it.
            ProximoCampo(n);
        });
        AoEnter(n, [n] {
            n->ExecuteLookUp();
            if (n->Found()) ProximoCampo(n);
        });
        return c;
    };
    QLineEdit* entr = codigoENome(QStringLiteral("Entregador"), "edtCodEntr", "dbleNomeEntr", &BuscaEntregadores);
    // BuscaClientes takes a third argument, so a lambda without captures adapts it to the function
    // pointer expected.
    QLineEdit* cli = codigoENome(QStringLiteral("Cliente"), "edtCodCli", "dbleNomeCli",
                                 [](TDBZLookUpEdit* l, const QString& e) { BuscaClientes(l, e, QStringLiteral("Clientes")); });
    QLineEdit* forn = codigoENome(QStringLiteral("Fornecedor"), "edtCodFor", "dbleNomeFor", &BuscaFornecedores);
    auto* ped = new QLineEdit;
    ped->setObjectName(QStringLiteral("edtCodPed"));
    ped->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ped));
    ped->setMaximumWidth(90);
    f->addRow(QStringLiteral("Pedido"), ped);
    for (QLineEdit* e : {de, ate}) AoEnter(e, [e] { ProximoCampo(e); });
    AoEnter(ped, [&, ped, cli] {
        QList<TPedidoFiltro> l;
        try {
            l = PedidosDoFiltro(CodigoDigitado(cli->text()).value_or(0), CodigoDigitado(ped->text()).value_or(0));
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
            return;
        }
        if (l.isEmpty()) {
            MostraAviso(QStringLiteral("PV não encontrado!"));
            return;
        }
        QList<QStringList> linhas;
        for (const auto& p : l)
            linhas << QStringList{QString::number(p.CodPed), p.Data.toString(QStringLiteral("dd/MM/yyyy")), p.Hora.toString(QStringLiteral("hh:mm")),
                                  FormataFloat(QStringLiteral("######0.00"), p.Valor)};
        // One order found is taken directly; several are offered for choice.
        const int i = l.size() == 1 ? 0
                                    : EscolheLinha(QStringLiteral("Pedidos"), {QStringLiteral("PV"), QStringLiteral("Data"), QStringLiteral("Hora"),
                                                                                QStringLiteral("Valor")},
                                                   linhas, "grdPedidosFiltro");
        if (i < 0) return;
        ped->setText(QString::number(l[i].CodPed));
        d->btnDinamicoConfirmar->setFocus();
    });
    TFiltroRotas filtro;
    ConfirmaSe(d.get(), [&] {
        for (QLineEdit* e : {de, ate}) {
            // remove changes the string in place, so it works on a copy. A date left with only its
            // slashes is skipped by the check, and the filter then gets an invalid QDate for that
            // end of the period.
            QString t = e->text();
            if (t.remove(QLatin1Char('/')).trimmed().isEmpty()) continue;
            if (!QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")).isValid()) {
                MostraAviso(QStringLiteral("Data inválida!"));
                e->setFocus();
                return false;
            }
        }
        // Codes left blank become 0 in the filter.
        filtro = TFiltroRotas{QDate::fromString(de->text(), QStringLiteral("dd/MM/yyyy")), QDate::fromString(ate->text(), QStringLiteral("dd/MM/yyyy")),
                              CodigoDigitado(entr->text()).value_or(0), CodigoDigitado(cli->text()).value_or(0),
                              CodigoDigitado(forn->text()).value_or(0), CodigoDigitado(ped->text()).value_or(0)};
        return true;
    });
    de->setFocus();
    if (d->exec() != QDialog::Accepted) return false;
    try {
        // The filtered routes take the place of the finished ones in memory until the next
        // Atualiza or day filter.
        MostraFinalizadas(RotasFinalizadas(filtro));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    return true;
}
