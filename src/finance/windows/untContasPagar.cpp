/*
 * Drives the accounts-payable window, where a supplier's document and its instalments are
 * included, changed, deleted, searched for, settled and printed. A document is held twice:
 * m_carregado keeps it as it was read, while the buffers cdsCadastro and cdsDetalhe hold what the
 * user edits; on confirming, DocumentoNaTela builds the new version from the buffers and
 * GravaDocumento receives both. Settling an instalment or cancelling its settlement writes at
 * once, after which Recarrega reads the document again. Modo decides which path is open, and
 * ReiniciaTela follows a change of mode so that nothing of the former document stays behind. Audit
 * lines gather in m_auditoria while instalments change and are handed over with the document when
 * it is saved.
 */
#include "finance/windows/untContasPagar.h"

#include "finance/registros/Baixa.h"
#include "finance/registros/ImpressosRegistros.h"
#include "finance/registros/Listagens.h"
#include "finance/windows/untFiltroCtPagar.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/untDbzList.h"
#include "finance/windows/untBaixaFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/ValoresPadrao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include <QTimer>
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::financeiro;

// Null while no window is open; the destructor puts it back to null when the instance it points to
// goes away.
TfrmContasPagar* frmContasPagar = nullptr;

namespace {

// The constant exists for the side effect of its initialiser: it registers the opener under its
// key when the program loads, before any code here is called.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("mamCtPagar"), [] { AbreFormulario(frmContasPagar); });

// Both the permissions applied to the controls and the right of alteration in showEvent are read
// under this number, so the two stay about the same module.
const int kModulo = 40;

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }
// An invalid date gives an empty string. The same pattern is used to parse the date fields back,
// so changing it here means changing it in the checks too.
QString Data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The main key and the one on the numeric keypad have different codes in Qt, and both must confirm
// a field.
bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A competence "MM/YYYY" reads as the first day of that month.
bool CompetenciaValida(const QString& t) {
    // The input mask leaves the slash in the text of an untouched field, so the slash is removed
    // before testing for empty; a blank competence is accepted. "02/2024" becomes "01/02/2024" and
    // passes, while "13/2024" becomes "01/13/2024", which is no date, and fails.
    QString s = t;
    s.remove(QLatin1Char('/'));
    if (s.trimmed().isEmpty()) return true;
    return QDate::fromString(QStringLiteral("01/") + t.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid();
}

// The instalments as the grid shows them: the columns in the register's order, money as money and
// the derived total and cashier entry. Painting reads nothing from the database: the cashier
// entries and the names of the places of payment are taken when the rows change, by number.
class TGradeParcelas : public QAbstractTableModel {
public:
    // The model does not own the register. The cashier entries come through a callback, because
    // they belong to the loaded document and are not a column the model could read for itself.
    TGradeParcelas(TCadastroDados* dados, std::function<QHash<int, QString>()> trLanc, QObject* parent)
        : QAbstractTableModel(parent), m_dados(dados), m_leTrLanc(std::move(trLanc)) {
        // Any change in the number or order of rows ends in a full reset. The row count is stored
        // before Rele runs, because Rele uses it as the upper bound of the rows it scans, and both
        // happen inside the reset so that views see the rows and their names change together.
        auto refaz = [this] {
            beginResetModel();
            m_linhas = m_dados->rowCount();
            Rele();
            endResetModel();
        };
        connect(m_dados, &QAbstractItemModel::modelReset, this, refaz);
        connect(m_dados, &QAbstractItemModel::rowsInserted, this, refaz);
        connect(m_dados, &QAbstractItemModel::rowsRemoved, this, refaz);
        connect(m_dados, &QAbstractItemModel::layoutChanged, this, refaz);
        // A change of values can arrive together with a change in the number of rows, and then a
        // repaint would not be enough. Otherwise the whole grid is announced as changed: the
        // register's columns do not match the grid's one to one, and the total depends on three of
        // them.
        connect(m_dados, &QAbstractItemModel::dataChanged, this, [this, refaz](const QModelIndex& de, const QModelIndex& ate) {
            if (m_linhas != m_dados->rowCount()) {
                refaz();
            } else if (m_linhas > 0) {
                // An instalment edited may name a place of payment not read yet.
                LeLocais(de.isValid() ? de.row() : 0, ate.isValid() ? ate.row() : m_linhas - 1);
                emit dataChanged(index(0, 0), index(m_linhas - 1, columnCount() - 1));
            }
        });
    }
    // Views are given the stored count, not the register's present one, so the number of rows
    // changes for them only within the reset that announces it.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_linhas; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(std::size(kTitulos)); }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < columnCount()) return QString::fromUtf8(kTitulos[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    // Turns a grid column into the register field or derived value it shows. The row is tested
    // against the register itself, since the stored count can briefly be ahead of it after a
    // removal.
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || i.row() >= m_dados->rowCount()) return {};
        const int c = i.column();
        // The instalment's value, addition, discount, total and paid value are aligned to the
        // right as money; the other columns go to the left.
        const bool numero = c == 3 || (c >= 5 && c <= 8);
        if (role == Qt::TextAlignmentRole)
            return int(numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        // Fields are found by name for the row being painted, so the order of the columns in the
        // Select does not matter here.
        auto v = [&](const char* campo) { return m_dados->data(m_dados->index(i.row(), m_dados->IndiceCampo(QLatin1String(campo)))); };
        auto d = [&](const char* campo) { return v(campo).toDate().isValid() ? Data(v(campo).toDate()) : QString(); };
        auto m = [&](const char* campo) { return Dinheiro(v(campo).toDouble()); };
        switch (c) {
        case 0: return v("NPREST");
        case 1: return v("DUPLICATA");
        case 2: return v("COMPETENCIA");
        case 3: return m("VALPREST");
        case 4: return d("DATAVENC");
        case 5: return m("ACRESCIMO");
        case 6: return m("DESCONTO");
        // Value plus addition less discount: 100.00 with 5.00 added and 2.00 off shows 103.00. The
        // paid value plays no part in it.
        case 7: return Dinheiro(v("VALPREST").toDouble() + v("ACRESCIMO").toDouble() - v("DESCONTO").toDouble());
        // An instalment with neither payment date nor paid value shows an empty cell. With a date
        // present, a paid value of zero is still shown as money.
        case 8: return v("DATAPAGTO").isNull() && v("VALPAGTO").toDouble() == 0 ? QString() : m("VALPAGTO");
        case 9: return d("DATAPAGTO");
        // Found by instalment number and not by row, so sorting does not mix the entries up; a
        // number without an entry gives an empty cell.
        case 10: return m_trLanc.value(v("NPREST").toInt());
        case 11: return v("DOCGRUPO");
        case 12: {
            // A null code must be told apart before toInt, which would turn it into 0 and look up
            // a place of that number.
            const QVariant cod = v("CODLOCALPAG");
            return cod.isNull() ? QString() : m_locais.value(cod.toInt());
        }
        case 13: return v("ESPECIE");
        }
        return {};
    }

private:
    // The position of each title is the column number used in data, and the size of the array is
    // the column count: a new column needs its title and its case at the same position. The texts
    // are UTF-8 and are converted as such in headerData.
    static constexpr const char* kTitulos[] = {"Parc.",    "Duplicata",   "Competência", "Vlr.Parcela", "Vencimento",
                                               "Acréscimo", "Desconto",   "Total",       "Vlr.Pago",    "Data pagto.",
                                               "TR/Lanc.", "Agrupamento", "Local pagto.", "Espécie"};
    // The names of the places the rows name, in one statement (a handful of codes), and the
    // cashier entries of the loaded document.
    void Rele() {
        // The callback may be empty, and calling an empty std::function throws, hence the test.
        m_trLanc = m_leTrLanc ? m_leTrLanc() : QHash<int, QString>();
        LeLocais(0, m_linhas - 1);
    }
    // Reads the names for rows de to ate, both included, and asks the database only for codes not
    // known yet. Names already read stay in m_locais, so editing an instalment without naming a
    // new place makes no query.
    void LeLocais(int de, int ate) {
        QSet<int> codigos;
        const int coluna = m_dados->IndiceCampo(QStringLiteral("CODLOCALPAG"));
        // The bounds are clamped to the rows that exist. With no rows ate is -1, and with the
        // column absent coluna is negative; in both cases the loop does not run and no query
        // follows.
        for (int r = std::max(0, de); coluna >= 0 && r <= ate && r < m_linhas; ++r) {
            const QVariant c = m_dados->data(m_dados->index(r, coluna));
            if (!c.isNull()) codigos.insert(c.toInt());
        }
        QSet<int> faltam;
        for (int c : std::as_const(codigos))
            if (!m_locais.contains(c)) faltam.insert(c);
        // Besides saving a query, this keeps an empty list out of the statement, since "In ()" is
        // not valid SQL.
        if (faltam.isEmpty()) return;
        QStringList marcas;
        QVariantList valores;
        for (int c : std::as_const(faltam)) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        // One mark goes in for each missing code, three codes giving "In (?,?,?)", and the values
        // were added in the same pass, so marks and values agree in number and order.
        TLeituraSQL q(QStringLiteral("Select CodLocalPag, DesLocalPag From LocalPag Where CodLocalPag In (%1)").arg(marcas.join(QLatin1Char(','))),
                      valores);
        while (q.Proxima()) m_locais.insert(q.Inteiro(0), q.Texto(1).trimmed());
    }

    TCadastroDados* m_dados;
    std::function<QHash<int, QString>()> m_leTrLanc;
    // The first is keyed by instalment number and replaced at each reset; the second is keyed by
    // place code and only grows.
    QHash<int, QString> m_trLanc, m_locais;
    int m_linhas = 0;
};

// A column without value shows an empty field, not the "0" of an empty number, so that saving the
// field back leaves it without value.
void LimpaNulos(QWidget* painel, TCadastroDados* dados) {
    // Without a current row there is no value to compare with, so the fields are left as they are.
    if (dados->LinhaAtual() < 0) return;
    // A field takes part if it carries the "Campo" property and the register has that column.
    // Unbound fields, such as the number of instalments, are skipped.
    for (QLineEdit* e : painel->findChildren<QLineEdit*>()) {
        const QString campo = e->property("Campo").toString();
        if (!campo.isEmpty() && dados->IndiceCampo(campo) >= 0 && dados->Valor(campo).isNull()) e->clear();
    }
}

}  // namespace

