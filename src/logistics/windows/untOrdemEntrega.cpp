/*
 * Creates, changes, deletes, releases, closes and prints delivery orders, on top of a common
 * registration window that supplies the modes and buttons. Modo, m_campos, m_gravada and m_status
 * hold the state, and Ajusta works out from them which widgets can be used. Carrega brings a
 * stored order to the screen, DadosOrdem gathers the screen back, and Salva inserts or updates
 * according to m_gravada. Adding stops or marking the release time saves the order first, since
 * both act on a stored number. The function keys arrive through eventFilter and call the same
 * methods as the buttons, so those methods repeat the enabled checks themselves.
 */
#include "logistics/windows/untOrdemEntrega.h"

#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/ImpressaoOrdemEntrega.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/windows/TeclasDialogo.h"
#include "logistics/windows/untEntregadores.h"
#include "logistics/windows/untInsereKm.h"
#include "logistics/windows/untInsereRota.h"
#include "logistics/windows/untPesquisaEntrega.h"
#include "platform/ImpressaoAcompanhada.h"
#include "ui_untOrdemEntrega.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::logistica;

// The one open instance of the window, or null; the destructor clears it so that it does not point
// to a deleted window.
TfrmOrdemEntrega* frmOrdemEntrega = nullptr;

namespace {
// Initialised when the program loads, which registers the opener under the class name; the
// constant itself is not read.
const bool registrado = RegistraJanela(QStringLiteral("TfrmOrdemEntrega"), [] { AbreFormulario(frmOrdemEntrega); });
// Besides opening the delivery men's window, the right to this module allows some fields of a
// closed order to be changed; see Editavel, Ajusta and Salva.
constexpr int kModuloEntregadores = 112;

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
// A widget tagged kTagNegado stays disabled whatever the state of the order asks for. Enabling one
// directly with setEnabled would bypass that.
void Habilita(QWidget* w, bool sim) { w->setEnabled(sim && Tag(w) != kTagNegado); }
}  // namespace

