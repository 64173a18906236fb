/*
 * Edits filter conditions in a four-column grid and turns them into a row filter on the list's
 * data. A click reaches CelulaClicada, which lays one of three shared combo boxes over the cell
 * through Mostra; choosing an item then calls the matching Escolhe method with the row kept in
 * m_linhaLista. The grid cells themselves hold the conditions, and the methods here keep at least
 * one row in place. showEvent takes a snapshot of the grid and check boxes that Cancel restores,
 * while OK builds the filter, applies it through m_lista and closes only on success.
 */
#include "foundation/windows/untSelecionar.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/ListaSQL.h"
#include "foundation/windows/untLista.h"
#include "ui_untSelecionar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>

namespace {
// Column numbers in grid order. The loops and the snapshots use 0 to 3 directly, so a new column
// means changing them as well.
enum { kCampo, kOper, kValor, kLigacao };
}

TfrmSelecionar::TfrmSelecionar(TfrmLista* lista) : QDialog(lista), ui(new Ui::TfrmSelecionar), m_lista(lista) {
    ui->setupUi(this);
    auto* g = ui->sgSelecionar;
    g->setColumnCount(4);
    g->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Oper."), QStringLiteral("Valor"), QStringLiteral("E/Ou")});
    const int larguras[] = {98, 43, 221, 48};
    for (int i = 0; i < 4; ++i) g->setColumnWidth(i, larguras[i]);
    g->verticalHeader()->hide();
    // With the triggers off, a value can be edited only after CelulaClicada has checked the row
    // and opened the editor itself.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setRowCount(0);
    NovaLinha();
    auto cria = [this, g](const char* nome, const QStringList& itens) {
        // The viewport is the parent because visualRect() in Mostra gives viewport coordinates,
        // which are then used unchanged as the geometry.
        auto* cb = new QComboBox(g->viewport());
        cb->setObjectName(QString::fromLatin1(nome));
        cb->addItems(itens);
        cb->hide();
        return cb;
    };
    QStringList rotulos;
    for (const auto& c : lista->Dados()->DescricaoCampos()) rotulos << c.Rotulo;
    // The extra empty label at the end is how the user removes a condition: EscolheCampo treats it
    // as a deletion.
    cbCampos = cria("cbCampos", rotulos << QString());
    cbOpArit = cria("cbOpArit", {"=", ">", "<", ">=", "<=", "#"});
    cbOpLogicos = cria("cbOpLogicos", {"E", "OU", ""});
    // activated fires only on a choice by the user, so the setCurrentIndex() calls in Mostra and
    // btnLimparClick do not write into the grid.
    connect(cbCampos, &QComboBox::activated, this, [this] { EscolheCampo(m_linhaLista, cbCampos->currentText()); });
    connect(cbOpArit, &QComboBox::activated, this, [this] { EscolheOperador(m_linhaLista, cbOpArit->currentText()); });
    connect(cbOpLogicos, &QComboBox::activated, this, [this] { EscolheLigacao(m_linhaLista, cbOpLogicos->currentText()); });
    connect(g, &QTableWidget::cellClicked, this, &TfrmSelecionar::CelulaClicada);
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmSelecionar::btnOkClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmSelecionar::btnLimparClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmSelecionar::btnCancelarClick);
}

TfrmSelecionar::~TfrmSelecionar() { delete ui; }

QTableWidget* TfrmSelecionar::sgSelecionar() const { return ui->sgSelecionar; }
int TfrmSelecionar::NumCondicoes() const { return ui->sgSelecionar->rowCount(); }

QString TfrmSelecionar::Celula(int linha, int coluna) const {
    const QTableWidgetItem* i = ui->sgSelecionar->item(linha, coluna);
    return i ? i->text() : QString();
}

void TfrmSelecionar::NovaLinha() {
    auto* g = ui->sgSelecionar;
    const int r = g->rowCount();
    g->insertRow(r);
    // Each cell gets an item at once, because the methods that write text use item() without
    // testing for null.
    for (int c = 0; c < 4; ++c) g->setItem(r, c, new QTableWidgetItem());
}