// Builds the controls, then the grid model, then the look-ups, and installs the event filter last.
// The order matters: the grid's signals need its model in place, and the filter reaches only the
// instalment fields that already exist.
TfrmContasPagar::TfrmContasPagar(QWidget* parent) : TfrmCadastroItens(parent) {
    setObjectName(QStringLiteral("frmContasPagar"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    DefineTabela(QStringLiteral("CTPAGAR"));
    DefineTabelaItens(QStringLiteral("CTITPAG"));
    // The window saves the instalments itself, through the document routines.
    cdsDetalhe->setProperty("Tag", 0);
    using TRotulo = std::pair<const char*, const char*>;
    // These four header fields are marked as required; the two instalment fields below receive
    // just a label for messages.
    for (auto [campo, rotulo] : std::initializer_list<TRotulo>{{"CODFOR", "Fornecedor"}, {"DOCUMENTO", "Documento"},
                                                               {"DATAEMI", "Data emissão"}, {"VALFAT", "Valor faturado"}}) {
        cdsCadastro->DefineRotulo(QLatin1String(campo), QString::fromUtf8(rotulo));
        cdsCadastro->DefineObrigatorio(QLatin1String(campo), true);
    }
    for (auto [campo, rotulo] : std::initializer_list<TRotulo>{{"DATAVENC", "Vencimento"}, {"VALPREST", "Valor"}})
        cdsDetalhe->DefineRotulo(QLatin1String(campo), QString::fromUtf8(rotulo));

    // Makes a field bound to a column through the "Campo" property. A null campo leaves the field
    // unbound, and a largura of 0 leaves its width free.
    auto edit = [](QWidget* pai, const char* nome, const char* campo, int tag, int largura = 0) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        if (campo) e->setProperty("Campo", QLatin1String(campo));
        DefineTag(e, tag);
        if (largura) e->setMaximumWidth(largura);
        return e;
    };
    auto busca = [](QWidget* pai, const char* nome, int tag) {
        auto* l = new TDBZLookUpEdit(pai);
        l->setObjectName(QLatin1String(nome));
        DefineTag(l, tag);
        return l;
    };
    auto rotulo = [](QWidget* pai, const QString& texto) { return new QLabel(texto, pai); };

    pgcCadastro = new QTabWidget(pnlCampos());
    pgcCadastro->setObjectName(QStringLiteral("pgcCadastro"));
    // The cast relies on the base giving this panel a vertical box layout; another kind of layout
    // there would make the call undefined.
    static_cast<QVBoxLayout*>(pnlCampos()->layout())->addWidget(pgcCadastro);

    auto* tbsDocumento = new QWidget;
    tbsDocumento->setObjectName(QStringLiteral("tbsDocumento"));
    pgcCadastro->addTab(tbsDocumento, QStringLiteral("Documento"));
    auto* g = new QGridLayout(tbsDocumento);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Fornecedor")), 0, 0);
    edtCodFor = edit(tbsDocumento, "edtCodFor", "CODFOR", 3, 80);
    dbleNomeFor = busca(tbsDocumento, "dbleNomeFor", 3);
    g->addWidget(edtCodFor, 0, 1);
    g->addWidget(dbleNomeFor, 0, 2, 1, 3);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Documento")), 1, 0);
    dbleDocumento = edit(tbsDocumento, "dbleDocumento", "DOCUMENTO", 3, 140);
    dbleDocumento->setMaxLength(12);
    g->addWidget(dbleDocumento, 1, 1);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Emissão")), 1, 2, Qt::AlignRight);
    edtDataEmi = edit(tbsDocumento, "edtDataEmi", "DATAEMI", 1, 100);
    g->addWidget(edtDataEmi, 1, 3);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Conta")), 2, 0);
    edtCodConta = edit(tbsDocumento, "edtCodConta", "CODCONTA", 3, 80);
    dbleConta = busca(tbsDocumento, "dbleConta", 3);
    g->addWidget(edtCodConta, 2, 1);
    g->addWidget(dbleConta, 2, 2, 1, 3);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Valor faturado")), 3, 0);
    edtValorFat = edit(tbsDocumento, "edtValorFat", "VALFAT", 1, 120);
    edtValorFat->setAlignment(Qt::AlignRight);
    g->addWidget(edtValorFat, 3, 1);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Finalizadora")), 4, 0);
    edtCodFinal = edit(tbsDocumento, "edtCodFinal", "CODFINAL", 1, 80);
    dbleDesFinal = busca(tbsDocumento, "dbleDesFinal", 1);
    g->addWidget(edtCodFinal, 4, 1);
    g->addWidget(dbleDesFinal, 4, 2, 1, 3);
    g->addWidget(rotulo(tbsDocumento, QStringLiteral("Observação")), 5, 0, Qt::AlignTop);
    memObservacao = new QPlainTextEdit(tbsDocumento);
    memObservacao->setObjectName(QStringLiteral("memObservacao"));
    memObservacao->setProperty("Campo", QStringLiteral("OBSERVACAO"));
    // Tab moves on to the next field instead of writing a tab character into the observation.
    memObservacao->setTabChangesFocus(true);
    memObservacao->setMaximumHeight(44);
    DefineTag(memObservacao, 3);
    g->addWidget(memObservacao, 5, 1, 1, 4);
    spbOrigem = new QPushButton(QStringLiteral("F1 - Origem"), tbsDocumento);
    spbOrigem->setObjectName(QStringLiteral("spbOrigem"));
    DefineTag(spbOrigem, 1);
    spbLocalizarFatura = new QPushButton(QStringLiteral("F2 - Localizar como Duplicata"), tbsDocumento);
    spbLocalizarFatura->setObjectName(QStringLiteral("spbLocalizarFatura"));
    DefineTag(spbLocalizarFatura, 2);
    // Without a focus policy, a click on these buttons leaves the cursor in the field being typed,
    // so it does not start the focus-out checks of eventFilter. They start disabled because no
    // document is loaded yet.
    for (QPushButton* b : {spbOrigem, spbLocalizarFatura}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    connect(spbOrigem, &QPushButton::clicked, this, [this] { spbOrigemClick(); });
    connect(spbLocalizarFatura, &QPushButton::clicked, this, [this] { spbLocalizarFaturaClick(); });
    g->addWidget(spbOrigem, 0, 5);
    g->addWidget(spbLocalizarFatura, 1, 5);
    g->setColumnStretch(4, 1);

    auto* tbsGNRE = new QWidget;
    tbsGNRE->setObjectName(QStringLiteral("tbsGNRE"));
    pgcCadastro->addTab(tbsGNRE, QStringLiteral("GNRE"));
    auto* gg = new QGridLayout(tbsGNRE);
    gg->addWidget(rotulo(tbsGNRE, QStringLiteral("Banco")), 0, 0);
    edtBancoGNRE = edit(tbsGNRE, "edtBancoGNRE", "BANCOGNRE", 1, 60);
    edtBancoGNRE->setMaxLength(3);
    gg->addWidget(edtBancoGNRE, 0, 1);
    dbleDesBCO = busca(tbsGNRE, "dbleDesBCO", 1);
    gg->addWidget(dbleDesBCO, 0, 2, 1, 3);
    gg->addWidget(rotulo(tbsGNRE, QStringLiteral("Agencia")), 1, 0);
    edtAgencia = edit(tbsGNRE, "edtAgencia", "AGENCIAGNRE", 1, 100);
    gg->addWidget(edtAgencia, 1, 1);
    gg->addWidget(rotulo(tbsGNRE, QStringLiteral("Autenticação")), 2, 0);
    edtAutenticacao = edit(tbsGNRE, "edtAutenticacao", "NUMEROGNRE", 1, 200);
    edtAutenticacao->setMaxLength(20);
    gg->addWidget(edtAutenticacao, 2, 1, 1, 3);
    gg->addWidget(rotulo(tbsGNRE, QStringLiteral("Referente")), 3, 0);
    edtMesRefGNRE = edit(tbsGNRE, "edtMesRefGNRE", "MESREFGNRE", 1, 40);
    edtMesRefGNRE->setMaxLength(2);
    edtAnoRefGNRE = edit(tbsGNRE, "edtAnoRefGNRE", "ANOREFGNRE", 1, 60);
    edtAnoRefGNRE->setMaxLength(4);
    gg->addWidget(edtMesRefGNRE, 3, 1);
    gg->addWidget(edtAnoRefGNRE, 3, 2);
    gg->addWidget(rotulo(tbsGNRE, QStringLiteral("IE Destinatária")), 4, 0);
    edtIEDestinatariaGNRE = edit(tbsGNRE, "edtIEDestinatariaGNRE", "IEDESTINATARIAGNRE", 1, 160);
    edtIEDestinatariaGNRE->setMaxLength(14);
    gg->addWidget(edtIEDestinatariaGNRE, 4, 1, 1, 2);
    gg->addWidget(rotulo(tbsGNRE, QStringLiteral("Convênio")), 5, 0);
    edtConvenioGNRE = edit(tbsGNRE, "edtConvenioGNRE", "CONVENIOGNRE", 1, 260);
    edtConvenioGNRE->setMaxLength(30);
    gg->addWidget(edtConvenioGNRE, 5, 1, 1, 3);
    gg->setColumnStretch(4, 1);
    gg->setRowStretch(6, 1);

    // The instalment's fields, in the order Enter walks them.
    QWidget* pi = pnlItens();
    auto* gi = new QGridLayout(pi);
    int lin = 0, col = 0;
    // Places a label and its field side by side and moves on by 1 + span columns, going to the
    // next row at column 6. With a span of 1 that makes three pairs in a row: Prestação takes
    // columns 0 and 1, Competência 2 and 3, Vencimento 4 and 5, and Duplicata opens row 1.
    auto poe = [&](const QString& texto, QWidget* w, int span = 1) {
        gi->addWidget(rotulo(pi, texto), lin, col);
        gi->addWidget(w, lin, col + 1, 1, span);
        col += 1 + span;
        if (col >= 6) {
            col = 0;
            ++lin;
        }
    };
    edtNPrest = edit(pi, "edtNPrest", "NPREST", 0, 60);
    poe(QStringLiteral("Prestação"), edtNPrest);
    edtCompetencia = edit(pi, "edtCompetencia", "COMPETENCIA", 10, 80);
    // The mask fixes the shape "MM/YYYY" but not the range of the month; CompetenciaValida checks
    // that on Enter and again when the instalment is confirmed.
    edtCompetencia->setInputMask(QStringLiteral("99/9999;_"));
    poe(QStringLiteral("Competência"), edtCompetencia);
    edtDataVenc = edit(pi, "edtDataVenc", "DATAVENC", 10, 100);
    poe(QStringLiteral("Vencimento"), edtDataVenc);
    edtDuplicata = edit(pi, "edtDuplicata", "DUPLICATA", 10, 140);
    edtDuplicata->setMaxLength(12);
    poe(QStringLiteral("Duplicata"), edtDuplicata);
    edtValPrest = edit(pi, "edtValPrest", "VALPREST", 10, 110);
    poe(QStringLiteral("Valor"), edtValPrest);
    edtAcrescimo = edit(pi, "edtAcrescimo", "ACRESCIMO", 10, 110);
    poe(QStringLiteral("Acréscimo"), edtAcrescimo);
    edtDesconto = edit(pi, "edtDesconto", "DESCONTO", 10, 110);
    poe(QStringLiteral("Desconto"), edtDesconto);
    edtValPagto = edit(pi, "edtValPagto", "VALPAGTO", 0, 110);
    poe(QStringLiteral("Vlr.Pagto."), edtValPagto);
    edtDataPagto = edit(pi, "edtDataPagto", "DATAPAGTO", 0, 100);
    poe(QStringLiteral("Data Pagto."), edtDataPagto);
    edtCodLocalPag = edit(pi, "edtCodLocalPag", "CODLOCALPAG", 10, 60);
    edtCodLocalPag->setMaxLength(3);
    dbleDesLocalPag = busca(pi, "dbleDesLocalPag", 10);
    poe(QStringLiteral("Local Pag."), edtCodLocalPag);
    // The name goes next to its code without a label of its own, so the column is moved by hand:
    // it takes columns 2 and 3, and Especie fills 4 and 5 of the same row.
    gi->addWidget(dbleDesLocalPag, lin, col, 1, 2);
    col += 2;
    edtEspecie = edit(pi, "edtEspecie", "ESPECIE", 10, 110);
    edtEspecie->setMaxLength(10);
    poe(QStringLiteral("Especie"), edtEspecie);
    chbBoletaChegou = new QCheckBox(QStringLiteral("&Boleta chegou"), pi);
    chbBoletaChegou->setObjectName(QStringLiteral("chbBoletaChegou"));
    chbBoletaChegou->setProperty("Campo", QStringLiteral("BOLETACHEGOU"));
    DefineTag(chbBoletaChegou, 10);
    // The previous placement already wrapped to a new row, so the increment starts this last line
    // of controls one row further down.
    gi->addWidget(chbBoletaChegou, ++lin, 0, 1, 2);
    lblQtdParc = rotulo(pi, QStringLiteral("Qtd.parcelas"));
    // No column is bound to it: the number just tells btnConfirmarItemClick how many instalments
    // to create. It is shown for the first instalment of a document and hidden otherwise.
    edtQtdParc = edit(pi, "edtQtdParc", nullptr, 20, 60);
    gi->addWidget(lblQtdParc, lin, 2);
    gi->addWidget(edtQtdParc, lin, 3);
    lblQtdParc->setVisible(false);
    edtQtdParc->setVisible(false);
    gi->setColumnStretch(6, 1);
    gi->setRowStretch(lin + 1, 1);

    // The panel is made by the base class and found by its object name; its layout is used without
    // a test, so the name must stay the same on both sides.
    auto* botoes = findChild<QWidget*>(QStringLiteral("pnlBotoesItens"));
    btnBaixar = new QPushButton(QStringLiteral("&Baixar"), botoes);
    btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    btnCancBaixa = new QPushButton(QStringLiteral("Ca&nc.Baixa"), botoes);
    btnCancBaixa->setObjectName(QStringLiteral("btnCancBaixa"));
    for (QPushButton* b : {btnBaixar, btnCancBaixa}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        botoes->layout()->addWidget(b);
    }
    // Stands for the right of changing the instalments of an existing document.
    lblAlterarValores = new QLabel(this);
    // It stays hidden: AplicaPermissoes works on it as on a button, and AtualizaBotoes then reads
    // its tag.
    lblAlterarValores->setObjectName(QStringLiteral("lblAlterarValores"));
    lblAlterarValores->setVisible(false);
    connect(btnBaixar, &QPushButton::clicked, this, &TfrmContasPagar::btnBaixarClick);
    connect(btnCancBaixa, &QPushButton::clicked, this, &TfrmContasPagar::btnCancBaixaClick);

    // The grid through the register's columns; its cursor moves the instalments' buffer.
    auto* grade = new TGradeParcelas(cdsDetalhe, [this] {
        // Runs at each reset of the grid model, so m_carregado must be set before the instalments
        // are opened. With no document loaded it returns an empty table and the column stays
        // blank.
        QHash<int, QString> r;
        if (m_carregado)
            for (const auto& p : m_carregado->Itens) r.insert(p.NPrest, p.TRCodLanc());
        return r;
    }, this);
    dbgDetalhe()->setModel(grade);
    dbgDetalhe()->horizontalHeader()->setStretchLastSection(true);
    dbgDetalhe()->verticalHeader()->setVisible(false);
    dbgDetalhe()->setColumnWidth(0, 44);
    // The view gets a new selection model from setModel, so this connection has to come after it;
    // made earlier, it would listen to an object no longer in use.
    connect(dbgDetalhe()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        // A grid that loses its current row (reset) leaves the buffer where it was.
        if (atual.row() < 0) return;
        cdsDetalhe->VaiPara(atual.row());
        // While an instalment is being edited the buttons keep the state that the edit gave them.
        if (!cdsDetalhe->EmEdicao()) AtualizaBotoes();
    });
    // Connected after the view received the model, so the view handles the reset first. That reset
    // clears the current cell, and this puts it back on the row where the buffer stands.
    connect(grade, &QAbstractItemModel::modelReset, this, [this, grade] {
        if (cdsDetalhe->LinhaAtual() >= 0) dbgDetalhe()->setCurrentIndex(grade->index(cdsDetalhe->LinhaAtual(), 0));
    });

    // Look-ups: the typed text is bound, never pasted into the statement.
    dbleNomeFor->setTableName(QStringLiteral("FORNECEDORES"));
    dbleNomeFor->setLookUpField(QStringLiteral("NOMEFOR"));
    dbleNomeFor->setListFields({"CODFOR", "NOMEFOR", "NOMEFANTFOR"});
    dbleNomeFor->setReturnField(QStringLiteral("CODFOR"));
    dbleNomeFor->setEditName(QStringLiteral("edtCodFor"));
    dbleNomeFor->setLookUpWindowCaption(QStringLiteral("Cadastro de fornecedores"));
    dbleNomeFor->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // The supplier is looked up in every mode, also while including.
    dbleNomeFor->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    // The chosen code goes through the same check as a typed one, so an inactive supplier is
    // refused here too when including, and the cursor moves on only if it is accepted.
    dbleNomeFor->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        edtCodFor->setText(cod);
        if (BuscaFornecedor()) dbleDocumento->setFocus();
    };
    dbleConta->setTableName(QStringLiteral("PLANOCTCONTAS"));
    dbleConta->setLookUpField(QStringLiteral("DESCCONTA"));
    dbleConta->setListFields({"CODCONTA", "DESCCONTA"});
    dbleConta->setReturnField(QStringLiteral("CODCONTA"));
    dbleConta->setEditName(QStringLiteral("edtCodConta"));
    dbleConta->setLookUpWindowCaption(QStringLiteral("Plano de contas - Contas"));
    dbleConta->setColTitles({QStringLiteral("Nº conta"), QStringLiteral("Descrição conta")});
    dbleConta->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    // The extra condition is appended to the line holding the search parameter, so that it joins
    // that line's condition. It limits the list to positive accounts in groups of Tipo 'D', the
    // same rule that Enter on the account code applies; change both together.
    dbleConta->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        for (QString& x : linhas)
            if (x.contains(QLatin1String(":StrParam"))) {
                x += QStringLiteral(" And CodConta > 0 And CodGrupo in (Select CodGrupo From PlanoCtGrupos Where Tipo = 'D')");
                break;
            }
    };
    dbleConta->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        edtCodConta->setText(cod);
        edtValorFat->setFocus();
    };
    dbleDesBCO->setTableName(QStringLiteral("BANCOS"));
    dbleDesBCO->setLookUpField(QStringLiteral("DESBCO"));
    dbleDesBCO->setListFields({"CODBCO", "DESBCO"});
    dbleDesBCO->setReturnField(QStringLiteral("CODBCO"));
    dbleDesBCO->setEditName(QStringLiteral("edtBancoGNRE"));
    dbleDesBCO->setLookUpWindowCaption(QStringLiteral("Bancos"));
    dbleDesBCO->setColTitles({QStringLiteral("Código"), QStringLiteral("Banco")});
    dbleDesBCO->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    dbleDesBCO->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        edtBancoGNRE->setText(cod);
        edtAutenticacao->setFocus();
    };
    dbleDesFinal->setTableName(QStringLiteral("FINALIZADORAS"));
    dbleDesFinal->setLookUpField(QStringLiteral("DESFINAL"));
    dbleDesFinal->setListFields({"CODFINAL", "DESFINAL"});
    dbleDesFinal->setReturnField(QStringLiteral("CODFINAL"));
    dbleDesFinal->setEditName(QStringLiteral("edtCodFinal"));
    dbleDesFinal->setLookUpWindowCaption(QStringLiteral("Finalizadoras"));
    dbleDesFinal->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    dbleDesFinal->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { edtCodFinal->setText(cod); };
    dbleDesLocalPag->setTableName(QStringLiteral("LOCALPAG"));
    dbleDesLocalPag->setLookUpField(QStringLiteral("DESLOCALPAG"));
    dbleDesLocalPag->setListFields({"CODLOCALPAG", "DESLOCALPAG"});
    dbleDesLocalPag->setReturnField(QStringLiteral("CODLOCALPAG"));
    dbleDesLocalPag->setEditName(QStringLiteral("edtCodLocalPag"));
    dbleDesLocalPag->setLookUpWindowCaption(QStringLiteral("Local de Pagamento"));
    dbleDesLocalPag->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { edtCodLocalPag->setText(cod); };

    for (QLineEdit* e : {edtCodFor, edtCodConta, edtCodFinal, edtCodLocalPag, edtBancoGNRE, edtQtdParc})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    for (QLineEdit* e : {edtDataEmi, edtDataVenc}) ConfiguraEditData(e);
    // This covers the fields that exist now. An instalment field created after this point would
    // miss the Enter walk and the F1 and F2 keys.
    for (QWidget* w : pnlItens()->findChildren<QWidget*>()) w->installEventFilter(this);
    resize(1000, 640);
}