// Places its own form inside the panel of the base window. Both auxiliary dialogs are created once
// as children of this window, are reused for each order and are deleted with it.
TfrmOrdemEntrega::TfrmOrdemEntrega(QWidget* parent)
    : TfrmCadastroParceiro(parent), ui(new Ui::TfrmOrdemEntrega), frmInsereRota(nullptr), frmInsereKm(nullptr) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmOrdemEntrega"));
    setWindowTitle(QStringLiteral("Ordem de Entrega"));
    resize(820, 640);
    Modulo = 111;
    Extras = {ui->btnFecha, ui->mseHoraLiberacao};
    edtCodigo = ui->edtEntrega;
    // Must be set before ConfiguraNumero runs, which hands this text to the number field as its
    // "not found" message.
    MsgNaoCadastrado = QStringLiteral("Não há um registro de entrega para esse código!");
    frmInsereRota = new TfrmInsereRota(this);
    // Refills the stops grid behind the modal dialog each time a stop is added, without waiting
    // for it to close.
    frmInsereRota->OnRotaIncluida = [this] { CarregaRotas(); };
    frmInsereKm = new TfrmInsereKm(this);
    ConfiguraNumero();
    Maiusculas(ui->edtObservacao);
    Maiusculas(ui->dbleEntregador);
    BuscaEntregadores(ui->dbleEntregador, QStringLiteral("edtCodEntr"));
    ui->btnImprimir->setToolTip(QStringLiteral("F4 - Imprimir"));
    ui->grdRota->setColumnCount(3);
    ui->grdRota->setHorizontalHeaderLabels({QStringLiteral("Rota"), QStringLiteral("Nome"), QStringLiteral("Endereco")});
    ui->grdRota->verticalHeader()->hide();
    ui->grdRota->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->grdRota->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui->lblDataEmitida->hide();
    ui->lblDataFechada->hide();
    // Keeps only digits in the numeric fields, so a pasted "12.3a4" becomes "1234". The setText
    // call does not emit textEdited, so the handler does not call itself.
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->edtEntrega), ui->edtCodEntr, ui->edtKmSaida, ui->edtKmChegada})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            QString d;
            for (QChar c : t)
                if (c.isDigit()) d += c;
            if (d != t) e->setText(d);
        });
    // The signal comes both on Enter and on leaving the field. The focus test limits the warning
    // to the first case, so a user who has moved elsewhere is not pulled back.
    connect(ui->edtKmChegada, &QLineEdit::editingFinished, this, [this] {
        const QString aviso = AvisoSaidaKmChegada(ui->edtKmSaida->text(), ui->edtKmChegada->text());
        if (aviso.isEmpty() || !ui->edtKmChegada->hasFocus()) return;
        MostraAviso(aviso);
        ui->edtKmChegada->setFocus();
        ui->edtKmChegada->selectAll();
    });
    connect(ui->btnLocalizarPV, &QPushButton::clicked, this, [this] { Localiza(false); });
    connect(ui->btnLocalizarOrdem, &QPushButton::clicked, this, [this] { Localiza(true); });
    connect(ui->btnHoraLiberacao, &QPushButton::clicked, this, &TfrmOrdemEntrega::HoraLiberacao);
    connect(ui->btnFecha, &QPushButton::clicked, this, &TfrmOrdemEntrega::Fecha);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmOrdemEntrega::Imprime);
    connect(ui->btnEntregadores, &QPushButton::clicked, this, &TfrmOrdemEntrega::AbreEntregadores);
    // The order number must remain the first column: the selection handler below reads it by
    // position.
    ConfiguraLista({QStringLiteral("Select o.CodOrdemEntr, e.DesEntr, o.DataEmitida, o.DataFechada, o.Status, o.Observacao "
                                   "From OrdemEntrega o Join Entregadores e on e.CodEntr = o.CodEntr"),
                    QStringLiteral("Order by o.CodOrdemEntr Desc")},
                   QStringLiteral("Listagem de Ordens de Entrega"),
                   {QStringLiteral("Num Ordem"), QStringLiteral("Entregador"), QStringLiteral("Data Emitida"), QStringLiteral("Data Fechada"),
                    QStringLiteral("Status"), QStringLiteral("Observacao")},
                   {}, false);
    dblLista->PrintHeader = {QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), QStringLiteral("LISTAGEM DE ORDENS DE ENTREGA")};
    dblLista->OnSelect = [this](TDBZList* l) {
        if (!l->Dados() || l->LinhaAtual() < 0) return;
        // The number is copied out now because the queued call runs later, when the list may no
        // longer hold its data.
        const int cod = l->Dados()->Valor(l->LinhaAtual(), 0).toInt();
        // The load runs once the list has closed.
        QMetaObject::invokeMethod(this, [this, cod] {
            btnAlterarClick();
            CarregaNumero(cod);
        }, Qt::QueuedConnection);
    };
}

