/*
 * Maintains the label models: their measures, source table and fields laid out by hand on a
 * drawing panel. TPainelEtiqueta draws the rulers and owns one TCampoDesenho for each field, whose
 * place on the panel is the position that gets saved. In a new model the master fields are added
 * and placed first, then btnReplicarClick adds the copies for the other labels, and after that it
 * can be confirmed; an existing model is loaded by its code, then changed or deleted. The panel's
 * child order carries meaning, as the first m_numMestres fields are the masters. IniciaModo resets
 * all of this.
 */
#include "catalog/etiquetas/windows/untModeloEtiquetas.h"
#include "foundation/windows/untCadastro.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/windows/CustomPreview.h"
#include "ui_untModeloEtiquetas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

using namespace orv;

TfrmModeloEtiquetas* frmModeloEtiquetas = nullptr;

namespace {
const bool registrado =
    RegistraJanela(QStringLiteral("ModelodeEtiquetas1"), [] { AbreFormulario(frmModeloEtiquetas)->showMaximized(); });
const QString kTitulo = QStringLiteral("Formato de Etiquetas");

// The field dialog: built when asked, as the other run-time dialogs of the program.
class TdlgCampoEtiqueta : public QDialog {
public:
    // Collects one new field; the caller reads the public controls after exec returns Accepted.
    // The controls are children of the dialog, which deletes them.
    TdlgCampoEtiqueta(const QString& tabela, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("dlgCampoEtiqueta"));
        setWindowTitle(QStringLiteral("Edição de campo da etiqueta"));
        resize(400, 220);
        auto rotulo = [this](const QString& t, int y) {
            auto* l = new QLabel(t, this);
            l->move(10, y + 3);
        };
        rotulo(QStringLiteral("Nome do Campo"), 20);
        cbbCampo = new QComboBox(this);
        cbbCampo->setObjectName(QStringLiteral("cbbCampo"));
        // The items keep the catalogue's order, because btnIncluirItemClick uses the chosen index
        // to look the field up in CamposCatalogo again. Sorting the combo would pick the wrong
        // expression.
        for (const TCampoCatalogo& c : CamposCatalogo(tabela)) cbbCampo->addItem(c.Legenda.toUpper());
        cbbCampo->setCurrentIndex(-1);
        cbbCampo->setGeometry(115, 20, 220, 24);
        rotulo(QStringLiteral("Descrição do Campo"), 55);
        edtDescricao = new QLineEdit(this);
        edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
        edtDescricao->setMaxLength(58);
        edtDescricao->setGeometry(115, 55, 220, 24);
        rotulo(QStringLiteral("Filtro"), 85);
        cbbFiltro = new QComboBox(this);
        cbbFiltro->setObjectName(QStringLiteral("cbbFiltro"));
        // The position in the list is the value stored as Filtro: 0 for none, 1 for equality, 2
        // for a range, which gets two edits in the print window.
        cbbFiltro->addItems({QStringLiteral("Nenhum"), QStringLiteral("Campo com valor igual ao parâmetro"),
                             QStringLiteral("Campo com valor entre 2 parâmetros")});
        cbbFiltro->setGeometry(115, 85, 260, 24);
        chbImprimir = new QCheckBox(QStringLiteral("&Imprimir campo na etiqueta"), this);
        chbImprimir->setObjectName(QStringLiteral("chbImprimir"));
        chbImprimir->setChecked(true);
        chbImprimir->move(115, 115);
        chbPesquisar = new QCheckBox(QStringLiteral("&Pesquisar após teclar Enter"), this);
        chbPesquisar->setObjectName(QStringLiteral("chbPesquisar"));
        chbPesquisar->move(115, 138);
        auto* ok = new QPushButton(QStringLiteral("&Confirmar"), this);
        ok->setObjectName(QStringLiteral("btnConfirmar"));
        ok->setGeometry(110, 175, 90, 28);
        auto* cancela = new QPushButton(QStringLiteral("Ca&ncelar"), this);
        cancela->setObjectName(QStringLiteral("btnCancelar"));
        cancela->setGeometry(210, 175, 90, 28);
        // accept is reached only with a field chosen and a description that is not blank, which
        // spares the caller from testing them.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (cbbCampo->currentIndex() < 0) {
                MostraAviso(QStringLiteral("Informe o nome do campo!"));
                cbbCampo->setFocus();
                return;
            }
            if (edtDescricao->text().trimmed().isEmpty()) {
                MostraAviso(QStringLiteral("Informe a descrição do campo!"));
                edtDescricao->setFocus();
                return;
            }
            accept();
        });
        connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
        cbbCampo->setFocus();
    }
    QComboBox* cbbCampo;
    QLineEdit* edtDescricao;
    QComboBox* cbbFiltro;
    QCheckBox* chbImprimir;
    QCheckBox* chbPesquisar;
};
}  // namespace