TfrmContasPagar::~TfrmContasPagar() {
    // The pointer is cleared only if it is this window's, so destroying another instance does not
    // lose the registered one.
    if (frmContasPagar == this) frmContasPagar = nullptr;
}

void TfrmContasPagar::showEvent(QShowEvent* e) {
    TfrmCadastroItens::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Going on would disable the settlement buttons and return to the first tab in the
    // middle of the user's work.
    if (e->spontaneous()) return;
    // Must come before the next step, which copies to btnCancBaixa the tag that btnBaixar has
    // received here.
    AplicaPermissoes(kModulo, this, {btnBaixar, lblAlterarValores});
    // Cancelling a settlement goes with the right of settling.
    DefineTag(btnCancBaixa, Tag(btnBaixar));
    // Kept in a field because AtualizaBotoes needs it at every move of the cursor; it is read
    // again when the window is next shown by the program.
    m_direitoAlteracao = LeDireitosModulo(UsuarioAtual, kModulo).Alteracao;
    btnBaixar->setEnabled(false);
    btnCancBaixa->setEnabled(false);
    pgcCadastro->setCurrentIndex(0);
}

// Runs a query with a single parameter, the code as a number, and returns the first value found. A
// blank or non-numeric code returns an empty text without touching the database, so callers can
// pass a field's text as it stands.
QString TfrmContasPagar::NomeCodigo(const QString& sql, const QString& codigo) const {
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    if (!ok) return {};
    return ValorSQL(sql, {c}).toString();
}

