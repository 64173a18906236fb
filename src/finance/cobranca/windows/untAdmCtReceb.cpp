/*
 * Runs the receivables administration window, where the user filters instalments or reads a bank
 * return file, marks rows and acts on them. One grid serves both lists, and ModoRetorno tells
 * which one the marks, totals and buttons refer to. LeFiltro fills m_filtro, AbreLeitura opens a
 * reading from it and CarregaMais appends rows as the grid scrolls. Marks on that list live in
 * m_todos and m_excecoes, so they can cover rows not read yet, which Marcadas loads before an
 * action. ContinuaRetorno reads a return file in steps over the event loop, and settling waits for
 * the last step.
 */
#include "finance/cobranca/windows/untAdmCtReceb.h"

#include "catalog/etiquetas/windows/untImprimeEtiquetas.h"
#include "finance/cobranca/CartasCobranca.h"
#include "finance/cobranca/EmissaoBoletos.h"
#include "finance/registros/Registros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/windows/CustomPreview.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untAdmCtReceb.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <memory>

using namespace orv;
using namespace orv::cobranca;

TfrmAdmCtReceb* frmAdmCtReceb = nullptr;

namespace {

// The value is not used again; initialising it at program start is what registers the window under
// its menu name.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("mamAdmContasReceber"), [] { AbreFormulario(frmAdmCtReceb); });

// Module number showEvent passes to AplicaPermissoes for the four buttons under permission
// control.
constexpr int kModulo = 123;
constexpr int kPrimeiraTela = kPrimeiraTelaAdm;
constexpr int kProximaTela = kProximaTelaAdm;

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }
QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A text of slashes and blanks, such as "  /  /    ", counts as no date, so LeFiltro takes it as
// an open limit and not as an invalid value.
bool DataVazia(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('/'));
    return s.trimmed().isEmpty();
}

// The grids' lists. The list of instalments and the return list share the grid "Títulos".
class TModeloAdm : public QAbstractTableModel {
public:
    // Chooses which of the window's lists the model reads. Titulos and Retorno have the same
    // columns 0 to 13, and Retorno adds 14 for the reason; Registros has its own order.
    enum TTipo { Titulos, Retorno, Registros };
    TModeloAdm(TfrmAdmCtReceb* f, TTipo t) : QAbstractTableModel(f), m_f(f), m_tipo(t) {}
    // A full reset makes the views drop their selection and current row, so callers that want a
    // row selected call selectRow afterwards.
    void Recarrega() {
        beginResetModel();
        endResetModel();
    }
    // Signals the whole row and not just the tick, because marking an instalment also changes its
    // paid value and payment date columns.
    void Linha(int r) { emit dataChanged(index(r, 0), index(r, columnCount() - 1)); }
    // Rows read in a later step of the return file, appended to the list this model shows.
    template <typename T>
    void Acrescenta(QVector<T>& lista, const QVector<T>& novas) {
        // The last index is inclusive: 100 rows plus 40 new ones announce 100 to 139. An empty
        // `novas` would give a last index below the first, so callers must skip it. `lista` has to
        // be the list this model's rowCount reads.
        beginInsertRows({}, int(lista.size()), int(lista.size() + novas.size() - 1));
        lista += novas;
        endInsertRows();
    }
    int rowCount(const QModelIndex& p = {}) const override {
        // The table is flat: a cell has no child rows.
        if (p.isValid()) return 0;
        switch (m_tipo) {
        case Titulos: return m_f->Titulos.size();
        case Retorno: return m_f->Retorno.Titulos.size();
        default: return m_f->Retorno.Registros.size();
        }
    }
    int columnCount(const QModelIndex& = {}) const override { return Colunas().size(); }
    // The list of instalments reads on from its open statement as the grid scrolls.
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && m_tipo == Titulos && m_f->HaMaisTitulos(); }
    // CarregaMais inserts the rows through this model's Acrescenta, so nothing more is signalled
    // here. The condition is tested again because the reading may have ended since the view asked.
    void fetchMore(const QModelIndex& p) override {
        if (canFetchMore(p)) m_f->CarregaMais(kProximaTela);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return Colunas().value(s);
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        if (m_tipo == Titulos) {
            // A marked instalment shows what settling it now would give, its net value and today's
            // date; an unmarked one shows the payment data it was read with.
            const TLinhaAdm& l = m_f->Titulos[i.row()];
            if (role == Qt::DisplayRole)
                return Texto(i.column(), l.Marcado, l.Documento, l.NPrest, l.Duplicata, l.DataVenc, l.ValPrest, l.Acrescimo,
                             l.Desconto, l.Marcado ? ValorLiquido(l) : l.ValPagto, l.Marcado ? QDate::currentDate() : l.DataPagto,
                             l.NomeCli, l.Inativa, l.Inadimplencia, l.CodCli, {});
            if (role == Qt::ForegroundRole && i.column() == 0) return QColor(Qt::blue);
            return Alinha(role, i.column());
        }
        const TTituloRetornoAdm& t = m_tipo == Retorno ? m_f->Retorno.Titulos[i.row()] : m_f->Retorno.Registros[i.row()];
        if (m_tipo == Registros) {
            // The registration list answers the display role alone, so it gets no colours and
            // default alignment.
            if (role != Qt::DisplayRole) return {};
            // Columns 0 and 1 belong to this list; from 2 on, the position less one is the one
            // Texto knows. Column 2 asks for 1, the document, and column 9 asks for 8, which Texto
            // moves on to 10, the customer's name.
            switch (i.column()) {
            case 0: return t.Ocorrencia;
            case 1: return Data(t.DataPagto);
            default:
                return Texto(i.column() - 1, false, t.Documento, t.NPrest, t.Duplicata, t.DataVenc, t.ValPrest, t.Acrescimo,
                             t.Desconto, 0, {}, t.NomeCli, t.Inativa, t.Inadimplencia, t.CodCli, {}, true);
            }
        }
        if (role == Qt::DisplayRole)
            return Texto(i.column(), t.Marcado, t.Documento, t.NPrest, t.Duplicata, t.DataVenc, t.ValPrest, t.Acrescimo,
                         t.Desconto, t.ValPagto, t.DataPagto, t.NomeCli, t.Inativa, t.Inadimplencia, t.CodCli, t.Motivo);
        // The order of the tests decides the colour: settled first, then not located or rejected,
        // then a difference. The last one also catches a paid value half a cent or more away from
        // ValBoleto without Diferenca set; the 0.005 margin keeps rounding noise in the doubles
        // from colouring equal amounts.
        if (role == Qt::ForegroundRole) {
            if (t.Status == QLatin1Char('B')) return QColor(0x80, 0, 0);
            if (t.Status == QLatin1Char('N') || t.Status == QLatin1Char('R')) return QColor(Qt::red);
            if (t.Diferenca || std::abs(t.ValPagto - t.ValBoleto) >= 0.005) return QColor(0x80, 0, 0x80);
        }
        return Alinha(role, i.column());
    }

private:
    // The size of this list is the model's column count. The same positions are used by Texto,
    // Alinha, the width arrays in the constructor and the sort keys of the header click, so a
    // column inserted here has to be moved through all of them.
    QStringList Colunas() const {
        static const QStringList titulos{QString(), "Documento", "Prest.", "Duplicata", "Vencimento", "Valor", "Acréscimo",
                                         "Desconto", "Vlr.Pagto.", "Data Pagto.", "Nome Cliente", "Inativa", "Inadimplência",
                                         "Cliente"};
        static const QStringList registros{"Ocorrência", "Data Ocorrência", "Documento", "Prest.", "Duplicata", "Vencimento",
                                           "Valor", "Acréscimo", "Desconto", "Nome Cliente", "Inativa", "Inadimplência", "Cliente"};
        if (m_tipo == Titulos) return titulos;
        if (m_tipo == Registros) return registros;
        return titulos + QStringList{QStringLiteral("Motivo")};
    }
    QVariant Alinha(int role, int c) const {
        if (role != Qt::TextAlignmentRole) return {};
        // For the two lists in the main grid, 5 to 8 are the money columns and 12 and 13 the days
        // overdue and the customer code.
        const bool numero = m_tipo == Registros ? (c >= 6 && c <= 8) || c >= 11 : (c >= 5 && c <= 8) || c == 12 || c == 13;
        return numero ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    // Columns of "Títulos" (semRegistro: the registration list, without the payment columns).
    static QVariant Texto(int c, bool marcado, const QString& doc, int nprest, const QString& dup, const QDate& venc, double valor,
                          double acr, double desc, double pago, const QDate& dataPagto, const QString& nome, const QString& inativa,
                          int inad, int cli, const QString& motivo, bool semPagamento = false) {
        // Without the two payment columns, positions 8 to 11 stand for 10 to 13: 8 becomes the
        // name and 11 the customer code.
        if (semPagamento && c >= 8) c += 2;
        switch (c) {
        case 0: return marcado ? QStringLiteral("✔") : QString();
        case 1: return doc;
        // A row with no instalment number shows an empty cell and not 0, as happens with a return
        // line that matched nothing.
        case 2: return nprest ? QVariant(nprest) : QVariant();
        case 3: return dup;
        case 4: return Data(venc);
        case 5: return Dinheiro(valor);
        case 6: return Dinheiro(acr);
        case 7: return Dinheiro(desc);
        case 8: return Dinheiro(pago);
        case 9: return Data(dataPagto);
        case 10: return nome;
        case 11: return inativa;
        // Blank depends on the customer code and not on the days: a row with a customer shows 0
        // days, a row without one shows nothing.
        case 12: return cli ? QVariant(inad) : QVariant();
        case 13: return cli ? QVariant(cli) : QVariant();
        case 14: return motivo;
        default: return {};
        }
    }
    TfrmAdmCtReceb* m_f;
    TTipo m_tipo;
};