// ---- Designer -----------------------------------------------------------------------------------
TPainelEtiqueta::TPainelEtiqueta(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlItensEtiqueta"));
    setFixedSize(694, 1300);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TPainelEtiqueta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(200, 200, 200));
    const QList<int> xs = LinhasVerticaisDesigner();
    for (int x : xs) p.drawLine(x, 0, x, 1000);
    p.setPen(QColor(150, 150, 150));
    // Numbers the columns along the top at steps of 29.4 pixels, shifted by 2: number 10 lands at
    // 294 + 2 = 296.
    for (int n = 1; n <= 25; ++n) p.drawText(ArredondaPar(n * 29.4 + 2), 12, QString::number(n));
    const QList<int> ys = LinhasHorizontaisDesigner();
    for (int k = 0; k < ys.size(); ++k) {
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, ys[k], 750, ys[k]);
        p.setPen(QColor(150, 150, 150));
        p.drawText(2, ys[k] + 12, QString::number(k + 1));
    }
}

// Returns the fields in the order they were created, which other methods rely on: masters first,
// copies after. Qt moves a raised or lowered widget within its parent's children, so calling raise
// on a field would change which ones are saved as masters.
QList<TCampoDesenho*> TPainelEtiqueta::Campos() const {
    return findChildren<TCampoDesenho*>(QString(), Qt::FindDirectChildrenOnly);
}

// The panel owns the new label. show is needed because a child added to a panel already on screen
// stays hidden until it is shown.
TCampoDesenho* TPainelEtiqueta::AdicionaCampo(const TCampoEtiqueta& c, int tamFonte, bool selecionado) {
    auto* d = new TCampoDesenho(c, tamFonte, this);
    d->Seleciona(selecionado);
    d->show();
    return d;
}

// Deletes at once rather than later, so Campos is empty as soon as this returns and new fields can
// be added straight away.
void TPainelEtiqueta::LimpaCampos() { qDeleteAll(Campos()); }

void TPainelEtiqueta::SelecionaTodos(bool sel) {
    for (TCampoDesenho* c : Campos()) c->Seleciona(sel);
}

QList<TCampoDesenho*> TPainelEtiqueta::Selecionados() const {
    QList<TCampoDesenho*> r;
    for (TCampoDesenho* c : Campos())
        if (c->Selecionado()) r << c;
    return r;
}

// Shifts the selected widgets themselves; as Dados reads their place, the move is what gets saved.
void TPainelEtiqueta::Move(int dx, int dy) {
    for (TCampoDesenho* c : Selecionados()) c->move(c->x() + dx, c->y() + dy);
}

// The reference is the selected field created first, not the one clicked first: with tops at 40
// and 43, in that order, both end at 40. The left edges do not change.
void TPainelEtiqueta::AlinhaHorizontal() {
    const auto s = Selecionados();
    if (s.isEmpty()) return;
    for (TCampoDesenho* c : s) c->move(c->x(), s.first()->y());
}

