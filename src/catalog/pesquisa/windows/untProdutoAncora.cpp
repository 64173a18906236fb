/*
 * Looks up one product at the Âncora network by its CNA and lets the user put a quantity of it
 * into the network's cart. ConsultaAncora does the lookup first and builds the dialog from the
 * answer, so a failed or cancelled lookup shows no panel. The dialog keeps its own copies of the
 * service data and the row, and the later cart request is made from them. Both network calls run
 * inside Aguarda and report trouble by exception: a cancel ends quietly, an EOrvalis is told to
 * the user.
 */
#include "catalog/pesquisa/windows/untProdutoAncora.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untProdutoAncora.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orv {

TfrmProdutoAncora::TfrmProdutoAncora(const TServicoAncora& servico, const TProdutoPesquisa& linha, const TProdutoAncora& produto,
                                     QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmProdutoAncora>()), m_servico(servico), m_linha(linha) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Produto Ancora - CNA ") + linha.CNA);
    resize(450, 195);
    // This has to follow the resize: rect() starts at 0,0, so its centre is half the window's
    // size, here (224, 97) for 450 x 195. Without a screen the position is left to the system.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    m_ui->lblProduto->setText(linha.CodProFabr + QStringLiteral("-") + linha.DescDescPro.left(30));
    m_ui->lblPreco->setText(QStringLiteral("Preço: ") + FormataFloat(QStringLiteral("###,###,##0.00"), produto.Preco));
    m_ui->lblEstoque->setText(QStringLiteral("Estoque: ") + produto.Estoque);
    // A quantity sent to the network as typed, not an amount: the plain digit filter.
    connect(m_ui->edtQtde, &QLineEdit::textChanged, this,
            [this] { FiltraNumeroDigitado(m_ui->edtQtde, QStringLiteral("#0.00"), false); });
    // With autoDefault, Enter presses the button that has the focus. Enter in the quantity brings
    // the focus here, and a second Enter adds the product.
    m_ui->btnAdicionarCarrinho->setAutoDefault(true);
    m_ui->btnSair->setAutoDefault(true);
    m_ui->edtQtde->installEventFilter(this);
    connect(m_ui->btnAdicionarCarrinho, &QPushButton::clicked, this, &TfrmProdutoAncora::btnAdicionarCarrinhoClick);
    connect(m_ui->btnSair, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->edtQtde->setFocus();
    m_ui->edtQtde->selectAll();
}

TfrmProdutoAncora::~TfrmProdutoAncora() = default;

bool TfrmProdutoAncora::eventFilter(QObject* o, QEvent* e) {
    // Enter in the quantity moves on to "Adicionar carrinho" instead of pressing it at once.
    if (o == m_ui->edtQtde && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            m_ui->btnAdicionarCarrinho->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmProdutoAncora::btnAdicionarCarrinhoClick() {
    double qtd = 0;
    if (!TentaLerValor(m_ui->edtQtde->text().trimmed(), qtd) || qtd <= 0) {
        MostraAviso(QStringLiteral("Informe a quantidade!"));
        m_ui->edtQtde->setFocus();
        m_ui->edtQtde->selectAll();
        return;
    }
    // The stock is read back from the label, so the prefix must match the one the constructor
    // writes. Exactly "0" counts as no stock, and the user may still go on after the changed
    // question.
    const bool semEstoque = m_ui->lblEstoque->text() == QLatin1String("Estoque: 0");
    if (!Confirma(semEstoque ? QStringLiteral("Produto sem estoque!\rDeseja adicionar ao carrinho?")
                             : QStringLiteral("Deseja adicionar o produto ao carrinho?")))
        return;
    // The quantity goes out as the trimmed text; qtd served just to refuse unreadable, zero or
    // negative input.
    const TItemOrdemAncora item{m_linha.CNA, m_linha.EAN, m_linha.DescDescPro, m_ui->edtQtde->text().trimmed()};
    try {
        Aguarda(QStringLiteral("Adicionando produto ao carrinho da Rede Âncora..."),
                [&](TCancelamento&) { AdicionaCarrinhoAncora(m_servico, item); });
    } catch (const EOperacaoCancelada&) {
        return;  // the panel stays, nothing was sent
    } catch (const EOrvalis& e) {
        // The panel stays open: the user may correct the quantity or try again.
        MostraErro(e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Produto adicionado ao carrinho com sucesso!"));
    accept();
}

// True means the product was found and the panel was shown, even if the user left it without
// adding anything.
bool ConsultaAncora(TProdutoPesquisa& linha, QWidget* parent) {
    const QString cna = linha.CNA.trimmed();
    if (cna.isEmpty()) return false;
    TServicoAncora servico;
    TProdutoAncora p;
    try {
        // Inside the try, so that an EOrvalis raised while the service data is obtained is told
        // the same way as one from the lookup.
        servico = ServicoAncora();
        Aguarda(QStringLiteral("Consultando Rede Ancora! Aguarde..."), [&](TCancelamento&) { p = ConsultaProdutoAncora(servico, cna); });
    } catch (const EOperacaoCancelada&) {
        return false;
    } catch (const EOrvalis& e) {
        // The service's own answers are errors; a missing token, address or connection is told
        // as information, the search stays usable.
        if (e.Mensagem().startsWith(QStringLiteral("Não foi possível consultar produto com CNA "))) MostraErro(e.Mensagem());
        else MostraInformacao(e.Mensagem());
        return false;
    }
    // Done before the panel is built, since its constructor copies the row and the cart item takes
    // the EAN from that copy. An empty EAN from the network leaves the row's own in place.
    if (!p.Ean.isEmpty()) linha.EAN = p.Ean;
    TfrmProdutoAncora painel(servico, linha, p, parent);
    painel.setObjectName(QStringLiteral("frmProdutoAncora"));
    painel.exec();
    return true;
}

}  // namespace orv