// Enter in the number lists the orders, highest first: of the delivery man typed beside it, and
// only the number typed when there is one; a single one is taken at once.
void TfrmOrdemEntrega::ConfiguraNumero() {
    auto* l = ui->edtEntrega;
    l->setTableName(QStringLiteral("ORDEMENTREGA"));
    l->setLookUpField(QStringLiteral("CODORDEMENTR"));
    l->setReturnField(QStringLiteral("CODORDEMENTR"));
    l->setListFields({QStringLiteral("CODORDEMENTR"), QStringLiteral("DESENTR"), QStringLiteral("DATAEMITIDA"), QStringLiteral("STATUS")});
    l->setColTitles({QStringLiteral("Entrega"), QStringLiteral("Entregador"), QStringLiteral("Data/Hora"), QStringLiteral("Status")});
    l->setDisplayFormats({QString(), QString(), QStringLiteral("dd/mm/yyyy hh:nn")});
    l->setLookUpWindowCaption(QStringLiteral("Ordens de entrega"));
    l->setLookUpWindowWidth(560);
    l->setMessageNotFound(MsgNaoCadastrado);
    l->setGridOptions(l->GridOptions() | TDBZLookUpEdit::goTitles);
    // Runs at each search, so the delivery man typed at that moment narrows the list. Trailing
    // percent signs are removed before the value is read as a number: "120%" looks for order 120
    // alone, and text that is no number adds no filter.
    l->OnSendQuery = [this](TDBZLookUpEdit* e, const QString&, QStringList& linhas, QString& valor) {
        while (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        QString onde = QStringLiteral(" Where 1 = 1");
        // Drops what the previous search bound, so that a parameter without a condition in the
        // text does not remain.
        e->Params.clear();
        if (const auto c = CodigoDigitado(ui->edtCodEntr->text())) {
            onde += QStringLiteral(" And o.CodEntr = :pCodEntr");
            e->Params.insert(QStringLiteral("pCodEntr"), *c);
        }
        if (const auto n = CodigoDigitado(valor)) {
            onde += QStringLiteral(" And o.CodOrdemEntr = :pCodOrdem");
            e->Params.insert(QStringLiteral("pCodOrdem"), *n);
        }
        linhas = {QStringLiteral("Select o.CodOrdemEntr, e.DesEntr, o.DataEmitida, o.Status From OrdemEntrega o "
                                 "Left Join Entregadores e on e.CodEntr = o.CodEntr") +
                      onde,
                  QStringLiteral(" Order By o.CodOrdemEntr Desc")};
    };
}

// Opens the list of orders and loads the chosen one. An aborted or empty search leaves the loaded
// data alone and returns the focus to the number; the focus moves on only when the load succeeds.
void TfrmOrdemEntrega::ListaNumeros() {
    auto* l = ui->edtEntrega;
    l->ExecuteLookUp();
    activateWindow();
    if (!l->Found() || l->Aborted() || l->text().trimmed().isEmpty()) {
        l->setFocus();
        return;
    }
    if (CarregaDoCodigo()) focusNextChild();
}

// The global pointer is cleared only when it refers to this window, so deleting another instance
// would not lose the registered one.
TfrmOrdemEntrega::~TfrmOrdemEntrega() {
    delete ui;
    if (frmOrdemEntrega == this) frmOrdemEntrega = nullptr;
}

// Passed to the readings dialog: an open order can be edited, and a closed one only by a user with
// the right to module 112.
bool TfrmOrdemEntrega::Editavel() const { return OrdemAberta() || TemAcesso(kModuloEntregadores); }

// An order not yet stored counts as open, and so does one with a blank status. Code that needs a
// stored order must therefore test m_gravada as well.
bool TfrmOrdemEntrega::OrdemAberta() const {
    return !m_gravada || m_status.isEmpty() || m_status == QLatin1String("A");
}

// Returns the window to "no order loaded". Resetting m_gravada and m_status matters as much as
// clearing the fields: otherwise the next order would be updated instead of inserted, or take over
// the closed state of the previous one.
void TfrmOrdemEntrega::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    for (QLineEdit* e : {ui->edtCodEntr, static_cast<QLineEdit*>(ui->dbleEntregador), ui->edtKmSaida, ui->edtKmChegada,
                         ui->mseHoraLiberacao, ui->edtObservacao})
        e->clear();
    ui->grdRota->setRowCount(0);
    ui->lblDataEmitida->hide();
    ui->lblDataFechada->hide();
    m_gravada = false;
    m_status.clear();
}

// Only records what the base window asked for; Ajusta combines it with the mode, status and rights
// before any widget changes.
void TfrmOrdemEntrega::HabilitaDados(bool sim) {
    m_campos = sim;
    Ajusta();
}

// For a new order, proposes the next number. It is not reserved here: another station can take it
// first, and Salva deals with the number changing. If it can't be obtained, the error is shown and
// the rest of the preparation still runs.
void TfrmOrdemEntrega::AjustaModo() {
    if (Modo == QLatin1String("I")) {
        try {
            ui->edtEntrega->setText(QString::number(ProximaOrdem()));
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        // Comes before Ajusta, which reads the enabled state of the number field to tell searching
        // from editing.
        HabilitaCodigo(false);
        m_status = QStringLiteral("A");
        Ajusta();
        ui->edtCodEntr->setFocus();
        return;
    }
    Ajusta();
}

// When neither the confirm button nor the departure reading can be used, as with a closed order
// and no right to change it, the focus goes to the clear button.
void TfrmOrdemEntrega::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    Ajusta();
    if (!btnConfirmar()->isEnabled() && !ui->edtKmSaida->isEnabled()) btnLimpar()->setFocus();
}