void TfrmSelecionar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The snapshot is renewed at each showing, so Cancel goes back to the state at the latest
    // opening, not to the first one.
    m_salvas.clear();
    for (int r = 0; r < NumCondicoes(); ++r) m_salvas.push_back({Celula(r, 0), Celula(r, 1), Celula(r, 2), Celula(r, 3)});
    m_exataSalva = ui->chbExata->isChecked();
    m_caixaSalva = ui->chbCaixaDiferente->isChecked();
    ui->sgSelecionar->setCurrentCell(0, kCampo);
    CelulaClicada(0, kCampo);
}

void TfrmSelecionar::EscondeListas() {
    cbCampos->hide();
    cbOpArit->hide();
    cbOpLogicos->hide();
}

void TfrmSelecionar::Mostra(QComboBox* cb, int linha, int coluna) {
    // The combo signals carry no row, so it is remembered here for the handlers connected in the
    // constructor.
    m_linhaLista = linha;
    const QRect r = ui->sgSelecionar->visualRect(ui->sgSelecionar->model()->index(linha, coluna));
    cb->setGeometry(r);
    // Text not in the list gives -1 and leaves the combo without a selection, as with an operator
    // cell still empty.
    cb->setCurrentIndex(cb->findText(Celula(linha, coluna)));
    cb->show();
    cb->setFocus();
}

void TfrmSelecionar::CelulaClicada(int linha, int coluna) {
    EscondeListas();
    // A row is filled from left to right: the operator needs a field, and the value and the link
    // need both.
    const bool temCampo = !Celula(linha, kCampo).isEmpty();
    const bool temOper = !Celula(linha, kOper).isEmpty();
    switch (coluna) {
    case kCampo:
        Mostra(cbCampos, linha, coluna);
        break;
    case kOper:
        if (temCampo) Mostra(cbOpArit, linha, coluna);
        break;
    case kValor:
        if (temCampo && temOper) {
            QTableWidgetItem* i = ui->sgSelecionar->item(linha, kValor);
            i->setFlags(i->flags() | Qt::ItemIsEditable);
            ui->sgSelecionar->editItem(i);
        }
        break;
    case kLigacao:
        if (temCampo && temOper) {
            // The empty link is offered only when no condition follows.
            const bool proximoTemCampo = linha + 1 < NumCondicoes() && !Celula(linha + 1, kCampo).isEmpty();
            // One combo serves all rows, so its empty entry is taken out or put back at each
            // click. Looking it up first prevents a second copy, and Mostra must come afterwards
            // to select from the adjusted list.
            const int vazio = cbOpLogicos->findText(QString());
            if (proximoTemCampo && vazio >= 0) cbOpLogicos->removeItem(vazio);
            if (!proximoTemCampo && vazio < 0) cbOpLogicos->addItem(QString());
            Mostra(cbOpLogicos, linha, coluna);
        }
        break;
    }
}

void TfrmSelecionar::EscolheCampo(int linha, const QString& rotulo) {
    if (linha < 0 || linha >= NumCondicoes()) return;
    auto* g = ui->sgSelecionar;
    if (rotulo.isEmpty()) {
        // The last row is blanked instead of removed, so the grid never runs out of rows here.
        if (linha == NumCondicoes() - 1) {
            for (int c = 0; c < 4; ++c) g->item(linha, c)->setText(QString());
        } else {
            // Later conditions move up one row and the spare last row goes. With rows A, B, C and
            // linha 1, C is copied over B and row 2 is removed, leaving A, C.
            for (int r = linha; r < NumCondicoes() - 1; ++r)
                for (int c = 0; c < 4; ++c) g->item(r, c)->setText(Celula(r + 1, c));
            g->removeRow(NumCondicoes() - 1);
        }
    } else {
        g->item(linha, kCampo)->setText(rotulo);
    }
    EscondeListas();
}

