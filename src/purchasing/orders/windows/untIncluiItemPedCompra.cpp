/*
 * Enters one item of a purchase request, either a registered product or one described by free
 * text. Prepara must run first, as it resets the state; PreencheProduto may follow when the caller
 * has already chosen the product. Otherwise Enter, F4, F12 or a search started by the field itself
 * yields a product code, and Localiza turns that code into m_codPro, m_temProduto and the visible
 * texts. btnConfirmarClick validates the data and writes it, asking before it replaces a product
 * already in the request.
 */
#include "purchasing/orders/windows/untIncluiItemPedCompra.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untIncluiItemPedCompra.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::compras;

namespace {

// An empty or unreadable number counts as 0, which leaves the decision to ValidaItem.
double ValorDe(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0.0;
}

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

TfrmIncluiItemPedCompra::TfrmIncluiItemPedCompra(QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmIncluiItemPedCompra) {
    ui->setupUi(this);
    for (QLineEdit* e : {ui->edtQuantidade, ui->edtPrecoCusto}) {
        ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
        connect(e, &QLineEdit::editingFinished, e, [e] { FormataValorEdit(e); });
    }
    connect(ui->edtCodAlternativo, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText would send the cursor to the end, which disturbs typing in the middle of the
        // code, so its position is restored.
        const int pos = ui->edtCodAlternativo->cursorPosition();
        ui->edtCodAlternativo->setText(t.toUpper());
        ui->edtCodAlternativo->setCursorPosition(pos);
    });
    // The five product look-ups: one row found is taken, several are offered in the list.
    const std::pair<TDBZLookUpEdit*, const char*> buscas[] = {{ui->edtCodPro, "CodPro"},
                                                             {ui->edtRefInterna, "ReferenciaInterna"},
                                                             {ui->edtCodFabr, "CodProFabr"},
                                                             {ui->edtDescricao, "DescDescPro"},
                                                             {ui->edtCNA, "CNA"}};
    for (const auto& [e, campo] : buscas) {
        e->setTableName(QStringLiteral("Produtos"));
        e->setListFields({QStringLiteral("CodPro"), QStringLiteral("CodProFabr"), QStringLiteral("ReferenciaInterna"),
                          QStringLiteral("DescDescPro"), QStringLiteral("DesFabr"), QStringLiteral("CNA")});
        e->setLookUpField(QString::fromLatin1(campo));
        // Whichever field is searched, the product code comes back, so OnSelect can treat the five
        // fields alike.
        e->setReturnField(QStringLiteral("CodPro"));
        e->setLookUpWindowCaption(QStringLiteral("Produtos"));
        e->setLookUpWindowWidth(640);
        e->setLookUpWindowHeight(260);
        e->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goRowSelect);
        e->setColTitles({QStringLiteral("Cod.Prod."), QStringLiteral("Cod.Fabricante"), QStringLiteral("Referencia Interna"),
                         QStringLiteral("Descrição"), QStringLiteral("Fabricante"), QStringLiteral("CNA")});
        e->setMessageNotFound(QStringLiteral("Produto não encontrado!"));
        // Resolved once per field and copied into the query handler. CampoDe compares widget
        // addresses, so this has to come after setupUi.
        const TCampoProduto c = CampoDe(e);
        // Stops a search that the field starts by itself when the item is unregistered, the field
        // is disabled or its text is blank.
        e->OnStart = [this](TDBZLookUpEdit* l, const QString&, bool& executa) {
            executa = !ui->chkNaoCadastrado->isChecked() && l->isEnabled() && !l->text().trimmed().isEmpty();
        };
        e->OnSendQuery = [c](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& valor) {
            // The text was checked before the search started (EventFilter): it names a product.
            if (const auto b = BuscaProdutoItem(c, valor.endsWith(QLatin1Char('%')) ? valor.chopped(1) : valor)) {
                linhas = b->Linhas;
                valor = b->Valor;
            }
        };
        e->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
            // During BuscaProduto the code is just stored, and that method loads the product once
            // the look-up returns. Otherwise the load is queued, so the fields are rewritten after
            // this handler has finished; `codigo` is copied for that reason.
            m_escolhido = codigo;
            // A search the field started by itself (a double click): the row chosen fills the dialog.
            if (!m_buscando)
                QMetaObject::invokeMethod(this, [this, codigo] { Localiza(TCampoProduto::Codigo, codigo); }, Qt::QueuedConnection);
        };
        e->installEventFilter(this);
    }
    connect(ui->chkNaoCadastrado, &QCheckBox::toggled, this, &TfrmIncluiItemPedCompra::NaoCadastradoMudou);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmIncluiItemPedCompra::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

TfrmIncluiItemPedCompra::~TfrmIncluiItemPedCompra() { delete ui; }

