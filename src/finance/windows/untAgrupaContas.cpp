/*
 * Runs the two windows that join several instalments of one customer or supplier into a single
 * group, with one class serving both sides and m_lado choosing titles, fields and rules. Filtering
 * checks the partner and the date ranges and loads m_lista; m_marcas holds one mark per row, and
 * each mark change recomputes the totals. The totals live in the labels as formatted text, which
 * the discount, custom instalment and grouping steps read back. Grouping validates the form, asks
 * the user, fills a TAgrupamento from the marked rows, hands it to Agrupa and then clears the
 * screen. LimpaTela returns everything to the unfiltered state, and eventFilter routes the
 * keyboard and the row clicks.
 */
#include "finance/windows/untAgrupaContas.h"

#include "finance/Financeiro.h"
#include "finance/registros/RelatorioAgrupamento.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/OrdenaLista.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "partners/windows/untPersonalizaCondPag.h"
#include "ui_untAgrupaContas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace orv;
using namespace orv::financeiro;

TfrmAgrupaContasReceber* frmAgrupaContasReceber = nullptr;
TfrmAgrupaContasPagar* frmAgrupaContasPagar = nullptr;

namespace {

// Runs during static initialisation, so both names are registered before any window is asked for.
// The && calls the second registration only when the first returns true.
[[maybe_unused]] const bool registrado = RegistraJanela(QStringLiteral("mamAgrupaContasReceber"), [] { AbreFormulario(frmAgrupaContasReceber); }) &&
                        RegistraJanela(QStringLiteral("mamAgrupaContasPagar"), [] { AbreFormulario(frmAgrupaContasPagar); });

// Money as the user reads it ("1.234,56"); LeValor reads it back.
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// Text that cannot be read counts as zero, so an emptied discount or surcharge simply drops out of
// the total. The grouping step relies on this too: an unreadable total becomes 0 and is refused
// there.
double Valor(const QString& t) {
    double v = 0;
    return TentaLerValor(t.trimmed(), v) ? v : 0.0;
}

// The input mask keeps its slashes when nothing was typed, so they are removed before testing: "
// /  /    " is left with blanks only and counts as empty.
bool DataVazia(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('/'));
    return s.trimmed().isEmpty();
}

// Empty mask: no date; a filled one must read as a date.
bool LeData(QLineEdit* e, QDate& d) {
    // The result is reset first, so an empty field returns true with a null date, which in the
    // filter means no limit. A caller that needs a date must therefore test DataVazia before
    // calling this.
    d = QDate();
    if (DataVazia(e->text())) return true;
    d = QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid();
}

