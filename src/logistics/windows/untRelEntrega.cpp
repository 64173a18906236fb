#include "logistics/windows/untRelEntrega.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "logistics/RelatoriosFluxo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untRelEntrega.h"

#include <QComboBox>
#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

TfrmRelEntrega* frmRelEntrega = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("TfrmRelEntrega"), [] { AbreFormulario(frmRelEntrega); });

// "dd/mm/yyyy" of a masked date; a null date when nothing was typed.
QDate DataDigitada(const QString& t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }
bool DataVazia(const QString& t) {
    QString s = t;
    return s.remove(QLatin1Char('/')).trimmed().isEmpty();
}
}  // namespace

TfrmRelEntrega::TfrmRelEntrega(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelEntrega) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelEntrega"));
    setWindowTitle(QStringLiteral("Relatório de entregas"));
    ui->cbxTipo->addItems({QStringLiteral("ENTREGADORES "), QStringLiteral("CLIENTES"), QStringLiteral("VENDEDORES"),
                           QStringLiteral("TOTAL POR ENTREGADOR")});
    // The count per delivery man takes no customer or seller.
    connect(ui->cbxTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        for (QWidget* w : {static_cast<QWidget*>(ui->mseCodCli), static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->lblCliente),
                           static_cast<QWidget*>(ui->lblVendedor), static_cast<QWidget*>(ui->lblNomeCli), static_cast<QWidget*>(ui->lblNomeVen)}) {
            if (auto* e = qobject_cast<QLineEdit*>(w); e && i == 3) e->clear();
            w->setEnabled(i != 3);
        }
        if (i == 3) {
            ui->lblNomeCli->clear();
            ui->lblNomeVen->clear();
        }
    });
    for (QWidget* w : {static_cast<QWidget*>(ui->mseDataIni), static_cast<QWidget*>(ui->mseDataFim), static_cast<QWidget*>(ui->mseCodCli),
                       static_cast<QWidget*>(ui->mseCodEntr), static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->cbxTipo)})
        w->installEventFilter(this);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelEntrega::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->mseDataIni->setFocus();
}

TfrmRelEntrega::~TfrmRelEntrega() { delete ui; }

bool TfrmRelEntrega::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == ui->mseDataIni || o == ui->mseDataFim)) {
        auto* d = static_cast<QLineEdit*>(o);
        if (!DataVazia(d->text())) d->setText(CompletaData(d->text()));
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter || (k == Qt::Key_Down && o != ui->cbxTipo)) {
            if (o == ui->mseCodCli || o == ui->mseCodVen) {
                auto* c = static_cast<QLineEdit*>(o);
                const auto cod = CodigoDigitado(c->text());
                const QVariant nome = cod ? ValorLeitura(o == ui->mseCodCli ? QStringLiteral("Select NomeCli From Clientes Where CodCli = ?")
                                                                            : QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"),
                                                         QVariantList{*cod})
                                          : QVariant();
                (o == ui->mseCodCli ? ui->lblNomeCli : ui->lblNomeVen)->setText(nome.toString());
            }
            if (o == ui->cbxTipo) {
                ui->btnImprimir->setFocus();
                return true;
            }
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up && o != ui->cbxTipo) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmRelEntrega::btnImprimirClick() {
    TFiltroRelEntrega f;
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFim}) {
        if (DataVazia(d->text())) continue;
        if (!DataDigitada(CompletaData(d->text())).isValid()) {
            MostraAviso(QStringLiteral("Data inválida!"));
            d->setFocus();
            return;
        }
    }
    f.De = DataVazia(ui->mseDataIni->text()) ? QDate() : DataDigitada(CompletaData(ui->mseDataIni->text()));
    f.Ate = DataVazia(ui->mseDataFim->text()) ? QDate() : DataDigitada(CompletaData(ui->mseDataFim->text()));
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.CodEntr = CodigoDigitado(ui->mseCodEntr->text()).value_or(0);
    f.CodVen = CodigoDigitado(ui->mseCodVen->text()).value_or(0);
    f.Tipo = ui->cbxTipo->currentIndex();
    TImpressoraTexto rdp;
    try {
        MontaRelEntrega(rdp, f);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}
