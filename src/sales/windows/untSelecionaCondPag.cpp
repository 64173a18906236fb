/*
 * Lets the user pick a payment condition in a modal grid and hands its code back as text.
 * SelecionaCondPag seeds Resultado with the current code, then Carrega fills m_condicoes and the
 * grid in the same order. From there the row number alone links the two, both for the instalment
 * preview and for the confirmation, so grid row i must stay condition i. Confirma is what replaces
 * Resultado; a cancelled dialog returns the seeded code.
 */
#include "sales/windows/untSelecionaCondPag.h"

#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "ui_untSelecionaCondPag.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::vendas;

TfrmSelecionaCondPag::TfrmSelecionaCondPag(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmSelecionaCondPag) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSelecionaCondPag"));
    ui->dbgCondPag->setColumnCount(4);
    ui->dbgCondPag->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Desconto"), QStringLiteral("Acrescimo")});
    ui->dbgCondPag->verticalHeader()->hide();
    const int larguras[] = {50, 300, 70, 70};
    for (int i = 0; i < 4; ++i) ui->dbgCondPag->setColumnWidth(i, larguras[i]);
    ui->memPrevia->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui->dbgCondPag->installEventFilter(this);
    connect(ui->dbgCondPag, &QTableWidget::currentCellChanged, this, [this] { MostraPrevia(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelecionaCondPag::~TfrmSelecionaCondPag() { delete ui; }

void TfrmSelecionaCondPag::Carrega(const QDate& data, int codCondPag, std::optional<int> codFinal, double valor) {
    m_data = data;
    m_valor = valor;
    m_condicoes = CondicoesDaFinalizadora(codFinal);
    ui->dbgCondPag->setRowCount(int(m_condicoes.size()));
    // Row 0 stays selected when codCondPag is -1 or is not among the conditions allowed for this
    // payment form.
    int atual = 0;
    for (int i = 0; i < m_condicoes.size(); ++i) {
        const TCondicaoLista& c = m_condicoes[i];
        const QStringList t = {QString::number(c.Codigo), c.Descricao, FormataFloat(QStringLiteral("#0.00"), c.TaxaDesc),
                               FormataFloat(QStringLiteral("#0.00"), c.TaxaAcre)};
        for (int j = 0; j < 4; ++j) {
            auto* item = new QTableWidgetItem(t[j]);
            if (j != 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->dbgCondPag->setItem(i, j, item);
        }
        if (c.Codigo == codCondPag) atual = i;
    }
    if (!m_condicoes.isEmpty()) ui->dbgCondPag->setCurrentCell(atual, 0);
    // With an empty list no cell is selected and no signal arrives, so this direct call is what
    // clears the preview.
    MostraPrevia();
    ui->dbgCondPag->setFocus();
}

void TfrmSelecionaCondPag::MostraPrevia() {
    const int r = ui->dbgCondPag->currentRow();
    if (r < 0 || r >= m_condicoes.size()) {
        ui->memPrevia->clear();
        return;
    }
    const TCondicaoLista& c = m_condicoes[r];
    ui->memPrevia->setPlainText(TextoPrevia(PreviaParcelas(m_valor, c.TaxaAcre, c.TaxaDesc, m_data, c.Dias)));
}

void TfrmSelecionaCondPag::Confirma() {
    const int r = ui->dbgCondPag->currentRow();
    // Without a valid row the dialog still closes as accepted, and Resultado keeps the code it was
    // seeded with.
    if (r >= 0 && r < m_condicoes.size()) Resultado = QString::number(m_condicoes[r].Codigo);
    accept();
}

bool TfrmSelecionaCondPag::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->dbgCondPag && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter is consumed here, so the grid does not handle it as well; every other key goes on
        // to it.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Confirma();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void SelecionaCondPag(const QString& Data, int CodCondPag, std::optional<int> CodFinal, QString& Resultado, double Valor,
                      QWidget* pai) {
    TfrmSelecionaCondPag d(pai);
    // -1 stands for no condition and becomes empty text, while 12 becomes "12". This has to be set
    // before exec, since a cancel leaves it untouched.
    d.Resultado = CodCondPag == -1 ? QString() : QString::number(CodCondPag);
    d.Carrega(QDate::fromString(Data, kFormatoData), CodCondPag, CodFinal, Valor);
    d.exec();
    Resultado = d.Resultado;
}
