/*
 * Runs the filter window of the receivables report over one state object, m_e. An action on a
 * control usually goes through Passo: Le copies the controls into m_e, one rule of the state runs,
 * and Mostra writes the outcome back. Mostra must not set off the handlers that call it, so it
 * blocks signals on the combos, boxes and lists it sets. ValidaCampos reads the controls again
 * before judging them, while ImprimeRelatorio reads nothing and prints m_e as the last Le left it.
 */
#include "reports/finance/windows/untRelCtRecebimentos.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/finance/RelCtRecebimentos.h"
#include "ui_untRelCtRecebimentos.h"

#include <QEvent>
#include <QSignalBlocker>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::ctreceb;

// Shared pointer to the window; the destructor resets it so that it does not outlive the object it
// names.
TfrmRelCtRecebimentos* frmRelCtRecebimentos = nullptr;

namespace {
// The constant is there for its initializer, which registers the opening of this window during
// static initialization.
const bool registrado = RegistraJanela(QStringLiteral("mamRelCtReceb"), [] { AbreFormulario(frmRelCtRecebimentos); });

// Sets the index with signals held back, so that showing the state is not taken for a change. The
// blocker restores the earlier signal setting when it goes out of scope.
void Combo(QComboBox* c, int i) {
    const QSignalBlocker b(c);
    c->setCurrentIndex(i);
}
void Caixa(QCheckBox* c, bool v) {
    const QSignalBlocker b(c);
    c->setChecked(v);
}
// Writes only a differing text, because setText moves the cursor to the end and drops the
// selection and the undo history. Signals are not blocked here, so a real change still raises
// textChanged.
void Texto(QLineEdit* e, const QString& t) {
    if (e->text() != t) e->setText(t);
}
}  // namespace

