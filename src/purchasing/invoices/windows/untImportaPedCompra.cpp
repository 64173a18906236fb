/*
 * Asks for a purchase order number and the rates and choices its items share, then imports that
 * order into the invoice named by the constructor's arguments. Enter on the number takes an
 * existing order or opens the list of orders beginning with those digits. PedidoDigitado finds the
 * buyer and reports the pair through AoEscolher, which the caller therefore sets before exec().
 * btnConfirmarClick repeats that check, gathers the options and stores the outcome in Resultado,
 * which is meaningful once exec() has returned Accepted.
 */
#include "purchasing/invoices/windows/untImportaPedCompra.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untImportaPedCompra.h"

#include <QKeyEvent>
#include <QTimer>
#include <QRegularExpressionValidator>

using namespace orv;

namespace {
// An empty or unreadable rate gives nullopt and not 0, so the import can tell a rate left blank
// from a typed "0".
std::optional<double> Taxa(const QLineEdit* e) {
    double v = 0;
    if (e->text().trimmed().isEmpty() || !TentaLerValor(e->text().trimmed(), v)) return std::nullopt;
    return v;
}
}  // namespace

TfrmImportaPedCompra::TfrmImportaPedCompra(int codFor, const QString& numNF, const QString& statusVisto, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmImportaPedCompra), m_codFor(codFor), m_numNF(numNF), m_status(statusVisto) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmImportaPedCompra"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui->dbleCodPed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->dbleCodPed));
    // Up to three digits and, after a comma, up to two more: "100,25" and an empty field pass,
    // "1000" and a sign do not.
    for (QLineEdit* e : {ui->msePerICMS, ui->mseDifICMS, ui->msePerIPI})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}(,[0-9]{0,2})?")), e));
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    for (QPushButton* b : {ui->btnConfirmar, ui->btnCancelar}) b->setAutoDefault(false);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmImportaPedCompra::btnConfirmarClick);
    // Cancelling reports two empty texts, which overwrite an order that PedidoDigitado may already
    // have handed to the caller.
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] {
        if (AoEscolher) AoEscolher(QString(), QString());
        reject();
    });
    // Orders whose number begins with the typed digits, the newest first.
    TDBZLookUpEdit* l = ui->dbleCodPed;
    l->setTableName(QStringLiteral("PedidoDeCompra"));
    l->setLookUpField(QStringLiteral("CodPedCompra"));
    l->setListFields({QStringLiteral("CodPedCompra"), QStringLiteral("Data"), QStringLiteral("Observacao"), QStringLiteral("NomeVen")});
    l->setReturnField(QStringLiteral("CodPedCompra"));
    l->setLookUpWindowCaption(QStringLiteral("Pedidos de Compra"));
    l->setColTitles({QStringLiteral("Cód.Pedido"), QStringLiteral("Data"), QStringLiteral("Observação"), QStringLiteral("Comprador")});
    l->setMessageNotFound(QStringLiteral("Pedido de compra não encontrado!"));
    if (zcnOrvalis().isOpen()) l->setZConection(zcnOrvalis());
    // The trailing "%" goes because "starting with" would compare it as a plain character. The
    // cast lets a number be searched by its digits: "12" lists 12, 120 and 1275.
    l->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& valor) {
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        linhas = {QStringLiteral("Select p.CodPedCompra, p.Data, p.Observacao, v.NomeVen from PedidoDeCompra p"
                                 " left join Vendedores v on v.CodVen = p.CodVen"),
                  QStringLiteral(" where Cast(p.CodPedCompra as VarChar(12)) starting with :StrParam"),
                  QStringLiteral(" order by p.CodPedCompra desc")};
    };
    // The zero timer lets this callback return first, so PedidoDigitado reads the field after the
    // look-up has had its turn with the chosen values.
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString& nome, QString& codigo) {
        nome = codigo;
        QTimer::singleShot(0, this, [this] {
            ui->dbleCodPed->setFocus();
            if (PedidoDigitado()) focusNextChild();
        });
    };
    ui->dbleCodPed->setFocus();
}

TfrmImportaPedCompra::~TfrmImportaPedCompra() { delete ui; }

// The typed order looked up: its buyer shown and handed to the invoice window.
bool TfrmImportaPedCompra::PedidoDigitado() {
    const QString t = ui->dbleCodPed->text().trimmed();
    ui->lblComprador->clear();
    // An empty field passes so that Enter can move on from it; btnConfirmarClick refuses it before
    // calling here.
    if (t.isEmpty()) return true;
    try {
        if (!ValorSQL(QStringLiteral("Select CodPedCompra from PedidoDeCompra Where CodPedCompra = ?"), {t.toInt()}).isValid()) {
            MostraAviso(QStringLiteral("Pedido de compra não encontrado!"));
            ui->dbleCodPed->selectAll();
            return false;
        }
        const QString comprador = CompradorPedidoCompra(t.toInt());
        ui->lblComprador->setText(comprador.isEmpty() ? QString() : QStringLiteral("Comprador: ") + comprador);
        if (AoEscolher) AoEscolher(t, comprador);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    return true;
}

void TfrmImportaPedCompra::btnConfirmarClick() {
    if (ui->dbleCodPed->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o pedido de compra"));
        ui->dbleCodPed->setFocus();
        return;
    }
    // Checked again because the number may have been edited since Enter was pressed on it.
    if (!PedidoDigitado()) return;
    TOpcoesImportaPedido op;
    op.FormaCalc = ui->cbbFormaCalc->currentIndex() == 1 ? QStringLiteral("43708") : QStringLiteral("NORMAL");
    // The combo's position picks the letter: 0 gives "N", 1 "D" and 2 "M". With nothing chosen the
    // index is -1, which max() turns into 0.
    op.AltPreCusto = QString(QStringLiteral("NDM").at(std::max(0, ui->cbbAltPreCusto->currentIndex())));
    op.AltEstoque = ui->cbbAltEstoque->currentIndex() == 1 ? QStringLiteral("N") : QStringLiteral("S");
    op.PerICMS = Taxa(ui->msePerICMS);
    op.DifICMS = Taxa(ui->mseDifICMS);
    op.PerIPI = Taxa(ui->msePerIPI);
    try {
        // If the import throws, the dialog stays open with what was typed and Resultado keeps its
        // former value.
        Resultado = ImportaPedidoCompra(m_codFor, m_numNF, m_status, ui->dbleCodPed->text().trimmed().toInt(), op);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    if (!Resultado.Ignorados.isEmpty())
        MostraInformacao(QStringLiteral("Itens do pedido não importados:\r\n") + Resultado.Ignorados.join(QStringLiteral("\r\n")));
    accept();
}

bool TfrmImportaPedCompra::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->dbleCodPed && e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // A whole number is taken as typed; its beginning lists the orders it may be.
        const QString t = ui->dbleCodPed->text().trimmed();
        // The existence test comes before PedidoDigitado, whose "not found" message would
        // otherwise appear where the list of possible orders should open.
        bool existe = t.isEmpty();
        try {
            existe = existe || ValorSQL(QStringLiteral("Select CodPedCompra from PedidoDeCompra Where CodPedCompra = ?"),
                                        {t.toInt()}).isValid();
        } catch (const EOrvalis& x) {
            MostraErro(x.Mensagem());
            return true;
        }
        if (!existe) {
            ui->dbleCodPed->ExecuteLookUp();
            return true;
        }
        if (PedidoDigitado()) focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmImportaPedCompra::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}
