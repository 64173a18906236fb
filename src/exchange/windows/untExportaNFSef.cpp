#include "exchange/windows/untExportaNFSef.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untExportaNFSef.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::exportacao;

TfrmExportaNFSef* frmExportaNFSef = nullptr;

namespace {

[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("menExportaNFSef"), [] { AbreFormulario(frmExportaNFSef); });

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

}  // namespace

TfrmExportaNFSef::TfrmExportaNFSef(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmExportaNFSef) {
    ui->setupUi(this);
    ui->grdItens->setColumnCount(12);
    ui->grdItens->setHorizontalHeaderLabels({QString(), QStringLiteral("Pedido"), QStringLiteral("Produto"),
                                             QStringLiteral("Ref. fabricante"), QStringLiteral("Descrição"), QStringLiteral("Qtde."),
                                             QStringLiteral("Preço"), QStringLiteral("Desc. %"), QStringLiteral("Total"),
                                             QStringLiteral("Desc. geral"), QStringLiteral("ICMS"), QStringLiteral("IPI")});
    ui->grdItens->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodCli), static_cast<QWidget*>(ui->dbleDocumento),
                       static_cast<QWidget*>(ui->dbleAgrupamento), static_cast<QWidget*>(ui->grdItens)})
        w->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { Limpa(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->grdItens, &QTableWidget::cellDoubleClicked, this, [this](int l, int) {
        m_export.AlternaMarca(l);
        MostraLinhas();
    });
    Limpa();
}

TfrmExportaNFSef::~TfrmExportaNFSef() = default;

bool TfrmExportaNFSef::ExigeCliente() {
    if (m_export.CodCli() > 0 && !ui->lblNomeCli->text().isEmpty()) return true;
    MostraAviso(QStringLiteral("Informe o cliente!"));
    ui->edtCodCli->setFocus();
    return false;
}

void TfrmExportaNFSef::BuscaCliente() {
    const QString t = ui->edtCodCli->text().trimmed();
    if (!ValidaNumero(t) || !m_export.DefineCliente(t.toInt())) {
        ui->lblNomeCli->clear();
        MostraAviso(QStringLiteral("Cliente não encontrado!"));
        return;
    }
    ui->lblNomeCli->setText(m_export.NomeCliente());
    ui->dbleDocumento->setFocus();
}

void TfrmExportaNFSef::CarregaDocumento() {
    if (!ExigeCliente()) return;
    const QString doc = ui->dbleDocumento->text().trimmed();
    if (doc.isEmpty()) return;
    m_export.CarregaItensDocumento(doc);
    MostraLinhas();
}

void TfrmExportaNFSef::CarregaAgrupamento() {
    if (!ExigeCliente()) return;
    const QString grupo = ui->dbleAgrupamento->text().trimmed();
    if (grupo.isEmpty()) return;
    m_export.CarregaAgrupamento(grupo);
    ui->dbleDocumento->clear();
    MostraLinhas();
}

void TfrmExportaNFSef::MostraLinhas() {
    const auto& linhas = m_export.Linhas;
    const int atual = ui->grdItens->currentRow();
    ui->grdItens->setRowCount(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaNFManual& l = linhas[i];
        const QString v[12] = {l.Marcada ? QStringLiteral("✔") : QString(), QString::number(l.CodPed), QString::number(l.CodPro),
                               l.CodProFabr, l.Descricao, FormataFloat(QStringLiteral("#0.###"), l.Qtd), Dinheiro(l.Preco),
                               FormataFloat(QStringLiteral("#0.00"), l.PercDesconto), Dinheiro(l.Total), Dinheiro(l.DescontoGeral),
                               FormataFloat(QStringLiteral("#0.00"), l.PerIcms), FormataFloat(QStringLiteral("#0.00"), l.PerIpi)};
        for (int c = 0; c < 12; ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            if (c >= 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->grdItens->setItem(i, c, it);
        }
    }
    ui->grdItens->resizeColumnsToContents();
    if (!linhas.isEmpty()) ui->grdItens->setCurrentCell(qBound(0, atual, static_cast<int>(linhas.size()) - 1), 0);
    ui->lblTotal->setText(QStringLiteral("Total: ") + Dinheiro(m_export.TotalMarcado()));
    ui->btnConfirmar->setEnabled(!linhas.isEmpty());
    ui->edtCodCli->setEnabled(linhas.isEmpty());
}

void TfrmExportaNFSef::Limpa() {
    m_export.Limpa();
    ui->edtCodCli->clear();
    ui->lblNomeCli->clear();
    ui->dbleDocumento->clear();
    ui->dbleAgrupamento->clear();
    MostraLinhas();
    ui->edtCodCli->setFocus();
}

void TfrmExportaNFSef::btnConfirmarClick() {
    if (m_export.Linhas.isEmpty()) return;
    if (!m_export.Confirma().isEmpty()) Limpa();
}

bool TfrmExportaNFSef::eventFilter(QObject* o, QEvent* e) {
    // The grid would take Alt+letter for its keyboard search: the buttons' keys go through.
    if (e->type() == QEvent::ShortcutOverride && o == ui->grdItens && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == ui->edtCodCli) {
            BuscaCliente();
            return true;
        }
        if (enter && o == ui->dbleDocumento) {
            CarregaDocumento();
            return true;
        }
        if (enter && o == ui->dbleAgrupamento) {
            CarregaAgrupamento();
            return true;
        }
        if (o == ui->grdItens && (enter || k->key() == Qt::Key_Space)) {
            m_export.AlternaMarca(ui->grdItens->currentRow());
            MostraLinhas();
            return true;
        }
        if (o == ui->grdItens && k->key() == Qt::Key_Delete) {
            m_export.RemoveLinha(ui->grdItens->currentRow());
            MostraLinhas();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmExportaNFSef::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (ui->dbleDocumento->text().trimmed().isEmpty()) close();
        else Limpa();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}