// The first display comes from the defaults of m_e: no Le runs here, so what the form file put in
// the edits is not taken into the state.
TfrmRelCtRecebimentos::TfrmRelCtRecebimentos(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelCtRecebimentos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCtRecebimentos"));
    for (QLineEdit* d : {ui->mseDataEmiIni, ui->mseDataEmiFin, ui->mseDataVenIni, ui->mseDataVenFin, ui->mseDataPagIni,
                         ui->mseDataPagFin, ui->mseDataRef})
        DataEdit(d);
    ConfiguraEditValor(ui->mseValorIni);
    ConfiguraEditValor(ui->mseValorFin);
    SoDigitos(ui->mseCodCli);
    SoDigitos(ui->mseCodLocalPag);
    ui->mseInadiplenciaIni->setToolTip(QStringLiteral("#0.00"));
    ui->mseInadiplenciaFin->setToolTip(QStringLiteral("#0.00"));

    ui->dbleNomeCli->setTableName(QStringLiteral("CLIENTES"));
    ui->dbleNomeCli->setLookUpField(QStringLiteral("NOMECLI"));
    ui->dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleNomeCli->setReturnField(QStringLiteral("CODCLI"));
    ui->dbleNomeCli->setSortField(QStringLiteral("NOMECLI"));
    ui->dbleNomeCli->setEditName(QStringLiteral("mseCodCli"));
    ui->dbleNomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->setLookUpWindowCaption(QStringLiteral("Cliente"));
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    ui->dbleNomeCli->setLookUpWindowWidth(700);
    // With the card box only the customers that stand for a card operator are found; the typed
    // code or name is the bound :StrParam either way.
    ui->dbleNomeCli->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // Read from the box at the time of each search, not from m_e, so the query follows what
        // the user sees.
        const bool cartao = ui->chbLancamentosCartao->isChecked();
        const bool porCodigo = metodo == QLatin1String("SearchByReturnField");
        linhas.clear();
        if (cartao) {
            // The join yields a customer once per matching Finalizadoras row; Distinct folds those
            // repeats into one.
            linhas << QStringLiteral("Select Distinct a.CodCli, a.NomeCli, a.NomeFantCli From Clientes a, Finalizadoras b");
            // The parentheses matter: the join condition follows with "and", which binds tighter
            // than "or". Without them a match on NomeCli alone would pass without the join and
            // pair that customer with each row of Finalizadoras.
            linhas << (porCodigo ? QStringLiteral(" Where a.CodCli = :StrParam")
                                 : QStringLiteral(" Where (a.NomeCli like :StrParam or a.NomeFantCli like :StrParam)"));
            // The numeric code is turned into text rather than ClienteCartao into a number, so a
            // ClienteCartao that is blank or not numeric simply fails to match instead of breaking
            // a conversion.
            linhas << QStringLiteral(" and Cast(a.CodCli as VarChar(12)) = Trim(b.ClienteCartao)");
            if (!porCodigo) linhas << QStringLiteral(" Order By a.NomeCli");
        } else {
            linhas << QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes");
            linhas << (porCodigo ? QStringLiteral(" Where CodCli = :StrParam")
                                 : QStringLiteral(" Where (NomeCli like :StrParam or NomeFantCli like :StrParam)"));
            if (!porCodigo) linhas << QStringLiteral(" Order By NomeCli");
        }
    };
    ConfiguraLookup(ui->dbleDesLocalPag, QStringLiteral("LOCALPAG"), QStringLiteral("DESLOCALPAG"), QStringLiteral("CODLOCALPAG"),
                    QStringLiteral("mseCodLocalPag"), QStringLiteral("Local de Pagamento"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli);
    PareiaCodigo(ui->mseCodLocalPag, ui->dbleDesLocalPag);

    // Row i of this list stands for StatusCheque[i] of the state, both in Le and in Mostra, so the
    // order of kStatusCheque counts. The rows are made before itemChanged is connected, so filling
    // the list runs no rule.
    for (const QString& s : kStatusCheque) {
        auto* it = new QListWidgetItem(s, ui->clbStatusCheque);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    // The signal activated comes from the user alone, not from setCurrentIndex. The index is cast
    // straight to the enumeration, so the items of the combo must stand in the order of the
    // enumerators; the same holds for cbbTipo.
    connect(ui->cbbModo, &QComboBox::activated, this, [this](int i) { Passo([&](TEstadoRelCtReceb& e) { e.EscolheModo(TModo(i)); }); });
    connect(ui->cbbTipo, &QComboBox::activated, this, [this](int i) { Passo([&](TEstadoRelCtReceb& e) { e.EscolheAgrupa(TAgrupa(i)); }); });
    connect(ui->cbbTipoConta, &QComboBox::activated, this,
            [this](int i) { Passo([&](TEstadoRelCtReceb& e) { e.EscolheTipoConta(i, QDate::currentDate()); }); });
    connect(ui->cbbCheques, &QComboBox::activated, this, [this](int i) { Passo([&](TEstadoRelCtReceb& e) { e.EscolheCheques(i == 1); }); });
    // For the boxes, clicked is used because setChecked does not emit it, whereas toggled would
    // also fire on a change made by code.
    connect(ui->chbLancamentosCartao, &QCheckBox::clicked, this, [this](bool v) { Passo([&](TEstadoRelCtReceb& e) { e.ClicaCartao(v); }); });
    connect(ui->chbCreditos, &QCheckBox::clicked, this, [this](bool v) { Passo([&](TEstadoRelCtReceb& e) { e.ClicaCreditos(v); }); });
    connect(ui->chbSoCredito, &QCheckBox::clicked, this, [this](bool v) { Passo([&](TEstadoRelCtReceb& e) { e.ClicaSoCredito(v); }); });
    connect(ui->chbListarNeg, &QCheckBox::clicked, this, [this](bool v) { Passo([&](TEstadoRelCtReceb& e) { e.ClicaListarNeg(v); }); });
    connect(ui->chbMarcarFin, &QCheckBox::clicked, this, [this](bool v) { Passo([&](TEstadoRelCtReceb& e) { e.ClicaMarcarFin(v); }); });
    connect(ui->chbStatusCheque, &QCheckBox::clicked, this,
            [this](bool v) { Passo([&](TEstadoRelCtReceb& e) { e.ClicaStatusChequeTodos(v); }); });
    // Not a Passo, because a query has to run between reading and showing. Le comes first: it
    // brings MostrarInativas up to date for the query and saves the other edits, which Mostra
    // would otherwise overwrite with older values.
    connect(ui->chbFinalizadoras, &QCheckBox::clicked, this, [this] {
        Le();
        CarregaFinalizadoras();
        Mostra();
    });
    // Unlike clicked, itemChanged also fires when code sets a check mark, which is why Mostra
    // blocks the list. Row and mark are taken before Passo, since Mostra may rebuild the list and
    // delete the item.
    connect(ui->clbFinalizadoras, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        const int i = ui->clbFinalizadoras->row(it);
        const bool v = it->checkState() == Qt::Checked;
        Passo([&](TEstadoRelCtReceb& e) { e.ClicaFinalizadora(i, v); });
    });
    connect(ui->clbStatusCheque, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        const int i = ui->clbStatusCheque->row(it);
        const bool v = it->checkState() == Qt::Checked;
        Passo([&](TEstadoRelCtReceb& e) { e.ClicaStatusCheque(i, v); });
    });
    // Passo still reads the controls first, but Limpa then works on the state, and Mostra shows
    // what it left. The focus is set last, after the enabled flags have been applied.
    connect(ui->bitLimpar, &QPushButton::clicked, this, [this] {
        Passo([](TEstadoRelCtReceb& e) { e.Limpa(); });
        ui->mseCodCli->setFocus();
    });
    // Lets eventFilter see the reference date lose the focus, so its rule runs on leaving the
    // field and not at each keystroke.
    ui->mseDataRef->installEventFilter(this);
    Inicializa(ui->bitConfirmar, ui->bitCancelar);
    // The list must be in m_e before Mostra, which creates the rows from it.
    CarregaFinalizadoras();
    Mostra();
}

