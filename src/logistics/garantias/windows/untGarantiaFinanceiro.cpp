/*
 * Shows the instalments of the order's receivable and offers two ways to compensate the customer:
 * reducing that receivable or giving a credit. Both buttons take the same path: a function returns
 * the questions or throws its refusal, every question must be confirmed, and only then does the
 * process write. The claim and instalments held here feed those calls. An adjustment reloads them
 * and keeps the window open, while a credit closes it.
 */
#include "logistics/garantias/windows/untGarantiaFinanceiro.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "ui_untGarantiaFinanceiro.h"

#include <QHeaderView>

using namespace orv;
using namespace orv::garantias;

TfrmGarantiaFinanceiro::TfrmGarantiaFinanceiro(const TGarantia& g, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmGarantiaFinanceiro), m_garantia(g) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmGarantiaFinanceiro"));
    setWindowTitle(QStringLiteral("Financeiro da garantia nº ") + QString::number(g.CodGarantia));
    // The columns must exist before CarregaParcelas runs, since it places items by column index.
    ui->grdParcelas->setColumnCount(5);
    ui->grdParcelas->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Parcela"), QStringLiteral("Data Venc"),
                                                QStringLiteral("Vlr.parcela"), QStringLiteral("Pg.")});
    ui->grdParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdParcelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdParcelas->verticalHeader()->hide();
    ui->grdParcelas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(ui->btnAjustar, &QPushButton::clicked, this, &TfrmGarantiaFinanceiro::btnAjustarClick);
    connect(ui->btnCredito, &QPushButton::clicked, this, &TfrmGarantiaFinanceiro::btnCreditoClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QDialog::reject);
    CarregaParcelas();
    ui->grdParcelas->setFocus();
}

TfrmGarantiaFinanceiro::~TfrmGarantiaFinanceiro() { delete ui; }

// Also runs after an adjustment. If reading fails the list is emptied, so the grid shows no
// instalments instead of outdated ones.
void TfrmGarantiaFinanceiro::CarregaParcelas() {
    try {
        m_parcelas = ParcelasOrigem(m_garantia);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        m_parcelas.clear();
    }
    ui->grdParcelas->setRowCount(int(m_parcelas.size()));
    for (int i = 0; i < m_parcelas.size(); ++i) {
        const auto& p = m_parcelas[i];
        // The order follows the grid headings; index 3, the amount, is the one aligned right
        // below.
        const QStringList t{p.Documento, QString::number(p.NPrest), p.DataVenc.toString(QStringLiteral("dd/MM/yyyy")),
                            FormataFloat(QStringLiteral("###,###,##0.00"), p.ValPrest), p.Paga ? QStringLiteral("a") : QString()};
        for (int c = 0; c < t.size(); ++c) {
            auto* it = new QTableWidgetItem(t[c]);
            if (c == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes the one it replaces, so refilling
            // does not leak.
            ui->grdParcelas->setItem(i, c, it);
        }
    }
}

void TfrmGarantiaFinanceiro::btnAjustarClick() {
    try {
        for (const QString& p : PerguntasAjuste(m_garantia, m_parcelas))
            if (!Confirma(p)) return;
        AjustaFinanceiro(m_garantia, UsuarioAtual);
        // The adjustment changes the claim, and processes refuse a copy that no longer matches the
        // stored row. Without this reload, a further action here could be reported as another
        // user's change.
        if (auto g = CarregaGarantia(m_garantia.CodGarantia)) m_garantia = *g;
        CarregaParcelas();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        if (e.Mensagem() == kMsgGarantiaAlterada) reject();
    }
}

void TfrmGarantiaFinanceiro::btnCreditoClick() {
    try {
        for (const QString& p : PerguntasCredito(m_garantia))
            if (!Confirma(p)) return;
        LancaCreditoGarantia(m_garantia, UsuarioAtual);
        MostraInformacao(QStringLiteral("Crédito gerado com sucesso!"));
        accept();
    } catch (const EOrvalis& e) {
        // An existing credit is shown as a warning, other failures as errors. The match is on the
        // exact message text, so rewording it where it is thrown would turn the warning into an
        // error.
        if (const auto* g = dynamic_cast<const EGarantia*>(&e); g && e.Mensagem() == QStringLiteral("Já foi incluído crédito para essa garantia!"))
            MostraAviso(e.Mensagem());
        else MostraErro(e.Mensagem());
        // The copy held here is out of date, so the window closes as rejected.
        if (e.Mensagem() == kMsgGarantiaAlterada) reject();
    }
}
