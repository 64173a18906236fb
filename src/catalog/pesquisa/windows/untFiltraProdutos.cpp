/*
 * Collects product criteria in a modal dialog and turns them into the statement held by the
 * caller's TFiltroSQL. FiltraProdutos empties that object, gives the dialog a reference to it, and
 * either shows the dialog or, when a product code is passed, confirms at once. Confirming gathers
 * the fields through Campos and hands them to ConfirmaFiltroProdutos; the result reaches the
 * caller when no exception comes out. Cancelling leaves the object empty, which the caller sees as
 * false.
 */
#include "catalog/pesquisa/windows/untFiltraProdutos.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/Conexao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untFiltraProdutos.h"

#include <QKeyEvent>
#include <QPointer>

namespace orv {
namespace {
QPointer<TfrmFiltraProdutos> frmFiltraProdutos;
}

// alvo is kept by reference and written on confirmation, so the caller's object must outlive the
// dialog.
TfrmFiltraProdutos::TfrmFiltraProdutos(TFiltroSQL& alvo, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmFiltraProdutos>()), m_alvo(alvo) {
    m_ui->setupUi(this);
    const QSqlDatabase db = zcnOrvalis();
    struct TLookup {
        TDBZLookUpEdit* edit;
        QLineEdit* codigo;
        const char* tabela;
        const char* campo;
        const char* retorno;
        const char* titulo;
        QWidget* proximo;
    };
    // A row joins a name lookup to its code field, its table and columns, and the widget that
    // follows it. The proximo entries form a chain from manufacturer to year, and the supplier
    // leads to the first margin field; a new lookup has to be fitted into that chain. Group and
    // subgroup both read GrupoProd.
    const TLookup lookups[] = {
        {m_ui->dbleDesFabr, m_ui->mseCodFabr, "Fabricantes", "DesFabr", "CodFabr", "Fabricantes", m_ui->mseCodDescPro},
        {m_ui->dbleDescDescPro, m_ui->mseCodDescPro, "DescProd", "DescDescPro", "CodDescPro", "Descrições de produto", m_ui->mseCodGru},
        {m_ui->dbleDescGru, m_ui->mseCodGru, "GrupoProd", "DescGru", "CodGru", "Grupos de produtos", m_ui->mseCodSubGru},
        {m_ui->dbleDescSubGru, m_ui->mseCodSubGru, "GrupoProd", "DescGru", "CodGru", "Grupos de produtos", m_ui->mseCodMod},
        {m_ui->dbleDesMod, m_ui->mseCodMod, "Modelos", "DesMod", "CodMod", "Modelos", m_ui->mseCodMon},
        {m_ui->dbleDesMon, m_ui->mseCodMon, "Montadoras", "DesMon", "CodMon", "Montadora", m_ui->mseAno},
        {m_ui->dbleNomeFor, m_ui->mseCodFornecedor, "FORNECEDORES", "NOMEFOR", "CODFOR", "Nome", m_ui->mseMargLucIni},
    };
    for (const TLookup& l : lookups) {
        ConfiguraBuscaCodigo(l.edit, l.codigo, QString::fromLatin1(l.tabela), QString::fromLatin1(l.campo),
                             QString::fromLatin1(l.retorno), QString::fromUtf8(l.titulo));
        // The lambda takes copies of these pointers because lookups is a local array, gone by the
        // time Enter is pressed.
        TDBZLookUpEdit* edit = l.edit;
        QWidget* proximo = l.proximo;
        connect(l.codigo, &QLineEdit::returnPressed, this, [this, edit, proximo, codigo = l.codigo] {
            // A code that is filled in and found jumps over its name field to proximo. An empty or
            // unknown code goes to the next widget in the tab order instead.
            if (!codigo->text().trimmed().isEmpty() && edit->SearchByReturnField()) proximo->setFocus();
            else focusNextChild();
        });
    }
    m_ui->dblePromocao->setTableName(QStringLiteral("Produtos"));
    m_ui->dblePromocao->setLookUpField(QStringLiteral("Promocao"));
    m_ui->dblePromocao->setListFields({QStringLiteral("Promocao")});
    m_ui->dblePromocao->setLookUpWindowCaption(QStringLiteral("Promoções"));
    m_ui->dblePromocao->setColTitles({QStringLiteral("Nome da promoção")});
    if (db.isOpen()) m_ui->dblePromocao->setZConection(db);
    m_ui->dblePromocao->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        // The names offered are the distinct ones already stored in Produtos. A blank parameter or
        // a lone % adds no condition and lists them all.
        linhas = QStringList{QStringLiteral("Select Distinct Promocao From Produtos Where Promocao <> '' ")};
        if (!param.trimmed().isEmpty() && param != QLatin1String("%")) {
            linhas << QStringLiteral("and Promocao starting with :StrParam");
            // "starting with" compares a literal prefix and knows no wildcard, so NATAL% has to be
            // sent as NATAL.
            if (param.endsWith(QLatin1Char('%'))) param.chop(1);
        }
    };
    // Codes, the year and the stock bounds keep digits only.
    for (QLineEdit* e : {m_ui->mseCodFabr, m_ui->mseCodDescPro, m_ui->mseCodGru, m_ui->mseCodSubGru, m_ui->mseCodMod,
                         m_ui->mseCodMon, m_ui->mseAno, m_ui->mseCodFornecedor, m_ui->mseQuantEstoqueIni,
                         m_ui->mseQuantEstoqueFin})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText does not emit textEdited, so correcting the text here does not call this
            // handler again.
            const QString f = FiltraNumeroDigitado(t, false, QStringLiteral("#0."), true);
            if (f != t) e->setText(f);
        });
    // Decimal bounds are shown "#0.00" when left, or cleared with "Valor inválido!".
    for (QLineEdit* e : {m_ui->mseMargLucIni, m_ui->mseMargLucFin, m_ui->msePrecusIni, m_ui->msePrecusFin, m_ui->msePisIni,
                         m_ui->msePisFin, m_ui->mseCofinsIni, m_ui->mseCofinsFin})
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().trimmed().isEmpty()) return;
            bool valido = true;
            const QString t = FormataValorTexto(e->text(), valido);
            // The text is written back before the message opens. Losing the focus to the message
            // can emit editingFinished again, and a field already cleared then leaves at the first
            // test.
            e->setText(t);
            if (!valido) {
                MostraErro(QStringLiteral("Valor inválido!"));
                e->setFocus();
            }
        });
    // On leaving, not on editingFinished: a masked date left half typed emits none.
    for (QLineEdit* e : {m_ui->mseGiro, m_ui->mseDataAna}) CompletaDataAoSair(e);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    m_ui->lsbOrigem->addItems(ItensOrdemFiltro());
    m_ui->lsbOrigem->installEventFilter(this);
    m_ui->lsbDestino->installEventFilter(this);
    connect(m_ui->lsbOrigem, &QListWidget::itemDoubleClicked, this, [this] { MoveItem(true); });
    connect(m_ui->lsbDestino, &QListWidget::itemDoubleClicked, this, [this] { MoveItem(false); });
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFiltraProdutos::~TfrmFiltraProdutos() = default;

