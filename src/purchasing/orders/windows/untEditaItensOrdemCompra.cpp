/*
 * Edits one item of a purchase order in a modal dialog and writes it when the user confirms.
 * EditaItemOrdem resets the fields, loads the existing item in mode "A" and blocks until the
 * dialog closes. The chosen product lives in m_codPro: Enter and F12 both fill it through
 * PreencheProduto, which also locks the search fields, while clearing or toggling the check box
 * sets it back to 0. btnConfirmarClick checks the texts, writes through GravaItemOrdem and leaves
 * the outcome in m_gravou and m_resultado, which EditaItemOrdem hands to the caller.
 */
#include "purchasing/orders/windows/untEditaItensOrdemCompra.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "purchasing/orders/PedidosCompra.h"
#include "ui_untEditaItensOrdemCompra.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::compras;

namespace {

// Text that cannot be read as a number, an empty field included, counts as 0, so ValidaItemOrdem
// gets a number in every case.
double ValorDe(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0.0;
}

// The query selects a constant 1, so a null result means that no row matched. The text is trimmed
// and bound as the query's parameter.
bool Existe(const QString& sql, const QString& texto) {
    return !ValorSQL(sql, {texto.trimmed()}).isNull();
}

}  // namespace

TfrmEditaItensOrdemCompra::TfrmEditaItensOrdemCompra(QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmEditaItensOrdemCompra) {
    ui->setupUi(this);
    // F12 opens this dialog's own product search, not the main window's.
    DefineAtalhosProprios(this);
    for (QLineEdit* e : {ui->edtQuantidade, ui->edtValor}) ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
    connect(ui->edtQuantidade, &QLineEdit::editingFinished, this, [this] {
        // A quantity left empty, unreadable or zero becomes 1 when the field is left; "0,00" ends
        // as one unit, for instance. The value field has no such default.
        if (ValorDe(ui->edtQuantidade) == 0) ui->edtQuantidade->setText(QStringLiteral("1"));
        FormataValorEdit(ui->edtQuantidade);
    });
    connect(ui->edtValor, &QLineEdit::editingFinished, this, [this] { FormataValorEdit(ui->edtValor); });
    for (QLineEdit* e : {ui->edtRefInterna, ui->edtRefFornecedor, ui->edtDescricao}) e->installEventFilter(this);
    connect(ui->chkNaoCadastrado, &QCheckBox::toggled, this, &TfrmEditaItensOrdemCompra::NaoCadastradoMudou);
    connect(ui->btnPesquisa, &QPushButton::clicked, this, &TfrmEditaItensOrdemCompra::PesquisaF12);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmEditaItensOrdemCompra::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmEditaItensOrdemCompra::btnLimparClick);
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
    // Turning that off leaves Enter to the product search and the key navigation.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

TfrmEditaItensOrdemCompra::~TfrmEditaItensOrdemCompra() { delete ui; }

// Only the address of `ordem` is kept, so the order must outlive the call; exec() blocks, which
// covers btnConfirmarClick. After a cancel the return is false and `resultado` is a
// default-constructed value.
bool TfrmEditaItensOrdemCompra::EditaItemOrdem(const QString& modo, TOrdemCompra& ordem, const TItemOrdemCompra* atual,
                                               bool podeAutorizar, TResultadoOrdem& resultado) {
    m_modo = modo;
    m_ordem = &ordem;
    m_podeAutorizar = podeAutorizar;
    m_gravou = false;
    m_resultado = TResultadoOrdem();
    // Must run before the item is loaded, because it empties the fields and sets m_codPro to 0.
    btnLimparClick();
    // In a change, clearing would drop the item's product and open the search fields again.
    ui->btnLimpar->setEnabled(modo == QLatin1String("I"));
    if (modo == QLatin1String("A") && atual) {
        m_codPro = atual->CodPro;
        // With signals on, a change of the check box would run NaoCadastradoMudou, which zeroes
        // the m_codPro just set. A code of 0 or less marks an unregistered item.
        ui->chkNaoCadastrado->blockSignals(true);
        ui->chkNaoCadastrado->setChecked(atual->CodPro <= 0);
        ui->chkNaoCadastrado->blockSignals(false);
        ui->edtRefFornecedor->setText(atual->CodProFabr);
        ui->edtRefInterna->setText(atual->ReferenciaInterna);
        ui->edtDescricao->setText(atual->Descricao);
        ui->edtFabricante->setText(atual->Fabricante);
        ui->edtQuantidade->setText(FormataFloat(QStringLiteral("#0.00"), atual->Qtde));
        ui->edtValor->setText(FormataFloat(QStringLiteral("#0.00"), atual->Precus));
        ui->mmoObservacao->setPlainText(atual->Obs);
        // The product of an existing item stays fixed: quantity, value and note remain editable.
        // The disabled maker field also makes btnConfirmarClick skip the lookup in Fabricantes.
        HabilitaProduto(false);
        ui->edtFabricante->setEnabled(false);
    }
    exec();
    resultado = m_resultado;
    return m_gravou;
}