// The cast is unchecked, so pass only the three models the constructor creates.
TModeloAdm* Modelo(QAbstractTableModel* m) { return static_cast<TModeloAdm*>(m); }

// Identifies an instalment across readings, for example "12|4501|3" for customer 12, document
// 4501, instalment 3. m_excecoes is keyed by it, which is how marks find their rows again after
// the list is read in a new order.
QString ChaveLinha(const TLinhaAdm& l) { return QStringLiteral("%1|%2|%3").arg(l.CodCli).arg(l.Documento).arg(l.NPrest); }


// The events of a dialog built in code, handed to a function: true takes the event.
class TFiltroEventos : public QObject {
public:
    // `dono` owns the filter, so it is destroyed with the dialog whose widgets its function
    // captured.
    TFiltroEventos(QObject* dono, std::function<bool(QObject*, QEvent*)> f) : QObject(dono), m_f(std::move(f)) {}

protected:
    // When the function returns true the event goes no further; otherwise the base class answers,
    // and the widget handles it as usual.
    bool eventFilter(QObject* o, QEvent* e) override { return m_f(o, e) || QObject::eventFilter(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> m_f;
};

}  // namespace

TfrmAdmCtReceb::TfrmAdmCtReceb(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmAdmCtReceb) {
    ui->setupUi(this);
    // The models are children of the window and read its lists directly, so they hold no rows of
    // their own.
    m_modeloTitulos = new TModeloAdm(this, TModeloAdm::Titulos);
    m_modeloRetorno = new TModeloAdm(this, TModeloAdm::Retorno);
    m_modeloReg = new TModeloAdm(this, TModeloAdm::Registros);
    ui->dbgCtReceb->setModel(m_modeloTitulos);
    ui->dbgReg->setModel(m_modeloReg);
    for (QTableView* g : {ui->dbgCtReceb, ui->dbgReg}) {
        g->verticalHeader()->setDefaultSectionSize(20);
        g->verticalHeader()->hide();
    }
    // One width for each of the 14 columns shared by both lists. The reason column exists only in
    // the return model, so btnRetBancarioClick sets its width after switching to it.
    const int larguras[] = {20, 91, 40, 100, 78, 80, 72, 72, 80, 78, 280, 51, 90, 60};
    for (int i = 0; i < 14; ++i) ui->dbgCtReceb->setColumnWidth(i, larguras[i]);
    const int largReg[] = {100, 100, 91, 40, 100, 78, 80, 72, 72, 280, 51, 90, 60};
    for (int i = 0; i < 13; ++i) ui->dbgReg->setColumnWidth(i, largReg[i]);
    // The legend goes on a line of its own, above the buttons: the bottom row then fits 1366 pixels.
    auto* legenda = new QHBoxLayout;
    for (QLabel* l : {ui->shpJaBaixado, ui->lblJaBaixado, ui->shpNaoLocalizado, ui->lblNaoLocalizado, ui->shpDiferenca, ui->lblDiferenca}) {
        // The labels are only taken out of the old layout; they remain children of the window and
        // HabilitaFiltros still shows and hides them.
        ui->layRodape->removeWidget(l);
        legenda->addWidget(l);
    }
    legenda->addStretch();
    ui->layPrincipal->insertLayout(ui->layPrincipal->indexOf(ui->pgcTitulos) + 1, legenda);
    for (QLineEdit* e : {ui->mseDataVencIni, ui->mseDataVencFin, ui->mseDataEmiIni, ui->mseDataEmiFin, ui->mseDataRemessaIni,
                         ui->mseDataRemessaFin, ui->mseVlrFatIni, ui->mseVlrFatFin, ui->mseInadiplenciaIni, ui->mseInadiplenciaFin})
        e->setMinimumWidth(90);
    ui->mseCodCli->setMinimumWidth(55);
    ui->dbleNomeCli->setMinimumWidth(220);
    // The registration tab stays hidden until a return file is read.
    ui->pgcTitulos->setTabVisible(1, false);
    ui->pgcTitulos->setCurrentIndex(0);
    ui->chbSemFinalizadora->setVisible(false);

    // Customer name search: the typed text is bound, matched anywhere in the name or trade name.
    ui->dbleNomeCli->setTableName(QStringLiteral("CLIENTES"));
    ui->dbleNomeCli->setLookUpField(QStringLiteral("NOMECLI"));
    ui->dbleNomeCli->setListFields({"CODCLI", "NOMECLI", "NOMEFANTCLI"});
    ui->dbleNomeCli->setReturnField(QStringLiteral("CODCLI"));
    // This is the object name of the code field, so the two have to be renamed together.
    ui->dbleNomeCli->setEditName(QStringLiteral("mseCodCli"));
    ui->dbleNomeCli->setLookUpWindowCaption(QStringLiteral("Cadastro de Clientes"));
    ui->dbleNomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome do Cliente"), QStringLiteral("Nome Fantasia")});
    ui->dbleNomeCli->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { ui->mseCodCli->setText(cod); };

    ConectaFiltroNumero(ui->mseCodCli, QStringLiteral("#0."), true);
    for (QLineEdit* e : {ui->mseVlrFatIni, ui->mseVlrFatFin}) ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
    for (QLineEdit* e : {ui->mseInadiplenciaIni, ui->mseInadiplenciaFin, ui->mseBcoRemessa})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    for (QLineEdit* e : {ui->mseDataVencIni, ui->mseDataVencFin, ui->mseDataEmiIni, ui->mseDataEmiFin, ui->mseDataRemessaIni,
                         ui->mseDataRemessaFin})
        CompletaDataAoSair(e);

    connect(ui->bitFiltrar, &QPushButton::clicked, this, [this] { bitFiltrarClick(); });
    connect(ui->bitLimpar, &QPushButton::clicked, this, [this] { bitLimparClick(); });
    connect(ui->btnRetBancario, &QPushButton::clicked, this, [this] { btnRetBancarioClick(); });
    connect(ui->btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
    connect(ui->btnInativar, &QPushButton::clicked, this, [this] { btnInativarClick(); });
    connect(ui->btnBoletos, &QPushButton::clicked, this, [this] { btnBoletosClick(); });
    connect(ui->btnArqBoletos, &QPushButton::clicked, this, [this] { btnArqBoletosClick(); });
    connect(ui->btnRelSelec, &QPushButton::clicked, this, [this] { btnRelSelecClick(); });
    connect(ui->btnCCobranca, &QPushButton::clicked, this, [this] { btnCCobrancaClick(); });
    try {
        // The code comes first in the text because btnCCobrancaClick takes it back from the chosen
        // entry with CodigoDaEntrada.
        for (const TCartaCobranca& c : ListaCartas()) TiposCarta << QStringLiteral("%1 %2").arg(c.CodCarta).arg(c.DescCarta);
    } catch (const EOrvalis&) {
        // Without the letters the window still works; the letter choice is just empty.
    }
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this] { chbTodosClick(); });
    // Rebuilding the list loses its ticks, so the option that goes with "mark all" is hidden again
    // too.
    connect(ui->chbFinalizadoras, &QCheckBox::toggled, this, [this] {
        ui->chbSemFinalizadora->setVisible(false);
        CarregaFinalizadoras();
    });
    connect(ui->btnMarcar, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) ui->clbFinalizadoras->item(i)->setCheckState(Qt::Checked);
        // The option for titles without a finalizadora is offered only after marking all; LeFiltro
        // ignores it while it is hidden.
        ui->chbSemFinalizadora->setVisible(true);
    });
    connect(ui->btnDesmarcar, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) ui->clbFinalizadoras->item(i)->setCheckState(Qt::Unchecked);
        ui->chbSemFinalizadora->setVisible(false);
    });
    connect(ui->dbgCtReceb, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { Marca(i.row()); });
    connect(ui->dbgCtReceb->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // The return list keeps the order of the file; only the list of instalments can be
        // reordered.
        if (ModoRetorno || Titulos.isEmpty()) return;
        // A second click on the same title turns the order round.
        const auto direcao = [this, c] {
            // This needs the old Ordem, so it must run before the next line. With column 4
            // ascending, a click on 4 gives descending, while a click on 5 gives ascending.
            m_filtro.Decrescente = m_filtro.Ordem == c && !m_filtro.Decrescente;
            m_filtro.Ordem = c;
        };
        // A selection not read to its end is read again in the clicked column's order; marks stay.
        if (HaMaisTitulos()) {
            // These are the same columns for which `chave` below has no value: the tick, the money
            // columns after the face value, the payment date and the inactive flag. They return
            // before the direction changes.
            if (c == 0 || (c >= 6 && c <= 9) || c == 11) return;
            direcao();
            // AbreLeitura is called directly, not FiltraTitulos, because the latter would clear
            // the marks and reread the filter fields.
            AbreLeitura();
            ui->dbgCtReceb->selectRow(0);
            return;
        }
        // Sorts the list of instalments by the clicked column, ascending, or descending on a
        // second click.
        auto chave = [c](const TLinhaAdm& l) -> QVariant {
            switch (c) {
            case 1: return l.Documento;
            case 2: return l.NPrest;
            case 3: return l.Duplicata;
            case 4: return l.DataVenc;
            case 5: return l.ValPrest;
            case 10: return l.NomeCli;
            case 12: return l.Inadimplencia;
            case 13: return l.CodCli;
            default: return {};
            }
        };
        // An invalid key means the column cannot be sorted; leaving here keeps m_filtro on the
        // order the list really has.
        if (!chave(Titulos[0]).isValid()) return;
        direcao();
        const bool decrescente = m_filtro.Decrescente;
        // Descending swaps the operands instead of negating the result, since a negated "less"
        // would be true for equal keys and break the ordering std::stable_sort requires. Rows with
        // equal keys keep their earlier order in both directions.
        std::stable_sort(Titulos.begin(), Titulos.end(), [&](const TLinhaAdm& a, const TLinhaAdm& b) {
            return QVariant::compare(decrescente ? chave(b) : chave(a), decrescente ? chave(a) : chave(b)) == QPartialOrdering::Less;
        });
        Modelo(m_modeloTitulos)->Recarrega();
        ui->dbgCtReceb->selectRow(0);
    });
    // Both tabs share the two total labels and the print button, so a change of tab rewrites them:
    // the registration list totals its rows, the main grid its marks.
    connect(ui->pgcTitulos, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) {
            ui->btnRelSelec->setText(QStringLiteral("&Imprimir"));
            TotalizaRegistros();
        } else {
            ui->btnRelSelec->setText(QStringLiteral("&Imprimir Selec."));
            TotalizaMarcados();
        }
    });
    // Installed once the form is built; widgets added later, such as those of the dialogs below,
    // do not pass through this window's eventFilter this way.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    ui->lblNumDocumentos->setMinimumWidth(50);
    ui->lblValorTotal->setMinimumWidth(90);
    HabilitaFiltros(true);
    CabeNaTela(this);
}