// A null date gives an empty string, so a missing date shows as a blank cell.
QString Data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Adapts the one shared form to its side, then wires lookups, buttons, sorting and the event
// filters. LimpaTela comes last because it works on the grid and fields prepared here.
TfrmAgrupaContas::TfrmAgrupaContas(TLado lado, QWidget* parent)
    : QWidget(parent), ui(new Ui::TfrmAgrupaContas), m_lado(lado) {
    ui->setupUi(this);
    const bool receber = lado == TLado::Receber;
    setWindowTitle(receber ? QStringLiteral("Agrupamento de contas a receber") : QStringLiteral("Agrupamento de Contas a Pagar"));
    ui->lblParceiro->setText(receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    // The partner fields take a name that depends on the side. This must happen before setEditName
    // below, which reads the object name of the code field to tie the lookup to it.
    ui->mseCodParceiro->setObjectName(receber ? QStringLiteral("mseCodCli") : QStringLiteral("mseCodFor"));
    ui->dbleNomeParceiro->setObjectName(receber ? QStringLiteral("dbleNomeCli") : QStringLiteral("dbleNomeFor"));
    ui->chbCreditos->setVisible(receber);
    ui->chbDesdobramentos->setVisible(receber);
    ui->lblBoletaChegouParam->setVisible(!receber);
    ui->cbbBoletaChegouParam->setVisible(!receber);
    ui->btnGerarNFe->setVisible(receber);
    ui->lblPersonalizado->setVisible(false);
    for (QLabel* l : {ui->lblVlrDocumento, ui->lblVlrDescontos, ui->lblVlrAcrescimos, ui->lblVlrAgrup}) {
        l->setMinimumWidth(120);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // The order of these titles is a contract with MostraLista, which fills the cells by position,
    // and with the sort switch below. Both sides share columns 0 to 10; payables add the "Boleto
    // chegou" column at 11, which pushes the remarks to 12, while receivables have them at 11.
    QStringList titulos{QString(), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Documento"),
                        receber ? QStringLiteral("Prest") : QStringLiteral("Num Prest"), QStringLiteral("Duplicata"),
                        QStringLiteral("Valor"), QStringLiteral("Desconto"), QStringLiteral("Acréscimo"),
                        receber ? QStringLiteral("Data Emissão") : QStringLiteral("Dt. Emissão"),
                        receber ? QStringLiteral("Data Vencimento") : QStringLiteral("Dt. Venc")};
    if (!receber) titulos << QStringLiteral("Boleto chegou");
    titulos << QStringLiteral("Observação");
    ui->grdDocumentos->setColumnCount(titulos.size());
    ui->grdDocumentos->setHorizontalHeaderLabels(titulos);
    ui->grdDocumentos->setColumnWidth(0, 24);
    ui->grdDocumentos->horizontalHeader()->setStretchLastSection(true);

    // Name searches: the typed text is bound, never pasted into the statement.
    ui->dbleNomeParceiro->setTableName(receber ? QStringLiteral("CLIENTES") : QStringLiteral("FORNECEDORES"));
    ui->dbleNomeParceiro->setLookUpField(receber ? QStringLiteral("NOMECLI") : QStringLiteral("NOMEFOR"));
    ui->dbleNomeParceiro->setListFields(receber ? QStringList{"CODCLI", "NOMECLI", "NOMEFANTCLI"}
                                                : QStringList{"CODFOR", "NOMEFOR", "NOMEFANTFOR"});
    ui->dbleNomeParceiro->setReturnField(receber ? QStringLiteral("CODCLI") : QStringLiteral("CODFOR"));
    ui->dbleNomeParceiro->setEditName(ui->mseCodParceiro->objectName());
    ui->dbleNomeParceiro->setLookUpWindowCaption(receber ? QStringLiteral("Clientes") : QStringLiteral("Fornecedores"));
    ui->dbleNomeParceiro->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome Fantasia")});
    // Choosing a name writes its code and then goes through the same search as a typed code, so a
    // customer's default payment choices are filled in this way too.
    ui->dbleNomeParceiro->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->mseCodParceiro->setText(cod);
        BuscaParceiro();
    };
    struct TBusca {
        TDBZLookUpEdit* l;
        QLineEdit* cod;
        QString tabela, nome, codigo, titulo, filtro;
    };
    // Restricts which payment conditions the lookup offers: receivables list those with Aplicacao
    // 'S' or 'A', payables those with 'E' or 'A'.
    const QString aplicacao = receber ? QStringLiteral("'S', 'A'") : QStringLiteral("'E', 'A'");
    for (const TBusca& b : {TBusca{ui->dbleDesFinal, ui->mseCodFinal, "FINALIZADORAS", "DESFINAL", "CODFINAL", "Finalizadora", {}},
                            TBusca{ui->dbleDesCondPag, ui->mseCodCondPag, "CONDPAG", "DESCONDPAG", "CODCONDPAG",
                                   "Condição de pagamento", QStringLiteral("Aplicacao in (%1)").arg(aplicacao)},
                            TBusca{ui->dbleDesLocalPag, ui->mseCodLocalPag, "LOCALPAG", "DESLOCALPAG", "CODLOCALPAG",
                                   "Local de Pagamento", {}}}) {
        b.l->setTableName(b.tabela);
        b.l->setLookUpField(b.nome);
        b.l->setListFields({b.codigo, b.nome});
        b.l->setReturnField(b.codigo);
        b.l->setEditName(b.cod->objectName());
        b.l->setLookUpWindowCaption(b.titulo);
        // The loop walks over temporaries that are gone when the loop ends, while the handlers run
        // much later. The filter text and the two widget pointers are therefore copied into locals
        // and captured by value.
        const QString filtro = b.filtro;
        if (!filtro.isEmpty())
            b.l->OnSendQuery = [filtro](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
                // The condition is appended to the query line that holds the bound search text,
                // which extends its Where clause. The loop stops at the first such line so that
                // the condition is added once.
                for (QString& x : linhas)
                    if (x.contains(QLatin1String(":StrParam"))) {
                        x += QStringLiteral(" And ") + filtro;
                        break;
                    }
            };
        QLineEdit* cod = b.cod;
        TDBZLookUpEdit* l = b.l;
        // A payment condition and custom instalments exclude each other, so picking a condition
        // discards any instalments set up before.
        b.l->OnSelect = [this, cod, l](TDBZLookUpEdit*, const QString&, QString&, QString& c) {
            cod->setText(c);
            if (l == ui->dbleDesCondPag) Personalizado(false);
        };
    }

    ConectaFiltroNumero(ui->mseCodParceiro, QStringLiteral("#0."), true);
    for (QLineEdit* e : {ui->mseCodFinal, ui->mseCodCondPag, ui->mseCodLocalPag})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->mseDesconto, QStringLiteral("#0.00"), false);
    ConectaFiltroNumero(ui->mseAcrescimo, QStringLiteral("#0.00"), false);
    for (QLineEdit* e : {ui->mseDataIniEmi, ui->mseDataFinEmi, ui->mseDataIniVenc, ui->mseDataFinVenc, ui->mseDataEmi})
        CompletaDataAoSair(e);
    // The field is formatted before the totals are refreshed, because AplicaDescontoAcrescimo
    // copies the field's text as it stands into the labels.
    for (QLineEdit* e : {ui->mseDesconto, ui->mseAcrescimo})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            FormataValorEdit(e);
            AplicaDescontoAcrescimo();
        });
    // textEdited fires for typing only, not for setText, so the handler does not call itself.
    // Payables keep the document number in the case it was typed.
    connect(ui->mseNovoDocumento, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_lado == TLado::Receber && t != t.toUpper()) ui->mseNovoDocumento->setText(t.toUpper());
    });
    connect(ui->mseEspecie, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) ui->mseEspecie->setText(t.toUpper());
    });
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { LimpaTela(true); });
    connect(ui->btnTodasFin, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(ui->btnNenhumaFin, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(ui->btnPersonalizar, &QPushButton::clicked, this, [this] { btnPersonalizarClick(); });
    connect(ui->btnAgrupar, &QPushButton::clicked, this, [this] { btnAgruparClick(false); });
    connect(ui->btnGerarNFe, &QPushButton::clicked, this, [this] { btnAgruparClick(true); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    // A mouse press on a row toggles its mark (the second press of a double click arrives as a
    // double click, which toggles nothing more): see eventFilter.
    ui->grdDocumentos->viewport()->installEventFilter(this);
    // The list and the marks go to the sort together, because m_marcas[i] belongs to m_lista[i]
    // and a mark must stay with its instalment. The rows are redrawn only when the sort reports
    // that it changed the order.
    connect(ui->grdDocumentos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        const bool pagar = m_lado == TLado::Pagar;
        const bool ordenou = OrdenaLista(ui->grdDocumentos, m_colunaOrdem, m_direcoes, coluna, m_lista, m_marcas,
                                         [pagar](const TParcelaAgrupavel& p, bool marca, int c) -> QVariant {
                                             switch (c) {
                                             case 0: return marca;
                                             case 1: return p.CodParc;
                                             case 2: return p.NomeParc;
                                             case 3: return p.Documento;
                                             case 4: return p.NPrest;
                                             case 5: return p.Duplicata;
                                             case 6: return p.Valor;
                                             case 7: return p.Desconto;
                                             case 8: return p.Acrescimo;
                                             case 9: return p.DtEmi;
                                             case 10: return p.DtVenc;
                                             // Column 11 is the one place where the sides differ:
                                             // payables sort by the boleto flag here and by the
                                             // remarks at 12, receivables by the remarks at 11.
                                             case 11: return pagar ? QVariant(p.BoletaChegou) : QVariant(p.Observacao);
                                             default: return p.Observacao;
                                             }
                                         });
        if (ordenou) MostraLista();
    });
    // Each child of the form sends its events through eventFilter, which is how Esc, F3 and Enter
    // work from any field. It has to run after setupUi, since widgets created later would not be
    // covered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    LimpaTela(true);
}

TfrmAgrupaContas::~TfrmAgrupaContas() { delete ui; }

// The user's rights are applied on the first showing only, with m_permissoes as the guard, while
// the focus goes to the partner code on every showing.
void TfrmAgrupaContas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_permissoes) {
        m_permissoes = true;
        AplicaPermissoes(m_lado == TLado::Receber ? 52 : 70, this, {ui->btnPersonalizar, ui->btnAgrupar});
        // Grouping and issuing the invoice of the group are the same act: one right for both.
        ui->btnGerarNFe->setEnabled(ui->btnAgrupar->isEnabled());
    }
    ui->mseCodParceiro->setFocus();
}