void TfrmSelecionar::EscolheOperador(int linha, const QString& operador) {
    if (linha < 0 || linha >= NumCondicoes()) return;
    ui->sgSelecionar->item(linha, kOper)->setText(operador);
    EscondeListas();
}

void TfrmSelecionar::DefineValor(int linha, const QString& valor) {
    if (linha >= 0 && linha < NumCondicoes()) ui->sgSelecionar->item(linha, kValor)->setText(valor);
}

void TfrmSelecionar::EscolheLigacao(int linha, const QString& ligacao) {
    if (linha < 0 || linha >= NumCondicoes()) return;
    // Taken before the row count changes. A link on the last row opens a blank row for the next
    // condition, an empty link on an earlier row drops the last row, and changing E to OU in
    // between only rewrites the text.
    const bool ultima = linha == NumCondicoes() - 1;
    if (!ligacao.isEmpty() && ultima)
        NovaLinha();
    else if (ligacao.isEmpty() && !ultima)
        ui->sgSelecionar->removeRow(NumCondicoes() - 1);
    ui->sgSelecionar->item(linha, kLigacao)->setText(ligacao);
    EscondeListas();
}

void TfrmSelecionar::btnOkClick() {
    EscondeListas();
    std::vector<orv::TCondicaoFiltro> condicoes;
    // Copied before the trailing blank row is dropped below, so MontaFiltro still receives that
    // row and the link leading to it.
    for (int r = 0; r < NumCondicoes(); ++r) condicoes.push_back({Celula(r, 0), Celula(r, 1), Celula(r, 2), Celula(r, 3)});
    const bool exata = ui->chbExata->isChecked();
    if (NumCondicoes() > 1 && Celula(NumCondicoes() - 1, kCampo).isEmpty()) {
        ui->sgSelecionar->removeRow(NumCondicoes() - 1);
        ui->sgSelecionar->item(NumCondicoes() - 1, kLigacao)->setText(QString());
    }
    try {
        // Both building and applying may end in the catch below; accept() comes last, so a refused
        // filter keeps the dialog open with its conditions.
        const orv::TFiltroMontado f = orv::MontaFiltro(condicoes, m_lista->Dados()->DescricaoCampos(), exata);
        m_lista->Dados()->AplicaFiltro(f.Expressao, !exata, !ui->chbCaixaDiferente->isChecked());
        m_lista->edSelecao()->setText(f.Selecao.isEmpty() ? QStringLiteral("Todos") : f.Selecao);
        m_lista->AtualizaContagem();
        accept();
    } catch (const orv::EOrvalis& e) {
        m_lista->Dados()->RemoveFiltro();  // a refused filter leaves every row shown, as a bad expression does
        m_lista->edSelecao()->setText(QStringLiteral("Todos"));
        m_lista->AtualizaContagem();
        orv::MostraErro(e.Mensagem());
    }
}

void TfrmSelecionar::btnLimparClick() {
    EscondeListas();
    // Shrinking to one row keeps the items of row 0, which are then blanked. The applied filter
    // and m_salvas stay untouched, so Cancel can still bring the conditions back.
    ui->sgSelecionar->setRowCount(1);
    for (int c = 0; c < 4; ++c) ui->sgSelecionar->item(0, c)->setText(QString());
    for (QComboBox* cb : {cbCampos, cbOpArit, cbOpLogicos}) cb->setCurrentIndex(-1);
}

void TfrmSelecionar::btnCancelarClick() {
    EscondeListas();
    ui->sgSelecionar->setRowCount(0);
    for (const QStringList& l : m_salvas) {
        NovaLinha();
        for (int c = 0; c < 4; ++c) ui->sgSelecionar->item(NumCondicoes() - 1, c)->setText(l.value(c));
    }
    // m_salvas is empty when the dialog has never been shown; the grid still needs its one row.
    if (NumCondicoes() == 0) NovaLinha();
    ui->chbExata->setChecked(m_exataSalva);
    ui->chbCaixaDiferente->setChecked(m_caixaSalva);
    reject();
}
