/*
 * Runs the window where a period's instalments are listed, open ones are ticked, and the bureau's
 * file is generated or its conciliation file answered. btnFiltrarClick fills m_abertas and m_pagas
 * and keeps the filter they came from in m_filtro. The grids are a view of those lists, row r
 * showing element r, so ticking and sorting change the list first and then call MostraListas to
 * redraw. btnGerarClick hands over the lists and the kept filter, then clears the window.
 */
#include "exchange/serasa/windows/untArquivoSerasa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untArquivoSerasa.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::serasa;

TfrmArquivoSerasa* frmArquivoSerasa = nullptr;

namespace {

// The constant exists for its initializer, which registers the window under its menu name while
// static objects are set up; nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool registrado = RegistraJanela(QStringLiteral("menArquivoSerasa"), [] { AbreFormulario(frmArquivoSerasa); });

QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString Valor(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// Text that is not a complete, real date gives an invalid QDate, which ListaAbertas and ListaPagas
// refuse with a message.
QDate LeData(const QLineEdit* e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")); }

void PreparaGrade(QTableWidget* g, const QStringList& titulos) {
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
}

// The table takes ownership of the item and deletes the one the cell held before, so redrawing the
// same row does not pile up items.
void Preenche(QTableWidget* g, int linha, const QStringList& textos, int colValor) {
    for (int c = 0; c < textos.size(); ++c) {
        auto* it = new QTableWidgetItem(textos[c]);
        if (c == colValor) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(linha, c, it);
    }
}

}  // namespace

TfrmArquivoSerasa::TfrmArquivoSerasa(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmArquivoSerasa) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmArquivoSerasa"));
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFin}) CompletaDataAoSair(d);
    ui->cbbAgrupamentos->addItems({QString(), QStringLiteral("Agrupados"), QStringLiteral("Não agrupados")});
    // Filtro reads index 1 as Enviados, so these two entries cannot change places.
    ui->cbbStatus->addItems({QStringLiteral("NÃO ENVIADOS"), QStringLiteral("ENVIADOS")});
    PreparaGrade(ui->grdAbertas, {QString(), QStringLiteral("Cliente"), QStringLiteral("Titulo"), QStringLiteral("Emissão"),
                                  QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    PreparaGrade(ui->grdPagas, {QStringLiteral("Cliente"), QStringLiteral("Titulo"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                                QStringLiteral("Pagamento"), QStringLiteral("Valor")});
    ui->grdAbertas->setColumnWidth(0, 28);
    ui->grdAbertas->setColumnWidth(1, 300);
    ui->grdPagas->setColumnWidth(0, 240);
    connect(ui->grdAbertas, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Marca(r); });
    // A title click sorts the open rows by that column; the marks go with their rows.
    connect(ui->grdAbertas->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // The keys keep their own types, so dates sort as dates: 10/02/2024 comes before
        // 09/03/2024, while the text shown would put them the other way round. The cases follow
        // the column order of grdAbertas.
        auto chave = [c](const TTituloSerasa& t) -> QVariant {
            switch (c) {
            case 0: return t.Marcado;
            case 1: return t.Cliente;
            case 2: return t.Titulo;
            case 3: return t.Emissao;
            case 4: return t.Vencimento;
            default: return t.Valor;
            }
        };
        // A stable sort keeps the earlier order among equal keys: a click on Cliente and then on
        // Vencimento leaves the rows of one due date ordered by customer.
        std::stable_sort(m_abertas.begin(), m_abertas.end(), [&](const TTituloSerasa& a, const TTituloSerasa& b) {
            return QVariant::compare(chave(a), chave(b)) == QPartialOrdering::Less;
        });
        MostraListas();
    });
    // clicked comes from the user and not from setChecked, so the calls that untick the box in
    // btnFiltrarClick and btnLimparClick do not run this.
    connect(ui->ckbMarcarTodas, &QCheckBox::clicked, this, [this](bool marca) {
        for (auto& t : m_abertas) t.Marcado = marca;
        MostraListas();
    });
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(ui->btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(ui->btnConciliar, &QPushButton::clicked, this, [this] { btnConciliarClick(); });
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->grdAbertas->installEventFilter(this);
    CarregaFinalizadoras();
    resize(900, 620);
}

TfrmArquivoSerasa::~TfrmArquivoSerasa() {
    // The global is reset when it points to this window, so that it does not keep the address of a
    // destroyed one.
    if (frmArquivoSerasa == this) frmArquivoSerasa = nullptr;
    delete ui;
}

void TfrmArquivoSerasa::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // focus then stays where the user left it.
    if (!e->spontaneous()) ui->mseDataIni->setFocus();
}