// Takes the name from the screen, so BuscaFornecedor must have filled it before an audit text or a
// printout uses it.
QString TfrmContasPagar::NomeFornecedor() const { return dbleNomeFor->text().trimmed(); }

// The buffer's number has priority; the typed text serves while the buffer has not received it, as
// when the first instalment of a new document is added.
QString TfrmContasPagar::DocumentoTela() const {
    const QString d = cdsCadastro->Valor(QStringLiteral("DOCUMENTO")).toString().trimmed();
    return d.isEmpty() ? dbleDocumento->text().trimmed() : d;
}

// Checks the typed supplier and fills in the name. The result tells the caller whether to move on;
// a text that is not a number returns false without a message.
bool TfrmContasPagar::BuscaFornecedor() {
    bool ok = false;
    const int cod = edtCodFor->text().trimmed().toInt(&ok);
    if (!ok) return false;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NomeFor, Inativo, CodContaPadrao From Fornecedores Where CodFor = :pCod"), {cod});
    if (!q.next()) {
        MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
        dbleNomeFor->clear();
        return false;
    }
    // Inactive suppliers are refused only when including, so documents they already have can still
    // be opened, changed and settled.
    if (Modo == QLatin1String("I") && q.value(1).toString() == QLatin1String("S")) {
        MostraAviso(QStringLiteral("Fornecedor inativo!"));
        edtCodFor->clear();
        dbleNomeFor->clear();
        return false;
    }
    dbleNomeFor->setText(q.value(0).toString());
    // The supplier's usual account is proposed for a new document alone; a loaded one keeps the
    // account it was saved with. Null and 0 both count as having no usual account.
    if (Modo == QLatin1String("I") && !q.value(2).isNull() && q.value(2).toInt() != 0) {
        edtCodConta->setText(q.value(2).toString());
        dbleConta->setText(NomeCodigo(QStringLiteral("Select DescConta From PlanoCtContas Where CodConta = :pCod"), edtCodConta->text()));
    }
    return true;
}

// Joins the current row of the buffer with the same instalment of the loaded document. It reads
// the row under the cursor, so callers that want another instalment must move there first.
TItemDocumento TfrmContasPagar::ItemAtual() const {
    TItemDocumento p;
    auto v = [this](const char* c) { return cdsDetalhe->Valor(QLatin1String(c)); };
    p.NPrest = v("NPREST").toInt();
    // The copy from the load must come first and the screen's values after it; the other way
    // round, the copy would overwrite what the user has just typed. A new instalment matches no
    // number and starts from defaults.
    if (m_carregado)
        for (const auto& c : m_carregado->Itens)
            if (c.NPrest == p.NPrest) p = c;   // what only settlements and groups write comes from the load
    p.Duplicata = v("DUPLICATA").toString();
    p.ValPrest = v("VALPREST").toDouble();
    p.DataVenc = v("DATAVENC").toDate();
    p.Acrescimo = v("ACRESCIMO").toDouble();
    p.Desconto = v("DESCONTO").toDouble();
    p.CodLocalPag = InteiroOpcional(v("CODLOCALPAG"));
    p.Especie = v("ESPECIE").toString();
    // Whatever is not exactly "S", null included, is stored as "N".
    p.BoletaChegou = v("BOLETACHEGOU").toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    p.Competencia = v("COMPETENCIA").toString();
    // The group of the loaded instalment is kept; the buffer's value is used for new instalments
    // or when the load had no group.
    if (!m_carregado || p.DocGrupo.isEmpty()) p.DocGrupo = v("DOCGRUPO").toString();
    // The name follows the code now on screen, since the copied one may belong to the place used
    // before the change. The test also guards the dereference of the optional below.
    if (!p.CodLocalPag) p.DesLocalPag.clear();
    else p.DesLocalPag = NomeCodigo(QStringLiteral("Select DesLocalPag From LocalPag Where CodLocalPag = :pCod"), QString::number(*p.CodLocalPag));
    return p;
}

// True when DOCGRUPO holds something other than the word "GRUPO" itself: blank and "GRUPO" both
// give false, and "123" gives true. Changing, settling and cancelling are refused for such
// instalments.
bool TfrmContasPagar::ParcelaDeGrupo() const {
    const QString g = cdsDetalhe->Valor(QStringLiteral("DOCGRUPO")).toString().trimmed();
    return !g.isEmpty() && g != QLatin1String("GRUPO");
}

// Builds the document to be saved from the two buffers. It reads buffers and, apart from the
// document number, not the fields, so the fields must have been written back with GravaControles
// before.
TDocumento TfrmContasPagar::DocumentoNaTela() {
    TDocumento d;
    d.Lado = TLado::Pagar;
    auto v = [this](const char* c) { return cdsCadastro->Valor(QLatin1String(c)); };
    d.Cab.CodParc = v("CODFOR").toInt();
    d.Cab.Documento = DocumentoTela();
    d.Cab.DataEmi = v("DATAEMI").toDate();
    d.Cab.ValFat = v("VALFAT").toDouble();
    // The observation is turned to capitals here, so it is saved that way however it was typed.
    d.Cab.Observacao = v("OBSERVACAO").toString().toUpper();
    d.Cab.CodFinal = InteiroOpcional(v("CODFINAL"));
    d.Cab.CodConta = InteiroOpcional(v("CODCONTA"));
    d.Cab.BancoGNRE = InteiroOpcional(v("BANCOGNRE"));
    d.Cab.AgenciaGNRE = InteiroOpcional(v("AGENCIAGNRE"));
    d.Cab.MesRefGNRE = InteiroOpcional(v("MESREFGNRE"));
    d.Cab.AnoRefGNRE = InteiroOpcional(v("ANOREFGNRE"));
    d.Cab.NumeroGNRE = v("NUMEROGNRE").toString();
    d.Cab.IEDestinatariaGNRE = v("IEDESTINATARIAGNRE").toString();
    d.Cab.ConvenioGNRE = v("CONVENIOGNRE").toString();
    // ItemAtual reads only the current row, so the cursor has to visit each one. Its position is
    // remembered and restored, to leave the user on the same instalment if saving is refused.
    const int atual = cdsDetalhe->LinhaAtual();
    for (int i = 0; i < cdsDetalhe->Linhas(); ++i) {
        cdsDetalhe->VaiPara(i);
        d.Itens << ItemAtual();
    }
    cdsDetalhe->VaiPara(atual);
    // Rows may stand in another order than their numbers after inclusions; the result is in order
    // of instalment number.
    std::sort(d.Itens.begin(), d.Itens.end(), [](const auto& a, const auto& b) { return a.NPrest < b.NPrest; });
    return d;
}

// Brings the screen to the start of the present mode: it forgets the loaded document and the
// pending audit texts, then sets the controls to match. Anything still to be saved must have been
// saved or given up before.
void TfrmContasPagar::ReiniciaTela() {
    m_carregado.reset();
    m_auditoria.clear();
    m_alteracao.clear();
    // The look-up names are not bound to columns, so clearing the buffers leaves them on screen
    // and they are emptied by hand.
    dbleNomeFor->clear();
    dbleConta->clear();
    dbleDesFinal->clear();
    dbleDesLocalPag->clear();
    dbleDesBCO->clear();
    // A new document starts with today's date, put in the buffer and in the field alike so that
    // the two agree.
    if (Modo == QLatin1String("I")) {
        cdsCadastro->DefineValor(QStringLiteral("DATAEMI"), QDate::currentDate());
        cdsCadastro->MarcaInicio();
        edtDataEmi->setText(Data(QDate::currentDate()));
    }
    pgcCadastro->setCurrentIndex(0);
    lblQtdParc->setVisible(false);
    edtQtdParc->setVisible(false);
    AtualizaBotoes();
    if (edtCodFor->isEnabled()) edtCodFor->setFocus();
}