// The comparison keeps a second instance from clearing the pointer while it names another window.
TfrmRelCtRecebimentos::~TfrmRelCtRecebimentos() {
    if (frmRelCtRecebimentos == this) frmRelCtRecebimentos = nullptr;
    delete ui;
}

// Refills the list in m_e with each entry unmarked, leaving out the inactive ones unless
// MostrarInativas is set. The screen is untouched, so a caller has to run Mostra afterwards.
void TfrmRelCtRecebimentos::CarregaFinalizadoras() {
    QVector<TFinalizadoraLista> lista;
    TLeituraSQL l(QStringLiteral("Select CodFinal, DesFinal from Finalizadoras") +
                  (m_e.MostrarInativas ? QString() : QStringLiteral(" Where Inativa = 'N'")) + QStringLiteral(" Order by CodFinal"));
    while (l.Proxima()) lista.append({l.Inteiro(0), l.Texto(1), false});
    m_e.CarregaFinalizadoras(lista);
}

// Copies the controls into m_e. The enabled and visible flags are not read back: they belong to
// the state and travel only from there to the screen.
void TfrmRelCtRecebimentos::Le() {
    TEstadoRelCtReceb& e = m_e;
    e.CodCli = ui->mseCodCli->text();
    e.NomeCli = ui->dbleNomeCli->text();
    e.DataEmiIni = TextoDataEdit(ui->mseDataEmiIni);
    e.DataEmiFin = TextoDataEdit(ui->mseDataEmiFin);
    e.DataVenIni = TextoDataEdit(ui->mseDataVenIni);
    e.DataVenFin = TextoDataEdit(ui->mseDataVenFin);
    e.DataPagIni = TextoDataEdit(ui->mseDataPagIni);
    e.DataPagFin = TextoDataEdit(ui->mseDataPagFin);
    e.DataRef = TextoDataEdit(ui->mseDataRef);
    e.InadIni = ui->mseInadiplenciaIni->text();
    e.InadFin = ui->mseInadiplenciaFin->text();
    e.ValorIni = ui->mseValorIni->text();
    e.ValorFin = ui->mseValorFin->text();
    e.Documento = ui->mseDocumento->text();
    e.CodLocalPag = ui->mseCodLocalPag->text();
    // The state holds upper case, and the next Mostra writes it back: "dm" typed in the edit
    // becomes "DM" after any step.
    e.Especie = ui->mseEspecie->text().toUpper();
    e.PagInicial = ui->edtPagInicial->text();
    e.TipoConta = ui->cbbTipoConta->currentIndex();
    // A combo with nothing selected reports -1; qMax turns that into 0, the first enumerator, so
    // no value outside the enumeration comes of it. The same guard is used on several combos
    // below.
    e.Inativas = TInativas(qMax(0, ui->cbbInativa->currentIndex()));
    e.Modo = TModo(qMax(0, ui->cbbModo->currentIndex()));
    e.Agrupa = TAgrupa(qMax(0, ui->cbbTipo->currentIndex()));
    e.ListarCheques = ui->cbbCheques->currentIndex() == 1;
    e.BoletaChegou = TTriplo(qMax(0, ui->cbbBoletaChegou->currentIndex()));
    e.Agrupamentos = TTriplo(qMax(0, ui->cbbAgrupamentos->currentIndex()));
    e.DocFiscal = TTriplo(qMax(0, ui->cbbDocFiscal->currentIndex()));
    e.Ordenar = TOrdemCliente(ui->cbbOrdenarCliente->currentIndex());
    e.Cartao = ui->chbLancamentosCartao->isChecked();
    e.Creditos = ui->chbCreditos->isChecked();
    e.SoCredito = ui->chbSoCredito->isChecked();
    e.ListarNeg = ui->chbListarNeg->isChecked();
    e.MarcarFin = ui->chbMarcarFin->isChecked();
    e.SemFinalizadora = ui->chbSemFinalizadora->isChecked();
    e.MostrarInativas = ui->chbFinalizadoras->isChecked();
    e.StatusChequeTodos = ui->chbStatusCheque->isChecked();
    // Bounded by both sizes, since the state and the list on screen are filled at different
    // moments. With 8 entries in the state and 5 rows shown, the first 5 marks are read and the
    // other 3 keep their value.
    for (int i = 0; i < e.Finalizadoras.size() && i < ui->clbFinalizadoras->count(); ++i)
        e.Finalizadoras[i].Marcada = ui->clbFinalizadoras->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < e.StatusCheque.size() && i < ui->clbStatusCheque->count(); ++i)
        e.StatusCheque[i] = ui->clbStatusCheque->item(i)->checkState() == Qt::Checked;
}