void TfrmEditaItensOrdemCompra::btnLimparClick() {
    for (QLineEdit* e : {ui->edtRefInterna, ui->edtRefFornecedor, ui->edtDescricao, ui->edtFabricante, ui->edtQuantidade,
                         ui->edtValor})
        e->clear();
    ui->mmoObservacao->clear();
    m_codPro = 0;
    HabilitaProduto(true);
    // If the box was ticked, this runs NaoCadastradoMudou(false). If it was not, no signal comes,
    // so the maker field is disabled explicitly below.
    ui->chkNaoCadastrado->setChecked(false);
    ui->edtFabricante->setEnabled(false);
    ui->lblFabricante->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(ui->edtQuantidade), static_cast<QWidget*>(ui->edtValor),
                       static_cast<QWidget*>(ui->btnConfirmar)})
        w->setEnabled(true);
    // Puts the focus back on the first product field. On the call from EditaItemOrdem the dialog
    // is still hidden, and exec() brings the real show event later.
    if (isVisible()) showEvent(nullptr);
}

// The maker field is left out because the check box governs it. showEvent reads the state set
// here, through edtRefInterna, to learn whether the product is fixed.
void TfrmEditaItensOrdemCompra::HabilitaProduto(bool habilita) {
    for (QWidget* w : {static_cast<QWidget*>(ui->edtRefInterna), static_cast<QWidget*>(ui->edtRefFornecedor),
                       static_cast<QWidget*>(ui->edtDescricao), static_cast<QWidget*>(ui->lblRefInterna),
                       static_cast<QWidget*>(ui->lblRefFornecedor), static_cast<QWidget*>(ui->lblDescricao),
                       static_cast<QWidget*>(ui->btnPesquisa), static_cast<QWidget*>(ui->chkNaoCadastrado)})
        w->setEnabled(habilita);
}

// btnLimparClick calls this with a null event just for the focus, so the base class is called only
// for a real one.
void TfrmEditaItensOrdemCompra::showEvent(QShowEvent* e) {
    if (e) QDialog::showEvent(e);
    if (!ui->edtRefInterna->isEnabled()) {
        ui->edtQuantidade->setFocus();
        ui->edtQuantidade->selectAll();
        return;
    }
    const QString padrao = cdsConfig().Texto(QStringLiteral("CODPRODPADRAO")).trimmed().toUpper();
    if (padrao == QLatin1String("REFERENCIA INTERNA")) ui->edtRefInterna->setFocus();
    else ui->edtRefFornecedor->setFocus();
}

void TfrmEditaItensOrdemCompra::NaoCadastradoMudou(bool marcado) {
    m_codPro = 0;
    // The disabled button also blocks F12, since PesquisaF12 tests it first.
    ui->btnPesquisa->setEnabled(!marcado);
    ui->edtFabricante->setEnabled(marcado);
    ui->lblFabricante->setEnabled(marcado);
    if (marcado) ui->edtRefFornecedor->setFocus();
}

// Locks the search fields, so the texts shown keep matching m_codPro until btnLimparClick opens
// them again.
void TfrmEditaItensOrdemCompra::PreencheProduto(const TProdutoOrdem& p) {
    m_codPro = p.CodPro;
    ui->edtRefInterna->setText(p.ReferenciaInterna);
    ui->edtRefFornecedor->setText(p.CodProFabr);
    ui->edtDescricao->setText(p.Descricao);
    ui->edtFabricante->setText(p.Fabricante);
    HabilitaProduto(false);
    ui->edtQuantidade->setFocus();
    ui->edtQuantidade->selectAll();
}

// Enter in a product field: the first filled of description, internal reference and maker
// reference finds the product; an inactive one is refused like the F12 path.
void TfrmEditaItensOrdemCompra::LocalizaProduto() {
    std::optional<TProdutoItem> p;
    try {
        // The filled fields decide, not the one where Enter was pressed: with a description and an
        // internal reference both typed, the description is searched even if Enter came from the
        // reference.
        if (!ui->edtDescricao->text().trimmed().isEmpty())
            p = LocalizaProdutoItem(TCampoProduto::Descricao, ui->edtDescricao->text().trimmed());
        else if (!ui->edtRefInterna->text().trimmed().isEmpty())
            p = LocalizaProdutoItem(TCampoProduto::RefInterna, ui->edtRefInterna->text().trimmed());
        else if (!ui->edtRefFornecedor->text().trimmed().isEmpty())
            p = LocalizaProdutoItem(TCampoProduto::CodFabricante, ui->edtRefFornecedor->text().trimmed());
        if (!p) {
            MostraAviso(QStringLiteral("Produto não encontrado!"));
            return;
        }
        // Only the code is taken from the search. Loading it by the same call as PesquisaF12 gives
        // both paths the same refusals, and an EOrvalis leaves the typed texts as they were.
        PreencheProduto(CarregaProdutoOrdem(p->CodPro));
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
    }
}