// The base handler goes first here and in the three handlers that follow, because ReiniciaTela
// works from the Modo and the field states that it leaves.
void TfrmContasPagar::btnIncluirClick() {
    TfrmCadastroItens::btnIncluirClick();
    ReiniciaTela();
}

void TfrmContasPagar::btnAlterarClick() {
    TfrmCadastroItens::btnAlterarClick();
    ReiniciaTela();
}

void TfrmContasPagar::btnExcluirClick() {
    TfrmCadastroItens::btnExcluirClick();
    ReiniciaTela();
}

void TfrmContasPagar::btnPesquisarClick() {
    TfrmCadastroItens::btnPesquisarClick();
    ReiniciaTela();
}

void TfrmContasPagar::btnLimparClick() {
    // Counts as pending a changed header, a changed instalment or an instalment still open for
    // editing. Answering no leaves the screen untouched.
    if (cdsCadastro->Modificado() || cdsDetalhe->ChangeCount() > 0 || cdsDetalhe->EmEdicao())
        if (!Confirma(QStringLiteral("Deseja cancelar alteração/inclusão?"))) return;
    TfrmCadastroItens::btnLimparClick();
    ReiniciaTela();
}

// With no rows, as in a new document, the three key fields keep the state the base gave them, so
// the supplier and number can still be typed.
void TfrmContasPagar::cdsCadastroAfterOpen() {
    TfrmCadastroItens::cdsCadastroAfterOpen();
    // Once a document is loaded its supplier and number are its key: they stay.
    if (cdsCadastro->Linhas() > 0)
        for (QWidget* w : {static_cast<QWidget*>(edtCodFor), static_cast<QWidget*>(dbleNomeFor), static_cast<QWidget*>(dbleDocumento)})
            w->setEnabled(false);
}

// Loads a document twice over: as a structure, which later serves as the previous version when
// saving, and into the buffers that the user edits. Returns false, after a message, if it is not
// found.
bool TfrmContasPagar::CarregaDocumentoTela(int codFor, const QString& documento) {
    std::optional<TDocumento> d = CarregaDocumento(TLado::Pagar, codFor, documento.trimmed());
    // A header without instalments is treated as not found, so a loaded document has at least one.
    if (!d || d->Itens.isEmpty()) {
        MostraAviso(QStringLiteral("Documento não encontrado!"));
        return false;
    }
    // Set before the instalments are opened, because opening them resets the grid, and the reset
    // reads the cashier entries from here. Audit texts of an earlier document are dropped at the
    // same time.
    m_carregado = d;
    m_auditoria.clear();
    // The key uses the number as it was loaded rather than the text typed, so both buffers open
    // exactly the document held in m_carregado.
    const QVariantMap chave{{QStringLiteral("pCod"), codFor}, {QStringLiteral("pDoc"), d->Cab.Documento}};
    AbreCadastro(QStringLiteral("Select * From CtPagar Where CodFor = :pCod And Documento = :pDoc"), chave);
    // Comes after the opening, since it compares each bound field with the value of the row just
    // read.
    LimpaNulos(pnlCampos(), cdsCadastro);
    AbreItens(QStringLiteral("Select * From CtItPag Where CodFor = :pCod And Documento = :pDoc Order By NPrest"), chave);
    edtCodFor->setText(QString::number(codFor));
    // Called for the supplier's name, which is not a column of the document; the result is not
    // needed here.
    BuscaFornecedor();
    dbleConta->setText(d->Cab.DescConta);
    dbleDesFinal->setText(d->Cab.DesFinal);
    dbleDesBCO->setText(d->Cab.BancoGNRE ? NomeCodigo(QStringLiteral("Select DesBco From Bancos Where CodBco = :pCod"),
                                                      QString::number(*d->Cab.BancoGNRE))
                                         : QString());
    spbOrigem->setEnabled(true);
    // Buffer and grid are both placed on the first instalment, so that the highlighted row is the
    // one the buttons act on.
    if (!cdsDetalhe->EmEdicao() && cdsDetalhe->Linhas() > 0) {
        cdsDetalhe->VaiPara(0);
        dbgDetalhe()->setCurrentIndex(dbgDetalhe()->model()->index(0, 0));
    }
    AtualizaBotoes();
    // In modes where the header cannot be changed, the keyboard goes to the grid of instalments.
    if (edtCodConta->isEnabled()) edtCodConta->setFocus();
    else dbgDetalhe()->setFocus();
    return true;
}

// Reads the loaded document again after a settlement or its cancelling, and returns to the
// instalment numbered nprest. Changes on screen that were not saved are replaced by what the
// database has.
void TfrmContasPagar::Recarrega(int nprest) {
    if (!m_carregado) return;
    // A copy is needed: CarregaDocumentoTela receives the number by reference and replaces
    // m_carregado while running, so passing the member's own text would change the argument under
    // it.
    const TDocumento d = *m_carregado;
    CarregaDocumentoTela(d.Cab.CodParc, d.Cab.Documento);
    for (int i = 0; i < cdsDetalhe->Linhas(); ++i) {
        cdsDetalhe->VaiPara(i);
        if (cdsDetalhe->Valor(QStringLiteral("NPREST")).toInt() == nprest) {
            dbgDetalhe()->setCurrentIndex(dbgDetalhe()->model()->index(i, 0));
            break;
        }
    }
    AtualizaBotoes();
}

// Decides again which buttons can be used, from Modo, the loaded document, the current row and the
// user's rights. It has to run after any of these changes, so most handlers end with it.
void TfrmContasPagar::AtualizaBotoes() {
    const bool carregado = m_carregado.has_value();
    const bool temLinha = cdsDetalhe->LinhaAtual() >= 0 && cdsDetalhe->Linhas() > 0;
    const bool editando = cdsDetalhe->EmEdicao();
    // Whether an instalment is paid is judged by its payment date, not by the value paid.
    const bool pago = temLinha && cdsDetalhe->Valor(QStringLiteral("DATAPAGTO")).toDate().isValid();
    const bool direitoBaixa = Tag(btnBaixar) != kTagNegado;
    auto ativa = [](QPushButton* b, bool sim) { b->setEnabled(sim && Tag(b) != kTagNegado); };
    // Settling is open when changing or searching, for an unpaid instalment of a loaded document.
    // Cancelling, just below, needs a paid one and is open only when changing, so the two buttons
    // are not enabled together.
    ativa(btnBaixar, direitoBaixa && carregado && temLinha && !editando && !pago &&
                         (Modo == QLatin1String("A") || Modo == QLatin1String("P")));
    ativa(btnCancBaixa, direitoBaixa && carregado && temLinha && !editando && pago && Modo == QLatin1String("A"));
    // Changing the instalments of an existing document is a right of its own.
    if (Modo != QLatin1String("I") && (!m_direitoAlteracao || Tag(lblAlterarValores) == kTagNegado))
        for (const char* n : {"btnIncluirItem", "btnAlterarItem", "btnExcluirItem"}) BotaoItem(QLatin1String(n))->setEnabled(false);
    // The instalment buttons are only switched off here, not on; enabling them is left to the base
    // class. In mode A they stay off until a document is loaded.
    if (Modo == QLatin1String("E") || Modo == QLatin1String("P") || (Modo == QLatin1String("A") && !carregado))
        for (const char* n : {"btnIncluirItem", "btnAlterarItem", "btnExcluirItem"}) BotaoItem(QLatin1String(n))->setEnabled(false);
    // Skipped while editing, so that the place the user has just chosen is not replaced by the one
    // still in the buffer. A row without a code leaves the name empty.
    if (!editando && temLinha)
        dbleDesLocalPag->setText(NomeCodigo(QStringLiteral("Select DesLocalPag From LocalPag Where CodLocalPag = :pCod"),
                                            cdsDetalhe->Valor(QStringLiteral("CODLOCALPAG")).toString()));
}

// Opens a new instalment with its key and starting values filled in. It returns false if the base
// refuses the inclusion, and then nothing has been filled.
bool TfrmContasPagar::btnIncluirItemClick() {
    // The typed number may not have reached the header buffer yet, so it is copied there before
    // the new instalment is opened.
    if (cdsCadastro->Valor(QStringLiteral("DOCUMENTO")).toString().trimmed().isEmpty() && !dbleDocumento->text().trimmed().isEmpty())
        cdsCadastro->DefineValor(QStringLiteral("DOCUMENTO"), dbleDocumento->text().trimmed());
    // The next number follows the highest in use, not the count of rows: with 1, 2 and 4 present
    // the new one is 5. Counting would give 4 again and repeat a key.
    int ultima = 0;
    const int atual = cdsDetalhe->LinhaAtual();
    for (int i = 0; i < cdsDetalhe->Linhas(); ++i) {
        cdsDetalhe->VaiPara(i);
        ultima = std::max(ultima, cdsDetalhe->Valor(QStringLiteral("NPREST")).toInt());
    }
    cdsDetalhe->VaiPara(atual);
    // Must be asked before the base opens the new row, or a document without instalments could no
    // longer be recognised.
    const bool primeira = cdsDetalhe->Linhas() == 0;
    if (!TfrmCadastroItens::btnIncluirItemClick()) return false;
    cdsDetalhe->DefineValor(QStringLiteral("CODFOR"), cdsCadastro->Valor(QStringLiteral("CODFOR")));
    cdsDetalhe->DefineValor(QStringLiteral("DOCUMENTO"), DocumentoTela());
    cdsDetalhe->DefineValor(QStringLiteral("NPREST"), ultima + 1);
    cdsDetalhe->DefineValor(QStringLiteral("DESCONTO"), 0.0);
    cdsDetalhe->DefineValor(QStringLiteral("ACRESCIMO"), 0.0);
    cdsDetalhe->DefineValor(QStringLiteral("VALPAGTO"), 0.0);
    cdsDetalhe->DefineValor(QStringLiteral("BOLETACHEGOU"), QStringLiteral("N"));
    MostraItem();
    // The fields were just filled from the new row, so columns still without value are blanked for
    // the user to type in.
    LimpaNulos(pnlItens(), cdsDetalhe);
    // Repeating an instalment over several months is offered only for the first one of the
    // document; the proposed quantity of 1 adds no others.
    lblQtdParc->setVisible(primeira);
    edtQtdParc->setVisible(primeira);
    edtQtdParc->setText(QStringLiteral("1"));
    btnBaixar->setEnabled(false);
    btnCancBaixa->setEnabled(false);
    edtCompetencia->setFocus();
    return true;
}