TfrmAdmCtReceb::~TfrmAdmCtReceb() {
    delete ui;
    // Cleared only when it points at this object, so destroying another instance does not lose the
    // open one.
    if (frmAdmCtReceb == this) frmAdmCtReceb = nullptr;
}

void TfrmAdmCtReceb::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Runs on the first showing only. HabilitaFiltros is called again after AplicaPermissoes
    // because it decides the buttons by their Tag, and the constructor's call came before the
    // permissions were applied.
    if (!m_permissoes) {
        m_permissoes = true;
        AplicaPermissoes(kModulo, this, {ui->btnBaixar, ui->btnInativar, ui->btnCCobranca, ui->btnRetBancario});
        CarregaFinalizadoras();
        HabilitaFiltros(true);
        ui->mseCodCli->setFocus();
    }
}

// Rebuilds the list, so the ticks are lost. The code is kept in the item's UserRole, where
// LeFiltro reads it, and not taken back from the padded text.
void TfrmAdmCtReceb::CarregaFinalizadoras() {
    ui->clbFinalizadoras->clear();
    TLeituraSQL q(QStringLiteral("Select CodFinal, DesFinal from Finalizadoras%1 Order by CodFinal")
                      .arg(ui->chbFinalizadoras->isChecked() ? QString() : QStringLiteral(" Where Inativa = 'N'")));
    while (q.Proxima()) {
        auto* it = new QListWidgetItem(EspacosEsquerda(QString::number(q.Inteiro(0)), 5) + QStringLiteral(" - ") + q.Texto(1),
                                       ui->clbFinalizadoras);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        it->setData(Qt::UserRole, q.Inteiro(0));
    }
}

// Switches between choosing a filter (true) and working on a list (false). Widgets with Tag 10
// follow the first state and those with Tag 9 the second; the lines after the loop then override
// it for buttons that also depend on the mode or on permission. ModoRetorno must already have its
// new value when this is called.
void TfrmAdmCtReceb::HabilitaFiltros(bool Habilita) {
    // Tag 999 marks a button that has to stay disabled whatever the state.
    auto permitido = [](QWidget* w) { return w->property("Tag").toInt() != 999; };
    for (QWidget* w : findChildren<QWidget*>()) {
        const int tag = w->property("Tag").toInt();
        if (tag == 10) w->setEnabled(Habilita);
        if (tag == 9) w->setEnabled(!Habilita);
    }
    ui->dbleNomeCli->setEnabled(Habilita);
    ui->btnRetBancario->setEnabled(Habilita && permitido(ui->btnRetBancario));
    ui->btnBaixar->setEnabled(!Habilita && permitido(ui->btnBaixar));
    // Inactivating, letters and boletos work on the filtered instalments, so they stay off while a
    // return file is shown.
    ui->btnInativar->setEnabled(!Habilita && !ModoRetorno && permitido(ui->btnInativar));
    ui->btnCCobranca->setEnabled(!Habilita && !ModoRetorno && permitido(ui->btnCCobranca));
    ui->btnArqBoletos->setEnabled(!Habilita && !ModoRetorno);
    ui->btnBoletos->setEnabled(!Habilita && !ModoRetorno);
    for (QLabel* l : {ui->shpJaBaixado, ui->lblJaBaixado, ui->shpNaoLocalizado, ui->lblNaoLocalizado, ui->shpDiferenca, ui->lblDiferenca})
        l->setVisible(!Habilita && ModoRetorno);
}

// Blank fields become "no condition". A field that cannot be read sets `ok` to false but the
// reading goes on, so the caller must discard the result when `ok` is false.
TFiltroAdm TfrmAdmCtReceb::LeFiltro(bool& ok) {
    ok = true;
    TFiltroAdm f;
    f.MostrarInativas = ui->ckbMostrarInativas->isChecked();
    f.SomenteCreditos = ui->ckbSomenteCreditos->isChecked();
    // Index 1 is yes and 2 is no; any other, including -1 for no selection, sets no condition.
    auto simNao = [](QComboBox* c) { return c->currentIndex() == 1 ? TSimNao::Sim : c->currentIndex() == 2 ? TSimNao::Nao : TSimNao::Indiferente; };
    f.Carta1 = simNao(ui->cmbPrimeiraCarta);
    f.Carta2 = simNao(ui->cmbSegundaCarta);
    f.Carta3 = simNao(ui->cmbTerceiraCarta);
    f.BoletoEmitido = simNao(ui->cbbBoletoEmitido);
    // "Fez remessa" lists "NAO" before "SIM".
    f.FezRemessa = ui->cbbFezRemessa->currentIndex() == 2 ? TSimNao::Sim : ui->cbbFezRemessa->currentIndex() == 1 ? TSimNao::Nao
                                                                                                                    : TSimNao::Indiferente;
    // nullopt keeps a blank field apart from a typed 0, which is a real condition.
    auto inteiro = [&](QLineEdit* e) -> std::optional<int> {
        if (e->text().trimmed().isEmpty()) return std::nullopt;
        bool certo = false;
        const int v = e->text().trimmed().toInt(&certo);
        if (!certo) ok = false;
        return v;
    };
    auto valor = [&](QLineEdit* e) -> std::optional<double> {
        if (e->text().trimmed().isEmpty()) return std::nullopt;
        double v = 0;
        if (!TentaLerValor(e->text().trimmed(), v)) ok = false;
        return v;
    };
    // A blank date gives a null QDate and leaves `ok` alone; an impossible one such as 31/02/2024
    // also gives an invalid date but clears `ok`.
    auto data = [&](QLineEdit* e) {
        if (DataVazia(e->text())) return QDate();
        const QDate d = QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) ok = false;
        return d;
    };
    f.BcoRemessa = inteiro(ui->mseBcoRemessa);
    f.CodCli = inteiro(ui->mseCodCli);
    for (int i = 0; i < ui->clbFinalizadoras->count(); ++i)
        if (ui->clbFinalizadoras->item(i)->checkState() == Qt::Checked)
            f.Finalizadoras << ui->clbFinalizadoras->item(i)->data(Qt::UserRole).toInt();
    // The tick may survive from before the option was hidden, so visibility is tested as well.
    f.SemFinalizadora = ui->chbSemFinalizadora->isVisible() && ui->chbSemFinalizadora->isChecked();
    f.DataEmiIni = data(ui->mseDataEmiIni);
    f.DataEmiFin = data(ui->mseDataEmiFin);
    f.DataRemessaIni = data(ui->mseDataRemessaIni);
    f.DataRemessaFin = data(ui->mseDataRemessaFin);
    f.DataVencIni = data(ui->mseDataVencIni);
    f.DataVencFin = data(ui->mseDataVencFin);
    f.ValPrestIni = valor(ui->mseVlrFatIni);
    f.ValPrestFin = valor(ui->mseVlrFatFin);
    // The field is read as a decimal value and its fraction is dropped: 30.7 days filters by 30.
    if (auto v = valor(ui->mseInadiplenciaIni)) f.InadimplenciaIni = int(*v);
    if (auto v = valor(ui->mseInadiplenciaFin)) f.InadimplenciaFin = int(*v);
    return f;
}

// An invalid filter returns before the marks, the totals or the current reading are touched. A
// valid one starts a new selection, so marks and totals that belonged to the old one go before
// AbreLeitura applies marks to the new rows.
void TfrmAdmCtReceb::FiltraTitulos() {
    bool ok = true;
    const TFiltroAdm f = LeFiltro(ok);
    if (!ok) {
        MostraAviso(QStringLiteral("Valor inválido no filtro!"));
        return;
    }
    HabilitaFiltros(false);
    m_filtro = f;
    m_todos = false;
    m_excecoes.clear();
    m_totais.reset();
    AbreLeitura();
}

// Starts the reading again from m_filtro, which the caller sets first, and loads the first screen.
// It does not touch m_todos or m_excecoes, so a header click can change the order without losing
// marks.
void TfrmAdmCtReceb::AbreLeitura() {
    m_leitura.reset();
    Titulos.clear();
    // The grid may still be showing the return list.
    ui->dbgCtReceb->setModel(m_modeloTitulos);
    try {
        m_leitura = std::make_unique<TLeituraAdm>(m_filtro, QDate::currentDate());
        Titulos = m_leitura->Proximas(kPrimeiraTela);
        // A row is marked when exactly one of the two holds. With m_todos false, a key in
        // m_excecoes means marked; with m_todos true, the same key means the user took the mark
        // off.
        for (TLinhaAdm& l : Titulos) l.Marcado = m_todos != m_excecoes.contains(ChaveLinha(l));
    } catch (const EOrvalis& e) {
        // Dropping the reading makes HaMaisTitulos false, so neither the grid nor the loops that
        // read on try the failed statement again.
        m_leitura.reset();
        MostraErro(e.Mensagem());
    }
    Modelo(m_modeloTitulos)->Recarrega();
}