// takeItem detaches the item from its list and addItem gives it to the other, so ownership moves
// with it and nothing has to be deleted. Items are added at the end of the target, and the
// sequence in lsbDestino is what Campos passes on as Ordem.
void TfrmFiltraProdutos::MoveItem(bool paraDestino) {
    QListWidget* de = paraDestino ? m_ui->lsbOrigem : m_ui->lsbDestino;
    QListWidget* para = paraDestino ? m_ui->lsbDestino : m_ui->lsbOrigem;
    QListWidgetItem* item = de->currentItem();
    if (!item) return;
    if (!para->findItems(item->text(), Qt::MatchExactly).isEmpty()) {
        MostraAviso(QStringLiteral("Item já inserido"));
        return;
    }
    para->addItem(de->takeItem(de->row(item)));
}

bool TfrmFiltraProdutos::eventFilter(QObject* o, QEvent* e) {
    // Enter is consumed here, since otherwise it could go on to the dialog and press its default
    // button while the user is still arranging the order.
    if (e->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter)) {
        if (o == m_ui->lsbOrigem) {
            MoveItem(true);
            return true;
        }
        if (o == m_ui->lsbDestino) {
            MoveItem(false);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The texts are copied as typed, without conversion; what is wrong in them comes back as an
// exception from ConfirmaFiltroProdutos.
TFiltroProdutos TfrmFiltraProdutos::Campos() const {
    TFiltroProdutos f;
    f.CodPro = m_ui->edtCodPro->text();
    f.CodDescPro = m_ui->mseCodDescPro->text();
    f.CodFabr = m_ui->mseCodFabr->text();
    f.CodGru = m_ui->mseCodGru->text();
    f.CodSubGru = m_ui->mseCodSubGru->text();
    f.CodMod = m_ui->mseCodMod->text();
    f.CodMon = m_ui->mseCodMon->text();
    f.Ano = m_ui->mseAno->text();
    f.QuantEstoqueIni = m_ui->mseQuantEstoqueIni->text();
    f.QuantEstoqueFin = m_ui->mseQuantEstoqueFin->text();
    f.MargLucIni = m_ui->mseMargLucIni->text();
    f.MargLucFin = m_ui->mseMargLucFin->text();
    f.PrecusIni = m_ui->msePrecusIni->text();
    f.PrecusFin = m_ui->msePrecusFin->text();
    f.PisIni = m_ui->msePisIni->text();
    f.PisFin = m_ui->msePisFin->text();
    f.CofinsIni = m_ui->mseCofinsIni->text();
    f.CofinsFin = m_ui->mseCofinsFin->text();
    f.Promocao = m_ui->dblePromocao->text();
    f.Curva = m_ui->mseCurva->text();
    f.Giro = m_ui->mseGiro->text();
    f.NotaFiscal = m_ui->mseNotaFiscal->text();
    f.CodFornecedor = m_ui->mseCodFornecedor->text();
    f.Negativo = m_ui->chbNegativo->isChecked();
    f.Positivo = m_ui->chbPositivo->isChecked();
    f.DataAna = m_ui->mseDataAna->text();
    f.LocalIni = m_ui->mseLocalIni->text();
    f.LocalFin = m_ui->mseLocalFin->text();
    for (int i = 0; i < m_ui->lsbDestino->count(); ++i) f.Ordem << m_ui->lsbDestino->item(i)->text();
    return f;
}

void TfrmFiltraProdutos::btnConfirmarClick() {
    try {
        // If this throws, the assignment does not take place: m_alvo keeps its earlier value and
        // the dialog stays open for correction.
        m_alvo = ConfirmaFiltroProdutos(Campos());
    } catch (const EFiltroInvalido& e) {
        MostraAviso(e.Mensagem);
        // Campo is used as a widget's object name, so the names given by ConfirmaFiltroProdutos
        // and those of the form must agree. Without a match the message still appears but the
        // focus stays where it was.
        if (QWidget* w = findChild<QWidget*>(e.Campo)) w->setFocus();
        return;
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    accept();
}

bool FiltraProdutos(TFiltroSQL& Alvo, const QString& CodPro, QWidget* parent) {
    if (frmFiltraProdutos) delete frmFiltraProdutos.data();
    // Emptied before the dialog exists, so that cancelling or a refused criterion returns false
    // instead of a previous call's statement.
    Alvo = TFiltroSQL();
    auto* f = new TfrmFiltraProdutos(Alvo, parent);
    frmFiltraProdutos = f;
    if (!CodPro.trimmed().isEmpty()) {
        f->ui()->edtCodPro->setText(CodPro);
        // The window is not shown on this path: the click handler fills Alvo directly, and a
        // refused code leaves it empty.
        f->btnConfirmarClick();
    } else {
        f->exec();
    }
    delete f;
    return !Alvo.Vazio();
}

}  // namespace orv