void TPainelEtiqueta::AlinhaVertical() {
    const auto s = Selecionados();
    if (s.isEmpty()) return;
    for (TCampoDesenho* c : s) c->move(s.first()->x(), c->y());
}

// A double click on the empty panel drops the selection, which also gives the arrow keys back to
// focus navigation.
void TPainelEtiqueta::mouseDoubleClickEvent(QMouseEvent*) { SelecionaTodos(false); }

TCampoDesenho::TCampoDesenho(const TCampoEtiqueta& c, int tamFonte, TPainelEtiqueta* painel)
    : QLabel(c.Descricao, painel), m_dados(c) {
    setObjectName(QStringLiteral("campo%1").arg(c.CodItem));
    QFont f(QStringLiteral("Courier New"));
    // The style hint asks Qt for a fixed-width font where Courier New is not installed.
    f.setStyleHint(QFont::Monospace);
    // setPointSize needs a value above zero; a blank font size reaches here as 0 and is drawn at
    // 1.
    f.setPointSize(qMax(1, tamFonte));
    setFont(f);
    adjustSize();
    // Altura is the distance from the top, not a height: the pair is used as x and y on the panel.
    move(c.Esquerda, c.Altura);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, painel](const QPoint& pt) {
        QMenu m;
        m.addAction(QStringLiteral("Alinhamento &Horizontal"), painel, &TPainelEtiqueta::AlinhaHorizontal);
        m.addAction(QStringLiteral("Alinhamento &Vertical"), painel, &TPainelEtiqueta::AlinhaVertical);
        m.exec(mapToGlobal(pt));
    });
    Seleciona(false);
}

// Gives the field as it was received, with the position replaced by the widget's present one;
// m_dados itself keeps the first position.
TCampoEtiqueta TCampoDesenho::Dados() const {
    TCampoEtiqueta c = m_dados;
    c.Esquerda = x();
    c.Altura = y();
    return c;
}

void TCampoDesenho::Seleciona(bool s) {
    m_sel = s;
    setStyleSheet(s ? QStringLiteral("color: red; background: transparent") : QStringLiteral("color: blue; background: transparent"));
}

// Each left click toggles this field and leaves the others as they are, so a group is built click
// by click. Other buttons do not change the selection, which lets the context menu act on it.
void TCampoDesenho::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Seleciona(!m_sel);
    QLabel::mousePressEvent(e);
}