bool TfrmAdmCtReceb::HaMaisTitulos() const { return m_leitura && !m_leitura->Fim(); }

// Appends up to `linhas` rows and gives them their marks. If the read fails, the rows already
// shown stay and the reading is dropped, which also ends loops that wait for HaMaisTitulos to turn
// false.
void TfrmAdmCtReceb::CarregaMais(int linhas) {
    if (!HaMaisTitulos()) return;
    QVector<TLinhaAdm> novas;
    try {
        novas = m_leitura->Proximas(linhas);
    } catch (const EOrvalis& e) {
        m_leitura.reset();
        MostraErro(e.Mensagem());
        return;
    }
    for (TLinhaAdm& l : novas) l.Marcado = m_todos != m_excecoes.contains(ChaveLinha(l));
    // Acrescenta cannot announce an empty range.
    if (novas.isEmpty()) return;
    auto* m = Modelo(m_modeloTitulos);
    m->Acrescenta(Titulos, novas);
}

// Reads in blocks and not in one call, adding each block to the grid as it arrives; it stops at
// the end of the selection or when CarregaMais drops the reading.
void TfrmAdmCtReceb::CarregaTudo() {
    while (HaMaisTitulos()) CarregaMais(4096);
}

// The mode changes first because FiltraTitulos calls HabilitaFiltros, which enables the instalment
// actions only outside return mode.
void TfrmAdmCtReceb::bitFiltrarClick() {
    ModoRetorno = false;
    FiltraTitulos();
    ui->chbTodos->setChecked(false);
    ui->lblNumDocumentos->setText(QStringLiteral("0"));
    ui->lblValorTotal->setText(QStringLiteral("0,00"));
    ui->dbgCtReceb->setFocus();
    if (!Titulos.isEmpty()) ui->dbgCtReceb->selectRow(0);
}

// Brings the window back to choosing a filter and drops both lists, their marks and any file still
// being read.
void TfrmAdmCtReceb::bitLimparClick() {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->parent() && !qobject_cast<QComboBox*>(e->parent())) e->clear();
    ModoRetorno = false;
    HabilitaFiltros(true);
    for (QComboBox* c : {ui->cmbPrimeiraCarta, ui->cmbSegundaCarta, ui->cmbTerceiraCarta, ui->cbbBoletoEmitido, ui->cbbFezRemessa})
        c->setCurrentIndex(0);
    Titulos.clear();
    m_leitura.reset();
    m_todos = false;
    m_excecoes.clear();
    m_totais.reset();
    // Releasing the reader is what cancels a file in progress: the step already queued by
    // ContinuaRetorno finds its weak pointer expired and does nothing. That step would have
    // cleared the flag and enabled chbTodos again, so the next two lines do it.
    m_retorno.reset();
    CarregandoRetorno = false;
    ui->chbTodos->setEnabled(true);
    Retorno = {};
    ui->dbgCtReceb->setModel(m_modeloTitulos);
    Modelo(m_modeloTitulos)->Recarrega();
    Modelo(m_modeloRetorno)->Recarrega();
    Modelo(m_modeloReg)->Recarrega();
    ui->chbTodos->setChecked(false);
    ui->lblNumDocumentos->setText(QStringLiteral("0"));
    ui->lblValorTotal->setText(QStringLiteral("0,00"));
    ui->btnRelSelec->setText(QStringLiteral("&Imprimir Selec."));
    for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) ui->clbFinalizadoras->item(i)->setCheckState(Qt::Unchecked);
    ui->pgcTitulos->setCurrentIndex(0);
    ui->pgcTitulos->setTabVisible(1, false);
    ui->mseCodCli->setFocus();
}

// Shows the count and net value of the marked rows. Return rows carry their own marks; for
// instalments the figures come from m_excecoes and m_totais where possible, so they also cover
// rows not read yet.
void TfrmAdmCtReceb::TotalizaMarcados() {
    int n = 0;
    double total = 0;
    if (ModoRetorno) {
        for (const auto& t : Retorno.Titulos)
            if (t.Marcado) {
                ++n;
                // Adds the instalment's net value, not what the bank reports as paid: 100.00 less
                // 5.00 discount plus 2.00 increase counts 97.00.
                total += t.ValPrest - t.Desconto + t.Acrescimo;
            }
    } else {
        // The marks are "all but these" or "only these"; the whole selection's figures come from
        // its aggregate while it has not been read to its end.
        double excecoes = 0;
        for (double v : m_excecoes) excecoes += v;
        // Here m_excecoes holds the marked rows with their values, so its size and sum are the
        // answer.
        if (!m_todos) {
            n = int(m_excecoes.size());
            total = excecoes;
        } else if (m_totais) {
            // With 500 titles worth 10,000.00 in the selection and two unmarked ones worth 150.00,
            // this shows 498 and 9,850.00.
            n = m_totais->Quantidade - int(m_excecoes.size());
            total = m_totais->Valor - excecoes;
        } else {
            // Without an aggregate, the marks are counted on the rows in memory. chbTodosClick
            // leaves it out when the list was already read to its end.
            for (const auto& l : Titulos)
                if (l.Marcado) {
                    ++n;
                    total += ValorLiquido(l);
                }
        }
    }
    ui->lblNumDocumentos->setText(QString::number(n));
    ui->lblValorTotal->setText(Dinheiro(total));
}

// Counts the whole registration list, whatever its marks.
void TfrmAdmCtReceb::TotalizaRegistros() {
    double total = 0;
    for (const auto& t : Retorno.Registros) total += t.ValPrest + t.Acrescimo - t.Desconto;
    ui->lblNumDocumentos->setText(QString::number(Retorno.Registros.size()));
    ui->lblValorTotal->setText(Dinheiro(total));
}

// Turns the mark of one row round, on a double click or on Enter or Space in the grid.
void TfrmAdmCtReceb::Marca(int linha) {
    // The current index has row -1 when the grid has no current row.
    if (linha < 0) return;
    if (ModoRetorno) {
        if (linha >= Retorno.Titulos.size()) return;
        TTituloRetornoAdm& t = Retorno.Titulos[linha];
        // Only a located, still open title can be settled; one whose figures disagree with the
        // instalment only once the user has seen the difference and accepted it.
        if (t.Status != QLatin1Char('L')) return;
        // Asked when marking, not when unmarking. Confirmada stays set afterwards, so marking the
        // row again does not repeat the question, and BaixaRetorno accepts the row because of it.
        if (!t.Marcado && t.Diferenca && !t.Confirmada) {
            if (!Confirma(QStringLiteral("%1 (%2 - %3).\rConfirma a baixa desta parcela pelo valor pago?")
                              .arg(t.Motivo, financeiro::NomeParcela(t.Duplicata, t.Documento, t.NPrest), t.NomeCli)))
                return;
            t.Confirmada = true;
        }
        t.Marcado = !t.Marcado;
        Modelo(m_modeloRetorno)->Linha(linha);
    } else {
        if (linha >= Titulos.size()) return;
        TLinhaAdm& l = Titulos[linha];
        l.Marcado = !l.Marcado;
        const QString k = ChaveLinha(l);
        // Each toggle adds the key or removes it, whichever way m_todos stands: after "mark all",
        // the first toggle records an unmarked row and the second forgets it. The net value is
        // stored with the key so that TotalizaMarcados does not need the row itself.
        if (m_excecoes.contains(k)) m_excecoes.remove(k);
        else m_excecoes.insert(k, ValorLiquido(l));
        Modelo(m_modeloTitulos)->Linha(linha);
    }
    TotalizaMarcados();
}

void TfrmAdmCtReceb::chbTodosClick() {
    if (ModoRetorno) {
        if (Retorno.Titulos.isEmpty()) return;
        // Rows with an unconfirmed difference are left for the user to mark one by one.
        for (auto& t : Retorno.Titulos)
            if (t.Status == QLatin1Char('L') && (!t.Diferenca || t.Confirmada)) t.Marcado = !t.Marcado;
        Modelo(m_modeloRetorno)->Recarrega();
    } else {
        if (Titulos.isEmpty()) return;
        // The box sets the rule for the whole selection, read or not; earlier single marks are
        // exceptions to the old rule and go with it.
        m_todos = ui->chbTodos->isChecked();
        m_excecoes.clear();
        m_totais.reset();
        // The aggregate query is needed only while rows remain unread; otherwise TotalizaMarcados
        // adds up the rows. If the query fails, m_totais stays empty and the rows read so far are
        // what gets counted.
        if (m_todos && HaMaisTitulos()) {
            try {
                m_totais = TotaisAdm(m_filtro, QDate::currentDate());
            } catch (const EOrvalis& e) {
                MostraErro(e.Mensagem());
            }
        }
        for (auto& l : Titulos) l.Marcado = m_todos;
        Modelo(m_modeloTitulos)->Recarrega();
    }
    TotalizaMarcados();
}

