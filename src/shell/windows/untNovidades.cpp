/*
 * Shows the release news kept in m_novidades as two linked tables: a program button fills the
 * versions, and the selected version fills its news. CarregaNovidades must run before anything can
 * be listed, since MostraModulo and MostraVersao only filter what it loaded. Two openers are
 * registered when the program loads, one for the menu and one for the automatic display after
 * login.
 */
#include "shell/windows/untNovidades.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untNovidades.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

TfrmNovidades* frmNovidades = nullptr;

namespace {
const bool registrado = [] {
    orv::RegistraJanela(QStringLiteral("Novidades"), [] {
        // Only a newly created window is loaded; one already open keeps the program and version
        // the user was looking at.
        const bool nova = !frmNovidades;
        orv::AbreFormulario(frmNovidades);
        if (nova) frmNovidades->CarregaNovidades(false);
    });
    // After login: shown only when the user has not stopped seeing the current news.
    orv::RegistraJanela(QStringLiteral("NovidadesAutomatico"), [] {
        if (frmNovidades) return;
        // A window that is never shown does the test, because CarregaNovidades both loads the news
        // and decides. It is deleted either way, and the one displayed is created by
        // AbreFormulario and loaded without the automatic check.
        auto* f = new TfrmNovidades();
        if (!f->CarregaNovidades(true)) {
            delete f;
            return;
        }
        delete f;
        orv::AbreFormulario(frmNovidades);
        frmNovidades->CarregaNovidades(false);
    });
    return true;
}();
}  // namespace

TfrmNovidades::TfrmNovidades() : ui(new Ui::TfrmNovidades) {
    ui->setupUi(this);
    ui->dbgVersao->setColumnCount(2);
    ui->dbgVersao->setHorizontalHeaderLabels({QStringLiteral("Versão"), QStringLiteral("Data liberação")});
    ui->dbgNovidade->setColumnCount(2);
    ui->dbgNovidade->setHorizontalHeaderLabels({QStringLiteral("Novidade"), QStringLiteral("Detalhe")});
    ui->dbgNovidade->horizontalHeader()->setStretchLastSection(true);
    ui->dbgVersao->verticalHeader()->hide();
    ui->dbgNovidade->verticalHeader()->hide();
    const QList<QPushButton*> botoes = {ui->btnGestao, ui->btnFiscal, ui->btnCotacao, ui->btnPDV};
    // The position in this list is the module number compared with TNovidade::Modulo, so the order
    // must match the list in CarregaNovidades.
    for (int i = 0; i < botoes.size(); ++i) connect(botoes[i], &QPushButton::clicked, this, [this, i] { MostraModulo(i); });
    connect(ui->dbgVersao, &QTableWidget::currentCellChanged, this, [this](int linha) { MostraVersao(linha); });
    connect(ui->ckbNaoExibir, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado) return;
        if (orv::Confirma(QStringLiteral("Deseja ocultar as novidades?"))) {
            orv::OcultaNovidades(orv::CodUsuarioAtual, m_edicao);
            close();
        } else {
            // Signals are held back while the box is cleared, so undoing the tick does not enter
            // this handler again.
            QSignalBlocker b(ui->ckbNaoExibir);
            ui->ckbNaoExibir->setChecked(false);
        }
    });
}

TfrmNovidades::~TfrmNovidades() { delete ui; }

bool TfrmNovidades::CarregaNovidades(bool Automatico) {
    try {
        m_novidades = orv::LeNovidades(orv::TextoNovidades());
        m_edicao = orv::EdicaoAtual(m_novidades);
        // Leaves before the buttons and tables are filled when the user has hidden this issue.
        if (Automatico && !orv::ExibeNovidadesAoEntrar(orv::CodUsuarioAtual, m_edicao)) return false;
        const QList<QPushButton*> botoes = {ui->btnGestao, ui->btnFiscal, ui->btnCotacao, ui->btnPDV};
        m_novas = 0;
        for (QPushButton* b : botoes) b->setIcon(QIcon());
        // Only news of the current issue mark a button. The range test drops modules without one:
        // with four buttons, 0 to 3 are accepted.
        for (const orv::TNovidade& n : m_novidades)
            if (n.VersaoNews == m_edicao && n.Modulo >= 0 && n.Modulo < botoes.size()) {
                botoes[n.Modulo]->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
                ++m_novas;
            }
        MostraModulo(0);
    } catch (const orv::EOrvalis& e) {
        orv::MostraErro(e.Mensagem());
    }
    // Opened by hand the window is always wanted, even with no news or after an error; in
    // automatic mode at least one new item is needed.
    return m_novas > 0 || !Automatico;
}

// Lists each version of the module once, in the order first met, and selects the last row. That
// selection fires currentCellChanged, which fills the news table; with no versions there is no
// signal, so MostraVersao(-1) empties it directly.
void TfrmNovidades::MostraModulo(int modulo) {
    m_modulo = modulo;
    ui->dbgVersao->setRowCount(0);
    QStringList vistas;
    for (const orv::TNovidade& n : m_novidades) {
        if (n.Modulo != modulo || vistas.contains(n.Versao)) continue;
        vistas << n.Versao;
        const int r = ui->dbgVersao->rowCount();
        ui->dbgVersao->insertRow(r);
        ui->dbgVersao->setItem(r, 0, new QTableWidgetItem(n.Versao));
        ui->dbgVersao->setItem(r, 1, new QTableWidgetItem(n.Data));
    }
    if (ui->dbgVersao->rowCount() > 0)
        ui->dbgVersao->setCurrentCell(ui->dbgVersao->rowCount() - 1, 0);
    else
        MostraVersao(-1);
}

void TfrmNovidades::MostraVersao(int linha) {
    ui->dbgNovidade->setRowCount(0);
    // Row -1 arrives when the version table is emptied or has no selection; the news table then
    // stays empty.
    if (linha < 0 || !ui->dbgVersao->item(linha, 0)) return;
    const QString versao = ui->dbgVersao->item(linha, 0)->text();
    for (const orv::TNovidade& n : m_novidades) {
        if (n.Modulo != m_modulo || n.Versao != versao) continue;
        const int r = ui->dbgNovidade->rowCount();
        ui->dbgNovidade->insertRow(r);
        ui->dbgNovidade->setItem(r, 0, new QTableWidgetItem(n.Titulo));
        ui->dbgNovidade->setItem(r, 1, new QTableWidgetItem(n.Descricao));
    }
    ui->dbgNovidade->resizeColumnToContents(0);
    ui->dbgNovidade->resizeRowsToContents();
}

void TfrmNovidades::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