// ---- Window -------------------------------------------------------------------------------------
TfrmModeloEtiquetas::TfrmModeloEtiquetas(QWidget* parent) : QMainWindow(parent), ui(new Ui::TfrmModeloEtiquetas) {
    ui->setupUi(this);
    m_painel = new TPainelEtiqueta(ui->scbItens);
    ui->scbItens->setWidget(m_painel);
    ui->cbbTabela->addItems(TabelasEtiqueta());
    ui->cbbTabela->setCurrentIndex(-1);

    ui->dbleDescEtiqueta->setZConection(zcnOrvalis());
    ui->dbleDescEtiqueta->setTableName(QStringLiteral("MODELOETIQUETAS"));
    ui->dbleDescEtiqueta->setLookUpField(QStringLiteral("DESCETIQUETA"));
    ui->dbleDescEtiqueta->setListFields({QStringLiteral("CODETIQUETA"), QStringLiteral("DESCETIQUETA")});
    ui->dbleDescEtiqueta->setReturnField(QStringLiteral("CODETIQUETA"));
    ui->dbleDescEtiqueta->setEditName(QStringLiteral("edtCodEtiqueta"));
    ui->dbleDescEtiqueta->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    ui->dbleDescEtiqueta->setLookUpWindowCaption(QStringLiteral("Modelo de etiquetas"));
    ui->dbleDescEtiqueta->setMessageNotFound(QStringLiteral("Modelo de etiqueta não encontrado!"));
    ui->dbleDescEtiqueta->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        dbleDescEtiquetaSelect(codigo.toInt());
    };

    // These names must match the form's objects: findChild gives null for a name it does not find,
    // and the result is used without a test.
    for (const char* n : {"edtNumEtiqVert", "edtNumEtiqHoriz", "edtNumLinEtiq", "edtNumMaxCarac", "edtTamFonte", "edtCodEtiqueta"}) {
        auto* e = findChild<QLineEdit*>(QLatin1String(n));
        ConectaFiltroNumero(e, QStringLiteral("#0."), false);
        e->installEventFilter(this);
    }
    connect(ui->btnIncluir, &QToolButton::clicked, this, &TfrmModeloEtiquetas::btnIncluirClick);
    connect(ui->btnAlterar, &QToolButton::clicked, this, &TfrmModeloEtiquetas::btnAlterarClick);
    connect(ui->btnExcluir, &QToolButton::clicked, this, &TfrmModeloEtiquetas::btnExcluirClick);
    connect(ui->btnPesquisar, &QToolButton::clicked, this, &TfrmModeloEtiquetas::btnPesquisarClick);
    connect(ui->menIncluir, &QAction::triggered, this, &TfrmModeloEtiquetas::btnIncluirClick);
    connect(ui->menAlterar, &QAction::triggered, this, &TfrmModeloEtiquetas::btnAlterarClick);
    connect(ui->menExcluir, &QAction::triggered, this, &TfrmModeloEtiquetas::btnExcluirClick);
    connect(ui->menPesquisar, &QAction::triggered, this, &TfrmModeloEtiquetas::btnPesquisarClick);
    connect(ui->menListar, &QAction::triggered, this, &TfrmModeloEtiquetas::btnListarClick);
    connect(ui->btnListar, &QToolButton::clicked, this, &TfrmModeloEtiquetas::btnListarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmModeloEtiquetas::btnLimparClick);
    connect(ui->btnIncluirItem, &QPushButton::clicked, this, &TfrmModeloEtiquetas::btnIncluirItemClick);
    connect(ui->btnReplicar, &QPushButton::clicked, this, &TfrmModeloEtiquetas::btnReplicarClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmModeloEtiquetas::btnConfirmarClick);
    connect(ui->btnTodos, &QPushButton::clicked, this, [this] { m_painel->SelecionaTodos(true); });
    connect(ui->spbSair, &QToolButton::clicked, this, &QWidget::close);
    // Enter and the arrows reach keyPressEvent after the control (the lookup searches on Enter first).
    // The arrows move selected fields before the focus moves: seen by every control of the window.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Ctrl+I/A/E/P/L choose the operation also from a line edit, whose own Ctrl+A would select its text.
    PriorizaAtalhosCadastro(this);
    IniciaModo(QStringLiteral("btnIncluir"));
}

TfrmModeloEtiquetas::~TfrmModeloEtiquetas() { delete ui; }

int TfrmModeloEtiquetas::Numero(const QString& edit) const { return findChild<QLineEdit*>(edit)->text().toInt(); }

// Common reset for the five operation buttons and for a confirmed operation. It discards the
// drawing and the loaded model. ModoCadastro comes first because the lines below depend on Modo.
void TfrmModeloEtiquetas::IniciaModo(const QString& botao) {
    ModoCadastro(this, botao, kTitulo, Modo);
    ui->edtNumEtiqVert->setText(QStringLiteral("0"));
    ui->edtNumEtiqHoriz->setText(QStringLiteral("0"));
    ui->edtNumLinEtiq->setText(QStringLiteral("0"));
    ui->edtNumMaxCarac->setText(QStringLiteral("40"));
    ui->edtTamFonte->setText(QStringLiteral("10"));
    ui->cbbTabela->setCurrentIndex(-1);
    m_painel->LimpaCampos();
    m_numMestres = 0;
    m_carregado = 0;
    ui->btnIncluirItem->setEnabled(Modo == QLatin1String("I"));
    ui->btnReplicar->setEnabled(false);
    // Confirming is opened later, by btnReplicarClick for a new model or by loading one in mode A
    // or E.
    ui->btnConfirmar->setEnabled(false);
    ui->dbleDescEtiqueta->setEnabled(true);
    ui->pnlCabecalho->setEnabled(true);
    ui->edtCodEtiqueta->setEnabled(Modo != QLatin1String("I"));
    if (ui->edtCodEtiqueta->isEnabled()) ui->edtCodEtiqueta->setFocus();
    else ui->dbleDescEtiqueta->setFocus();
}