// Gives the marked instalments to the actions, in the list's current order. It may read the rest
// of the selection first, which changes the grid and can take time.
QVector<TLinhaAdm> TfrmAdmCtReceb::Marcadas() {
    // Marked rows not read yet (all marked, or marks kept across a new order) are read first.
    int lidas = 0;
    for (const auto& l : Titulos)
        if (l.Marcado) ++lidas;
    // With single marks, m_excecoes counts all of them and `lidas` those on rows in memory. Three
    // marks with one on the first screen after a new order gives 1 < 3, so the rest is read to
    // find the other two.
    if (HaMaisTitulos() && (m_todos || lidas < m_excecoes.size())) CarregaTudo();
    QVector<TLinhaAdm> r;
    for (const auto& l : Titulos)
        if (l.Marcado) r << l;
    return r;
}

// Runs the filter again, since the action may have changed which instalments fit it; this also
// clears the marks.
void TfrmAdmCtReceb::DepoisDaAcao() {
    bitFiltrarClick();
}

// Asks for the cost unit and the account. The outputs are written only when both codes were found
// in the database; cancelling returns false and leaves them alone. After a refused confirmation
// the loop builds a new, empty dialog.
bool TfrmAdmCtReceb::DialogoBaixa(int& codUC, int& codConta) {
    for (;;) {
        std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Baixa de conta a receber"), 200, 600, 2,
                                                         {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
        auto* g = new QGridLayout(d->pnlDinamico);
        auto* pnl = new QFrame(d->pnlDinamico);
        pnl->setObjectName(QStringLiteral("pnlBaixa"));
        g->addWidget(pnl);
        auto* gl = new QGridLayout(pnl);
        auto* edtCodUC = new QLineEdit(pnl);
        edtCodUC->setObjectName(QStringLiteral("edtCodUC"));
        edtCodUC->setMaxLength(2);
        edtCodUC->setMaximumWidth(60);
        // The names are look-ups: part of a name and Enter finds the row, F4 lists them all.
        auto* dbleDescUC = new TDBZLookUpEdit(pnl);
        dbleDescUC->setObjectName(QStringLiteral("dbleDescUC"));
        dbleDescUC->setTableName(QStringLiteral("CONTAS"));
        dbleDescUC->setLookUpField(QStringLiteral("DESCCONTA"));
        dbleDescUC->setListFields({QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA"), QStringLiteral("PERMITENEG")});
        dbleDescUC->setReturnField(QStringLiteral("CODCONTA"));
        // Same text as the object name given to edtCodUC above; the two go together.
        dbleDescUC->setEditName(QStringLiteral("edtCodUC"));
        dbleDescUC->setLookUpWindowCaption(QStringLiteral("Unidade de custo"));
        dbleDescUC->setLookUpWindowWidth(400);
        dbleDescUC->setLookUpWindowHeight(150);
        dbleDescUC->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Perm.neg.")});
        dbleDescUC->setMessageNotFound(QStringLiteral("Unidade de custo não encontrada!"));
        // Adds the condition to the query line that holds the search parameter and stops there, so
        // it is added once. achaUC applies the same rule to a typed code; change both together.
        dbleDescUC->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
            for (QString& x : linhas)
                if (x.contains(QLatin1String(":StrParam"))) {
                    x += QStringLiteral(" And Coalesce(Inativo, 'N') <> 'S'");
                    break;
                }
        };
        auto* edtCodConta = new QLineEdit(pnl);
        edtCodConta->setObjectName(QStringLiteral("edtCodConta"));
        edtCodConta->setMaximumWidth(60);
        auto* dbleConta = new TDBZLookUpEdit(pnl);
        dbleConta->setObjectName(QStringLiteral("dbleConta"));
        dbleConta->setTableName(QStringLiteral("PLANOCTCONTAS"));
        dbleConta->setLookUpField(QStringLiteral("DESCCONTA"));
        dbleConta->setListFields({QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA")});
        dbleConta->setReturnField(QStringLiteral("CODCONTA"));
        dbleConta->setEditName(QStringLiteral("edtCodConta"));
        dbleConta->setLookUpWindowCaption(QStringLiteral("Plano de contas - Contas"));
        dbleConta->setLookUpWindowWidth(600);
        dbleConta->setLookUpWindowHeight(250);
        dbleConta->setColTitles({QStringLiteral("Nº conta"), QStringLiteral("Descrição conta")});
        dbleConta->setMessageNotFound(QStringLiteral("Conta não encontrada!"));
        // Credit accounts only, and none of the system's own (negative) ones.
        dbleConta->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
            for (QString& x : linhas)
                if (x.contains(QLatin1String(":StrParam"))) {
                    x += QStringLiteral(" And CodConta > 0 And CodGrupo in (Select CodGrupo From PlanoCtGrupos Where Tipo = 'C')");
                    break;
                }
        };
        // The names are kept in capitals and the list compares them as typed: "banco" must find BANCO.
        for (QLineEdit* e : {static_cast<QLineEdit*>(dbleDescUC), static_cast<QLineEdit*>(dbleConta)})
            QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // setText does not emit textEdited, so the change does not call this again. It
                // does move the cursor to the end, hence the position saved and restored for
                // typing in the middle of the text.
                if (t == t.toUpper()) return;
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            });
        gl->addWidget(new QLabel(QStringLiteral("Unid.custo"), pnl), 0, 0);
        gl->addWidget(edtCodUC, 0, 1);
        gl->addWidget(dbleDescUC, 0, 2);
        gl->addWidget(new QLabel(QStringLiteral("Conta"), pnl), 1, 0);
        gl->addWidget(edtCodConta, 1, 1);
        gl->addWidget(dbleConta, 1, 2);
        ConectaFiltroNumero(edtCodUC, QStringLiteral("#0."), true);
        ConectaFiltroNumero(edtCodConta, QStringLiteral("#0."), true);
        // A code typed looks up its name; an unknown one says so (when asked) and leaves the name empty.
        const auto achaUC = [=](bool avisa) {
            bool ok = false;
            const int c = edtCodUC->text().trimmed().toInt(&ok);
            // Text that is not a number does not reach the database; it gives an invalid value and
            // is treated like an unknown code. An inactive cost unit counts as not found.
            const QVariant v =
                ok ? ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = ? And Coalesce(Inativo, 'N') <> 'S'"), {c}) : QVariant();
            dbleDescUC->setText(v.toString().trimmed());
            if (!v.isValid() && avisa) MostraAviso(QStringLiteral("Unidade de custo não encontrada!"));
            return v.isValid();
        };
        const auto achaConta = [=](bool avisa) {
            bool ok = false;
            const int c = edtCodConta->text().trimmed().toInt(&ok);
            const QVariant v = ok ? ValorSQL(QStringLiteral("Select C.DescConta From PlanoCtContas C Inner Join PlanoCtGrupos G On C.CodGrupo = G.CodGrupo\n"
                                                            "Where G.Tipo = 'C' And C.CodConta > 0 And C.CodConta = ?"),
                                             {c})
                                  : QVariant();
            dbleConta->setText(v.toString().trimmed());
            if (!v.isValid() && avisa) MostraAviso(QStringLiteral("Conta não encontrada!"));
            return v.isValid();
        };
        QWidget* confirmar = d->btnDinamicoConfirmar;
        dbleDescUC->OnSelect = [=](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
            edtCodUC->setText(cod);
            // Queued with a zero timer so that the focus moves after the look-up's callback has
            // returned and not inside it. The target is also the timer's context, so nothing runs
            // if the dialog is gone by then.
            QTimer::singleShot(0, edtCodConta, [edtCodConta] { edtCodConta->setFocus(); });
        };
        dbleConta->OnSelect = [=](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
            edtCodConta->setText(cod);
            QTimer::singleShot(0, confirmar, [confirmar] { confirmar->setFocus(); });
        };
        // Enter on a code looks it up and moves on, or says it is unknown and stays; Enter on an
        // empty code, or F4, opens the list. Leaving a code by Tab or the mouse checks it too.
        auto* filtro = new TFiltroEventos(d.get(), [=](QObject* o, QEvent* e) {
            // Tells which field sent the event: when both are false it came from one of the two
            // name fields.
            const bool uc = o == edtCodUC, conta = o == edtCodConta;
            if (e->type() == QEvent::KeyPress) {
                auto* k = static_cast<QKeyEvent*>(e);
                const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
                // A code field leads to the look-up beside it, and a look-up leads to itself.
                TDBZLookUpEdit* lista = uc ? dbleDescUC : conta ? dbleConta : qobject_cast<TDBZLookUpEdit*>(o);
                if (!lista) return false;
                auto* codigo = uc || o == dbleDescUC ? edtCodUC : edtCodConta;
                // F4 works from any of the four fields, but Enter opens the list here only from an
                // empty code. Enter in a name field falls through to the look-up's own handling.
                if (k->key() == Qt::Key_F4 || (enter && (uc || conta) && codigo->text().trimmed().isEmpty())) {
                    lista->setFocus();
                    // The name is cleared when the key came from the code field; pressed in the
                    // name field, F4 keeps the part already typed.
                    if (o != lista) lista->clear();
                    lista->ExecuteLookUp();
                    return true;
                }
                if (!enter || !(uc || conta)) return false;
                if (uc ? achaUC(true) : achaConta(true)) {
                    (uc ? static_cast<QWidget*>(edtCodConta) : confirmar)->setFocus();
                } else {
                    // The text is selected so that the next digits replace the unknown code.
                    codigo->setFocus();
                    codigo->selectAll();
                }
                return true;
            }
            if (e->type() == QEvent::FocusOut && (uc || conta)) {
                // Only leaving by Tab, Shift+Tab or the mouse is checked. Focus also goes when
                // another window opens, the warning itself included, or when the code above moves
                // it, and those must not start a second check.
                const auto razao = static_cast<QFocusEvent*>(e)->reason();
                auto* codigo = static_cast<QLineEdit*>(o);
                if (razao != Qt::TabFocusReason && razao != Qt::BacktabFocusReason && razao != Qt::MouseFocusReason) return false;
                // Emptying the code empties its name too, so the dialog does not show a
                // description without a code. No warning is given here; confirming with a blank
                // code is refused below.
                if (codigo->text().trimmed().isEmpty()) {
                    (uc ? static_cast<QLineEdit*>(dbleDescUC) : dbleConta)->clear();
                    return false;
                }
                // The focus is already on its way to another widget during this event, so taking
                // it back has to wait for the next turn of the event loop.
                if (!(uc ? achaUC(true) : achaConta(true)))
                    QTimer::singleShot(0, codigo, [codigo] {
                        codigo->setFocus();
                        codigo->selectAll();
                    });
            }
            return false;
        });
        for (QObject* o : {static_cast<QObject*>(edtCodUC), static_cast<QObject*>(edtCodConta), static_cast<QObject*>(dbleDescUC),
                           static_cast<QObject*>(dbleConta)})
            o->installEventFilter(filtro);
        // The dialog focuses its first button when shown: the cost unit takes it right after.
        QTimer::singleShot(0, edtCodUC, [edtCodUC] { edtCodUC->setFocus(); });
        if (d->exec() != QDialog::Accepted) return false;
        if (edtCodUC->text().trimmed().isEmpty() || edtCodConta->text().trimmed().isEmpty()) {
            MostraErro(QStringLiteral("Unidade de custo e conta devem ser informados!"));
            continue;
        }
        // Checked again on confirming: a code typed and confirmed without leaving its field.
        if (!achaUC(true) || !achaConta(true)) continue;
        // The conversions cannot fail here: both look-ups above accepted the same text as a
        // number.
        codUC = edtCodUC->text().trimmed().toInt();
        codConta = edtCodConta->text().trimmed().toInt();
        return true;
    }
}

void TfrmAdmCtReceb::btnBaixarClick() {
    // The button is disabled while the file is being read; this also stops a call that comes
    // another way.
    if (ModoRetorno && CarregandoRetorno) return;
    if (ModoRetorno) {
        // Marca and chbTodosClick mark only rows with status 'L', and a row with a difference only
        // once confirmed, which are the rows BaixaRetorno accepts.
        QVector<TTituloRetornoAdm> marcadas;
        for (const auto& t : Retorno.Titulos)
            if (t.Marcado) marcadas << t;
        if (marcadas.isEmpty()) {
            MostraErro(QStringLiteral("Não foi selecionado nenhum documento para baixa!"));
            return;
        }
        int uc = 0, conta = 0;
        if (!DialogoBaixa(uc, conta)) return;
        try {
            BaixaRetorno(marcadas, uc, conta);
            MostraInformacao(QStringLiteral("Baixa executada com sucesso!"));
        } catch (const EOrvalis& e) {
            MostraErro(QStringLiteral("Erro ao atualizar as contas!\r\n") + e.Mensagem());
        }
        // The list is cleared after a failure as well, so a new attempt starts by reading the file
        // again.
        bitLimparClick();
        return;
    }
    const QVector<TLinhaAdm> marcadas = Marcadas();
    if (marcadas.isEmpty()) {
        MostraErro(QStringLiteral("Não foi selecionado nenhum documento para baixa!"));
        return;
    }
    // The bank question comes before the dialog, and refusing either one leaves the list and the
    // marks as they were.
    if (!ConfirmaRegistradasNoBanco(marcadas)) return;
    int uc = 0, conta = 0;
    if (!DialogoBaixa(uc, conta)) return;
    try {
        BaixaMarcadas(marcadas, uc, conta, QDate::currentDate());
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar as contas!\r\n") + e.Mensagem());
    }
    // Also after an error, so that the list shows what the database now holds.
    DepoisDaAcao();
}

// Returns true without asking when none of the marked instalments is still charged by the bank.
// Settling and inactivating both pass through here.
bool TfrmAdmCtReceb::ConfirmaRegistradasNoBanco(const QVector<TLinhaAdm>& marcadas) {
    const QStringList noBanco = RegistradasNoBanco(marcadas);
    if (noBanco.isEmpty()) return true;
    // The message names at most 15 instalments: with 20 it lists 15 and adds "... e mais 5".
    QStringList lista = noBanco.mid(0, 15);
    if (noBanco.size() > lista.size()) lista << QStringLiteral("... e mais %1").arg(noBanco.size() - lista.size());
    return Confirma(QStringLiteral("As parcelas abaixo foram enviadas ao banco em arquivo de remessa e o banco ainda as cobra:\r\r") +
                    lista.join(QLatin1Char('\r')) +
                    QStringLiteral("\r\rO pedido de baixa irá no próximo arquivo de remessa da conta. Confirma?"));
}

void TfrmAdmCtReceb::btnInativarClick() {
    const QVector<TLinhaAdm> marcadas = Marcadas();
    // Refusing returns without reading the list again, so the marks stay. With nothing marked no
    // question is asked and the filter simply runs again.
    if (!marcadas.isEmpty() && !ConfirmaRegistradasNoBanco(marcadas)) return;
    if (!marcadas.isEmpty()) {
        try {
            InativaMarcadas(marcadas);
        } catch (const EOrvalis& e) {
            MostraErro(QStringLiteral("Erro ao atualizar as contas!\r\n") + e.Mensagem());
        }
    }
    DepoisDaAcao();
}

// Asks for a cost unit that has a bank. With comRemessa the dialog also offers the remittance
// option and a cancel button; without it there is just OK, and closing the dialog another way
// returns false. The outputs are written only on acceptance.
bool TfrmAdmCtReceb::DialogoConta(const QString& titulo, bool comRemessa, int& codConta, bool& remessa) {
    const auto contas = ContasCobranca();
    if (contas.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma conta com banco cadastrada!"));
        return false;
    }
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(titulo, comRemessa ? 230 : 150, 500, comRemessa ? 2 : 1,
                                                     comRemessa ? QStringList{QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}
                                                                : QStringList{QStringLiteral("&OK")},
                                                     {true, true}, this));
    auto* g = new QGridLayout(d->pnlDinamico);
    auto* cb = new QComboBox(d->pnlDinamico);
    cb->setObjectName(QStringLiteral("dbcContas"));
    for (const auto& [cod, desc] : contas) cb->addItem(desc, cod);
    g->addWidget(new QLabel(QStringLiteral("Conta :"), d->pnlDinamico), 0, 0);
    g->addWidget(cb, 0, 1);
    QCheckBox* ckb = nullptr;
    if (comRemessa) {
        ckb = new QCheckBox(QStringLiteral("Gerar arquivo de remessa"), d->pnlDinamico);
        ckb->setObjectName(QStringLiteral("ckbGerarRemessa"));
        g->addWidget(ckb, 1, 1);
    }
    cb->setFocus();
    if (d->exec() != QDialog::Accepted) return false;
    codConta = cb->currentData().toInt();
    // Without the check box, `remessa` comes back false.
    remessa = ckb && ckb->isChecked();
    return true;
}