void TfrmContasPagar::btnAlterarItemClick() {
    if (cdsDetalhe->Linhas() > 0 && ParcelaDeGrupo()) {
        MostraErro(QStringLiteral("Não é possível alterar parcela pertencente a agrupamento!"));
        return;
    }
    // The audit text is made before editing begins, while the old values are still in the row. It
    // waits in m_alteracao and joins the audit list only if the change is confirmed.
    if (cdsDetalhe->Linhas() > 0)
        m_alteracao = TextoAlteracaoParcela(TLado::Pagar, cdsCadastro->Valor(QStringLiteral("CODFOR")).toInt(), NomeFornecedor(),
                                            DocumentoTela(), ItemAtual());
    TfrmCadastroItens::btnAlterarItemClick();
    LimpaNulos(pnlItens(), cdsDetalhe);
    btnBaixar->setEnabled(false);
    btnCancBaixa->setEnabled(false);
    // The base may not have opened the edit, and then the focus stays where it is.
    if (cdsDetalhe->EmEdicao()) edtCompetencia->setFocus();
}

// Removes the instalment from the buffer; the database changes only when the whole document is
// confirmed.
void TfrmContasPagar::btnExcluirItemClick() {
    if (cdsDetalhe->Linhas() > 0) {
        // Compared as text with two decimals, so a rounding residue such as 0.001 counts as zero.
        // The text to compare with uses the decimal comma that FormataFloat writes.
        if (FormataFloat(QStringLiteral("#0.00"), cdsDetalhe->Valor(QStringLiteral("VALPAGTO")).toDouble()) != QLatin1String("0,00")) {
            MostraErro(QStringLiteral("Não é possível excluir duplicata baixada!"));
            return;
        }
        // Stricter than ParcelaDeGrupo: any content in DOCGRUPO blocks the removal, the word
        // "GRUPO" too. An instalment whose label ends in 'D' is the exception and can be removed.
        if (!cdsDetalhe->Valor(QStringLiteral("DOCGRUPO")).toString().trimmed().isEmpty() &&
            !cdsDetalhe->Valor(QStringLiteral("DUPLICATA")).toString().trimmed().endsWith(QLatin1Char('D'))) {
            MostraErro(QStringLiteral("Não é possível excluir parcela de agrupamento!\r\nExclua e refaça o agrupamento"));
            return;
        }
    }
    // Count and contents are taken before the base acts. A smaller count afterwards shows that the
    // row really went, and only then is the removal noted for the audit, with the values it had.
    const int antes = cdsDetalhe->Linhas();
    const TItemDocumento p = antes > 0 ? ItemAtual() : TItemDocumento{};
    TfrmCadastroItens::btnExcluirItemClick();
    if (cdsDetalhe->Linhas() < antes)
        m_auditoria << TextoExclusaoParcela(TLado::Pagar, cdsCadastro->Valor(QStringLiteral("CODFOR")).toInt(), NomeFornecedor(),
                                            DocumentoTela(), p);
    AtualizaBotoes();
}