// Looks up the name for a typed code and returns whether it was found. The name field is always
// overwritten, so a wrong code leaves it blank instead of showing the previous name. Text that is
// not a whole number, including an empty field, is not found and runs no query.
bool TfrmAgrupaContas::Busca(QLineEdit* codigo, QLineEdit* nome, const QString& sql) {
    bool ok = false;
    const int c = codigo->text().trimmed().toInt(&ok);
    const QVariant v = ok ? ValorSQL(sql, {c}) : QVariant();
    nome->setText(v.toString());
    return v.isValid();
}

// Besides showing the name, a found customer replaces the finalizer and payment condition on
// screen with the customer's own billing defaults. Since filtering calls this as well, values
// typed in those two fields before filtering are overwritten.
bool TfrmAgrupaContas::BuscaParceiro() {
    const bool receber = m_lado == TLado::Receber;
    const bool achou = Busca(ui->mseCodParceiro, ui->dbleNomeParceiro,
                             receber ? QStringLiteral("Select NomeCli From Clientes Where CodCli = :pCod")
                                     : QStringLiteral("Select NomeFor From Fornecedores Where CodFor = :pCod"));
    if (achou && receber) {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodFinalFat, CodCondPagFat From Clientes Where CodCli = :pCod"),
                                 {ui->mseCodParceiro->text().trimmed().toInt()});
        if (q.next()) {
            // A null default empties the code, and the search that follows then blanks the
            // matching name, so nothing of the previous customer remains on screen.
            ui->mseCodFinal->setText(q.value(0).isNull() ? QString() : q.value(0).toString());
            ui->mseCodCondPag->setText(q.value(1).isNull() ? QString() : q.value(1).toString());
            Busca(ui->mseCodFinal, ui->dbleDesFinal, QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = :pCod"));
            Busca(ui->mseCodCondPag, ui->dbleDesCondPag, QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = :pCod"));
        }
    }
    return achou;
}

// Turning it off also discards the custom instalments. The grouping step looks at whether
// m_personalizadas is empty, not at the label, to decide if a payment condition is required.
void TfrmAgrupaContas::Personalizado(bool ativo) {
    ui->lblPersonalizado->setVisible(ativo);
    if (!ativo) m_personalizadas.clear();
}

// With true the whole screen is reset, partner and dates included; with false only the result of
// the last filter goes and the typed filter stays. The grouping fields, list, marks, custom
// instalments and suggested number are cleared in both cases.
void TfrmAgrupaContas::LimpaTela(bool LimpaFiltro) {
    LimpaOrdemLista(ui->grdDocumentos, m_colunaOrdem, m_direcoes);
    if (LimpaFiltro) {
        for (QLineEdit* e : {ui->mseCodParceiro, static_cast<QLineEdit*>(ui->dbleNomeParceiro), ui->mseDataIniEmi,
                             ui->mseDataFinEmi, ui->mseDataIniVenc, ui->mseDataFinVenc})
            e->clear();
        // For receivables the finalizer and payment condition count as part of the filter:
        // BuscaParceiro has just filled them when btnFiltrarClick calls this with false, and
        // clearing them would lose the customer's defaults. Payables have no such defaults, so
        // there they are cleared every time, further down.
        if (m_lado == TLado::Receber)
            for (QLineEdit* e : {ui->mseCodFinal, static_cast<QLineEdit*>(ui->dbleDesFinal), ui->mseCodCondPag,
                                 static_cast<QLineEdit*>(ui->dbleDesCondPag)})
                e->clear();
    }
    for (QLabel* l : {ui->lblVlrDocumento, ui->lblVlrDescontos, ui->lblVlrAcrescimos, ui->lblVlrAgrup}) l->setText(QStringLiteral("0,00"));
    ui->mseNovoDocumento->clear();
    ui->mseDataEmi->clear();
    ui->mseEspecie->clear();
    ui->mseDesconto->setText(QStringLiteral("0,00"));
    ui->mseAcrescimo->setText(QStringLiteral("0,00"));
    ui->cbbBoletaChegou->setCurrentIndex(0);
    ui->mseCodLocalPag->clear();
    ui->dbleDesLocalPag->clear();
    if (m_lado == TLado::Pagar)
        for (QLineEdit* e : {ui->mseCodFinal, static_cast<QLineEdit*>(ui->dbleDesFinal), ui->mseCodCondPag,
                             static_cast<QLineEdit*>(ui->dbleDesCondPag)})
            e->clear();
    // List and marks are emptied together, and before MostraLista, which then leaves the grid
    // without rows.
    m_lista.clear();
    m_marcas.clear();
    MostraLista();
    Personalizado(false);
    m_filtrado = false;
    m_sugerido.clear();
    // The partner may change again only while no list is shown: the list is that partner's.
    ui->mseCodParceiro->setEnabled(true);
    ui->dbleNomeParceiro->setEnabled(true);
    ui->btnFiltrar->setEnabled(true);
    // The constructor also comes through here before the window is shown; in that case showEvent
    // sets the focus.
    if (isVisible()) ui->mseCodParceiro->setFocus();
}

// Rebuilds the rows from m_lista and m_marcas. The marks are indexed without a check, so m_marcas
// must already have the size of the list when this is called.
void TfrmAgrupaContas::MostraLista() {
    const bool receber = m_lado == TLado::Receber;
    QTableWidget* g = ui->grdDocumentos;
    g->setRowCount(m_lista.size());
    for (int i = 0; i < m_lista.size(); ++i) {
        const TParcelaAgrupavel& p = m_lista[i];
        QStringList c{m_marcas[i] ? QStringLiteral("✔") : QString(), QString::number(p.CodParc), p.NomeParc, p.Documento,
                      QString::number(p.NPrest), p.Duplicata, Dinheiro(p.Valor), Dinheiro(p.Desconto), Dinheiro(p.Acrescimo),
                      Data(p.DtEmi), Data(p.DtVenc)};
        if (!receber) c << (p.BoletaChegou == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"));
        c << p.Observacao;
        for (int k = 0; k < c.size(); ++k) {
            auto* it = new QTableWidgetItem(c[k]);
            // Columns 6 to 8 are the amounts on both sides, since the extra payables column comes
            // after them.
            if (k >= 6 && k <= 8) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The mark is always blue; the other cells of an instalment with a negative value are
            // red, so that credits stand out.
            if (k == 0) it->setForeground(Qt::blue);
            else if (p.Valor < 0) it->setForeground(Qt::red);
            // The table takes ownership of the item and deletes the one it replaces, so nothing
            // has to be freed here.
            g->setItem(i, k, it);
        }
    }
    g->resizeColumnsToContents();
}

// Checks the partner and the dates, then replaces the list. Until every check has passed, the
// previous list, marks and totals stay on screen.
void TfrmAgrupaContas::btnFiltrarClick() {
    const bool receber = m_lado == TLado::Receber;
    if (ui->mseCodParceiro->text().trimmed().isEmpty()) {
        MostraAviso(receber ? QStringLiteral("Deve ser informado um cliente!") : QStringLiteral("Fornecedor deve ser informado!"));
        ui->mseCodParceiro->setFocus();
        return;
    }
    if (!BuscaParceiro()) {
        MostraErro(receber ? QStringLiteral("Cliente inválido!") : QStringLiteral("Fornecedor inválido!"));
        ui->mseCodParceiro->setFocus();
        ui->mseCodParceiro->selectAll();
        return;
    }
    TFiltroAgrupamento f;
    f.Lado = m_lado;
    f.CodParc = ui->mseCodParceiro->text().trimmed().toInt();
    const struct {
        QLineEdit* e;
        QDate* d;
        QString msg;
    } datas[] = {
        {ui->mseDataIniEmi, &f.EmissaoIni, receber ? "Data de Emissão inicial inválida!" : "Data inválida!"},
        {ui->mseDataFinEmi, &f.EmissaoFin, receber ? "Data de Emissão final inválida!" : "Data inválida!"},
        {ui->mseDataIniVenc, &f.VencIni, receber ? "Data de Vencimento Inicial inválida!" : "Data inválida!"},
        {ui->mseDataFinVenc, &f.VencFin, receber ? "Data de Vencimento final inválida!" : "Data inválida!"},
    };
    // An empty date passes and leaves its limit null; the first one that cannot be read stops the
    // filter with its own message and gets the focus.
    for (const auto& d : datas)
        if (!LeData(d.e, *d.d)) {
            MostraErro(d.msg);
            d.e->setFocus();
            d.e->selectAll();
            return;
        }
    f.IncluirCreditos = ui->chbCreditos->isChecked();
    f.IncluirDesdobramentos = ui->chbDesdobramentos->isChecked();
    f.BoletaChegou = ui->cbbBoletaChegouParam->currentText().left(1);
    // Must come before the query: it empties m_lista and m_sugerido, which are filled just below.
    // The filter has already been read into f.
    LimpaTela(false);
    try {
        m_lista = ParcelasAgrupaveis(f);
        if (!receber && !m_lista.isEmpty()) m_sugerido = SugereDocumentoAgrupamento(m_lado);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // One unset mark for each row, created before MostraLista reads them. The user starts with
    // nothing selected and the totals at zero.
    m_marcas = QVector<bool>(m_lista.size(), false);
    MostraLista();
    // With no rows the partner stays open for editing, so another one can be tried at once.
    if (m_lista.isEmpty()) {
        ui->mseCodParceiro->setFocus();
        return;
    }
    m_filtrado = true;
    ui->mseCodParceiro->setEnabled(false);
    ui->dbleNomeParceiro->setEnabled(false);
    ui->mseNovoDocumento->setText(m_sugerido);
    ui->mseDataEmi->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Makes the first row current, so that Space or Enter in the grid has a row to mark straight
    // away.
    ui->grdDocumentos->setCurrentCell(0, 1);
    ui->grdDocumentos->setFocus();
}

// Toggles one row and updates only its mark cell, which keeps the scroll position and the current
// row. The range check covers the -1 that the grid gives as current row when there is none.
void TfrmAgrupaContas::Marca(int linha) {
    if (linha < 0 || linha >= m_marcas.size()) return;
    m_marcas[linha] = !m_marcas[linha];
    ui->grdDocumentos->item(linha, 0)->setText(m_marcas[linha] ? QStringLiteral("✔") : QString());
    AtualizaTotais();
}

// Sets the marks directly and recomputes the totals once at the end, instead of once for each row
// as repeated calls to Marca would.
void TfrmAgrupaContas::MarcaTodos(bool marca) {
    for (int i = 0; i < m_marcas.size(); ++i) {
        m_marcas[i] = marca;
        ui->grdDocumentos->item(i, 0)->setText(marca ? QStringLiteral("✔") : QString());
    }
    AtualizaTotais();
}

// Sums the marked rows. For one row with value 100, discount 5 and surcharge 2, grupo is 100 + 2 -
// 5 = 97. Receivables show 97,00 as the documents' total, and a discount of 7 typed on the form
// then gives 90,00. Payables show 100,00, 5,00, 2,00 and 97,00 separately.
void TfrmAgrupaContas::AtualizaTotais() {
    double docs = 0, desc = 0, acr = 0, grupo = 0;
    for (int i = 0; i < m_lista.size(); ++i) {
        if (!m_marcas[i]) continue;
        const TParcelaAgrupavel& p = m_lista[i];
        docs += p.Valor;
        desc += p.Desconto;
        acr += p.Acrescimo;
        grupo += p.Valor + p.Acrescimo - p.Desconto;
    }
    if (m_lado == TLado::Receber) {
        // Receivables carry an instalment's own discount and surcharge inside the documents' total.
        ui->lblVlrDocumento->setText(Dinheiro(grupo));
        ui->lblVlrAgrup->setText(Dinheiro(grupo));
        AplicaDescontoAcrescimo();
    } else {
        ui->lblVlrDocumento->setText(Dinheiro(docs));
        ui->lblVlrDescontos->setText(Dinheiro(desc));
        ui->lblVlrAcrescimos->setText(Dinheiro(acr));
        ui->lblVlrAgrup->setText(Dinheiro(grupo));
        // The payables fields receive the sums of the marked rows, so each mark change replaces
        // what was typed there. setText does not raise editingFinished, so this does not start
        // another recalculation.
        ui->mseDesconto->setText(FormataFloat(QStringLiteral("#0.00"), desc));
        ui->mseAcrescimo->setText(FormataFloat(QStringLiteral("#0.00"), acr));
    }
}

// Group total = documents - discount + surcharge, all read back from the screen: 100,00 with 5,00
// and 2,00 gives 97,00. The label of the documents' total is the only place that sum is kept, so
// its text must stay in a format Valor can read.
void TfrmAgrupaContas::AplicaDescontoAcrescimo() {
    ui->lblVlrDescontos->setText(ui->mseDesconto->text());
    ui->lblVlrAcrescimos->setText(ui->mseAcrescimo->text());
    ui->lblVlrAgrup->setText(Dinheiro(Valor(ui->lblVlrDocumento->text()) - Valor(ui->mseDesconto->text()) +
                                      Valor(ui->mseAcrescimo->text())));
}

void TfrmAgrupaContas::btnPersonalizarClick() {
    // F3 calls this method directly, without going through the button, so a user without the right
    // has to be stopped here.
    if (!ui->btnPersonalizar->isEnabled()) return;
    QDate emissao;
    // Tested apart from LeData, which accepts an empty field as a valid answer.
    if (DataVazia(ui->mseDataEmi->text())) {
        MostraAviso(QStringLiteral("Data da emissão deve ser informada!"));
        ui->mseDataEmi->setFocus();
        return;
    }
    if (!LeData(ui->mseDataEmi, emissao)) {
        MostraErro(QStringLiteral("Data da emissão inválida!"));
        ui->mseDataEmi->setFocus();
        ui->mseDataEmi->selectAll();
        return;
    }
    if (ui->lblVlrAgrup->text().trimmed() == QLatin1String("0,00")) {
        MostraAviso(m_lado == TLado::Receber ? QStringLiteral("Não é possível fazer agrupamento com valor zero!")
                                             : QStringLiteral("Não é possível fazer agrupamento com valor zerado!"));
        ui->grdDocumentos->setFocus();
        return;
    }
    AplicaDescontoAcrescimo();
    // The dialog starts from the instalments set up earlier, so reopening it continues from them.
    // It works on a copy, which is stored back after the dialog is gone.
    QList<TParcelaPersonalizada> parcelas = m_personalizadas;
    {
        TfrmPersonalizaCondPag dlg(this);
        dlg.Personaliza(parcelas, ui->mseDataEmi->text().trimmed(), Valor(ui->lblVlrDocumento->text()));
    }
    m_personalizadas = parcelas;
    ui->lblPersonalizado->setVisible(!parcelas.isEmpty());
    // Custom instalments take the place of a payment condition, so the code and name are cleared.
    // Choosing a condition afterwards does the reverse and discards the instalments.
    if (!parcelas.isEmpty()) {
        ui->mseCodCondPag->clear();
        ui->dbleDesCondPag->clear();
    }
}

// Validates, asks, builds the TAgrupamento and has Agrupa write it. Each refusal or "no" before
// that call leaves the list and the marks as they were, so the user can correct and try again.
// gerarNFe changes the question and adds the invoice export after a successful grouping.
void TfrmAgrupaContas::btnAgruparClick(bool gerarNFe) {
    const bool receber = m_lado == TLado::Receber;
    // Brings the labels in line with the discount and surcharge fields first, because the checks
    // and the TAgrupamento below take their amounts from the labels.
    AplicaDescontoAcrescimo();
    // Shows the message and puts the focus on the field at fault, if one is given. It returns
    // nothing, which lets the checks below leave the method with "return aviso(...)".
    auto aviso = [](QWidget* w, const QString& m, bool erro = false) {
        if (erro) MostraErro(m);
        else MostraAviso(m);
        if (w) w->setFocus();
    };
    if (Valor(ui->lblVlrAgrup->text()) <= 0) {
        aviso(nullptr, receber ? QStringLiteral("Não é possível agrupar um somatório \r com valor menor ou igual a zero!")
                               : QStringLiteral("Não é possível agrupar um somatório com valor zero!"));
        return;
    }
    const bool personalizado = !m_personalizadas.isEmpty();
    if (!personalizado && ui->mseCodCondPag->text().trimmed().isEmpty())
        return aviso(ui->mseCodCondPag, QStringLiteral("Informe a condição de pagamento!"));
    // Codes are looked up again here because a field can be changed and left without Enter, in
    // which case no search has run. The search also brings the name beside the code up to date.
    if (!personalizado && !Busca(ui->mseCodCondPag, ui->dbleDesCondPag,
                                 QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = :pCod")))
        return aviso(ui->mseCodCondPag, QStringLiteral("Condição de pagamento inválida!"), receber);
    // Receivables require a place of payment; for payables it is optional, but one that was typed
    // must exist.
    if (receber && ui->mseCodLocalPag->text().trimmed().isEmpty())
        return aviso(ui->mseCodLocalPag, QStringLiteral("Informe o Local de pagamento!"));
    if (!ui->mseCodLocalPag->text().trimmed().isEmpty() &&
        !Busca(ui->mseCodLocalPag, ui->dbleDesLocalPag, QStringLiteral("Select DesLocalPag From LocalPag Where CodLocalPag = :pCod")))
        return aviso(ui->mseCodLocalPag, QStringLiteral("Local de pagamento inválido!"), true);
    QDate emissao;
    if (DataVazia(ui->mseDataEmi->text())) return aviso(ui->mseDataEmi, QStringLiteral("Data de emissão deve ser informada!"));
    if (!LeData(ui->mseDataEmi, emissao)) return aviso(ui->mseDataEmi, QStringLiteral("Data de emissão inválida!"), true);
    const bool temFinal = !ui->mseCodFinal->text().trimmed().isEmpty();
    // For receivables an empty finalizer also ends here, since Busca does not find an empty code,
    // so the field is in effect required. Payables may leave it blank.
    if ((receber || temFinal) &&
        !Busca(ui->mseCodFinal, ui->dbleDesFinal, QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = :pCod")))
        return aviso(ui->mseCodFinal, QStringLiteral("Finalizadora inválida!"), true);
    if (!receber && ui->mseNovoDocumento->text().trimmed().isEmpty())
        return aviso(ui->mseNovoDocumento, QStringLiteral("Informe o novo documento!"));
    // A number the partner already has is told before the question; the suggested payables
    // number is taken afresh when the group is written, so only a typed one is looked at here.
    if (const QString digitado = ui->mseNovoDocumento->text().trimmed();
        !digitado.isEmpty() && (receber || digitado != m_sugerido) &&
        DocumentoAgrupamentoExiste(m_lado, ui->mseCodParceiro->text().trimmed().toInt(), digitado)) {
        aviso(ui->mseNovoDocumento, MsgDocumentoAgrupamentoExiste(m_lado), receber);
        ui->mseNovoDocumento->selectAll();
        return;
    }

    if (!Confirma(gerarNFe ? QStringLiteral("Deseja realizar agrupamento e exportar para a nota fiscal eletrônica?")
                           : QStringLiteral("Deseja realizar agrupamento?")))
        return;

    TAgrupamento a;
    a.Lado = m_lado;
    a.CodParc = ui->mseCodParceiro->text().trimmed().toInt();
    a.NomeParc = ui->dbleNomeParceiro->text();
    // A payables number kept as suggested is taken afresh under the lock; a typed one stands.
    const QString novo = ui->mseNovoDocumento->text().trimmed();
    a.Documento = (!receber && novo == m_sugerido) ? QString() : novo;
    a.Emissao = emissao;
    if (temFinal) a.CodFinal = ui->mseCodFinal->text().trimmed().toInt();
    if (!ui->mseCodLocalPag->text().trimmed().isEmpty()) a.CodLocalPag = ui->mseCodLocalPag->text().trimmed().toInt();
    a.BoletaChegou = ui->cbbBoletaChegou->currentText().left(1);
    a.Especie = ui->mseEspecie->text().trimmed();
    a.TotalDocumentos = Valor(ui->lblVlrDocumento->text());
    a.Descontos = Valor(ui->lblVlrDescontos->text());
    a.Acrescimos = Valor(ui->lblVlrAcrescimos->text());
    // Exactly one of the two is filled: the custom instalments when there are any, otherwise the
    // payment condition.
    if (personalizado) a.Personalizadas = QVector<TParcelaPersonalizada>(m_personalizadas.begin(), m_personalizadas.end());
    else a.CodCondPag = ui->mseCodCondPag->text().trimmed().toInt();
    QStringList pedidos;
    for (int i = 0; i < m_lista.size(); ++i) {
        if (!m_marcas[i]) continue;
        const TParcelaAgrupavel& p = m_lista[i];
        // An instalment that itself came from splitting a group needs its own confirmation.
        // Payables recognise it by the number: it starts with P and has "/D" in the third and
        // fourth places, as in "P1/D2". The length is tested first so that at(0) is never read on
        // an empty text. Receivables use the Desdobr flag together with DocGrupo.
        const bool desdobro = receber ? (p.Desdobr == QLatin1String("S") && p.DocGrupo.trimmed() == kDocGrupo)
                                      : (p.Duplicata.size() >= 4 && p.Duplicata.at(0) == QLatin1Char('P') &&
                                         p.Duplicata.mid(2, 2) == QLatin1String("/D"));
        if (desdobro && !Confirma(QStringLiteral("Documento %1 - %2 refere-se a um desdobramento \rde agrupamento! Confirma o agrupamento?")
                                      .arg(p.Documento, p.Duplicata)))
            return;
        // Collects the order numbers behind the receivables, each one once even when several of
        // its instalments are marked. Only numeric documents qualify, because they are converted
        // to a number for the query below.
        if (receber && DocumentoNumerico(p.Documento) && !pedidos.contains(p.Documento)) pedidos << p.Documento;
        a.Membros << p;
    }
    bool temNota = false;
    if (!pedidos.isEmpty()) {
        QStringList ecf, nfe;
        for (const QString& p : pedidos) {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPedECF, CodNF From Pedidos Where CodPed = :pPed"), {p.toLongLong()});
            // A document without a matching order is left out of both warnings. An order can also
            // appear in both lists, and the user then answers two questions.
            if (!q.next()) continue;
            if (!q.value(0).isNull()) ecf << p;
            if (!q.value(1).isNull()) nfe << p;
        }
        if (!ecf.isEmpty() && !Confirma(QStringLiteral("Os PVs abaixo já estão migrados para o ECF!\r%1\rNão será possível migrar o "
                                                       "agrupamento para o ECF!\rConfirma o agrupamento?")
                                            .arg(ecf.join(QStringLiteral(" - ")))))
            return;
        if (!nfe.isEmpty() && !Confirma(QStringLiteral("Os PVs abaixo já estão migrados para a NFe!\r%1\rNão será possível migrar o "
                                                       "agrupamento para a NFe!\rConfirma o agrupamento?")
                                            .arg(nfe.join(QStringLiteral(" - ")))))
            return;
        // Remembered for after the grouping: the user may accept the group, but it is then not
        // exported as an invoice.
        temNota = !nfe.isEmpty();
    }
    QString doc;
    try {
        // The number comes back from Agrupa because it may differ from the one on screen, as when
        // the suggested payables number is taken afresh. On failure the message is shown and the
        // form keeps its data for another attempt.
        doc = Agrupa(a);
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Não foi possível realizar o agrupamento!\r\n") + e.Mensagem());
        return;
    }
    ui->mseNovoDocumento->setText(doc);
    MostraInformacao(QStringLiteral("Agrupamento %1 gerado com sucesso!").arg(doc));
    // A group with an order already invoiced cannot be invoiced as a whole.
    if (gerarNFe && receber && !temNota) orv::ChamaEntrada(orv::entradas::ExportaNFe, QString::number(a.CodParc), QString(), doc);
    if (receber && Confirma(QStringLiteral("Deseja enviar relatorio do agrupamento para o email do cliente?"))) {
        MostraAguarde(this, QStringLiteral("Enviando email! Aguarde..."));
        EnviaRelatorioAgrupamento(a.CodParc, a.NomeParc, doc, PastaPrograma(), true);
        EscondeAguarde();
    }
    // Clears the rows that now belong to the group and frees the partner field for the next one.
    LimpaTela(true);
}

// Returning true consumes the event, returning false lets the widget handle it as usual. The order
// of the key tests matters: Esc and F3 work everywhere, then the grid takes its keys, then the
// fields, and what is left goes to NavegaTeclas.
bool TfrmAgrupaContas::eventFilter(QObject* o, QEvent* e) {
    // Mouse presses in a table arrive at its viewport, not at the table itself.
    if (o == ui->grdDocumentos->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        const int linha = ui->grdDocumentos->rowAt(m->position().toPoint().y());
        if (m->button() == Qt::LeftButton && linha >= 0) {
            // A click to the right of the last column gives column -1, which is raised to 0 so
            // that the row still becomes current. A click below the last row gives row -1 and
            // marks nothing.
            ui->grdDocumentos->setCurrentCell(linha, std::max(0, ui->grdDocumentos->columnAt(m->position().toPoint().x())));
            Marca(linha);
        }
        return false;
    }
    // The grid would take Alt+letter for its keyboard search: the buttons' keys go through.
    if (e->type() == QEvent::ShortcutOverride && o == ui->grdDocumentos &&
        (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            btnPersonalizarClick();
            return true;
        }
        if (o == ui->grdDocumentos && (enter || k->key() == Qt::Key_Space)) {
            Marca(ui->grdDocumentos->currentRow());
            return true;
        }
        // The remaining keys, such as the arrows, must stay with the grid for moving between rows,
        // so they leave before NavegaTeclas can take them.
        if (o == ui->grdDocumentos) return QWidget::eventFilter(o, e);
        // Enter on a filled partner code searches it and jumps to the first date. An empty code
        // falls through to the ordinary key navigation.
        if (enter && o == ui->mseCodParceiro && !ui->mseCodParceiro->text().trimmed().isEmpty()) {
            if (BuscaParceiro()) ui->mseDataIniEmi->setFocus();
            else NavegaTeclas(this, k);
            return true;
        }
        // For each code field, the query that finds its name and the field that gets the focus
        // when the code exists.
        const struct {
            QLineEdit* cod;
            QLineEdit* nome;
            QString sql;
            QWidget* proximo;
        } codigos[] = {
            {ui->mseCodFinal, ui->dbleDesFinal, "Select DesFinal From Finalizadoras Where CodFinal = :pCod", ui->mseCodCondPag},
            {ui->mseCodCondPag, ui->dbleDesCondPag, "Select DesCondPag From CondPag Where CodCondPag = :pCod", ui->mseCodLocalPag},
            {ui->mseCodLocalPag, ui->dbleDesLocalPag, "Select DesLocalPag From LocalPag Where CodLocalPag = :pCod", ui->mseDesconto},
        };
        for (const auto& c : codigos)
            if (enter && o == c.cod && !c.cod->text().trimmed().isEmpty()) {
                if (Busca(c.cod, c.nome, c.sql)) {
                    // A valid payment condition confirmed with Enter replaces the custom
                    // instalments, as picking it in the lookup does. An unknown code leaves them
                    // in place.
                    if (c.cod == ui->mseCodCondPag) Personalizado(false);
                    c.proximo->setFocus();
                } else {
                    NavegaTeclas(this, k);
                }
                return true;
            }
        // Enter in a name field is left to the lookup control itself, so this has to come before
        // NavegaTeclas.
        if (qobject_cast<TDBZLookUpEdit*>(o) && enter) return QWidget::eventFilter(o, e);
        // Outside a dialog a push button reacts to Space but not to Enter, so the click is made
        // here.
        if (qobject_cast<QPushButton*>(o) && enter) {
            static_cast<QPushButton*>(o)->click();
            return true;
        }
        if (NavegaTeclas(this, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

// The two concrete windows only fix the side and their own object name; the behaviour is all in
// the base class.
TfrmAgrupaContasReceber::TfrmAgrupaContasReceber(QWidget* parent) : TfrmAgrupaContas(TLado::Receber, parent) {
    setObjectName(QStringLiteral("frmAgrupaContasReceber"));
}

TfrmAgrupaContasPagar::TfrmAgrupaContasPagar(QWidget* parent) : TfrmAgrupaContas(TLado::Pagar, parent) {
    setObjectName(QStringLiteral("frmAgrupaContasPagar"));
}
