/*
 * Finds a locked product by one of three keys and releases its lock after a confirmation. Enter in
 * a key field leads to Procura, which settles on one code, with EscolheTravado asking when several
 * match, and Escolhe then reads that product again and shows it. m_codPro says which state the
 * window is in: 0 means searching, with the key fields open, and another value means a product is
 * shown and Confirmar may act. Limpa is the way back to searching.
 */
#include "pricing/windows/untDestravaProduto.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untDestravaProduto.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

TfrmDestravaProduto* frmDestravaProduto = nullptr;

namespace {
// Evaluated at start-up for its side effect: it ties the menu name to the lambda that opens the
// window.
const bool registrado = RegistraJanela(QStringLiteral("mamDestravaProd"), [] { AbreFormulario(frmDestravaProduto); });

// Several products matched: the look-up's list, Enter or a double click chooses one.
int EscolheTravado(QWidget* pai, const QList<TProdutoTravado>& l) {
    QDialog d(pai);
    d.setObjectName(QStringLiteral("dlgEscolheTravado"));
    d.setWindowTitle(QStringLiteral("Produtos"));
    const QStringList titulos{QStringLiteral("Cód.Prod."), QStringLiteral("Cód.Fabr."), QStringLiteral("Ref.Interna"),
                              QStringLiteral("Descrição"), QStringLiteral("Fabricante"), QStringLiteral("Travado"),
                              QStringLiteral("Usuário")};
    // Rows are added in list order and sorting is not switched on, so a row number is also the
    // index into the list.
    auto* g = new QTableWidget(int(l.size()), int(titulos.size()), &d);
    g->setObjectName(QStringLiteral("grdEscolha"));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    int linha = 0;
    for (const TProdutoTravado& p : l) {
        int coluna = 0;
        // The order of these values must follow the order of the titles above.
        for (const QString& t : {QString::number(p.CodPro), p.CodProFabr, p.ReferenciaInterna, p.DescDescPro, p.DesFabr, p.TravaProd,
                                 p.UsuarioAtivo})
            g->setItem(linha, coluna++, new QTableWidgetItem(t));
        ++linha;
    }
    g->setCurrentCell(0, 0);
    (new QVBoxLayout(&d))->addWidget(g);
    d.resize(820, 300);
    // Stays 0 when the dialog is closed without a choice, and the caller takes 0 as nothing
    // chosen.
    int escolhido = 0;
    // Shared by double click and Enter. It may capture locals by reference because the dialog runs
    // and ends inside this function.
    const auto escolhe = [&] {
        escolhido = g->currentRow() >= 0 ? l[g->currentRow()].CodPro : 0;
        d.accept();
    };
    QObject::connect(g, &QTableWidget::cellDoubleClicked, &d, escolhe);
    InterceptaTeclas(g, [&](QKeyEvent* k) {
        if (TeclaEnter(k)) escolhe();
        // Reports Enter as handled and leaves other keys, such as the arrows, to the table.
        return TeclaEnter(k);
    });
    d.exec();
    return escolhido;
}
}  // namespace

TfrmDestravaProduto::TfrmDestravaProduto(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmDestravaProduto>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmDestravaProduto"));
    setWindowTitle(QStringLiteral("Destravar Produtos"));
    resize(640, 200);
    // The code takes digits only (a lone "-" apart): anything else typed disappears at once.
    connect(m_ui->edtCodPro, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The lone minus is let through untouched, while a minus followed by a digit loses its
        // sign: "-5" becomes "5".
        if (t == QLatin1String("-")) return;
        QString s;
        for (const QChar c : t)
            if (c.isDigit()) s += c;
        // "12a3" becomes "123". Setting the text from code does not emit textEdited, so this does
        // not call itself again.
        if (s != t) m_ui->edtCodPro->setText(s);
    });
    InstalaNavegacao(this);
    // Gives the three key fields the same Enter behaviour, each with its own search field. On an
    // empty field Enter is not consumed and stays available for the normal navigation.
    const auto procura = [this](QLineEdit* e, TBuscaTravado campo) {
        InterceptaTeclas(e, [this, e, campo](QKeyEvent* k) {
            if (!TeclaEnter(k) || e->text().trimmed().isEmpty()) return false;
            Procura(campo, e);
            return true;
        });
    };
    procura(m_ui->edtCodPro, TBuscaTravado::CodPro);
    procura(m_ui->edtCodProFabr, TBuscaTravado::CodProFabr);
    procura(m_ui->edtReferenciaInterna, TBuscaTravado::ReferenciaInterna);
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
}

