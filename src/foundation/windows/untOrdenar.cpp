/*
 * Lets the user pick the fields a listing is ordered by, then rebuilds its SELECT and opens it
 * again. Two lists share the field labels: adding or removing moves a label from one to the other,
 * and the sequence in lbOrdenar is the order of the sort. The first showing fills them from the
 * listing's current order; later showings keep what they hold. OK translates labels back to field
 * names through the parallel lists RotulosCampos and NomesCampos, and returns to the previous
 * SELECT if the new one fails.
 */
#include "foundation/windows/untOrdenar.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/ListaSQL.h"
#include "foundation/windows/untLista.h"
#include "ui_untOrdenar.h"

TfrmOrdenar::TfrmOrdenar(TfrmLista* lista) : QDialog(lista), ui(new Ui::TfrmOrdenar), m_lista(lista) {
    ui->setupUi(this);
    connect(ui->btnAdiciona, &QPushButton::clicked, this, &TfrmOrdenar::btnAdicionaClick);
    connect(ui->btnRetira, &QPushButton::clicked, this, &TfrmOrdenar::btnRetiraClick);
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmOrdenar::btnOkClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmOrdenar::btnCancelarClick);
    // Clicking in one list clears the selection of the other, so only one side at a time has a
    // chosen label.
    connect(ui->lbCampos, &QListWidget::itemClicked, this, [this] {
        ui->btnAdiciona->setEnabled(true);
        ui->lbOrdenar->clearSelection();
    });
    connect(ui->lbOrdenar, &QListWidget::itemClicked, this, [this] {
        ui->btnRetira->setEnabled(true);
        ui->lbCampos->clearSelection();
    });
}

TfrmOrdenar::~TfrmOrdenar() { delete ui; }

QListWidget* TfrmOrdenar::lbCampos() const { return ui->lbCampos; }
QListWidget* TfrmOrdenar::lbOrdenar() const { return ui->lbOrdenar; }

QStringList TfrmOrdenar::Itens(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

void TfrmOrdenar::Preenche(QListWidget* l, const QStringList& itens) {
    l->clear();
    l->addItems(itens);
}

void TfrmOrdenar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_primeira) {
        m_primeira = false;
        QStringList campos = m_lista->RotulosCampos;
        QStringList ordem;
        for (const QString& nome : m_lista->OrdemAtual) {
            // Labels and names share positions, so the index found in NomesCampos gives the label.
            // An order entry that is not among the names is skipped and appears in neither list as
            // an order.
            const int i = m_lista->NomesCampos.indexOf(nome);
            if (i < 0) continue;
            campos.removeOne(m_lista->RotulosCampos[i]);
            ordem << m_lista->RotulosCampos[i];
        }
        Preenche(ui->lbCampos, campos);
        Preenche(ui->lbOrdenar, ordem);
    }
    ui->btnAdiciona->setEnabled(false);
    ui->btnRetira->setEnabled(false);
    ui->lbCampos->setFocus();
    // Copied at each showing, after any first fill, so Cancel returns to the lists as this showing
    // found them.
    lbSalvaCampos = Itens(ui->lbCampos);
    lbSalvaOrdem = Itens(ui->lbOrdenar);
}

void TfrmOrdenar::btnAdicionaClick() {
    QListWidgetItem* item = ui->lbCampos->currentItem();
    // clearSelection leaves the current item in place, so the selected state is checked as well;
    // otherwise a label the user has since left could be moved.
    if (!item || !item->isSelected()) return;
    ui->lbOrdenar->addItem(ui->lbCampos->takeItem(ui->lbCampos->row(item))->text());
    ui->btnAdiciona->setEnabled(ui->lbCampos->count() > 0);
}

void TfrmOrdenar::btnRetiraClick() {
    QListWidgetItem* item = ui->lbOrdenar->currentItem();
    if (!item || !item->isSelected()) return;
    ui->lbCampos->addItem(ui->lbOrdenar->takeItem(ui->lbOrdenar->row(item))->text());
    ui->btnRetira->setEnabled(ui->lbOrdenar->count() > 0);
}

void TfrmOrdenar::btnCancelarClick() {
    Preenche(ui->lbCampos, lbSalvaCampos);
    Preenche(ui->lbOrdenar, lbSalvaOrdem);
    reject();
}

void TfrmOrdenar::btnOkClick() {
    TDBZList* l = m_lista->ListaAtual;
    orv::TModeloLista* d = m_lista->Dados();
    QStringList visiveis;
    // Visibility is noted by name before the SELECT is reopened, in upper case so that a
    // difference in case does not hide a column afterwards.
    for (int i = 0; i < d->NumCampos(); ++i)
        if (d->Visivel(i)) visiveis << d->NomeCampo(i).toUpper();
    // Kept before l->SQL is overwritten, since the catch below needs it to reopen the former
    // listing.
    lbSalvaQuery = l->SQL;
    QStringList ordem;
    for (const QString& rotulo : Itens(ui->lbOrdenar)) {
        const int i = m_lista->RotulosCampos.indexOf(rotulo);
        if (i >= 0) ordem << m_lista->NomesCampos[i];
    }
    // Labels and display formats are set again by position after each opening. The size checks
    // allow for lists shorter than the number of fields.
    auto reaplica = [&] {
        for (int i = 0; i < d->NumCampos(); ++i) {
            if (i < m_lista->RotulosCampos.size()) d->DefineRotulo(i, m_lista->RotulosCampos[i]);
            if (i < l->DisplayFormats.size()) d->DefineFormato(i, l->DisplayFormats[i]);
        }
    };
    try {
        // The query is rebuilt from the clauses kept in the list window, not from the current
        // l->SQL, so successive orders replace one another instead of piling up.
        l->SQL = orv::MontaSQLOrdenado(m_lista->CamposSelect, m_lista->TabelasFrom, m_lista->CondicoesWhere,
                                       m_lista->CamposGroupBy, m_lista->CamposOrderBy, ordem);
        d->Abre(l->SQL, l->Params, l->Connection);
        reaplica();
        for (int i = 0; i < d->NumCampos(); ++i) d->DefineVisivel(i, visiveis.contains(d->NomeCampo(i).toUpper()));
        m_lista->AtualizaColunas();
        m_lista->AtualizaContagem();
        accept();
    } catch (const orv::EOrvalis& e) {
        orv::MostraErro(QStringLiteral("Erro ao acessar o banco de dados !\n") + e.Mensagem());
        // The former SELECT is reopened and the dialog stays open, so another order can be tried.
        l->SQL = lbSalvaQuery;
        try {
            d->Abre(l->SQL, l->Params, l->Connection);
            reaplica();
            m_lista->AtualizaColunas();
        } catch (const orv::EOrvalis&) {
            // the list stays as it can
        }
    }
}