// Brings the controls in line with m_e: contents, enabled flags and visibility. Whatever a rule
// changed becomes visible only here.
void TfrmRelCtRecebimentos::Mostra() {
    const TEstadoRelCtReceb& e = m_e;
    Texto(ui->mseCodCli, e.CodCli);
    Texto(ui->dbleNomeCli, e.NomeCli);
    const struct {
        QLineEdit* edit;
        const QString& texto;
    } datas[] = {{ui->mseDataEmiIni, e.DataEmiIni}, {ui->mseDataEmiFin, e.DataEmiFin}, {ui->mseDataVenIni, e.DataVenIni},
                 {ui->mseDataVenFin, e.DataVenFin}, {ui->mseDataPagIni, e.DataPagIni}, {ui->mseDataPagFin, e.DataPagFin},
                 {ui->mseDataRef, e.DataRef}};
    // Compared through TextoDataEdit, the same reading Le uses, so an edit that already stands for
    // the stored value is left alone with its cursor.
    for (const auto& d : datas)
        if (TextoDataEdit(d.edit) != d.texto) d.edit->setText(d.texto);
    Texto(ui->mseValorIni, e.ValorIni);
    Texto(ui->mseValorFin, e.ValorFin);
    Texto(ui->mseEspecie, e.Especie);
    Texto(ui->edtPagInicial, e.PagInicial);
    {
        const QSignalBlocker b(ui->cbbTipoConta);
        // The items come from the state and can change with a step. They are rebuilt only on a
        // difference; the size is tested first, so the loop runs on lists of equal length.
        if (ui->cbbTipoConta->count() != e.TiposConta.size() ||
            [&] {
                for (int i = 0; i < e.TiposConta.size(); ++i)
                    if (ui->cbbTipoConta->itemText(i) != e.TiposConta[i]) return true;
                return false;
            }()) {
            ui->cbbTipoConta->clear();
            ui->cbbTipoConta->addItems(e.TiposConta);
        }
        // Has to follow the rebuild, because clear drops the selection.
        ui->cbbTipoConta->setCurrentIndex(e.TipoConta);
    }
    Combo(ui->cbbModo, int(e.Modo));
    Combo(ui->cbbTipo, int(e.Agrupa));
    Combo(ui->cbbCheques, e.ListarCheques ? 1 : 0);
    Combo(ui->cbbBoletaChegou, int(e.BoletaChegou));
    Combo(ui->cbbDocFiscal, int(e.DocFiscal));
    Combo(ui->cbbOrdenarCliente, int(e.Ordenar));
    ui->cbbTipo->setEnabled(e.AgrupaHabilitado);
    ui->lblDataRef->setEnabled(e.DataRefHabilitada);
    ui->mseDataRef->setEnabled(e.DataRefHabilitada);
    // The casts give the braced list a single element type; labels and edits mixed would not
    // compile in the loop.
    for (QWidget* w : {static_cast<QWidget*>(ui->lblValor), static_cast<QWidget*>(ui->mseValorIni), static_cast<QWidget*>(ui->lblValorFin),
                       static_cast<QWidget*>(ui->mseValorFin)})
        w->setEnabled(e.ValorHabilitado);
    ui->lblDocFiscal->setEnabled(e.DocFiscalHabilitado);
    ui->cbbDocFiscal->setEnabled(e.DocFiscalHabilitado);
    ui->lblOrdenar->setEnabled(e.OrdenarHabilitado);
    ui->cbbOrdenarCliente->setEnabled(e.OrdenarHabilitado);
    ui->chbListarNeg->setVisible(e.ListarNegVisivel);
    ui->chbSemFinalizadora->setVisible(e.SemFinalizadoraVisivel);
    ui->grpStatusCheque->setVisible(e.StatusChequeVisivel);
    Caixa(ui->chbLancamentosCartao, e.Cartao);
    Caixa(ui->chbCreditos, e.Creditos);
    Caixa(ui->chbSoCredito, e.SoCredito);
    Caixa(ui->chbListarNeg, e.ListarNeg);
    Caixa(ui->chbMarcarFin, e.MarcarFin);
    Caixa(ui->chbStatusCheque, e.StatusChequeTodos);
    {
        // Without the blocker each setCheckState that changes a mark would raise itemChanged, and
        // the handler would run Passo and come back into Mostra.
        const QSignalBlocker b(ui->clbFinalizadoras);
        if (ui->clbFinalizadoras->count() != e.Finalizadoras.size()) {
            ui->clbFinalizadoras->clear();
            for (const TFinalizadoraLista& f : e.Finalizadoras) {
                auto* it = new QListWidgetItem(EspacosEsquerda(QString::number(f.Codigo), 5) + QStringLiteral(" - ") + f.Descricao,
                                               ui->clbFinalizadoras);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            }
        }
        // Also gives freshly made rows their box: an item shows none until it has a check state,
        // even with the checkable flag.
        for (int i = 0; i < e.Finalizadoras.size(); ++i)
            ui->clbFinalizadoras->item(i)->setCheckState(e.Finalizadoras[i].Marcada ? Qt::Checked : Qt::Unchecked);
    }
    {
        const QSignalBlocker b(ui->clbStatusCheque);
        // Relies on StatusCheque being no longer than kStatusCheque, from which the rows were
        // made; past the last row item returns null.
        for (int i = 0; i < e.StatusCheque.size(); ++i)
            ui->clbStatusCheque->item(i)->setCheckState(e.StatusCheque[i] ? Qt::Checked : Qt::Unchecked);
    }
}