// What each part of the window takes, from the mode, the order's state and the rights.
void TfrmOrdemEntrega::Ajusta() {
    const bool aberta = OrdemAberta();
    const bool alteracao = Modo == QLatin1String("I") || Modo == QLatin1String("A");
    // Editing needs all three: fields released by the base window, an inclusion or alteration
    // mode, and an open order or the right to module 112. With that right on a closed order this
    // is true while `aberta` is false, so readings, observation and printing are available, but
    // delivery man, release time and closing are not.
    const bool dados = m_campos && alteracao && (aberta || TemAcesso(kModuloEntregadores));
    // While the number can still be typed the user is searching for an order.
    const bool procura = ui->edtEntrega->isEnabled();
    // The delivery man is editable in two situations: as data of an open order, and as a filter
    // for the list of numbers before an order is loaded.
    Habilita(ui->edtCodEntr, (dados && aberta) || (procura && Modo != QLatin1String("I") && !Modo.isEmpty()));
    Habilita(ui->dbleEntregador, ui->edtCodEntr->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(ui->edtKmSaida), static_cast<QWidget*>(ui->edtKmChegada), static_cast<QWidget*>(ui->edtObservacao),
                       static_cast<QWidget*>(ui->btnImprimir)})
        Habilita(w, dados);
    Habilita(ui->mseHoraLiberacao, dados && aberta);
    // The release time is offered only while none is filled in. A field showing just the colon
    // counts as blank, hence its removal; this works on a copy of the text and leaves the field
    // unchanged.
    Habilita(ui->btnHoraLiberacao, dados && aberta && Tag(ui->mseHoraLiberacao) != kTagNegado &&
                                       ui->mseHoraLiberacao->text().remove(QLatin1Char(':')).trimmed().isEmpty());
    Habilita(ui->btnFecha, dados && aberta);
    for (QWidget* w : {static_cast<QWidget*>(ui->btnLocalizarPV), static_cast<QWidget*>(ui->btnLocalizarOrdem)})
        Habilita(w, procura && Modo != QLatin1String("I") && !Modo.isEmpty());
    // More than decoration: InserirRota and InserirKm return at once when their label is not
    // visible, so this decides whether F6 and F5 work.
    for (QWidget* w : {ui->lblF6, ui->lblInserirRota}) w->setVisible(dados);
    for (QWidget* w : {ui->lblF5, ui->lblInserirKm}) w->setVisible(dados && Modo != QLatin1String("I"));
    ui->btnEntregadores->setEnabled(TemAcesso(kModuloEntregadores));
    // A closed order is only read, or changed by whoever keeps the delivery men; never deleted.
    if (m_gravada && !aberta) btnConfirmar()->setEnabled(Modo == QLatin1String("A") && TemAcesso(kModuloEntregadores));
}

// Turns the field name carried by a validation fault into the widget it concerns; names not known
// here are left to the base window.
QWidget* TfrmOrdemEntrega::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("KmSaida")) return ui->edtKmSaida;
    if (campo == QLatin1String("KmChegada")) return ui->edtKmChegada;
    if (campo == QLatin1String("Entregador")) return ui->edtCodEntr;
    if (campo == QLatin1String("HoraLiberacao")) return ui->mseHoraLiberacao;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// Returns false before touching the screen when the number is invalid or not found. On success it
