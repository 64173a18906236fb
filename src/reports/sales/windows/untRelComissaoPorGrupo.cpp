/*
 * Edits the table of commission bands, by product group and discount range, and prints the
 * commission report with the chosen filters. The bands live in m_faixas, loaded once by the
 * constructor; the grid is a drawing of that list, row for row. Each change is made on a copy,
 * passed to Grava, and becomes the current list only after the file has been written. If the file
 * could not be read at opening, changes are refused for the life of the window.
 */
#include "reports/sales/windows/untRelComissaoPorGrupo.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelComissaoPorGrupo.h"

#include <QHeaderView>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::comissaogrupo;

TfrmRelComissaoPorGrupo* frmRelComissaoPorGrupo = nullptr;

namespace {
// Runs at static initialisation to register the opener; the window is created later, through the
// pointer.
const bool registrado = RegistraJanela(QStringLiteral("menRelComissaoPorGrupo"), [] { AbreFormulario(frmRelComissaoPorGrupo); });

// Used for all three numeric columns, with two decimals: 2.5 shows a final zero.
QString Numero(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
}  // namespace

TfrmRelComissaoPorGrupo::TfrmRelComissaoPorGrupo(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelComissaoPorGrupo) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelComissaoPorGrupo"));
    DataEdit(ui->edtDataIni);
    DataEdit(ui->edtDataFin);
    for (QLineEdit* e : {ui->edtCodVenPV, ui->edtCodVenCli, ui->edtCodGru}) SoDigitos(e);
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Vendedor")};
    ConfiguraLookup(ui->dbleDesVenPV, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("edtCodVenPV"), QStringLiteral("Vendedores"), titulos);
    ConfiguraLookup(ui->dbleDesVenCli, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("edtCodVenCli"), QStringLiteral("Vendedores"), titulos);
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("edtCodGru"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    PareiaCodigo(ui->edtCodVenPV, ui->dbleDesVenPV);
    PareiaCodigo(ui->edtCodVenCli, ui->dbleDesVenCli);
    PareiaCodigo(ui->edtCodGru, ui->dbleDescGru, ui->edtDescIni);
    // Index 1 is the choice that Filtros turns into MostraVendedorPV = true, so that is the
    // starting state.
    ui->cbbVendedor->setCurrentIndex(1);
    const QString vendedores = QStringLiteral("Select CodVen, NomeVen From Vendedores Where Ativo = 'S' Order by NomeVen");
    PreencheListaMarcavel(ui->clbVendPV, vendedores);
    PreencheListaMarcavel(ui->clbVendCli, vendedores);
    // clicked fires on the user's action only, so setting the box from code would not touch the
    // list.
    connect(ui->chbTodosVendPV, &QCheckBox::clicked, this, [this](bool v) { MarcaTodos(ui->clbVendPV, v); });
    connect(ui->chbTodosVendCli, &QCheckBox::clicked, this, [this](bool v) { MarcaTodos(ui->clbVendCli, v); });

    ui->dbgGrupos->setColumnCount(5);
    ui->dbgGrupos->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Descrição grupo"), QStringLiteral("Desc Ini"), QStringLiteral("Desc Fin"), QStringLiteral("Comissão %")});
    ui->dbgGrupos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->dbgGrupos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // This also fires for items placed by code, which is why MostraFaixas raises m_mostrando while
    // it fills the grid.
    connect(ui->dbgGrupos, &QTableWidget::cellChanged, this, [this](int l, int c) { AlteraNaGrade(l, c); });
    connect(ui->btnIncluir, &QToolButton::clicked, this, [this] { Incluir(); });
    connect(ui->btnExcluir, &QToolButton::clicked, this, [this] { Excluir(); });
    connect(ui->btnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(ui->btnCancela, &QPushButton::clicked, this, [this] { ui->pnlEditor->setVisible(false); });
    ui->pnlEditor->setVisible(false);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
    try {
        // If LeFaixas throws, the assignment never happens and m_faixas stays empty.
        m_faixas = LeFaixas();
    } catch (const EOrvalis& e) {
        // The file is left as it is; the bands cannot be changed until it is mended or removed.
        m_arquivoRecusado = true;
        MostraErro(e.Mensagem());
    }
    MostraFaixas();
}

TfrmRelComissaoPorGrupo::~TfrmRelComissaoPorGrupo() {
    if (frmRelComissaoPorGrupo == this) frmRelComissaoPorGrupo = nullptr;
    delete ui;
}

void TfrmRelComissaoPorGrupo::MostraFaixas() {
    // Without this flag each setItem below would reach AlteraNaGrade as if the user had typed in
    // the cell, validating half-filled rows and writing the file.
    m_mostrando = true;
    QTableWidget* g = ui->dbgGrupos;
    g->setRowCount(int(m_faixas.size()));
    for (int i = 0; i < m_faixas.size(); ++i) {
        const TFaixa& f = m_faixas[i];
        // A band without a group code is the general one and shows an empty code cell. The order
        // here must match the column headings and the indexes 2, 3 and 4 read in AlteraNaGrade.
        const QString valores[] = {f.CodGrupo ? QString::number(*f.CodGrupo) : QString(), f.DescGrupo, Numero(f.DescIni), Numero(f.DescFin),
                                   Numero(f.Comissao)};
        for (int c = 0; c < 5; ++c) {
            auto* it = new QTableWidgetItem(valores[c]);
            // Code and description stay as added; the general group's bands are changed by a new band.
            if (c < 2 || !f.CodGrupo) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (c >= 2) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, c, it);
        }
    }
    m_mostrando = false;
}

// Returns true only when the file was written. m_faixas is replaced last, so after a failure the
// list in memory is still the former one; callers must pass a changed copy and never alter
// m_faixas beforehand.
bool TfrmRelComissaoPorGrupo::Grava(const QList<TFaixa>& faixas) {
    if (m_arquivoRecusado) {
        MostraErro(QStringLiteral("O arquivo %1 não é uma tabela de faixas de comissão! Corrija-o ou remova-o antes de alterar as faixas.")
                       .arg(kArquivoFaixas));
        return false;
    }
    try {
        GravaFaixas(faixas);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    m_faixas = faixas;
    return true;
}

// Only opens the editor panel with blank group and zeroed numbers; nothing joins the list until
// Confirma.
void TfrmRelComissaoPorGrupo::Incluir() {
    ui->edtCodGru->clear();
    ui->dbleDescGru->clear();
    for (QLineEdit* e : {ui->edtDescIni, ui->edtDescFin, ui->edtComissao}) e->setText(QStringLiteral("0,00"));
    ui->pnlEditor->setVisible(true);
    ui->edtCodGru->setFocus();
}

void TfrmRelComissaoPorGrupo::Confirma() {
    // A refusal here or in the group search below keeps the panel open with the typed values.
    const QString recusa = ValidaFaixa(ui->edtDescIni->text(), ui->edtDescFin->text(), ui->edtComissao->text());
    if (!recusa.isEmpty()) {
        MostraErro(recusa);
        ui->edtDescIni->setFocus();
        return;
    }
    TFaixa f;
    // A blank code skips the search and leaves CodGrupo unset, which makes this a band of the
    // general group.
    if (!TextoVazio(ui->edtCodGru->text())) {
        const int cod = ui->edtCodGru->text().trimmed().toInt();
        const QVariant desc = ValorLeitura(QStringLiteral("Select DescGru From GrupoProd Where CodGru = ?"), {cod});
        if (!desc.isValid() || desc.isNull()) {
            MostraErro(QStringLiteral("Grupo não encontrado!"));
            ui->edtCodGru->setFocus();
            return;
        }
        f.CodGrupo = cod;
        // The description is cut to 40 characters, so one of 45 loses its last five.
        f.DescGrupo = desc.toString().left(40);
    }
    // ValidaFaixa has already accepted these three texts, so the reading result is not checked
    // again.
    auto numero = [](const QLineEdit* e) {
        double v = 0;
        TentaLerValor(e->text(), v);
        return v;
    };
    f.DescIni = numero(ui->edtDescIni);
    f.DescFin = numero(ui->edtDescFin);
    f.Comissao = numero(ui->edtComissao);
    if (Dialogos().Pergunta(QStringLiteral("Confirma inclusão do parametro?"))) {
        QList<TFaixa> novas = m_faixas;
        novas << f;
        OrdenaFaixas(novas);
        // The grid is redrawn only after a successful write. The panel closes afterwards in every
        // case, including when the question is answered no or the write fails.
        if (Grava(novas)) MostraFaixas();
    }
    ui->pnlEditor->setVisible(false);
    ui->dbgGrupos->setFocus();
}

void TfrmRelComissaoPorGrupo::Excluir() {
    const int linha = ui->dbgGrupos->currentRow();
    // currentRow is -1 when no cell is current. The row number serves directly as the index in
    // m_faixas because the grid is filled in list order.
    if (m_faixas.isEmpty() || linha < 0 || linha >= m_faixas.size()) return;
    if (!Dialogos().Pergunta(QStringLiteral("Confirma exclusão do parametro?"))) return;
    QList<TFaixa> novas = m_faixas;
    novas.removeAt(linha);
    if (Grava(novas)) MostraFaixas();
}

void TfrmRelComissaoPorGrupo::AlteraNaGrade(int linha, int coluna) {
    // Leaves out the fills made by MostraFaixas and the code and description columns, which are
    // not editable.
    if (m_mostrando || coluna < 2 || linha >= m_faixas.size()) return;
    auto texto = [&](int c) { return ui->dbgGrupos->item(linha, c)->text(); };
    // The three numbers are judged together, since one edited cell can make the range wrong:
    // changing column 3 still validates columns 2 and 4 of that row.
    const QString recusa = ValidaFaixa(texto(2), texto(3), texto(4));
    QList<TFaixa> novas = m_faixas;
    if (recusa.isEmpty()) {
        // The reference points into the copy and must not be used after OrdenaFaixas, which may
        // put another band at this position.
        TFaixa& f = novas[linha];
        TentaLerValor(texto(2), f.DescIni);
        TentaLerValor(texto(3), f.DescFin);
        TentaLerValor(texto(4), f.Comissao);
        OrdenaFaixas(novas);
        // The result can be ignored because the redraw below shows m_faixas, new if the write
        // succeeded and former if not; a refused text is undone the same way. That redraw is
        // queued because it replaces the very item whose change is still being signalled.
        Grava(novas);
    } else {
        MostraErro(recusa);
    }
    // What the grid shows is what the file holds.
    QMetaObject::invokeMethod(this, [this] { MostraFaixas(); }, Qt::QueuedConnection);
}

TFiltrosComissaoGrupo TfrmRelComissaoPorGrupo::Filtros() const {
    TFiltrosComissaoGrupo f;
    f.DataIni = TextoDataEdit(ui->edtDataIni);
    f.DataFin = TextoDataEdit(ui->edtDataFin);
    f.CodVenPV = ui->edtCodVenPV->text();
    f.CodVenCli = ui->edtCodVenCli->text();
    // The vendors ticked in each list are passed as the exceptions, so an empty selection excludes
    // nobody.
    f.ExcetoVendPV = CodigosMarcados(ui->clbVendPV);
    f.ExcetoVendCli = CodigosMarcados(ui->clbVendCli);
    f.MostraVendedorPV = ui->cbbVendedor->currentIndex() == 1;
    return f;
}

bool TfrmRelComissaoPorGrupo::ValidaCampos() {
    const TFiltrosComissaoGrupo f = Filtros();
    // Both dates are required, and the focus goes to the first even when only the second is blank.
    if (TextoVazio(f.DataIni) || TextoVazio(f.DataFin)) {
        MostraAviso(kMsgDatas);
        ui->edtDataIni->setFocus();
        return false;
    }
    // The list is also empty when the file was refused, and the message about missing groups would
    // then mislead; in that case validation passes.
    if (m_faixas.isEmpty() && !m_arquivoRecusado) {
        MostraAviso(kMsgSemGrupos);
        return false;
    }
    return true;
}

// Only the filters are handed over; the bands held by this window are not among them.
void TfrmRelComissaoPorGrupo::ImprimeRelatorio() { ImprimeComissaoGrupo(Filtros()); }