void TfrmArquivoSerasa::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmArquivoSerasa::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->grdAbertas && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Returning true keeps the grid from acting on the key as well. With no current row,
        // currentRow is -1 and Marca ignores it.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) {
            Marca(ui->grdAbertas->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmArquivoSerasa::CarregaFinalizadoras() {
    ui->lstFinalizadoras->clear();
    try {
        // A null Inativa counts as active. When the query fails the message is shown and the
        // window still opens; with no method checked, Filtro leaves Finalizadoras empty, which
        // means any.
        TLeituraSQL q(QStringLiteral("Select CodFinal, DesFinal From Finalizadoras Where Coalesce(Inativa, 'N') <> 'S' Order by CodFinal"));
        while (q.Proxima()) {
            auto* it = new QListWidgetItem(QString::number(q.Inteiro(0)).rightJustified(5) + QStringLiteral(" - ") + q.Texto(1),
                                           ui->lstFinalizadoras);
            // The code travels with the item, so Filtro does not have to parse it back from the
            // padded text.
            it->setData(Qt::UserRole, q.Inteiro(0));
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

TFiltroSerasa TfrmArquivoSerasa::Filtro() const {
    TFiltroSerasa f;
    f.Inicio = LeData(ui->mseDataIni);
    f.Fim = LeData(ui->mseDataFin);
    f.Agrupamento = static_cast<TAgrupamento>(qMax(0, ui->cbbAgrupamentos->currentIndex()));
    f.Enviados = ui->cbbStatus->currentIndex() == 1;
    for (int i = 0; i < ui->lstFinalizadoras->count(); ++i)
        if (ui->lstFinalizadoras->item(i)->checkState() == Qt::Checked) f.Finalizadoras << ui->lstFinalizadoras->item(i)->data(Qt::UserRole).toInt();
    return f;
}

void TfrmArquivoSerasa::btnFiltrarClick() {
    const TFiltroSerasa f = Filtro();
    try {
        m_abertas = ListaAbertas(f);
        m_pagas = ListaPagas(f);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        ui->mseDataIni->setFocus();
        return;
    }
    // btnGerarClick passes this copy, so a field edited after the listing does not change the
    // filter used for the file.
    m_filtro = f;
    ui->ckbMarcarTodas->setChecked(false);
    MostraListas();
    if (!m_abertas.isEmpty()) {
        ui->grdAbertas->setFocus();
        ui->grdAbertas->setCurrentCell(0, 1);
    }
}

void TfrmArquivoSerasa::MostraListas() {
    QTableWidget* a = ui->grdAbertas;
    // The current row is remembered by its number, not by its instalment: after a sort the same
    // line is current, perhaps with another title in it.
    const int atual = a->currentRow();
    a->setRowCount(int(m_abertas.size()));
    for (int r = 0; r < m_abertas.size(); ++r) {
        const TTituloSerasa& t = m_abertas[r];
        // The texts must follow the headers set in the constructor; 5 is the Valor column in both
        // grids, aligned to the right.
        Preenche(a, r, {t.Marcado ? QStringLiteral("✔") : QString(), t.Cliente, t.Titulo, Data(t.Emissao), Data(t.Vencimento), Valor(t.Valor)}, 5);
    }
    if (atual >= 0 && atual < a->rowCount()) a->setCurrentCell(atual, 1);
    ui->grdPagas->setRowCount(int(m_pagas.size()));
    for (int r = 0; r < m_pagas.size(); ++r) {
        const TTituloSerasa& t = m_pagas[r];
        Preenche(ui->grdPagas, r, {t.Cliente, t.Titulo, Data(t.Emissao), Data(t.Vencimento), Data(t.Pagamento), Valor(t.Valor)}, 5);
    }
    ui->ckbMarcarTodas->setEnabled(!m_abertas.isEmpty());
    // Paid rows need no tick, so they alone are enough to enable the button.
    ui->btnGerar->setEnabled(!m_abertas.isEmpty() || !m_pagas.isEmpty());
}

void TfrmArquivoSerasa::Marca(int linha) {
    if (linha < 0 || linha >= m_abertas.size()) return;
    m_abertas[linha].Marcado = !m_abertas[linha].Marcado;
    MostraListas();
}

void TfrmArquivoSerasa::btnLimparClick() {
    ui->mseDataIni->clear();
    ui->mseDataFin->clear();
    ui->cbbAgrupamentos->setCurrentIndex(0);
    ui->ckbMarcarTodas->setChecked(false);
    m_abertas.clear();
    m_pagas.clear();
    // Redrawing the emptied lists also disables btnGerar, so the m_filtro left over is not used
    // until the next listing.
    MostraListas();
    for (int i = 0; i < ui->lstFinalizadoras->count(); ++i) ui->lstFinalizadoras->item(i)->setCheckState(Qt::Unchecked);
    ui->mseDataIni->setFocus();
}

void TfrmArquivoSerasa::btnGerarClick() {
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo Serasa"), QDir::home().filePath(QStringLiteral("Serasa.txt")),
                                                         QStringLiteral("Arquivos txt (*.txt)"));
    // A cancelled dialog returns an empty name.
    if (arquivo.isEmpty()) return;
    try {
        GeraArquivo(arquivo, m_filtro, m_abertas, m_pagas, QDate::currentDate());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // After a failure the lists and their ticks stay on screen.
        return;
    }
    // The rows just reported no longer have the state the lists show, so the lists are emptied
    // rather than offered again.
    btnLimparClick();
}

void TfrmArquivoSerasa::btnConciliarClick() {
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Escolha arquivo"), QDir::homePath(),
                                                         QStringLiteral("Todos os arquivos (*)"));
    if (arquivo.isEmpty()) return;
    try {
        ConciliaArquivo(arquivo);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Arquivo conciliado com sucesso!"));
}