// Makes the dialog reusable for another item. It also enables the fields that an earlier
// PreencheProduto locked, so calling it after that method would undo the caller's choice.
void TfrmIncluiItemPedCompra::Prepara(const QString& modo, int codPedCompra) {
    m_modo = modo;
    m_codPedCompra = codPedCompra;
    m_gravou = false;
    m_codPro = 0;
    m_temProduto = false;
    ui->chkNaoCadastrado->setChecked(false);
    // Needed even after the line above: if the box was already clear, no signal is emitted and
    // NaoCadastradoMudou does not run.
    LimpaProduto();
    ui->edtQuantidade->clear();
    ui->edtPrecoCusto->clear();
    ui->edtCodAlternativo->clear();
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodPro), static_cast<QWidget*>(ui->edtRefInterna),
                       static_cast<QWidget*>(ui->edtCodFabr), static_cast<QWidget*>(ui->edtDescricao),
                       static_cast<QWidget*>(ui->edtCNA), static_cast<QWidget*>(ui->chkNaoCadastrado)})
        w->setEnabled(true);
}

void TfrmIncluiItemPedCompra::PreencheProduto(const TProdutoItem& p, double qtde, double custo, const QString& alternativo) {
    m_codPro = p.CodPro;
    m_temProduto = true;
    ui->edtCodPro->setText(QString::number(p.CodPro));
    ui->edtRefInterna->setText(p.ReferenciaInterna);
    ui->edtCodFabr->setText(p.CodProFabr);
    ui->edtDescricao->setText(p.Descricao);
    ui->edtFabricante->setText(p.Fabricante);
    ui->edtCNA->setText(p.CNA);
    // A quantity or cost of 0 or less shows as an empty field rather than as zero, while 2.5 is
    // shown with two decimals.
    ui->edtQuantidade->setText(qtde > 0 ? FormataFloat(QStringLiteral("#0.00"), qtde) : QString());
    ui->edtPrecoCusto->setText(custo > 0 ? FormataFloat(QStringLiteral("#0.00"), custo) : QString());
    ui->edtCodAlternativo->setText(alternativo);
    // A product chosen by the caller is not changed here.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodPro), static_cast<QWidget*>(ui->edtRefInterna),
                       static_cast<QWidget*>(ui->edtCodFabr), static_cast<QWidget*>(ui->edtDescricao),
                       static_cast<QWidget*>(ui->edtCNA), static_cast<QWidget*>(ui->chkNaoCadastrado)})
        w->setEnabled(false);
}

void TfrmIncluiItemPedCompra::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A disabled code field means that the product came from the caller, so typing starts at the
    // quantity.
    if (!ui->edtCodPro->isEnabled()) {
        ui->edtQuantidade->setFocus();
        ui->edtQuantidade->selectAll();
        return;
    }
    const QString padrao = cdsConfig().Texto(QStringLiteral("CODPRODPADRAO")).trimmed().toUpper();
    // The configured default code picks the first field; any other setting, an empty one included,
    // falls to the product code.
    if (padrao == QLatin1String("REFERENCIA INTERNA")) ui->edtRefInterna->setFocus();
    else if (padrao == QLatin1String("CODIGO FABRICANTE")) ui->edtCodFabr->setFocus();
    else ui->edtCodPro->setFocus();
}

// Clears texts and state together, so m_temProduto cannot stay true for a product no longer shown.
void TfrmIncluiItemPedCompra::LimpaProduto() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtCodPro, ui->edtRefInterna, ui->edtCodFabr, ui->edtDescricao, ui->edtCNA, ui->edtFabricante})
        e->clear();
    m_codPro = 0;
    m_temProduto = false;
}

void TfrmIncluiItemPedCompra::NaoCadastradoMudou(bool marcado) {
    // Runs in both directions: a registered product's texts do not become free text, and free text
    // is not taken for a registered product.
    LimpaProduto();
    // The maker code and description stay open because they describe an unregistered item. The
    // maker's name can be typed only in that case.
    ui->edtCodPro->setEnabled(!marcado);
    ui->edtRefInterna->setEnabled(!marcado);
    ui->edtFabricante->setReadOnly(!marcado);
    if (marcado) ui->edtCodFabr->setFocus();
}

// An error or an unknown product returns before anything changes, so the previous product remains
// selected. Unlike PreencheProduto, this leaves quantity and cost as they are and the search
// fields enabled, so another product can be chosen.
void TfrmIncluiItemPedCompra::Localiza(TCampoProduto campo, const QString& texto) {
    std::optional<TProdutoItem> p;
    try {
        p = LocalizaProdutoItem(campo, texto);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (!p) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return;
    }
    m_codPro = p->CodPro;
    m_temProduto = true;
    ui->edtCodPro->setText(QString::number(p->CodPro));
    ui->edtRefInterna->setText(p->ReferenciaInterna);
    ui->edtCodFabr->setText(p->CodProFabr);
    ui->edtDescricao->setText(p->Descricao);
    ui->edtFabricante->setText(p->Fabricante);
    ui->edtCNA->setText(p->CNA);
    ui->edtQuantidade->setFocus();
    ui->edtQuantidade->selectAll();
}

// The description is the fallback, so a search field added to the dialog needs its own case here
// or it will search descriptions.
TCampoProduto TfrmIncluiItemPedCompra::CampoDe(const QObject* o) const {
    return o == ui->edtCodPro       ? TCampoProduto::Codigo
           : o == ui->edtRefInterna ? TCampoProduto::RefInterna
           : o == ui->edtCodFabr    ? TCampoProduto::CodFabricante
           : o == ui->edtCNA        ? TCampoProduto::CNA
                                    : TCampoProduto::Descricao;
}