// Not const, since it refreshes m_e first; the caller gets a copy that later steps do not touch.
TEstadoRelCtReceb TfrmRelCtRecebimentos::Estado() {
    Le();
    return m_e;
}

bool TfrmRelCtRecebimentos::eventFilter(QObject* o, QEvent* ev) {
    if (o == ui->mseDataRef && ev->type() == QEvent::FocusOut) {
        // The base class handles the event first, so the rule reads the edit as that left it; its
        // answer is kept and returned unchanged.
        const bool r = TfrmRelatorio::eventFilter(o, ev);
        Passo([](TEstadoRelCtReceb& e) { e.SaiDataRef(QDate::currentDate()); });
        return r;
    }
    return TfrmRelatorio::eventFilter(o, ev);
}

// Takes an empty refusal as acceptance. Otherwise the message is shown first and the focus moved
// after it, to the control the refusal gives by object name; if no child has that name, only the
// message appears. After an error the text is selected so that typing replaces it, after a notice
// it is not.
bool TfrmRelCtRecebimentos::ValidaCampos() {
    Le();
    const TRecusa r = ValidaCtReceb(m_e);
    if (r.Vazia()) return true;
    if (r.Aviso) MostraAviso(r.Mensagem);
    else MostraErro(r.Mensagem);
    if (auto* w = findChild<QWidget*>(r.Controle)) {
        w->setFocus();
        if (auto* l = qobject_cast<QLineEdit*>(w); l && !r.Aviso) l->selectAll();
    }
    return false;
}

void TfrmRelCtRecebimentos::ImprimeRelatorio() { ImprimeCtReceb(m_e); }