TfrmDestravaProduto::~TfrmDestravaProduto() = default;

void TfrmDestravaProduto::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the focus is then left where the user had it.
    if (!e->spontaneous()) m_ui->edtCodPro->setFocus();
}

void TfrmDestravaProduto::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return;
    }
    // The product look-up is offered only while no product is shown. The chosen code goes through
    // Procura like a typed one, so it has to be a locked product as well.
    if (e->key() == Qt::Key_F4 && m_codPro == 0) {
        const QString cod = PesquisaProduto(QString());
        if (!cod.isEmpty()) {
            m_ui->edtCodPro->setText(cod);
            Procura(TBuscaTravado::CodPro, m_ui->edtCodPro);
        }
        return;
    }
    QWidget::keyPressEvent(e);
}

// Turns the typed key into a single product code. No match selects the text for retyping, one
// match is taken directly, and several open the choice list.
void TfrmDestravaProduto::Procura(TBuscaTravado campo, QLineEdit* edit) {
    QList<TProdutoTravado> l;
    try {
        l = ProcuraProdutosTravados(campo, edit->text());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (l.isEmpty()) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        edit->selectAll();
        return;
    }
    const int cod = l.size() == 1 ? l[0].CodPro : EscolheTravado(this, l);
    // Only the code is passed on; Escolhe reads the product anew, as its lock may have changed
    // while the list was open.
    if (cod) Escolhe(cod);
}

// Shows the product and enters the confirming state. Each failure returns false before a field or
// member is changed, so the window keeps what it had.
bool TfrmDestravaProduto::Escolhe(int codPro) {
    std::optional<TProdutoTravado> p;
    try {
        p = LeProdutoTravado(codPro);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!p) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    // The product exists but nobody holds it, so there is nothing to release.
    if (!p->Travado()) {
        MostraAviso(QStringLiteral("Produto não está travado!"));
        return false;
    }
    m_codPro = p->CodPro;
    // The holder shown to the user is remembered, since the question and the release in Confirmar
    // both use this name.
    m_titular = p->UsuarioAtivo;
    m_ui->edtCodPro->setText(QString::number(p->CodPro));
    m_ui->edtCodProFabr->setText(p->CodProFabr);
    m_ui->edtReferenciaInterna->setText(p->ReferenciaInterna);
    m_ui->edtDescricao->setText(p->DescDescPro);
    m_ui->edtFabricante->setText(p->DesFabr);
    m_ui->lblTitular->setText(QStringLiteral("Travado pelo usuário: ") + m_titular);
    // The keys are closed while a product is shown, so the text in them cannot drift from
    // m_codPro; Limpa opens them again.
    for (QLineEdit* e : {m_ui->edtCodPro, m_ui->edtCodProFabr, m_ui->edtReferenciaInterna}) e->setEnabled(false);
    m_ui->btnConfirmar->setFocus();
    return true;
}

void TfrmDestravaProduto::Limpa() {
    m_codPro = 0;
    m_titular.clear();
    for (QLineEdit* e : {m_ui->edtCodPro, m_ui->edtCodProFabr, m_ui->edtReferenciaInterna, m_ui->edtDescricao, m_ui->edtFabricante}) e->clear();
    m_ui->lblTitular->clear();
    // Enabled before the focus is set, because a disabled field cannot take it.
    for (QLineEdit* e : {m_ui->edtCodPro, m_ui->edtCodProFabr, m_ui->edtReferenciaInterna}) e->setEnabled(true);
    m_ui->edtCodPro->setFocus();
}

// Works in two steps: with a product shown it returns to searching, and with none it closes the
// window. Escape comes here too.
void TfrmDestravaProduto::Cancelar() {
    if (m_codPro == 0) {
        close();
        return;
    }
    Limpa();
}

// Releases the product on screen after asking, and on success clears the window for the next one.
void TfrmDestravaProduto::Confirmar() {
    if (m_codPro == 0) {
        MostraAviso(QStringLiteral("Código do produto deve ser informado!"));
        m_ui->edtCodPro->setFocus();
        return;
    }
    if (!Confirma(PerguntaDestravar(m_titular))) return;
    try {
        // The holder's name goes along with the code, so the request states whose lock the user
        // agreed to release.
        DestravaProduto(m_codPro, m_titular);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        // Someone else holds it now (or nobody): what the window shows is reloaded.
        const int cod = m_codPro;
        Limpa();
        Escolhe(cod);
        return;
    }
    Limpa();
}

}  // namespace orv