bool TfrmIncluiItemPedCompra::eventFilter(QObject* o, QEvent* e) {
    // For an unregistered item the texts are free, so Enter just navigates and nothing is
    // searched.
    if (e->type() != QEvent::KeyPress || ui->chkNaoCadastrado->isChecked()) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // F4 counts only without modifiers, which leaves Alt+F4 to the window.
    if (!Enter(k) && !(k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier)) return QDialog::eventFilter(o, e);
    auto* edit = qobject_cast<TDBZLookUpEdit*>(o);
    // An empty field is passed by with Enter, as any other.
    if (!edit || edit->text().trimmed().isEmpty()) return QDialog::eventFilter(o, e);
    BuscaProduto(edit);
    return true;
}

void TfrmIncluiItemPedCompra::BuscaProduto(TDBZLookUpEdit* edit) {
    // Without this, a search left without a choice would load the product chosen the time before.
    m_escolhido.clear();
    // Checked ahead of the look-up so that an unknown text gives one plain message and opens no
    // list. The rows found here are not kept; OnSendQuery asks for them again.
    if (!BuscaProdutoItem(CampoDe(edit), edit->text())) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
    } else {
        // Tells OnSelect that this method will load the product itself. Without the flag, Localiza
        // would run twice for one choice.
        m_buscando = true;
        edit->ExecuteLookUp();
        m_buscando = false;
    }
    // The list, when it was shown, has closed: the dialog takes the keys again.
    activateWindow();
    if (m_escolhido.isEmpty()) {
        // Not found or the list left without a choice: the field keeps what was typed and the focus.
        edit->setFocus();
        edit->selectAll();
        return;
    }
    Localiza(TCampoProduto::Codigo, m_escolhido);
}

void TfrmIncluiItemPedCompra::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // The code field is disabled for a product fixed by the caller and for an unregistered item,
    // so F12 cannot replace the product in either case.
    if (e->key() == Qt::Key_F12 && ui->edtCodPro->isEnabled()) {
        const QString cod = PesquisaProduto(QString());
        if (!cod.isEmpty()) Localiza(TCampoProduto::Codigo, cod);
        return;
    }
    if (NavegaTeclas(this, e)) return;
    QDialog::keyPressEvent(e);
}

void TfrmIncluiItemPedCompra::btnConfirmarClick() {
    // A value still being typed counts as if its field had been left.
    for (QLineEdit* e : {ui->edtQuantidade, ui->edtPrecoCusto})
        if (e->hasFocus()) FormataValorEdit(e);
    TDadosItem d;
    d.NaoCadastrado = ui->chkNaoCadastrado->isChecked();
    // Ticking the box cleared m_codPro, so an unregistered item carries the code 0.
    d.CodPro = m_codPro;
    d.Qtde = ValorDe(ui->edtQuantidade);
    d.Precus = ValorDe(ui->edtPrecoCusto);
    d.CodigoAlternativo = ui->edtCodAlternativo->text().trimmed();
    d.Descricao = ui->edtDescricao->text();
    d.CodFabr = ui->edtCodFabr->text().trimmed();
    d.Fabricante = ui->edtFabricante->text();
    // A registered item needs a product actually loaded: "123" typed in the code field without
    // Enter does not count. An unregistered one needs a maker code or a description, and a
    // description of blanks alone is not enough.
    const bool temProduto = d.NaoCadastrado ? !d.CodFabr.isEmpty() || !d.Descricao.trimmed().isEmpty() : m_temProduto;
    const QString falha = ValidaItem(d, temProduto);
    if (!falha.isEmpty()) {
        MostraAviso(falha);
        // The field is chosen by words in the message, so the wording of ValidaItem and these
        // tests must change together.
        QLineEdit* campo = falha.contains(QLatin1String("quantidade")) ? ui->edtQuantidade
                           : falha.contains(QLatin1String("custo"))    ? ui->edtPrecoCusto
                           : falha.contains(QLatin1String("descrição")) ? ui->edtDescricao
                                                                        : ui->edtCodPro;
        // The fallback field is disabled for an unregistered item or a fixed product; the focus
        // then stays where it was.
        if (campo->isEnabled()) campo->setFocus();
        return;
    }
    try {
        // The first attempt does not permit replacing, so a product already in the request is
        // reported as JaExiste and the user decides.
        TGravacaoItem r = GravaItemPedido(m_codPedCompra, d, false);
        if (r == TGravacaoItem::JaExiste) {
            if (!Confirma(QStringLiteral("Produto já incluído no pedido! Deseja sobrepor?"))) {
                // Refusing closes the dialog as a cancel, with m_gravou still false and the
                // existing item kept.
                reject();
                return;
            }
            // Same data, now with permission to replace the existing item.
            GravaItemPedido(m_codPedCompra, d, true);
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // Reached only when no write raised an error; on failure the dialog stays open with the typed
    // data.
    m_gravou = true;
    accept();
}