// also fills the state that Ajusta and Salva depend on.
bool TfrmOrdemEntrega::Carrega() {
    const auto c = CodigoDigitado(ui->edtEntrega->text());
    const auto o = c ? CarregaOrdem(*c) : std::nullopt;
    if (!o) return false;
    ui->edtCodEntr->setText(o->CodEntr ? QString::number(o->CodEntr) : QString());
    ui->dbleEntregador->setText(o->Entregador);
    // No reading is shown blank, while a reading of 0 is shown as "0". The fixed format avoids
    // exponents: by default 1234567 would come out as "1.23457e+06".
    ui->edtKmSaida->setText(o->KmSaida ? QString::number(*o->KmSaida, 'f', 0) : QString());
    ui->edtKmChegada->setText(o->KmChegada ? QString::number(*o->KmChegada, 'f', 0) : QString());
    ui->edtObservacao->setText(o->Observacao);
    ui->mseHoraLiberacao->setText(o->Liberacao.isValid() ? o->Liberacao.toString(QStringLiteral("hh:mm")) : QString());
    // From here on Salva updates this order instead of inserting a new one.
    m_gravada = true;
    // A blank stored status is treated as open, the same rule as in OrdemAberta.
    m_status = o->Status.isEmpty() ? QStringLiteral("A") : o->Status;
    const bool fechada = !o->Aberta();
    ui->lblDataEmitida->setText(QStringLiteral("Data Emitida:    ") + o->Emitida.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    ui->lblDataFechada->setText(QStringLiteral("Data Fechada: ") + o->Fechada.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // Both date labels appear only for an order that is no longer open.
    ui->lblDataEmitida->setVisible(fechada);
    ui->lblDataFechada->setVisible(fechada);
    CarregaRotas();
    return true;
}

// Loads through the same path as a typed number, so the steps that follow a load also run for
// orders picked from a list or a search.
bool TfrmOrdemEntrega::CarregaNumero(int codigo) {
    ui->edtEntrega->setText(QString::number(codigo));
    return CarregaDoCodigo();
}

// Refills the stops from storage for the number on screen; without a number the grid is emptied.
// The first column holds the stop's code, which ExcluiParada reads back.
void TfrmOrdemEntrega::CarregaRotas() {
    const int cod = ui->edtEntrega->text().toInt();
    const auto paradas = cod ? ParadasDaOrdem(cod) : QList<TParadaOrdem>{};
    ui->grdRota->setRowCount(int(paradas.size()));
    for (int i = 0; i < paradas.size(); ++i) {
        ui->grdRota->setItem(i, 0, new QTableWidgetItem(QString::number(paradas.at(i).CodRota)));
        ui->grdRota->setItem(i, 1, new QTableWidgetItem(paradas.at(i).Nome));
        ui->grdRota->setItem(i, 2, new QTableWidgetItem(paradas.at(i).Endereco));
    }
    if (!paradas.isEmpty()) ui->grdRota->selectRow(0);
}

// Gathers the fields as text, exactly as typed. The release time is left out because LiberaOrdem
// stores it on its own. The status is the one seen when the order was loaded or stored, not a
// fresh reading.
TDadosOrdem TfrmOrdemEntrega::DadosOrdem() const {
    TDadosOrdem d;
    d.Codigo = ui->edtEntrega->text().toInt();
    d.CodEntr = ui->edtCodEntr->text();
    d.KmSaida = ui->edtKmSaida->text();
    d.KmChegada = ui->edtKmChegada->text();
    d.Observacao = ui->edtObservacao->text();
    d.StatusVisto = m_status.isEmpty() ? QStringLiteral("A") : m_status;
    return d;
}

// Stores the order without running ValidaOrdem, so that stops and the release time can be entered
// on an incomplete order. Returns false after showing the error, and callers stop there.
bool TfrmOrdemEntrega::Salva() {
    const TDadosOrdem d = DadosOrdem();
    try {
        if (!m_gravada) {
            // The number returned can differ from the one proposed: if 57 was offered and another
            // station used it, the order may come back as 58, and the field is corrected before
            // the user is told. Callers must therefore read the number from the field again after
            // saving.
            const int cod = GravaOrdem('I', d);
            // Set right after the insert, so that a second save in the same session updates the
            // order instead of inserting it again.
            m_gravada = true;
            m_status = QStringLiteral("A");
            if (cod != d.Codigo) {
                ui->edtEntrega->setText(QString::number(cod));
                MostraInformacao(QStringLiteral("O número %1 foi usado por outra estação.\r\nEsta entrega foi gravada com o número %2.")
                                     .arg(d.Codigo)
                                     .arg(cod));
            }
            Carregado = QString::number(cod);
            return true;
        }
        // The last argument is true only for a closed order and a user with the right to module
        // 112; for an open order it is false.
        GravaOrdem('A', d, !OrdemAberta() && TemAcesso(kModuloEntregadores));
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
}

bool TfrmOrdemEntrega::Grava() { return Salva(); }

// Deletes in mode "E", otherwise validates and saves. True is returned only when the operation was
// completed; a refusal, a fault or a "no" to the deletion leaves the order on screen.
bool TfrmOrdemEntrega::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P") || !btnConfirmar()->isEnabled()) return false;
    // Outside inclusion there must be a loaded order; a number merely typed is not enough to
    // change or delete.
    if (Modo != QLatin1String("I") && !m_gravada) {
        MostraInformacao(MsgNaoCadastrado);
        ui->edtEntrega->setFocus();
        return false;
    }
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir a ordem de entrega?"))) return false;
        try {
            GravaOrdem('E', DadosOrdem());
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return false;
        }
        btnExcluirClick();
        return true;
    }
    QList<TFalhaParceiro> msgs;
    // Counts the messages already shown. If validation has collected two when it asks a question,
    // both appear before the question and the counter goes to 2; a third added afterwards is shown
    // alone by the final call.
    int mostradas = 0;
    auto mostra = [&] {
        for (; mostradas < msgs.size(); ++mostradas) MostraFalha(msgs.at(mostradas));
    };
    bool valida = false;
    try {
        const int codEntr = CodigoDigitado(ui->edtCodEntr->text()).value_or(0);
        // Starts from the earlier readings for this delivery man and then sets what is on screen,
        // so the typed readings are compared before being stored.
        TLeiturasOrdem l = LeiturasAnteriores(codEntr, ui->edtEntrega->text().toInt());
        l.TemRotas = ui->grdRota->rowCount() > 0;
        l.KmSaida = ui->edtKmSaida->text();
        l.KmChegada = ui->edtKmChegada->text();
        valida = ValidaOrdem(l, [&](const QString& pergunta) {
            mostra();
            return Confirma(pergunta);
        }, msgs);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    // Shows the messages collected after the last question, or all of them when nothing was asked.
    mostra();
    if (!valida || !Salva()) return false;
    // Goes back to the mode the user was working in, ready for the next order.
    if (Modo == QLatin1String("I")) btnIncluirClick();
    else btnAlterarClick();
    return true;
}

// A result of 0 means nothing was chosen, and the current order stays as it is.
void TfrmOrdemEntrega::btnPesquisarClick() {
    TfrmPesquisaEntrega pesquisa(this);
    const int escolhida = pesquisa.Pesquisa();
    if (!escolhida) return;
    btnAlterarClick();
    CarregaNumero(escolhida);
}

void TfrmOrdemEntrega::btnSairClick() {
    if (Confirma(QStringLiteral("Deseja sair da tela de entregas?"))) close();
}

// Finds the delivery man by code and writes his name. An unknown code keeps the focus and is
// selected for retyping; a found one still has to pass EntregadorEscolhido.
void TfrmOrdemEntrega::EntregadorDigitado() {
    const auto c = CodigoDigitado(ui->edtCodEntr->text());
    const auto e = c ? CarregaEntregador(*c) : std::nullopt;
    if (!e) {
        MostraInformacao(QStringLiteral("Não foi encontrado nenhum registro!"));
        ui->edtCodEntr->selectAll();
        return;
    }
    ui->dbleEntregador->setText(e->Nome);
    EntregadorEscolhido();
}

// Shared by the typed code and the search by name, so edtCodEntr must already hold the code. A man
// with an open order is refused and both fields are cleared. With no order number on screen, as
// when he only filters the list, the check is skipped.
void TfrmOrdemEntrega::EntregadorEscolhido() {
    const int cod = ui->edtCodEntr->text().toInt();
    const int numero = ui->edtEntrega->text().toInt();
    if (numero && EntregadorComOrdemAberta(cod, numero)) {
        MostraAviso(kMsgEntregaEmAberto);
        ui->edtCodEntr->clear();
        ui->dbleEntregador->clear();
        ui->edtCodEntr->setFocus();
        return;
    }
    ProximoCampo(ui->dbleEntregador);
}

// Asks about missing readings, saves the order and opens the stops dialog. The questions come up
// only for a new order or one without stops, so they do not return with each stop added later.
void TfrmOrdemEntrega::InserirRota() {
    if (!ui->lblInserirRota->isVisible()) return;
    const int numero = ui->edtEntrega->text().toInt();
    if (Modo == QLatin1String("I") || ui->grdRota->rowCount() == 0) {
        const auto codEntr = CodigoDigitado(ui->edtCodEntr->text());
        if (!codEntr) {
            MostraAviso(kMsgInformeEntregador);
            ui->edtCodEntr->setFocus();
            return;
        }
        const auto p = PrimeiraDoDia(*codEntr, numero);
        if (p.Primeira) {
            // Holds the number of the earlier order lacking its arrival reading. Answering yes
            // leaves the current order and loads that one with the cursor on the arrival field;
            // answering no goes straight on to the stops, without the question about the departure
            // reading.
            if (p.AnteriorSemChegada) {
                if (Confirma(QStringLiteral("A última entrega do dia anterior desse entregador está \rsem a quilometragem final! "
                                            "Deseja informar agora?"))) {
                    btnAlterarClick();
                    if (CarregaNumero(p.AnteriorSemChegada)) ui->edtKmChegada->setFocus();
                    return;
                }
            } else if (ui->edtKmSaida->text().trimmed().isEmpty() &&
                       Confirma(QStringLiteral("Primeira entrega desse entregador no dia de hoje!\rDeseja informar quilometragem inicial?"))) {
                ui->edtKmSaida->setFocus();
                return;
            }
        }
    }
    if (Modo == QLatin1String("E")) return;
    // The right to module 112 does not count here: the stops of a closed order are only displayed.
    const bool editavel = OrdemAberta();
    // The stops are attached to a stored order, so a new one is written before the dialog opens. A
    // closed order is not saved.
    if (editavel && !Salva()) return;
    // Reads the number again instead of using `numero`, since Salva may have changed it.
    frmInsereRota->InsereRota(ui->edtEntrega->text().toInt(), editavel);
    CarregaRotas();
    Ajusta();
}

// Both readings are required because the dialog compares each stop with them. They are passed as
// typed and need not have been saved yet.
void TfrmOrdemEntrega::InserirKm() {
    if (!ui->lblInserirKm->isVisible()) return;
    if (ui->edtKmSaida->text().trimmed().isEmpty() || ui->edtKmChegada->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Entre com as quilometragens de Saída e Chegada!"));
        ui->edtKmSaida->setFocus();
        return;
    }
    frmInsereKm->InsereKm(ui->edtEntrega->text().toInt(), ui->edtKmSaida->text(), ui->edtKmChegada->text(), Editavel(), !OrdemAberta());
}

// Saves first, so that the order exists and its number is final before it is released. The time
// shown is the one LiberaOrdem returns; Ajusta then disables the button because the field is
// filled.
void TfrmOrdemEntrega::HoraLiberacao() {
    if (!ui->btnHoraLiberacao->isEnabled() || !Salva()) return;
    try {
        ui->mseHoraLiberacao->setText(LiberaOrdem(ui->edtEntrega->text().toInt()).toString(QStringLiteral("hh:mm")));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    Ajusta();
}

// Checks delivery man, stops and release time before asking for confirmation. There is no separate
// save: the fields on screen go to FechaOrdem together with the closing.
void TfrmOrdemEntrega::Fecha() {
    if (!ui->btnFecha->isEnabled()) return;
    if (const auto f = VerificaFechamento(ui->edtCodEntr->text(), ui->grdRota->rowCount() > 0, ui->mseHoraLiberacao->text())) {
        MostraFalha(*f);
        return;
    }
    if (!Confirma(QStringLiteral("Deseja finalizar a entrega?"))) return;
    try {
        FechaOrdem(DadosOrdem());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Leaves the order that has just been closed before the message is shown, so its fields are no
    // longer on screen as open.
    btnAlterarClick();
    MostraInformacao(QStringLiteral("Entrega finalizada!"));
}

// Prints from the fields on screen, so changes not yet saved appear on paper. It refuses an order
// without stops or without a release time.
void TfrmOrdemEntrega::Imprime() {
    if (!ui->btnImprimir->isEnabled()) return;
    if (ui->grdRota->rowCount() == 0) {
        MostraInformacao(QStringLiteral("Você não incluiu nenhuma rota!"));
        ui->edtCodEntr->setFocus();
        return;
    }
    if (ui->mseHoraLiberacao->text().remove(QLatin1Char(':')).trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Você não marcou a hora de liberação do entregador!"));
        ui->mseHoraLiberacao->setFocus();
        return;
    }
    // Filled by position: number, departure, arrival, delivery man, observation. The order must
    // follow the members of TFolhaOrdem.
    const TFolhaOrdem f{ui->edtEntrega->text().toInt(), ui->edtKmSaida->text(), ui->edtKmChegada->text(), ui->dbleEntregador->text(),
                        ui->edtObservacao->text()};
    TImpressoraTexto rdp;
    try {
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaOrdem(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao gerar Ordem de Entrega!\r\n") + e.Mensagem());
    }
}

// Reads the number field as a sales or purchase order and replaces it with the delivery order that
// carries it: with 350 typed, F2 loads delivery 57 if that one carries sales order 350.
void TfrmOrdemEntrega::Localiza(bool compra) {
    if (!(compra ? ui->btnLocalizarOrdem : ui->btnLocalizarPV)->isEnabled()) return;
    const auto n = CodigoDigitado(ui->edtEntrega->text());
    if (!n) {
        MostraErro(QStringLiteral("Valor inválido!"));
        ui->edtEntrega->setFocus();
        return;
    }
    const auto ordem = compra ? OrdemDaCompra(*n) : OrdemDoPedido(*n);
    if (!ordem) {
        MostraInformacao(compra ? QStringLiteral("Não há nenhuma Ordem com esse número!") : QStringLiteral("Não há nenhuma entrega com esse pedido!"));
        return;
    }
    CarregaNumero(*ordem);
}

// Shows the delivery men's window and waits for it to close, though it is a separate window and
// not a dialog. One that is already open is just brought to the front.
void TfrmOrdemEntrega::AbreEntregadores() {
    if (!ui->btnEntregadores->isEnabled()) return;
    if (frmEntregadores) {
        frmEntregadores->raise();
        frmEntregadores->activateWindow();
        return;
    }
    auto* f = new TfrmEntregadores();
    frmEntregadores = f;
    // Closing must delete the window, because the wait below ends only with its destroyed signal.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowModality(Qt::ApplicationModal);
    QEventLoop espera;
    // Clears the pointer before ending the wait, so the next call creates a new window instead of
    // raising a deleted one.
    connect(f, &QObject::destroyed, &espera, [&espera] {
        frmEntregadores = nullptr;
        espera.quit();
    });
    f->show();
    espera.exec();
}

// The right to module 112 does not help here: stops leave only an open order. The separate test of
// m_gravada is needed because OrdemAberta also accepts an order not yet stored.
void TfrmOrdemEntrega::ExcluiParada() {
    const int linha = ui->grdRota->currentRow();
    if (linha < 0 || !OrdemAberta() || !m_gravada || Modo == QLatin1String("E") || !m_campos) return;
    // A stop is not removed by a stray key.
    if (!Confirma(QStringLiteral("Deseja excluir a rota selecionada?"))) return;
    try {
        ExcluiParadaOrdem(ui->edtEntrega->text().toInt(), ui->grdRota->item(linha, 0)->text().toInt());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Read again even after an error, so the grid shows the stops that really remain.
    CarregaRotas();
}

bool TfrmOrdemEntrega::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    // Only keys pressed within this window count; those typed in the auxiliary dialogs belong to
    // another window and pass through.
    if (e->type() == QEvent::KeyPress && w && w->window() == this) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The function keys work from any field and are consumed even when the action is refused,
        // as each method checks for itself whether it may run.
        switch (k->key()) {
        case Qt::Key_F2: Localiza(false); return true;
        case Qt::Key_F3: Localiza(true); return true;
        case Qt::Key_F4: Imprime(); return true;
        case Qt::Key_F5: InserirKm(); return true;
        case Qt::Key_F6: InserirRota(); return true;
        case Qt::Key_F8: Fecha(); return true;
        default: break;
        }
        // In inclusion the number is proposed by the window, so Enter does not open the list
        // there.
        if (o == ui->edtEntrega && Enter(k) && Modo != QLatin1String("I") && !Modo.isEmpty()) {
            ListaNumeros();
            return true;
        }
        if (o == ui->grdRota && k->key() == Qt::Key_Delete) {
            ExcluiParada();
            return true;
        }
        // Enter on a stop opens the dialog for display only, whatever the state of the order;
        // changes go through F6.
        if (o == ui->grdRota && Enter(k)) {
            if (ui->grdRota->rowCount() > 0 && m_gravada) frmInsereRota->InsereRota(ui->edtEntrega->text().toInt(), false);
            return true;
        }
        // With a blank code Enter goes on to the base window, so the user can move to the name and
        // search by that.
        if (o == ui->edtCodEntr && Enter(k) && !ui->edtCodEntr->text().trimmed().isEmpty()) {
            EntregadorDigitado();
            return true;
        }
        if (o == ui->dbleEntregador && Enter(k)) {
            if (ui->dbleEntregador->text().trimmed().isEmpty()) ProximoCampo(ui->dbleEntregador);
            else {
                ui->dbleEntregador->ExecuteLookUp();
                // A search that finds nothing skips the check for an open order and leaves the
                // focus where it is.
                if (ui->dbleEntregador->Found()) EntregadorEscolhido();
            }
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