// Checks the open instalment, posts it and, for a first instalment, adds its monthly repetitions.
// Returns false when a check or the user stops it, leaving the edit open; with nothing being
// edited it returns true, so btnConfirmarClick can go on.
bool TfrmContasPagar::btnConfirmarItemClick() {
    if (!cdsDetalhe->EmEdicao()) return true;
    if (!CompetenciaValida(edtCompetencia->text())) {
        MostraAviso(QStringLiteral("Competência inválida!"));
        edtCompetencia->setFocus();
        return false;
    }
    // A blank place is allowed. A typed one must exist, because Enter on the code merely shows an
    // empty name for an unknown code and lets the user continue.
    if (!edtCodLocalPag->text().trimmed().isEmpty() &&
        !ValorSQL(QStringLiteral("Select 1 From LocalPag Where CodLocalPag = :pCod"), {edtCodLocalPag->text().trimmed().toInt()}).isValid()) {
        MostraErro(QStringLiteral("Local de pagamento inválido!"));
        return false;
    }
    // Judged at two decimals, so 0.004 also asks. A value of zero is allowed if the user insists.
    const double valor = ValorEdit(edtValPrest);
    if (FormataFloat(QStringLiteral("#0.00"), valor) == QLatin1String("0,00") &&
        !Confirma(QStringLiteral("Valor igual a 0. Deseja continuar?")))
        return false;
    const bool nova = cdsDetalhe->Estado() == TEstadoDados::Insercao;
    edtDataVenc->setText(CompletaData(edtDataVenc->text()));
    const QDate venc = QDate::fromString(edtDataVenc->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The question comes for a new instalment or a changed date, so correcting another field of an
    // overdue one does not ask again. Today's date passes; yesterday's asks.
    if (venc.isValid() && (nova || venc != cdsDetalhe->Valor(QStringLiteral("DATAVENC")).toDate()) && venc < QDate::currentDate() &&
        !Confirma(QStringLiteral("Vencimento menor que data atual! Confirma?"))) {
        edtDataVenc->clear();
        edtDataVenc->setFocus();
        return false;
    }
    // The state and the quantity are read before the base confirms, because confirming ends the
    // edit and the quantity field is hidden right after.
    const bool alterando = cdsDetalhe->Estado() == TEstadoDados::Edicao;
    // A hidden field means a single instalment. A blank text converts to 0, which likewise adds
    // none, since only quantities above 1 repeat.
    const int quantidade = edtQtdParc->isVisible() ? edtQtdParc->text().trimmed().toInt() : 1;
    if (!TfrmCadastroItens::btnConfirmarItemClick()) return false;
    lblQtdParc->setVisible(false);
    edtQtdParc->setVisible(false);
    if (quantidade > 1) {
        // The first element stands for the instalment already posted, so the loop starts at 1: a
        // quantity of 3 gives three elements and appends two rows.
        const QVector<TItemDocumento> parcelas = RepeteParcelaMensal(ItemAtual(), quantidade);
        // These values are taken before the loop because Append moves the buffer to a new row,
        // where reading them would no longer give those of the first instalment.
        const QVariant codFor = cdsDetalhe->Valor(QStringLiteral("CODFOR"));
        const QVariant doc = cdsDetalhe->Valor(QStringLiteral("DOCUMENTO"));
        const QVariant valPagto = cdsDetalhe->Valor(QStringLiteral("VALPAGTO"));
        for (int k = 1; k < parcelas.size(); ++k) {
            const TItemDocumento& p = parcelas[k];
            cdsDetalhe->Append();
            cdsDetalhe->DefineValor(QStringLiteral("CODFOR"), codFor);
            cdsDetalhe->DefineValor(QStringLiteral("DOCUMENTO"), doc);
            cdsDetalhe->DefineValor(QStringLiteral("NPREST"), p.NPrest);
            // Empty texts and absent codes are stored as null, so that LimpaNulos and the grid
            // treat these rows like any typed by hand.
            cdsDetalhe->DefineValor(QStringLiteral("DUPLICATA"), NuloSeVazio(p.Duplicata));
            cdsDetalhe->DefineValor(QStringLiteral("VALPREST"), p.ValPrest);
            cdsDetalhe->DefineValor(QStringLiteral("DATAVENC"), p.DataVenc);
            cdsDetalhe->DefineValor(QStringLiteral("VALPAGTO"), valPagto);
            cdsDetalhe->DefineValor(QStringLiteral("ACRESCIMO"), p.Acrescimo);
            cdsDetalhe->DefineValor(QStringLiteral("DESCONTO"), p.Desconto);
            cdsDetalhe->DefineValor(QStringLiteral("CODLOCALPAG"), Opcional(p.CodLocalPag));
            cdsDetalhe->DefineValor(QStringLiteral("ESPECIE"), NuloSeVazio(p.Especie));
            cdsDetalhe->DefineValor(QStringLiteral("BOLETACHEGOU"), p.BoletaChegou);
            cdsDetalhe->Post();
        }
        AjustaControlesItens();
    }
    btnConfirmar()->setEnabled(true);
    // The text prepared in btnAlterarItemClick is kept only if an existing instalment was edited
    // and the buffer holds changes; confirming without altering anything leaves no audit line.
    if (alterando && cdsDetalhe->ChangeCount() > 0 && !m_alteracao.isEmpty()) m_auditoria << m_alteracao;
    m_alteracao.clear();
    AtualizaBotoes();
    return true;
}

// The audit text prepared for the edit is discarded with it; otherwise a later confirmation could
// record a change that was given up.
void TfrmContasPagar::btnCancelarItemClick() {
    TfrmCadastroItens::btnCancelarItemClick();
    lblQtdParc->setVisible(false);
    edtQtdParc->setVisible(false);
    m_alteracao.clear();
    AtualizaBotoes();
}

// Saves or deletes the whole document. An open instalment is confirmed first, then the fields are
// written to the buffers, the document is built and compared, and the database is touched last.
// Any false return leaves the screen as the user had it, to be corrected and confirmed again.
bool TfrmContasPagar::btnConfirmarClick() {
    const bool exclusao = Modo == QLatin1String("E");
    const bool inclusao = Modo == QLatin1String("I");
    // An instalment still being edited would be missing from the total and from the saved
    // document, so it is confirmed first and its refusal stops everything.
    if (BotaoItem(QStringLiteral("btnConfirmarItem"))->isEnabled() && !btnConfirmarItemClick()) return false;
    if (!exclusao && (!VerificaDocumentoNovo() || !VerificaDataEmissao())) return false;
    if (!exclusao) {
        // DocumentoNaTela reads the header from the buffer, so what is in the fields has to be
        // written there and posted before it is called. A deletion has nothing to write back.
        if (!GravaControles()) return false;
        if (cdsCadastro->EmEdicao()) cdsCadastro->Post();
    }
    // Enter on this code accepts an unknown number with an empty name, so its existence is settled
    // here. Blank is allowed.
    if (!edtCodFinal->text().trimmed().isEmpty() &&
        !ValorSQL(QStringLiteral("Select 1 From Finalizadoras Where CodFinal = :pCod"), {edtCodFinal->text().trimmed().toInt()}).isValid()) {
        MostraErro(QStringLiteral("Finalizadora inválida!"));
        return false;
    }
    const TDocumento novo = DocumentoNaTela();
    if (novo.Itens.isEmpty()) {
        MostraErro(QStringLiteral("Nenhuma parcela informada!"));
        return false;
    }
    // Both amounts are compared as texts with two decimals, so tiny binary differences do not
    // count. Three instalments of 33.33 against 100.00 give 99.99 and the user is asked; agreeing
    // saves the document with the difference.
    const double soma = TotalParcelasDocumento(novo.Itens);
    const QString fat = FormataFloat(QStringLiteral("#0.00"), novo.Cab.ValFat);
    const QString parcelas = FormataFloat(QStringLiteral("#0.00"), soma);
    if (fat != parcelas &&
        !Confirma(QStringLiteral("Existe diferença no valor faturado. Continuar?\rVlr.faturado: ") + fat +
                  QStringLiteral(" - Vlr.Parcelas: ") + parcelas))
        return false;
    try {
        if (exclusao) {
            // Deletion works from the document as it was loaded, not from the version built from
            // the screen.
            if (!m_carregado) return false;
            // An empty text means that nothing prevents the deletion; otherwise it holds the
            // message to show.
            const QString motivo = MotivoNaoExcluir(*m_carregado);
            if (!motivo.isEmpty()) {
                MostraErro(motivo);
                return false;
            }
            if (!Confirma(QStringLiteral("Deseja realmente efetuar a exclusão?"))) return false;
            ExcluiDocumento(*m_carregado, NomeFornecedor());
        } else {
            // Asked again immediately before writing, now with the key exactly as it will be
            // saved, since another user may have entered the same document after the field was
            // checked.
            if (inclusao &&
                ValorSQL(QStringLiteral("Select 1 From CtPagar Where CodFor = :pCod And Documento = :pDoc"), {novo.Cab.CodParc, novo.Cab.Documento})
                    .isValid()) {
                MostraErro(QStringLiteral("Erro! Documento já cadastrado!"));
                return false;
            }
            // A copy is extended, not the member: if saving fails and the user confirms again, the
            // inclusion line is not there a second time.
            QStringList auditoria = m_auditoria;
            if (inclusao) auditoria.prepend(TextoInclusaoConta(TLado::Pagar, false, novo.Cab.CodParc, NomeFornecedor(), novo.Cab.Documento));
            // The previous version goes along so that the routine can compare the two; a null
            // pointer stands for a document that was not loaded.
            GravaDocumento(m_carregado ? &*m_carregado : nullptr, novo, auditoria);
        }
    } catch (const EBancoDados& e) {
        // Nothing was written: what the user typed stays on screen.
        MostraErro(MensagemReconciliacao(e, exclusao));
        return false;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    // Written: the buffers start again in the same mode.
    cdsDetalhe->EmptyDataSet();
    // An open header edit is dropped here, as its contents have already been written or the
    // document deleted.
    if (cdsCadastro->EmEdicao()) cdsCadastro->Cancel();
    // The base's handler is called directly, because this class's own would first ask whether to
    // give up changes.
    TfrmCadastroItens::btnLimparClick();
    ReiniciaTela();
    return true;
}

// Settles the current instalment through the settlement window. It needs a loaded document, an
// instalment outside a group and no unsaved changes.
void TfrmContasPagar::btnBaixarClick() {
    if (cdsDetalhe->Linhas() == 0 || !m_carregado) return;
    if (ParcelaDeGrupo()) {
        MostraErro(QStringLiteral("Não é possível baixar duplicata agrupada!"));
        return;
    }
    // The settlement writes at once; changes still on screen would be lost by the reload after it.
    if (cdsDetalhe->ChangeCount() > 0 || cdsCadastro->Modificado() || cdsCadastro->ChangeCount() > 0) {
        MostraAviso(QStringLiteral("Confirme as alterações do documento antes de baixar a parcela."));
        return;
    }
    const TItemDocumento p = ItemAtual();
    // The key comes from the loaded document and not from the fields, so it names a row that
    // exists in the database.
    const TChaveParcela chave{TLado::Pagar, m_carregado->Cab.CodParc, m_carregado->Cab.Documento, p.NPrest};
    int codUC = 0, codLanc = 0;
    double valor = p.ValPrest;
    QDate data;
    // The settlement window receives the writing step as a function, which holds its own copy of
    // the key and so does not depend on where the buffer's cursor stands when it is called.
    const bool baixou = BaixaFinanceiro(QStringLiteral("CP"), p.Competencia, codUC, edtCodConta->text(), valor, data, codLanc,
                                        NomeFornecedor(), chave.Documento,
                                        [chave](const TBaixa& b) { return BaixaParcela(chave, b); });
    // Needed because the payment date and value were written straight to the database; without the
    // reload the grid would still show the instalment as unpaid.
    if (baixou) Recarrega(p.NPrest);
}

void TfrmContasPagar::btnCancBaixaClick() {
    if (cdsDetalhe->Linhas() == 0 || !m_carregado) return;
    if (ParcelaDeGrupo()) {
        MostraErro(QStringLiteral("Não é possível baixar duplicata agrupada!"));
        return;
    }
    const TItemDocumento p = ItemAtual();
    // What the cashier received cannot be undone from here. The answer relies on data that
    // ItemAtual brings from the loaded document, since the buffer row alone is not consulted for
    // it.
    if (p.RecebidaNoCaixa()) {
        MostraErro(QStringLiteral("Não é possível cancelar baixa de duplicata recebida pelo caixa!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja cancelar a baixa do documento?"))) return;
    // Disabled before the write, so that a second click cannot ask for the same cancelling again.
    // The reload at the end decides its state anew.
    btnCancBaixa->setEnabled(false);
    try {
        CancelaBaixa({TLado::Pagar, m_carregado->Cab.CodParc, m_carregado->Cab.Documento, p.NPrest}, NomeFornecedor());
    } catch (const EBancoDados& e) {
        MostraErro(MensagemReconciliacao(e, false));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Runs after a failure as well, so the screen shows what the database now holds and the
    // buttons agree with it.
    Recarrega(p.NPrest);
}

// Refuses an issue date after today and returns to the field with the text selected. An empty date
// passes here, being a matter for the required-field check, and today's date is accepted.
bool TfrmContasPagar::VerificaDataEmissao() {
    if (TextoDataEdit(edtDataEmi).isEmpty()) return true;
    // The text is completed and written back before it is parsed, so a shortened entry is judged
    // by the full date the user then sees.
    edtDataEmi->setText(CompletaData(edtDataEmi->text()));
    const QDate d = QDate::fromString(edtDataEmi->text(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid() || d <= QDate::currentDate()) return true;
    MostraAviso(QStringLiteral("Data maior que a data atual!"));
    edtDataEmi->setFocus();
    edtDataEmi->selectAll();
    return false;
}

// Warns early that the supplier already has a document of this number. It applies only when
// including, and with the supplier or the number still missing it returns true, as there is no
// complete key to look for.
bool TfrmContasPagar::VerificaDocumentoNovo() {
    if (Modo != QLatin1String("I")) return true;
    bool ok = false;
    const int cod = edtCodFor->text().trimmed().toInt(&ok);
    if (!ok || dbleDocumento->text().trimmed().isEmpty() ||
        !ValorSQL(QStringLiteral("Select 1 From CtPagar Where CodFor = :pCod And Documento = :pDoc"), {cod, dbleDocumento->text().trimmed()})
             .isValid())
        return true;
    MostraErro(QStringLiteral("Erro! Documento já cadastrado!"));
    dbleDocumento->setFocus();
    return false;
}

// Gives Enter, F1, F2 and Backspace their meaning in this window's fields. Returning true ends the
// handling of the key; what is not treated falls through to the base filter at the end.
bool TfrmContasPagar::eventFilter(QObject* o, QEvent* e) {
    // Leaving the field by Tab or the mouse checks it as Enter does; after the focus has moved, so
    // that the message and the return to the field come once it has settled.
    if (e->type() == QEvent::FocusOut && (o == edtDataEmi || o == dbleDocumento)) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // Other reasons, such as a message box or another window taking the focus, do not check
        // the field, or each warning could set off the next. The timer of 0 waits for the present
        // event to finish, and giving it this window as context cancels the call if the window is
        // destroyed first.
        if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason)
            QTimer::singleShot(0, this, [this, data = o == edtDataEmi] {
                // Back in the field already: a confirm that refused it has said why.
                if ((data ? static_cast<QWidget*>(edtDataEmi) : dbleDocumento)->hasFocus()) return;
                if (data) VerificaDataEmissao();
                else VerificaDocumentoNovo();
            });
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Clears the whole field at once instead of one position of the mask.
        if (o == edtCompetencia && k->key() == Qt::Key_Backspace) {
            edtCompetencia->clear();
            return true;
        }
        // A key held down repeats its event, and the repeats are not acted on here, so the origin
        // is printed once. The key works even with the button disabled, which is why the handler
        // tests for a loaded document itself.
        if (k->key() == Qt::Key_F1 && !k->isAutoRepeat()) {
            spbOrigemClick();
            return true;
        }
        if (k->key() == Qt::Key_F2 && !k->isAutoRepeat()) {
            spbLocalizarFaturaClick();
            return true;
        }
        if (Enter(k)) {
            if (o == edtBancoGNRE) {
                const QString nome = NomeCodigo(QStringLiteral("Select DesBco From Bancos Where CodBco = :pCod"), edtBancoGNRE->text());
                dbleDesBCO->setText(nome);
                // An unknown bank keeps the cursor on the code; a blank one moves on, as the bank
                // is optional.
                if (!nome.isEmpty() || edtBancoGNRE->text().trimmed().isEmpty()) edtAutenticacao->setFocus();
                return true;
            }
            if (o == edtCodFor) {
                // The cursor leaves the supplier only after it was found and accepted. Enter on an
                // empty code stays in the field.
                if (!edtCodFor->text().trimmed().isEmpty() && BuscaFornecedor()) dbleDocumento->setFocus();
                return true;
            }
            if (o == dbleDocumento) {
                // Enter has two uses on the number: when including it must not exist yet, and in
                // the other modes it is what is searched for and loaded.
                if (Modo == QLatin1String("I")) {
                    if (VerificaDocumentoNovo()) edtDataEmi->setFocus();
                    return true;
                }
                if (!Modo.isEmpty() && !dbleDocumento->text().trimmed().isEmpty()) LocalizaDocumento();
                return true;
            }
            // An accepted date is not finished here: the event goes on to the base, whose walk
            // moves to the next field.
            if (o == edtDataEmi && !VerificaDataEmissao()) return true;
            if (o == edtCodConta) {
                if (!edtCodConta->text().trimmed().isEmpty()) {
                    // Applies to a typed code the same limits as the look-up list, so an account
                    // left out of the list cannot be entered by number.
                    const QString nome =
                        NomeCodigo(QStringLiteral("Select c.DescConta From PlanoCtContas c Join PlanoCtGrupos g On g.CodGrupo = c.CodGrupo "
                                                  "Where c.CodConta = :pCod And c.CodConta > 0 And g.Tipo = 'D'"),
                                   edtCodConta->text());
                    if (nome.isEmpty()) {
                        MostraAviso(QStringLiteral("Conta não encontrada!"));
                        return true;
                    }
                    dbleConta->setText(nome);
                } else {
                    dbleConta->clear();
                }
                // The billed value may be disabled in the present mode, and then the observation
                // is the next field that can take the cursor.
                if (edtValorFat->isEnabled()) edtValorFat->setFocus();
                else memObservacao->setFocus();
                return true;
            }
            // An unknown code shows an empty name and the cursor still moves on; btnConfirmarClick
            // is where it is refused.
            if (o == edtCodFinal) {
                dbleDesFinal->setText(NomeCodigo(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = :pCod"), edtCodFinal->text()));
                memObservacao->setFocus();
                return true;
            }
            // As with the Finalizadora, the code is not refused here: btnConfirmarItemClick does
            // that when the instalment is confirmed.
            if (o == edtCodLocalPag) {
                dbleDesLocalPag->setText(
                    NomeCodigo(QStringLiteral("Select DesLocalPag From LocalPag Where CodLocalPag = :pCod"), edtCodLocalPag->text()));
                edtEspecie->setFocus();
                return true;
            }
            if (o == edtCompetencia && !CompetenciaValida(edtCompetencia->text())) {
                MostraAviso(QStringLiteral("Competência inválida!"));
                return true;
            }
            // No return here: with the date completed, Enter still has to reach the walk below.
            if (o == edtDataVenc) edtDataVenc->setText(CompletaData(edtDataVenc->text()));
            // Inside the instalment's fields Enter walks them; the base's walk covers the header.
            if (auto* w = qobject_cast<QWidget*>(o); w && pnlItens()->isAncestorOf(w) && !qobject_cast<TDBZLookUpEdit*>(w)) {
                focusNextChild();
                return true;
            }
        }
    }
    return TfrmCadastroItens::eventFilter(o, e);
}

// Searches by the number typed, within the supplier if one was given, and loads the document. One
// match loads directly, several are offered in a list, and false is returned when nothing was
// loaded.
bool TfrmContasPagar::LocalizaDocumento() {
    const QString texto = dbleDocumento->text().trimmed();
    if (texto.isEmpty()) return false;
    bool ok = false;
    const int cod = edtCodFor->text().trimmed().toInt(&ok);
    // A blank or non-numeric supplier becomes nullopt, and the search then covers the documents of
    // all suppliers.
    const TConsultaListagem c = ConsultaDocumentos(TLado::Pagar, ok ? std::optional<int>(cod) : std::nullopt, texto, false);
    QVector<QPair<int, QString>> achados;
    try {
        achados = DocumentosEncontrados(c, TLado::Pagar);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (achados.isEmpty()) {
        MostraAviso(QStringLiteral("Documento não encontrado!"));
        dbleDocumento->setFocus();
        return false;
    }
    QPair<int, QString> escolhido = achados.first();
    if (achados.size() > 1) {
        TDBZList lista(this);
        // The list runs the same statement and parameters as the search, so it offers the matches
        // already found.
        lista.SQL = c.SQL;
        lista.Params = c.Parametros;
        lista.setCaption(QStringLiteral("Documento"));
        lista.WindowMaximized = false;
        lista.ShowToolBar = false;
        lista.setWindowWidth(800);
        lista.setWindowHeight(360);
        // Labels and formats go by position with the columns of the query: eight of each, the
        // fourth being the billed value.
        lista.DisplayLabels = {QStringLiteral("Documento"), QStringLiteral("Data de Emissão"), QStringLiteral("Data Vencimento"),
                               QStringLiteral("Valor Fat."), QStringLiteral("Fornecedor"),    QStringLiteral("Agrupamento"),
                               QStringLiteral("Observação"), QStringLiteral("Cód.")};
        lista.DisplayFormats = {QString(), QString(), QString(), QStringLiteral("#0.00"), QString(), QString(), QString(), QString()};
        bool escolheu = false;
        // The handler writes to locals of this method by reference, which holds because the list
        // is itself a local and the choice is read once ExecutaLista returns.
        lista.OnSelect = [&](TDBZList* l) {
            escolhido = {l->Valor(QStringLiteral("CODFOR")).toInt(), l->Valor(QStringLiteral("DOCUMENTO")).toString().trimmed()};
            escolheu = true;
        };
        lista.ExecutaLista();
        // Closing the list without choosing leaves the typed supplier and number as they were.
        if (!escolheu) return false;
    }
    edtCodFor->setText(QString::number(escolhido.first));
    dbleDocumento->setText(escolhido.second);
    return CarregaDocumentoTela(escolhido.first, escolhido.second);
}

// Finds a document by the label of one of its instalments, typed in the document field. Like the
// F1 handler it is reached by key as well as by button, so it tests by itself that a search makes
// sense: some text, a mode other than including, and nothing loaded.
void TfrmContasPagar::spbLocalizarFaturaClick() {
    const QString texto = dbleDocumento->text().trimmed();
    if (texto.isEmpty() || Modo.isEmpty() || Modo == QLatin1String("I") || m_carregado) return;
    bool ok = false;
    const int cod = edtCodFor->text().trimmed().toInt(&ok);
    const TConsultaListagem c = ConsultaDuplicatasPagar(ok ? std::optional<int>(cod) : std::nullopt, texto);
    QVector<QPair<int, QString>> achados;
    try {
        // The columns are read by position, 0 for the supplier's code and 2 for the document
        // number, so the order of that query's Select must be kept.
        TLeituraSQL l(c.SQL.join(QLatin1Char('\n')), c.Parametros);
        while (l.Proxima()) achados << QPair<int, QString>{l.Inteiro(0), l.Texto(2).trimmed()};
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (achados.isEmpty()) {
        MostraAviso(QStringLiteral("Duplicata não encontrada!"));
        return;
    }
    if (achados.size() > 1) {
        // Several documents carry the label: they are listed for the user to pick by hand.
        const TConsultaListagem todas = ConsultaDuplicatasPagar(std::nullopt, texto);
        // The list is built without the supplier, even if one was typed, and has no selection
        // handler: it shows the matches and loads nothing.
        TDBZList lista(this);
        lista.SQL = todas.SQL;
        lista.Params = todas.Parametros;
        lista.setCaption(QStringLiteral("Duplicatas"));
        lista.DisplayLabels = {QStringLiteral("Cod.Fornecedor"), QStringLiteral("Fornecedor"), QStringLiteral("Documento"),
                               QStringLiteral("Duplicata"),      QStringLiteral("Valor Prest."), QStringLiteral("Data Venc."),
                               QStringLiteral("Valor Pagto"),    QStringLiteral("Observação")};
        lista.DisplayFormats = {QString(), QString(), QString(), QString(), QStringLiteral("#####0.00"), QString(),
                                QStringLiteral("#####0.00"), QString()};
        lista.ExecutaLista();
        return;
    }
    edtCodFor->setText(QString::number(achados.first().first));
    dbleDocumento->setText(achados.first().second);
    // On failure the message has already been shown by the loading itself.
    if (!CarregaDocumentoTela(achados.first().first, achados.first().second)) return;
    // The cursor stops on the instalment of the label typed, or on the last one.
    int linha = cdsDetalhe->Linhas() - 1;
    // The label is compared whole, after trimming. If no instalment matches exactly, linha keeps
    // the last row, to which the loop has also moved the buffer.
    for (int i = 0; i < cdsDetalhe->Linhas(); ++i) {
        cdsDetalhe->VaiPara(i);
        if (cdsDetalhe->Valor(QStringLiteral("DUPLICATA")).toString().trimmed() == texto) {
            linha = i;
            break;
        }
    }
    // Buffer and grid are placed together, so that settling right after the search acts on the
    // highlighted instalment.
    if (linha >= 0) {
        cdsDetalhe->VaiPara(linha);
        dbgDetalhe()->setCurrentIndex(dbgDetalhe()->model()->index(linha, 0));
    }
    dbgDetalhe()->setFocus();
    AtualizaBotoes();
}

// Prints where the loaded document came from. The printout is closed only when it was built to the
// end; on an error it is aborted before the message appears, so that no half-made job waits behind
// the dialog.
void TfrmContasPagar::spbOrigemClick() {
    if (!m_carregado) return;
    TImpressoraTexto rdp;
    try {
        MontaOrigemPagar(rdp, m_carregado->Cab.CodParc, NomeFornecedor(), m_carregado->Cab.Documento);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}

// Opens the filter and listing window over this one. Choosing a row there only fills the search
// keys; loading still goes through Enter on the document number.
void TfrmContasPagar::btnListarClick() {
    TfrmFiltroCtPagar filtro(this);
    // A row chosen while no document is loaded is put in the search keys, ready for Enter.
    filtro.dblLista->OnSelect = [this](TDBZList* l) {
        // The number field is disabled once a document is loaded, and the choice is then ignored
        // so as not to change the key shown for it.
        if (!dbleDocumento->isEnabled()) return;
        edtCodFor->setText(l->Valor(QStringLiteral("CODFOR")).toString());
        BuscaFornecedor();
        dbleDocumento->setText(l->Valor(QStringLiteral("DOCUMENTO")).toString().trimmed());
        dbleDocumento->setFocus();
    };
    // The call blocks until the dialog closes, so the local object and the handler given to its
    // list are valid for as long as they are in use.
    filtro.exec();
}