void TfrmModeloEtiquetas::btnIncluirClick() { IniciaModo(QStringLiteral("btnIncluir")); }
void TfrmModeloEtiquetas::btnAlterarClick() { IniciaModo(QStringLiteral("btnAlterar")); }
void TfrmModeloEtiquetas::btnExcluirClick() { IniciaModo(QStringLiteral("btnExcluir")); }
void TfrmModeloEtiquetas::btnPesquisarClick() { IniciaModo(QStringLiteral("btnPesquisar")); }
void TfrmModeloEtiquetas::btnLimparClick() { IniciaModo(QStringLiteral("btnLimpar")); }

void TfrmModeloEtiquetas::btnIncluirItemClick() {
    try {
        ValidaMedidas(ui->cbbTabela->currentText(), Numero("edtNumEtiqVert"), Numero("edtNumEtiqHoriz"), Numero("edtNumLinEtiq"));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        // Repeats the checks one by one to find the control to focus: with a table chosen,
        // edtNumEtiqVert at 2 and edtNumEtiqHoriz at 0, it is edtNumEtiqHoriz. The last one is
        // reached by elimination.
        QWidget* foco = ui->cbbTabela->currentIndex() < 0 ? static_cast<QWidget*>(ui->cbbTabela)
                        : Numero("edtNumEtiqVert") <= 0   ? static_cast<QWidget*>(ui->edtNumEtiqVert)
                        : Numero("edtNumEtiqHoriz") <= 0  ? static_cast<QWidget*>(ui->edtNumEtiqHoriz)
                                                          : static_cast<QWidget*>(ui->edtNumLinEtiq);
        foco->setFocus();
        return;
    }
    // The header is locked before the field is chosen, because the field's expression comes from
    // this table and the copies are made from these measures.
    ui->pnlCabecalho->setEnabled(false);
    m_painel->SelecionaTodos(false);
    const QString tabela = ui->cbbTabela->currentText();
    TdlgCampoEtiqueta dlg(tabela, this);
    if (dlg.exec() != QDialog::Accepted) return;
    TCampoEtiqueta c;
    // Numbers the fields from 0 by the count so far; this stays unique because fields leave the
    // panel all at once.
    c.CodItem = m_painel->Campos().size();
    c.Imprimir = dlg.chbImprimir->isChecked();
    c.Descricao = LegendaCampo(dlg.edtDescricao->text().trimmed(), c.Imprimir);
    c.Campo = CamposCatalogo(tabela)[dlg.cbbCampo->currentIndex()].Expressao;
    c.Filtro = dlg.cbbFiltro->currentIndex();
    c.PesqComEnter = dlg.chbPesquisar->isChecked();
    c.Mestre = true;
    m_painel->AdicionaCampo(c, Numero("edtTamFonte"), true);
    ui->btnReplicar->setEnabled(true);
}

