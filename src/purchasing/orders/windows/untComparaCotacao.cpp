/*
 * Shows the suppliers' prices for an order's items side by side and lets the buyer correct them.
 * Two copies of the comparison are kept: m_lido stays as read, m_editado takes each accepted edit,
 * and both go to GravaComparativo on confirmation. An edit travels from the grid's itemChanged
 * signal to CelulaEditada, which updates m_editado, has the lowest price worked out again and
 * redraws the row. m_mostrando marks the window's own drawing, so that it is not taken for typing.
 */
#include "purchasing/orders/windows/untComparaCotacao.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "purchasing/orders/windows/CelulaGrade.h"
#include "ui_untComparaCotacao.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::compras;

namespace {

const QString kMascara = QStringLiteral("#0.00");
// The supplier columns start at this index: column 6 is Precos[0] and column 8 is Precos[2].
constexpr int kFixas = 6;   // code, maker reference, description, maker, quantity, last cost


}  // namespace

TfrmComparaCotacao::TfrmComparaCotacao(int codPedCompra, const std::vector<TItemPedidoCompra>& itens, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmComparaCotacao), m_codPedCompra(codPedCompra) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Comparativo de cotação - Pedido %1").arg(codPedCompra));
    try {
        m_lido = MontaComparativo(codPedCompra, itens);
    } catch (const EOrvalis& x) {
        // After a failed read the window still opens, with the six fixed columns and no rows.
        MostraErro(x.Mensagem());
    }
    m_editado = m_lido;
    QStringList titulos = {QStringLiteral("Cód.Prod."), QStringLiteral("Cód.Fabricante"), QStringLiteral("Descrição do Produto"),
                           QStringLiteral("Fabricante"), QStringLiteral("Qtde."), QStringLiteral("Últ.Custo")};
    for (const TFornecedorComparado& f : m_lido.Fornecedores) titulos << f.Titulo;
    ui->grdComparativo->setColumnCount(int(titulos.size()));
    ui->grdComparativo->setHorizontalHeaderLabels(titulos);
    ui->grdComparativo->verticalHeader()->hide();
    const int larguras[] = {60, 100, 220, 100, 60, 75};
    for (int c = 0; c < kFixas; ++c) ui->grdComparativo->setColumnWidth(c, larguras[c]);
    for (int c = kFixas; c < titulos.size(); ++c) ui->grdComparativo->setColumnWidth(c, 115);
    connect(ui->grdComparativo, &QTableWidget::itemChanged, this, &TfrmComparaCotacao::CelulaEditada);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmComparaCotacao::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // In a QDialog, Enter presses an auto-default button; turned off so that Enter in the grid
    // does not confirm or cancel the window.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // Enabled by the first accepted edit, in CelulaEditada.
    ui->btnConfirmar->setEnabled(false);
    Mostra();
}

TfrmComparaCotacao::~TfrmComparaCotacao() { delete ui; }

void TfrmComparaCotacao::Mostra() {
    m_mostrando = true;
    ui->grdComparativo->setRowCount(int(m_editado.Linhas.size()));
    for (int l = 0; l < int(m_editado.Linhas.size()); ++l) MostraLinha(l);
    m_mostrando = false;
}

void TfrmComparaCotacao::MostraLinha(int l) {
    // The previous value is put back at the end instead of false, because Mostra calls this with
    // the flag already set and keeps it set until its last row.
    const bool antes = m_mostrando;
    m_mostrando = true;
    const TLinhaComparativo& x = m_editado.Linhas[size_t(l)];
    QTableWidget* g = ui->grdComparativo;
    PoeCelula(g, l, 0, QString::number(x.CodPro), false, true);
    PoeCelula(g, l, 1, x.CodProFabr, false, false);
    PoeCelula(g, l, 2, x.Descricao, false, false);
    PoeCelula(g, l, 3, x.Fabricante, false, false);
    // A product some supplier did not quote cannot be changed: its row stays as read.
    bool completa = true;
    for (const auto& p : x.Precos) completa = completa && p.has_value();
    PoeCelula(g, l, 4, FormataFloat(kMascara, x.Qtde), completa, true);
    PoeCelula(g, l, 5, FormataFloat(kMascara, x.UltCusto), completa, true);
    for (size_t f = 0; f < x.Precos.size(); ++f) {
        QTableWidgetItem* c =
            PoeCelula(g, l, kFixas + int(f), x.Precos[f] ? FormataFloat(kMascara, *x.Precos[f]) : QString(), completa, true);
        // Changing the colour emits itemChanged too, so the flag must still be set here.
        c->setForeground(x.EhMenor(f) ? QColor(Qt::red) : QColor(Qt::darkBlue));
    }
    m_mostrando = antes;
}

void TfrmComparaCotacao::CelulaEditada(QTableWidgetItem* item) {
    if (m_mostrando || !item) return;
    const int l = item->row(), c = item->column();
    TLinhaComparativo& x = m_editado.Linhas[size_t(l)];
    QString t = item->text().trimmed();
    // A typed point counts as the decimal comma: "12.5" is read as "12,5".
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    double v = 0;
    // Zero is refused only for the quantity in column 4; a last cost or a price of 0 is accepted.
    if (t.isEmpty() || !TentaLerValor(t, v) || v < 0 || (c == 4 && v <= 0)) {
        MostraAviso(QStringLiteral("Valor inválido!"));
        // Redrawing from m_editado puts the last accepted value back over the refused text.
        MostraLinha(l);
        return;
    }
    if (c == 4) x.Qtde = v;
    else if (c == 5) x.UltCusto = v;
    else if (c >= kFixas) x.Precos[size_t(c - kFixas)] = v;
    RecalculaMenor(x);
    // The whole row is redrawn, since a new price can move the red mark to another supplier and
    // the typed text takes the standard format.
    MostraLinha(l);
    ui->btnConfirmar->setEnabled(true);
}

void TfrmComparaCotacao::btnConfirmarClick() {
    // Answering no closes the window and drops the edits; it does not return to the grid.
    if (!Confirma(QStringLiteral("Deseja salvar as alterações?"))) {
        reject();
        return;
    }
    TGravacaoComparativo r;
    try {
        r = GravaComparativo(m_codPedCompra, m_lido, m_editado);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // After a failed save the window stays open with the edits in place for another try.
        return;
    }
    // Refused quantities are only reported; the window still closes as accepted.
    if (!r.QuantidadesRecusadas.isEmpty()) {
        QStringList cods;
        for (int c : r.QuantidadesRecusadas) cods << QString::number(c);
        MostraAviso(QStringLiteral("A quantidade destes produtos foi alterada em outro computador ou o item saiu do "
                                   "pedido, e não foi gravada: ") +
                    cods.join(QStringLiteral(", ")));
    }
    accept();
}

void TfrmComparaCotacao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