void TfrmEditaItensOrdemCompra::PesquisaF12() {
    if (!ui->btnPesquisa->isEnabled()) return;
    const QString cod = PesquisaProduto(QStringLiteral("ENTRADA"));
    activateWindow();
    if (cod.trimmed().isEmpty()) return;
    try {
        PreencheProduto(CarregaProdutoOrdem(cod.toInt()));
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
    }
}

void TfrmEditaItensOrdemCompra::btnConfirmarClick() {
    const bool nc = ui->chkNaoCadastrado->isChecked();
    const QString desc = ui->edtDescricao->text();
    // A check that does not apply counts as passed, hence the initial true.
    bool descOk = true, fabOk = true;
    try {
        if (ui->edtDescricao->isEnabled() && nc && !desc.trimmed().isEmpty())
            descOk = Existe(QStringLiteral("Select First 1 1 From DescProd Where DescDescPro = ? and CodDescPro > 0"), desc);
        if (ui->edtFabricante->isEnabled())
            fabOk = Existe(QStringLiteral("Select First 1 1 From Fabricantes Where DesFabr = ?"), ui->edtFabricante->text());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    const QString m = ValidaItemOrdem(ui->edtRefFornecedor->text(), desc, descOk, ui->edtFabricante->isEnabled(), fabOk,
                                      ValorDe(ui->edtQuantidade), ValorDe(ui->edtValor));
    if (!m.isEmpty()) {
        MostraAviso(m);
        // The first word of the message picks the field to focus, so a change of wording in
        // ValidaItemOrdem must be followed here. An unmatched message goes to the value field.
        if (m.startsWith(QStringLiteral("Produto"))) ui->edtRefInterna->setFocus();
        else if (m.startsWith(QStringLiteral("Descri"))) ui->edtDescricao->setFocus();
        else if (m.startsWith(QStringLiteral("Fabricante"))) ui->edtFabricante->setFocus();
        else if (m.startsWith(QStringLiteral("Quantidade"))) ui->edtQuantidade->setFocus();
        else ui->edtValor->setFocus();
        return;
    }
    // A reference typed without Enter leaves m_codPro at 0, and a new item stops here. In mode "A"
    // a code of 0 is accepted, because it belongs to an unregistered item.
    if (!nc && m_codPro <= 0 && m_modo == QLatin1String("I")) {
        MostraAviso(QStringLiteral("Escolha um produto ou marque \"Não Cadastrado\"!"));
        ui->edtRefFornecedor->setFocus();
        return;
    }
    TDadosItemOrdem d;
    d.CodPro = m_codPro;
    d.NaoCadastrado = nc && m_modo == QLatin1String("I");
    d.Qtde = ValorDe(ui->edtQuantidade);
    d.Precus = ValorDe(ui->edtValor);
    d.Obs = m_modo == QLatin1String("I") ? ui->mmoObservacao->toPlainText().trimmed() : ui->mmoObservacao->toPlainText();
    d.CodFabr = ui->edtRefFornecedor->text();
    d.RefInterna = ui->edtRefInterna->text();
    d.Descricao = desc;
    d.Fabricante = ui->edtFabricante->text();
    try {
        m_resultado = GravaItemOrdem(*m_ordem, d, m_modo == QLatin1String("I"), UsuarioAtual, m_podeAutorizar);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // The dialog stays open with the typed data, so the user can correct it and confirm again.
        return;
    }
    // EditaItemOrdem returns this flag and ignores the result of exec(), so it is set only after
    // the write succeeded.
    m_gravou = true;
    accept();
}

bool TfrmEditaItensOrdemCompra::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && !ui->chkNaoCadastrado->isChecked()) {
        auto* k = static_cast<QKeyEvent*>(e);
        auto* edit = qobject_cast<QLineEdit*>(o);
        // Enter in an empty field passes on to the usual navigation. In a filled one it starts the
        // search and is consumed.
        if (TeclaEnter(k) && edit && edit->isEnabled() && !edit->text().trimmed().isEmpty()) {
            LocalizaProduto();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmEditaItensOrdemCompra::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12) {
        PesquisaF12();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}