// Takes the masters where they now stand and appends their copies for the other labels, so the
// placing has to be finished before.
void TfrmModeloEtiquetas::btnReplicarClick() {
    MostraAguarde(this, QStringLiteral("Gerando etiquetas restantes. Aguarde!"));
    // A field added after the copies would fall behind them in Campos and not count among the
    // masters.
    ui->btnIncluirItem->setEnabled(false);
    QVector<TCampoEtiqueta> mestres;
    for (TCampoDesenho* d : m_painel->Campos()) mestres << d->Dados();
    try {
        const auto replicas = ReplicaMestre(mestres, Numero("edtNumEtiqHoriz"), Numero("edtNumEtiqVert"), Numero("edtNumLinEtiq"));
        for (const TCampoEtiqueta& c : replicas) m_painel->AdicionaCampo(c, Numero("edtTamFonte"), false);
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraAviso(e.Mensagem());
        return;
    }
    // With 3 masters, positions 0 to 2 of Campos are masters and the rest are copies.
    m_numMestres = mestres.size();
    m_painel->SelecionaTodos(false);
    EscondeAguarde();
    // Replicating again would take the copies as masters too.
    ui->btnReplicar->setEnabled(false);
    ui->btnConfirmar->setEnabled(true);
}

void TfrmModeloEtiquetas::dbleDescEtiquetaSelect(int codigo) {
    const auto m = CarregaModelo(codigo);
    if (!m) {
        MostraAviso(QStringLiteral("Modelo de etiqueta não encontrado!"));
        return;
    }
    ui->dbleDescEtiqueta->setText(m->Descricao);
    ui->edtCodEtiqueta->setText(QString::number(m->Codigo));
    // The code is frozen together with m_carregado, so the one on screen stays the one loaded;
    // m_lido keeps the model as read for AlteraModelo.
    ui->edtCodEtiqueta->setEnabled(false);
    m_carregado = m->Codigo;
    m_lido = *m;
    // A loaded model can be confirmed only in modes E and A; in the others it is just shown.
    ui->btnConfirmar->setEnabled(Modo == QLatin1String("E") || Modo == QLatin1String("A"));
    m_painel->LimpaCampos();
    m_numMestres = 0;
    // The source is shown so that the fields' catalogue is known; the other measures stay as typed.
    ui->cbbTabela->setCurrentText(m->Tabela);
    // The fields are added in stored order, and the count is enough to find the masters again only
    // if they come first in it.
    for (const TCampoEtiqueta& c : m->Campos) {
        m_painel->AdicionaCampo(c, Numero("edtTamFonte"), false);
        if (c.Mestre) ++m_numMestres;
    }
}

void TfrmModeloEtiquetas::btnConfirmarClick() {
    if (ui->dbleDescEtiqueta->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o nome da etiqueta!"));
        ui->dbleDescEtiqueta->setFocus();
        return;
    }
    // With model 7 loaded, a code of 9 stops here; with nothing loaded m_carregado is 0 and the
    // other message is shown.
    if ((Modo == QLatin1String("A") || Modo == QLatin1String("E")) && ui->edtCodEtiqueta->text().toInt() != m_carregado) {
        // Only the model loaded is altered or deleted, under its own code.
        MostraAviso(m_carregado == 0 ? QStringLiteral("Modelo de etiqueta não encontrado!") : kMsgCodigoTrocado);
        return;
    }
    try {
        if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Deseja excluir a etiqueta?"))) return;
            if (!ExcluiModelo(ui->edtCodEtiqueta->text().toInt())) {
                MostraAviso(QStringLiteral("Modelo de etiqueta não encontrado!"));
                return;
            }
        } else {
            TModeloEtiqueta m;
            m.Codigo = ui->edtCodEtiqueta->text().toInt();
            m.Descricao = ui->dbleDescEtiqueta->text();
            m.Tabela = ui->cbbTabela->currentText();
            m.NumEtiqVert = Numero("edtNumEtiqVert");
            m.NumEtiqHoriz = Numero("edtNumEtiqHoriz");
            m.NumLinEtiq = Numero("edtNumLinEtiq");
            m.NumMaxCarac = Numero("edtNumMaxCarac");
            m.TamFonte = Numero("edtTamFonte");
            const auto campos = m_painel->Campos();
            for (int i = 0; i < campos.size(); ++i) {
                TCampoEtiqueta c = campos[i]->Dados();
                // Mestre is set again from the position, not from the field's own flag: with
                // m_numMestres at 3, fields 0, 1 and 2 are masters.
                c.Mestre = i < m_numMestres;
                m.Campos << c;
            }
            if (Modo == QLatin1String("I")) {
                IncluiModelo(m);
                ui->edtCodEtiqueta->setText(QString::number(m.Codigo));
            } else if (Modo == QLatin1String("A")) {
                if (auto atual = CarregaModelo(m.Codigo)) {
                    // The header is not rewritten: measures and source come from the stored model.
                    m.Tabela = atual->Tabela;
                    m.NumEtiqVert = atual->NumEtiqVert;
                    m.NumEtiqHoriz = atual->NumEtiqHoriz;
                    m.NumLinEtiq = atual->NumLinEtiq;
                    m.NumMaxCarac = atual->NumMaxCarac;
                    m.TamFonte = atual->TamFonte;
                }
                // Passes the model as it was read next to the edited one, so m_lido must not be
                // changed in between.
                AlteraModelo(m_lido, m);
            }
        }
    } catch (const EOrvalis& e) {
        // The window keeps its contents after a failure, so the user can correct and confirm
        // again; the reset below is reached only on success.
        MostraErro(e.Mensagem());
        return;
    }
    IniciaModo(QStringLiteral("btnConfirmar"));
}