// `numero` brings the proposal in and takes the accepted number out. It is left alone on
// cancelling, and after an invalid entry such as 0 the dialog opens again with the same proposal.
bool TfrmAdmCtReceb::DialogoNumeroRemessa(int& numero) {
    for (;;) {
        std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Digite nº remessa"), 150, 250, 2,
                                                         {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
        auto* g = new QGridLayout(d->pnlDinamico);
        auto* edt = new QLineEdit(QString::number(numero), d->pnlDinamico);
        edt->setObjectName(QStringLiteral("edtNumRemessa"));
        ConectaFiltroNumero(edt, QStringLiteral("#0."), true);
        g->addWidget(new QLabel(QStringLiteral("Nº remessa"), d->pnlDinamico), 0, 0);
        g->addWidget(edt, 0, 1);
        // The dialog focuses its first button when shown: the number takes it right after.
        QTimer::singleShot(0, edt, [edt] {
            edt->setFocus();
            edt->selectAll();
        });
        if (d->exec() != QDialog::Accepted) return false;
        bool ok = false;
        const int n = edt->text().trimmed().toInt(&ok);
        if (ok && n > 0) {
            numero = n;
            return true;
        }
        MostraErro(QStringLiteral("Número de remessa inválido!"));
    }
}

// The checks run before anything is issued: the instalments, the cost unit, then the remittance.
// Once EmiteBoletos has run, cancelling a file dialog below only skips that file and does not undo
// the issue.
void TfrmAdmCtReceb::btnBoletosClick() {
    const QVector<TLinhaAdm> marcadas = Marcadas();
    const QString erro = VerificaEmissao(marcadas, QDate::currentDate());
    if (!erro.isEmpty()) {
        // The kind of box depends on how VerificaEmissao begins its message, so a change of that
        // wording changes it here.
        if (erro.startsWith(QStringLiteral("Os documentos"))) MostraErro(erro);
        else MostraAviso(erro);
        return;
    }
    int codConta = 0;
    bool remessa = false;
    if (!DialogoConta(QStringLiteral("Seleção de dados do boleto"), true, codConta, remessa)) return;
    TContaCobranca conta;
    try {
        conta = LeContaCobranca(codConta);
        // A remittance the cost unit cannot have is refused now, before any boleto is issued.
        if (remessa) VerificaRemessa(conta, marcadas);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // The warning is asked only for a remittance and only when there is one; refusing it stops
    // before any boleto is issued.
    if (const QString aviso = remessa ? AvisoRemessaSemProtestoMulta(conta) : QString(); !aviso.isEmpty() && !Confirma(aviso)) return;
    try {
        const TResultadoEmissao r = EmiteBoletos(conta, marcadas, QDate::currentDate());
        if (!r.Alteradas.isEmpty())
            MostraAviso(QStringLiteral("As parcelas abaixo foram alteradas por outro usuário e não receberam boleto:\r") +
                        r.Alteradas.join(QLatin1Char('\r')));
        // Instalments changed by another user are left out of r.Emitidos, so when none was issued
        // there is nothing to write and no file is asked for.
        if (remessa && !r.Emitidos.isEmpty()) {
            const QString arq = QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo de remessa"), QDir::homePath(),
                                                             QStringLiteral("Arquivo texto (*.TXT)"));
            // The number proposed can be changed; a number already used asks again.
            int numero = ProximoNumeroRemessa(codConta);
            // Ends without a remittance when no file was chosen or the number was cancelled. After
            // a failed write it asks again for the same file, proposing the number typed last
            // because `numero` was updated.
            while (!arq.isEmpty() && DialogoNumeroRemessa(numero)) {
                try {
                    GravaRemessa(conta, r.Emitidos, numero, arq, QDateTime::currentDateTime());
                    MostraInformacao(QStringLiteral("Arquivo de remessa salvo com sucesso!"));
                    break;
                } catch (const EOrvalis& e) {
                    MostraErro(e.Mensagem());
                }
            }
        }
        // No PDF is offered for a cost unit with BancoEmite set.
        if (!conta.Conta.BancoEmite && !r.Emitidos.isEmpty()) {
            const QString pdf = QFileDialog::getSaveFileName(this, QStringLiteral("Boletos"), QDir::homePath() + QStringLiteral("/Boletos.pdf"),
                                                             QStringLiteral("PDF (*.pdf)"));
            if (!pdf.isEmpty()) GeraPdfBoletos(conta, r.Emitidos, pdf);
        }
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar as contas!\r\n") + e.Mensagem());
    }
    DepoisDaAcao();
}

void TfrmAdmCtReceb::btnArqBoletosClick() {
    int codConta = 0;
    bool remessa = false;
    if (!DialogoConta(QStringLiteral("Seleção de dados do boleto"), false, codConta, remessa)) return;
    if (!Confirma(QStringLiteral("Confirma geração do arquivo para os boletos selecionados?"))) return;
    // The marks are collected after the confirmation because this may read the rest of a long
    // selection.
    const QVector<TLinhaAdm> marcadas = Marcadas();
    if (marcadas.isEmpty()) {
        MostraErro(QStringLiteral("Não foi selecionado nenhum documento!"));
        return;
    }
    const QString arq = QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo de boletos"), QDir::homePath(),
                                                     QStringLiteral("Arquivo texto (*.TXT)"));
    if (arq.isEmpty()) return;
    try {
        const QStringList alteradas = GravaArquivoBoletos(LeContaCobranca(codConta), marcadas, arq);
        // The returned list holds the instalments left out: 10 of 10 marked means no file, 3 of 10
        // means a file without those 3, none means a complete file.
        if (alteradas.size() == marcadas.size())
            MostraAviso(QStringLiteral("As parcelas marcadas foram alteradas por outro usuário. Nenhum arquivo foi gerado."));
        else if (!alteradas.isEmpty())
            MostraAviso(QStringLiteral("Arquivo gerado. As parcelas abaixo foram alteradas por outro usuário e ficaram fora:\r") +
                        alteradas.join(QLatin1Char('\r')));
        else
            MostraInformacao(QStringLiteral("Arquivo gerado com sucesso!"));
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao gerar arquivo de boletos!\r\n") + e.Mensagem());
    }
    DepoisDaAcao();
}

// Asks for the cost unit and the file, then switches the window to return mode. The layout is
// loaded before the switch, so a layout that is refused leaves the current list as it was.
void TfrmAdmCtReceb::btnRetBancarioClick() {
    const auto contas = ContasCobranca();
    if (contas.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma conta com banco cadastrada!"));
        return;
    }
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Seleção de dados do boleto"), 180, 460, 1, {QStringLiteral("&OK")},
                                                     {true}, this));
    auto* pnl = new QFrame(d->pnlDinamico);
    pnl->setObjectName(QStringLiteral("pnlRetBanco"));
    (new QGridLayout(d->pnlDinamico))->addWidget(pnl);
    auto* g = new QGridLayout(pnl);
    auto* cb = new QComboBox(pnl);
    cb->setObjectName(QStringLiteral("dbcContasRet"));
    for (const auto& [cod, desc] : contas) cb->addItem(desc, cod);
    auto* arq = new QLineEdit(pnl);
    arq->setObjectName(QStringLiteral("mseArquivo"));
    // The path can be changed only through the search button.
    arq->setReadOnly(true);
    auto* procura = new QPushButton(QStringLiteral("..."), pnl);
    procura->setObjectName(QStringLiteral("btnArquivo"));
    // Otherwise Enter in the dialog could press this button and not OK.
    procura->setAutoDefault(false);
    connect(procura, &QPushButton::clicked, d.get(), [this, arq] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de retorno"), QDir::homePath());
        if (!f.isEmpty()) arq->setText(f);
    });
    g->addWidget(new QLabel(QStringLiteral("Conta :"), pnl), 0, 0);
    g->addWidget(cb, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Arquivo :"), pnl), 1, 0);
    g->addWidget(arq, 1, 1);
    g->addWidget(procura, 1, 2);
    cb->setFocus();
    if (d->exec() != QDialog::Accepted) return;
    if (arq->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o caminho do arquivo"));
        return;
    }
    if (!Confirma(QStringLiteral("Confirma leitura do arquivo de retorno?"))) return;
    TLayoutRetorno layout;
    try {
        layout = LeLayoutRetorno(cb->currentData().toInt());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Set before HabilitaFiltros, which shows the colour legend and turns off the instalment
    // actions by it.
    ModoRetorno = true;
    HabilitaFiltros(false);
    ui->pgcTitulos->setTabVisible(1, true);
    ui->lblNumDocumentos->setText(QStringLiteral("0"));
    ui->lblValorTotal->setText(QStringLiteral("0,00"));
    // A second file read without "Limpar" adds to the registration list.
    const QVector<TTituloRetornoAdm> registrosAntes = Retorno.Registros;
    Retorno = {};
    Retorno.Registros = registrosAntes;
    // Drops a reader left from an earlier file, so a step still queued for it does nothing.
    m_retorno.reset();
    try {
        m_retorno = std::make_shared<TRetornoEmPassos>(arq->text(), layout, QDate::currentDate());
    } catch (const EOrvalis& e) {
        // m_retorno stays null here; ContinuaRetorno then goes straight to its closing part, which
        // restores the buttons and shows this message.
        Retorno.Erro = e.Mensagem();
    }
    ui->dbgCtReceb->setModel(m_modeloRetorno);
    Modelo(m_modeloRetorno)->Recarrega();
    Modelo(m_modeloReg)->Recarrega();
    // Column 14 exists only in the return model, so the width is set after the switch.
    ui->dbgCtReceb->setColumnWidth(14, 260);
    ui->dbgCtReceb->setFocus();
    // The first step runs at once, not from the timer, so there can be a row to select on the next
    // line.
    ContinuaRetorno(kPrimeiroPasso);
    if (!Retorno.Titulos.isEmpty()) ui->dbgCtReceb->selectRow(0);
}

// Reads one step, appends its rows to both lists and either queues the next step or finishes. The
// local copy of the pointer keeps the reader alive until the step is over, whatever happens to
// m_retorno meanwhile.
void TfrmAdmCtReceb::ContinuaRetorno(int linhas) {
    // The first screen at once, the rest on later turns of the event loop; settling and marking all
    // wait for the whole file, so that they never act on part of it.
    const std::shared_ptr<TRetornoEmPassos> passos = m_retorno;
    bool mais = false;
    if (passos) {
        TResultadoRetorno parte;
        try {
            mais = passos->Passo(linhas, parte);
        } catch (const EOrvalis& e) {
            // `mais` is still false, so a failed step ends the reading like the end of the file
            // does; the rows of earlier steps stay.
            parte.Erro = e.Mensagem();
        }
        auto acrescenta = [](QAbstractTableModel* m, QVector<TTituloRetornoAdm>& lista, const QVector<TTituloRetornoAdm>& novas) {
            // A step can bring rows for one list and none for the other, and Acrescenta needs at
            // least one.
            if (novas.isEmpty()) return;
            Modelo(m)->Acrescenta(lista, novas);
        };
        acrescenta(m_modeloRetorno, Retorno.Titulos, parte.Titulos);
        acrescenta(m_modeloReg, Retorno.Registros, parte.Registros);
        if (!parte.Erro.isEmpty()) Retorno.Erro = parte.Erro;
    }
    CarregandoRetorno = mais;
    ui->chbTodos->setEnabled(!mais);
    if (mais) {
        // HabilitaFiltros(false) had enabled the button together with the rest; it comes back with
        // the call after the last step.
        ui->btnBaixar->setEnabled(false);
        // The weak pointer lets the window drop the reader in between. Comparing it with m_retorno
        // also stops an old step from advancing a newer file, and `this` as context cancels the
        // call if the window is destroyed.
        QTimer::singleShot(0, this, [this, fraco = std::weak_ptr<TRetornoEmPassos>(passos)] {
            if (!fraco.expired() && fraco.lock() == m_retorno) ContinuaRetorno(kPassoRetorno);
        });
        return;
    }
    m_retorno.reset();
    // Enables settling again now that the file is complete, still subject to permission.
    if (ModoRetorno) HabilitaFiltros(false);
    if (ui->pgcTitulos->currentIndex() == 1) TotalizaRegistros();
    // Shown last, when the rows read before the error are already in the grid and the buttons are
    // in their final state.
    if (!Retorno.Erro.isEmpty()) MostraErro(Retorno.Erro);
}

// Prints from whichever list is in view: the registration tab, the return list or the filtered
// instalments. The last goes through Marcadas, which may read the rest of the selection.
void TfrmAdmCtReceb::btnRelSelecClick() {
    if (!Confirma(QStringLiteral("Confirma emissão dos títulos selecionados?"))) return;
    const bool registros = ui->pgcTitulos->currentIndex() == 1;
    QVector<TLinhaRelacao> linhas;
    auto poe = [&](const QString& doc, const QString& dup, const QString& nome, const QDate& venc, double v, const QString& oc) {
        // The order differs from the parameters: the occurrence goes before the date in
        // TLinhaRelacao.
        linhas.append({doc, dup, nome, oc, venc, v});
    };
    if (registros) {
        for (const auto& t : Retorno.Registros)
            if (t.Marcado) poe(t.Documento, t.Duplicata, t.NomeCli, t.DataVenc, t.ValPrest - t.Desconto + t.Acrescimo, t.Ocorrencia);
    } else if (ModoRetorno) {
        for (const auto& t : Retorno.Titulos)
            if (t.Marcado) poe(t.Documento, t.Duplicata, t.NomeCli, t.DataVenc, t.ValPrest - t.Desconto + t.Acrescimo, {});
    } else {
        for (const auto& l : Marcadas()) poe(l.Documento, l.Duplicata, l.NomeCli, l.DataVenc, ValorLiquido(l), {});
    }
    TImpressoraTexto rdp;
    try {
        ImprimeRelacaoTitulos(rdp, linhas, registros, QDateTime::currentDateTime());
        // Inside the try, so an error on closing also goes through Aborta.
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

// Receives the events of the form's widgets before they do; returning true keeps the key from the
// widget.
bool TfrmAdmCtReceb::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int tecla = k->key();
        // Escape closes the window from any of its fields, but not together with Shift, Ctrl or
        // another modifier.
        if (tecla == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        if (o == ui->dbgCtReceb && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space)) {
            Marca(ui->dbgCtReceb->currentIndex().row());
            return true;
        }
        if (o == ui->mseLocalizarDuplicata && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            const QString t = ui->mseLocalizarDuplicata->text().trimmed().toUpper();
            // Finds the first title whose duplicata begins with the text, ignoring case. The
            // search starts at the first row each time, so pressing Enter again finds the same
            // title. It applies to the list of instalments only.
            if (!t.isEmpty() && !ModoRetorno && !Titulos.isEmpty()) {
                // Reads on, a part at a time, until a row begins with the text or the selection ends.
                for (int i = 0; i < Titulos.size() || HaMaisTitulos(); ++i) {
                    // With 200 rows in memory and no match, i reaches 200 and more rows are read.
                    // If none came, because the selection ended or the read failed, the next test
                    // leaves the loop before Titulos[i] is touched.
                    if (i >= Titulos.size()) CarregaMais(kProximaTela);
                    if (i >= Titulos.size()) break;
                    if (Titulos[i].Duplicata.toUpper().startsWith(t)) {
                        ui->dbgCtReceb->selectRow(i);
                        ui->dbgCtReceb->setFocus();
                        break;
                    }
                }
            }
            return true;
        }
        if (o == ui->mseCodCli && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            bool ok = false;
            const int c = ui->mseCodCli->text().trimmed().toInt(&ok);
            const QVariant v = ok ? ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {c}) : QVariant();
            // An unknown code empties the name and goes on to the general key handling below; a
            // known one jumps to the first due date.
            ui->dbleNomeCli->setText(v.toString());
            if (v.isValid()) {
                ui->mseDataVencIni->setFocus();
                return true;
            }
        }
        // General key navigation applies to line edits in this window itself, not to those of a
        // dialog opened over it. dbleNomeCli is left out and keeps its own handling of keys.
        if (qobject_cast<QLineEdit*>(o) && o != ui->dbleNomeCli && o->parent() && isAncestorOf(static_cast<QWidget*>(o)) &&
            static_cast<QWidget*>(o)->window() == this && NavegaTeclas(this, k))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

// The letters are composed first, then shown and sent, and recorded on the instalments only if
// sent; labels are offered at the end. Choosing a letter comes before Marcadas, so a missing
// choice does not cost reading the whole selection.
void TfrmAdmCtReceb::btnCCobrancaClick() {
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Seleção de carta de cobrança"), 150, 410, 1, {QStringLiteral("&OK")},
                                                     {true}, this));
    auto* g = new QGridLayout(d->pnlDinamico);
    auto* cbbTipoCarta = new QComboBox(d->pnlDinamico);
    cbbTipoCarta->setObjectName(QStringLiteral("cbbTipoCarta"));
    cbbTipoCarta->addItems(TiposCarta);
    // Only customer label models: the labels are printed for the letters' customers.
    auto* dbleDescEtiqueta = new QComboBox(d->pnlDinamico);
    dbleDescEtiqueta->setObjectName(QStringLiteral("dbleDescEtiqueta"));
    // The blank first entry has code 0, which means no labels.
    dbleDescEtiqueta->addItem(QString(), 0);
    TLeituraSQL q(QStringLiteral("Select CodEtiqueta, DescEtiqueta From ModeloEtiquetas Where Upper(Tabela) = 'CLIENTES' Order by DescEtiqueta"));
    while (q.Proxima()) dbleDescEtiqueta->addItem(q.Texto(1), q.Inteiro(0));
    // Closes the query before the modal dialog waits for the user.
    q.Fecha();
    g->addWidget(new QLabel(QStringLiteral("Tipo da Carta :"), d->pnlDinamico), 0, 0);
    g->addWidget(cbbTipoCarta, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Etiqueta:"), d->pnlDinamico), 1, 0);
    g->addWidget(dbleDescEtiqueta, 1, 1);
    // The dialog focuses its first button when shown: the letter type takes it right after.
    QTimer::singleShot(0, cbbTipoCarta, [cbbTipoCarta] { cbbTipoCarta->setFocus(); });
    if (d->exec() != QDialog::Accepted) return;
    const int codEtiqueta = dbleDescEtiqueta->currentData().toInt();
    // The entry's text begins with the code, as the constructor built it.
    const int codCarta = CodigoDaEntrada(cbbTipoCarta->currentText());
    if (!Confirma(QStringLiteral("Confirma emissão das cartas de cobrança?"))) return;
    const std::optional<TCartaCobranca> carta = codCarta > 0 ? CarregaCarta(codCarta) : std::nullopt;
    if (!carta) {
        MostraAviso(QStringLiteral("Escolha o tipo da carta!"));
        return;
    }
    const QVector<TCartaCliente> cartas = AgrupaCartas(Marcadas());
    if (cartas.isEmpty()) {
        MostraAviso(QStringLiteral("Não foi selecionado nenhum documento!"));
        return;
    }
    std::shared_ptr<TDocumentoTexto> doc;
    {
        // This printer object serves to compose the pages. The document is taken from it before
        // Aborta ends it, and the shared pointer keeps the pages after the block; the output
        // itself is left to ExecutaRelatorio.
        TImpressoraTexto rdp;
        try {
            ImprimeCartasCobranca(rdp, *carta, cartas, CidadeEmpresa(), QDate::currentDate());
            doc = rdp.Documento();
            rdp.Aborta();
        } catch (const EOrvalis& e) {
            rdp.Aborta();
            MostraErro(QStringLiteral("Ocorreu um erro ao gerar o relatório!\r\n") + e.Mensagem());
            return;
        }
    }
    // The instalments are recorded only once the letters reached a printer or a file.
    TOpcoesRelatorio op;
    op.TituloPreview = QStringLiteral("Carta de cobrança");
    bool enviado = false;
    // The pages are ready, so the callback only hands them over and needs no progress. `enviado`
    // is reported back through the last argument.
    ExecutaRelatorio(op, [&](TRelatorioGrafico& rel, const TProgresso&) { rel = FolhasDoDocumento(*doc); }, this, &enviado);
    if (enviado) {
        try {
            // Returns the instalments another user changed in the meantime; they keep their old
            // state and are named to the user.
            const QStringList alteradas = RegistraCartasEnviadas(carta->Nivel, cartas);
            if (!alteradas.isEmpty())
                MostraAviso(QStringLiteral("As parcelas abaixo foram alteradas por outro usuário e não tiveram a carta registrada:\r") +
                            alteradas.join(QLatin1Char('\r')));
        } catch (const EOrvalis& e) {
            MostraErro(QStringLiteral("Erro ao atualizar as contas!\r\n") + e.Mensagem());
        }
    }
    // Labels do not depend on `enviado`: they are offered also when the letters were only
    // previewed.
    if (codEtiqueta > 0 && Confirma(QStringLiteral("Deseja emitir etiquetas para as cartas de cobrança?"))) {
        auto* j = new TfrmImprimeEtiquetas(nullptr);
        j->setAttribute(Qt::WA_DeleteOnClose);
        j->setWindowModality(Qt::ApplicationModal);
        j->OcultaFiltros();
        if (!j->dbleDescEtiquetaSelect(codEtiqueta)) {
            // The window has not been shown yet, so closing would not delete it; it is deleted by
            // hand and the wait below is not entered.
            delete j;
            return;
        }
        j->CarregaRegistros(ClientesCartas(cartas));
        CabeNaTela(j);
        // Waits here until the label window is closed. WA_DeleteOnClose destroys it on closing and
        // `destroyed` ends the loop; the connection is made before show so that the signal cannot
        // be missed. `j` must not be used after exec returns.
        QEventLoop laco;
        connect(j, &QObject::destroyed, &laco, &QEventLoop::quit);
        j->show();
        j->raise();
        j->activateWindow();
        laco.exec();
    }
}