void TfrmModeloEtiquetas::btnListarClick() {
    TOpcoesRelatorio op;
    op.ZoomPreview = 100;
    ExecutaRelatorio(op, [](TRelatorioGrafico& rel, const TProgresso& prog) {
        rel = GradeCalibracao();
        prog(1);
    }, this);
}

bool TfrmModeloEtiquetas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // While fields are selected the arrows nudge them by one pixel and are consumed, so they
        // neither move the focus nor change a combo. Objects inside a dialog are excepted, so that
        // the arrows keep working there.
        if (!m_painel->Selecionados().isEmpty() && !(qobject_cast<QWidget*>(o) && qobject_cast<QDialog*>(static_cast<QWidget*>(o)->window()))) {
            switch (k->key()) {
            case Qt::Key_Left: m_painel->Move(-1, 0); return true;
            case Qt::Key_Right: m_painel->Move(1, 0); return true;
            case Qt::Key_Up: m_painel->Move(0, -1); return true;
            case Qt::Key_Down: m_painel->Move(0, 1); return true;
            default: break;
            }
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter on a typed code loads that model outside Inclusão.
        if (o == ui->edtCodEtiqueta && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            Modo != QLatin1String("I") && !ui->edtCodEtiqueta->text().trimmed().isEmpty()) {
            dbleDescEtiquetaSelect(ui->edtCodEtiqueta->text().trimmed().toInt());
            // m_carregado is still 0 when the code was not found, and then the focus stays on it
            // for another try.
            if (m_carregado) ui->dbleDescEtiqueta->setFocus();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        // Lines, characters and font size must be above zero: the focus stays until they are.
        auto* ed = qobject_cast<QLineEdit*>(o);
        // The check applies only while the edit and its header are enabled and the window is
        // visible, so a locked header or a closed window does not hold the focus.
        if (ed && (ed == ui->edtNumLinEtiq || ed == ui->edtNumMaxCarac || ed == ui->edtTamFonte) && ed->isEnabled() &&
            ed->text().toInt() <= 0 && isVisible() && ui->pnlCabecalho->isEnabled()) {
            MostraAviso(QStringLiteral("Valor inválido!"));
            ed->setFocus();
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void TfrmModeloEtiquetas::keyPressEvent(QKeyEvent* e) {
    if (!NavegaTeclas(this, e)) QMainWindow::keyPressEvent(e);
}
