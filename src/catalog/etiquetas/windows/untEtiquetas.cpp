/*
 * Collects product label items in one list, m_itens, and prints them as thermal labels, sheet
 * labels or on-screen reports. Items come from a customer order or from a single product typed by
 * hand, both through Acrescenta, and Mostra redraws the grid from the list after each change. A
 * grid row number is also the index into m_itens, so the two must stay in the same order. The
 * run-time dialogs are local objects whose lambdas refer to local variables, which works because
 * exec() blocks until the dialog closes. Print routines get the whole list with its Marcado flags;
 * nothing is filtered out here.
 */
#include "catalog/etiquetas/windows/untEtiquetas.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/windows/CustomPreview.h"
#include "ui_untEtiquetas.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>

using namespace orv;

TfrmEtiquetas* frmEtiquetas = nullptr;

namespace {
// The constant exists for its side effect: initialising it at program start registers the opener
// under this name, before any window object exists.
const bool registrado = RegistraJanela(QStringLiteral("mamEtiqPro"), [] { AbreFormulario(frmEtiquetas); });

// The run-time dialogs of this window: a form of fields with "&Confirmar" and "Ca&ncelar".
struct TDialogo : QDialog {
    // The form layout sits inside the dialog's own vertical layout, so each widget added to it
    // becomes a child of the dialog. The findChild look-ups by name depend on this, and the fields
    // are freed together with the dialog.
    TDialogo(const QString& titulo, int w, int h, QWidget* pai) : QDialog(pai) {
        setWindowTitle(titulo);
        resize(w, h);
        form = new QFormLayout;
        auto* lay = new QVBoxLayout(this);
        lay->addLayout(form);
    }
    // The buttons are made once the fields are there, so they come after them in the focus chain:
    // the dialog opens on its first field and Tab walks the fields before the buttons.
    int exec() override {
        // Looking for btnConfirmar first keeps a second exec() on the same dialog from adding
        // another row of buttons.
        if (!findChild<QPushButton*>(QStringLiteral("btnConfirmar"))) PoeBotoes();
        return QDialog::exec();
    }
    // Names the widget, adds it as a form row and hands back the same pointer with its concrete
    // type, so callers can create and keep a field in one statement. Call order sets both the
    // position on the form and the Tab order.
    template <class T>
    T* Campo(const QString& rotulo, const QString& nome, T* w) {
        w->setObjectName(nome);
        form->addRow(rotulo, w);
        return w;
    }
    QFormLayout* form;
    // Optional check run by the confirm button: false keeps the dialog open, and a dialog that
    // sets none is accepted at once. It is read at click time, so it may be assigned at any point
    // before exec().
    std::function<bool()> valida;

private:
    void PoeBotoes() {
        auto* botoes = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("&Confirmar"));
        ok->setObjectName(QStringLiteral("btnConfirmar"));
        auto* cancela = new QPushButton(QStringLiteral("Ca&ncelar"));
        cancela->setObjectName(QStringLiteral("btnCancelar"));
        botoes->addStretch();
        botoes->addWidget(ok);
        botoes->addWidget(cancela);
        static_cast<QVBoxLayout*>(layout())->addLayout(botoes);
        // Only this click consults valida. Code that calls accept() directly skips the check and
        // has to run it itself, as the order number's Enter step does.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (!valida || valida()) accept();
        });
        connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
    }
};

// Enter in an edit of a run-time dialog does its own step instead of pressing the dialog's button.
struct TEnter : QObject {
    // The filter works only while this object lives, so callers keep it in a named local declared
    // after the dialog. It is then destroyed before the dialog, and Qt detaches it from the widget
    // on destruction.
    TEnter(QWidget* w, std::function<void()> f) : faz(std::move(f)) { w->installEventFilter(this); }
    // Handles both the main Enter key and the keypad one. Returning true swallows the key;
    // otherwise it would travel on to the dialog, where Qt presses the default button and could
    // confirm a half-filled form.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        faz();
        return true;
    }
    std::function<void()> faz;
};

// A name look-up of a dialog: Enter searches what was typed (an empty edit moves on).
void ConfiguraBusca(TDBZLookUpEdit* l, const QString& tabela, const QStringList& campos, const QString& busca,
                    const QString& retorno, const QString& titulo, const QStringList& titulos) {
    l->setTableName(tabela);
    l->setLookUpField(busca);
    l->setListFields(campos);
    l->setReturnField(retorno);
    l->setSortField(busca);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setLookUpWindowWidth(600);
    l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // textEdited fires for typing but not for setText, so the correction does not call itself
    // again. Comparing first leaves text that is already upper case untouched, because setText
    // would send the cursor to the end.
    QObject::connect(l, &QLineEdit::textEdited, l, [l](const QString& t) {
        if (t != t.toUpper()) l->setText(t.toUpper());
    });
}

// Reads whichever settings column the caller names, not just the company name: the 60x40 labels
// also fetch CodProdPadrao through it. A failed read therefore gives an empty string for any of
// these.
QString Empresa(const QString& coluna) {
    try {
        return cdsConfig().Texto(coluna);
    } catch (const EOrvalis&) {
        return QString();  // settings not loaded: the labels go without the name
    }
}
}  // namespace

// Builds the label of a single product and sends it to the screen preview with printer setup
// turned off. The three texts are captured by reference, so the builder must run before this
// function returns.
void ImprimeEtiquetaCodigoBarras(const QString& descricao, const QString& referencia, const QString& codigo, QWidget* parent) {
    TOpcoesRelatorio op;
    op.PermiteSetup = false;
    op.DestinoPadrao = TDestino::Video;
    ExecutaRelatorio(op, [&](TRelatorioGrafico& rel, const TProgresso& prog) {
        rel = EtiquetaCodigoBarrasProduto(descricao, referencia, codigo);
        prog(1);
    }, parent);
}

TfrmEtiquetas::TfrmEtiquetas(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmEtiquetas) {
    ui->setupUi(this);
    QTableWidget* g = ui->dbgItens;
    g->setColumnCount(12);
    // These twelve titles must keep the order of the value list in Mostra, which fills the cells
    // purely by position.
    g->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Tipo"), QStringLiteral("Cli/For"), QStringLiteral("PV/NF"),
                                  QStringLiteral("Cod. Barra"), QStringLiteral("Cod. Int."), QStringLiteral("Cod. Fabr."),
                                  QStringLiteral("Descrição"), QStringLiteral("Qtd"), QStringLiteral("Copias"),
                                  QStringLiteral("Ref. Interna"), QStringLiteral("Local")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The filter sees the keys before the table does, which lets eventFilter use Enter and Space
    // to switch a row's mark.
    g->installEventFilter(this);
    // The row number indexes m_itens directly. Mostra rebuilds the cells, so the row is selected
    // again afterwards.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int r) {
        m_itens[r].Marcado = !m_itens[r].Marcado;
        Mostra();
        ui->dbgItens->selectRow(r);
    });
    // clicked comes only from the user. The setChecked calls in Acrescenta and btnLimparClick do
    // not trigger it, so they set the marks or clear the list themselves.
    connect(ui->chbMarcarTodos, &QCheckBox::clicked, this, [this](bool m) {
        for (auto& i : m_itens) i.Marcado = m;
        Mostra();
    });
    connect(ui->btnIncluirAvulso, &QPushButton::clicked, this, &TfrmEtiquetas::btnIncluirAvulsoClick);
    connect(ui->btnIncluirPV, &QPushButton::clicked, this, &TfrmEtiquetas::btnIncluirPVClick);
    connect(ui->btnImprEtiquetas, &QPushButton::clicked, this, &TfrmEtiquetas::btnImprEtiquetasClick);
    connect(ui->btnImprComum, &QPushButton::clicked, this, &TfrmEtiquetas::btnImprComumClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmEtiquetas::btnLimparClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

// The Ui object is a plain holder that Qt's parent ownership does not cover, so it is freed here;
// the widgets themselves belong to the window.
TfrmEtiquetas::~TfrmEtiquetas() { delete ui; }

// Rebuilds the whole grid from m_itens. setItem deletes the cell it replaces, so repeated calls do
// not pile up items. Call it after any change to the list, since the grid does not follow by
// itself.
void TfrmEtiquetas::Mostra() {
    QTableWidget* g = ui->dbgItens;
    g->setRowCount(m_itens.size());
    for (int r = 0; r < m_itens.size(); ++r) {
        const TItemEtiquetaProduto& i = m_itens[r];
        const QStringList v{i.Marcado ? QStringLiteral("✔") : QString(), i.Tipo, i.CodCli, i.CodPed, i.CodBarra,
                            QString::number(i.CodPro), i.CodProFabr, i.DescDescPro, FormataFloat(QStringLiteral("#0.00"), i.Qtd),
                            QString::number(i.Copias), i.ReferenciaInterna, i.Local};
        for (int c = 0; c < v.size(); ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            if (c == 0) it->setForeground(Qt::blue);
            // Columns 5, 8 and 9 are the product code, quantity and copies, the numeric values.
            // Inserting a column before them means shifting these indexes too.
            if (c == 8 || c == 9 || c == 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, it);
        }
    }
    g->resizeColumnsToContents();
}

// Adds one product with its quantity and copies. An unknown code shows a warning, leaves the list
// as it was and returns false.
bool TfrmEtiquetas::IncluiAvulso(int codPro, double qtd, int copias) {
    const auto i = ItemAvulso(codPro, qtd, copias);
    if (!i) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    Acrescenta({*i});
    return true;
}

// Appends without looking for duplicates: adding an order of 3 items twice leaves 6 rows. Marks
// the user had switched off on earlier rows come back on.
void TfrmEtiquetas::Acrescenta(const QList<TItemEtiquetaProduto>& itens) {
    m_itens << itens;
    // After every addition every row is marked.
    ui->chbMarcarTodos->setChecked(true);
    for (auto& it : m_itens) it.Marcado = true;
    Mostra();
}

// Asks for an order and adds its items. Customer, name and order list only help to find the
// number: what counts at the end is the text in the order field, which may also be typed straight
// in without choosing a customer.
void TfrmEtiquetas::btnIncluirPVClick() {
    TDialogo d(QStringLiteral("Incluir itens de um pedido"), 650, 320, this);
    d.setObjectName(QStringLiteral("dlgPedido"));
    auto* cli = d.Campo(QStringLiteral("Cliente"), QStringLiteral("edtCodCli"), new QLineEdit);
    ConectaFiltroNumero(cli, QStringLiteral("#0."), true);
    auto* nome = d.Campo(QString(), QStringLiteral("dbleNomeCli"), new TDBZLookUpEdit);
    // The customer by the beginning of the name or trade name, as the customer registry looks it up.
    ConfiguraBusca(nome, QStringLiteral("Clientes"), {QStringLiteral("CodCli"), QStringLiteral("NomeCli"), QStringLiteral("NomeFantCli")},
                   QStringLiteral("NomeCli"), QStringLiteral("CodCli"), QStringLiteral("Clientes"),
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // Rewrites the look-up's statement just before it is sent, and only if its second line holds
    // the expected "like" condition; any other statement passes unchanged. The new first line
    // carries its own where clause, so the second is emptied. "starting with" treats % as an
    // ordinary character, hence the trailing ones are cut: "MARIA%" becomes "MARIA".
    nome->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        if (linhas.size() < 2 || !linhas[1].contains(QLatin1String("like :StrParam"))) return;
        linhas[0] = QStringLiteral("Select CodCli, NomeCli, NomeFantCli from Clientes where (NomeCli starting with :StrParam or "
                                   "NomeFantCli starting with :StrParam)");
        linhas[1].clear();
        while (param.endsWith(QLatin1Char('%'))) param.chop(1);
    };
    auto* ped = d.Campo(QStringLiteral("Pedido"), QStringLiteral("edtCodPed"), new QLineEdit);
    ConectaFiltroNumero(ped, QStringLiteral("#0."), true);
    auto* lista = d.Campo(QStringLiteral("Pedidos"), QStringLiteral("dbgPedidos"), new QTableWidget(0, 4));
    lista->setHorizontalHeaderLabels({QStringLiteral("PV"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Valor")});
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->verticalHeader()->setVisible(false);
    lista->horizontalHeader()->setStretchLastSection(true);
    // The customer found by its code: its name, its orders (newest first), then the order number.
    const auto mostraCliente = [&] {
        const QString codigo = cli->text().trimmed();
        nome->setText(codigo.isEmpty() ? QString()
                                       : ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {codigo.toLongLong()})
                                             .toString());
        // Emptied before the query, so a cleared customer code does not leave the previous
        // customer's orders on show.
        lista->setRowCount(0);
        if (!codigo.isEmpty()) {
            const auto pedidos = PedidosEtiquetas(codigo, QString());
            lista->setRowCount(int(pedidos.size()));
            for (int r = 0; r < pedidos.size(); ++r) {
                const TPedidoEtiqueta& p = pedidos[r];
                // The order number must stay in column 0, because escolhe reads it back from
                // there.
                const QStringList v{QString::number(p.CodPed), p.Data.toString(QStringLiteral("dd/MM/yyyy")),
                                    p.Hora.toString(QStringLiteral("HH:mm")), FormataFloat(QStringLiteral("###,###,##0.00"), p.ValPed)};
                for (int c = 0; c < v.size(); ++c) {
                    auto* it = new QTableWidgetItem(v[c]);
                    if (c == 0 || c == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    lista->setItem(r, c, it);
                }
            }
        }
        ped->setFocus();
    };
    const TEnter enterCliente(cli, mostraCliente);
    nome->OnSelect = [&](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        cli->setText(codigo);
        // Queued so that the refresh, which rewrites the name field and moves the focus, runs
        // after the look-up's callback has returned. With the dialog as context, Qt drops the call
        // if the dialog is gone by then.
        QMetaObject::invokeMethod(&d, [&] { mostraCliente(); }, Qt::QueuedConnection);
    };
    const TEnter enterNome(nome, [&] {
        if (nome->text().trimmed().isEmpty()) ped->setFocus();
        else nome->ExecuteLookUp();
    });
    // Copies the chosen order into the order field without closing the dialog, so a further Enter
    // there, or the button, confirms it. currentRow() is -1 while no row is current.
    auto escolhe = [&] {
        if (lista->currentRow() < 0) return;
        ped->setText(lista->item(lista->currentRow(), 0)->text());
        ped->setFocus();
    };
    const TEnter enterLista(lista, escolhe);
    connect(lista, &QTableWidget::cellDoubleClicked, &d, escolhe);
    d.valida = [&] {
        if (ped->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Pedido deve ser informado!"));
            ped->setFocus();
            return false;
        }
        return true;
    };
    // accept() bypasses the button's check, so valida is called first.
    const TEnter enterPedido(ped, [&] {
        if (d.valida()) d.accept();
    });
    if (d.exec() != QDialog::Accepted) return;
    // The items are read only after the dialog is confirmed; an order without any gives a warning
    // and leaves the list unchanged.
    const auto itens = ItensPedidoEtiquetas(ped->text().trimmed().toInt());
    if (itens.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum item encontrado para o pedido selecionado!"));
        return;
    }
    Acrescenta(itens);
}

// Asks for a single product, its quantity and its copies. The product code field is the key: both
// look-ups only write a code there, and mostraProduto derives the other four fields from it.
void TfrmEtiquetas::btnIncluirAvulsoClick() {
    TDialogo d(QStringLiteral("Incluir item avulso"), 720, 270, this);
    d.setObjectName(QStringLiteral("dlgAvulso"));
    auto* cod = d.Campo(QStringLiteral("Cód.Prod."), QStringLiteral("edtCodPro"), new QLineEdit);
    ConectaFiltroNumero(cod, QStringLiteral("#0."), true);
    // The product also by the manufacturer's reference or the internal one; a product found fills all.
    const QString produtos = QStringLiteral("Produtos P Join DescProd D on D.CodDescPro = P.CodDescPro "
                                            "Join Fabricantes F on F.CodFabr = P.CodFabr");
    // Result columns and the titles below pair up by position, five of each.
    const QStringList colunas = {QStringLiteral("CodPro"), QStringLiteral("CodProFabr"), QStringLiteral("ReferenciaInterna"),
                                 QStringLiteral("DescDescPro"), QStringLiteral("DesFabr")};
    const QStringList titulos = {QStringLiteral("Cód.Prod."), QStringLiteral("Cód.Fabr."), QStringLiteral("Ref.Interna"),
                                 QStringLiteral("Descrição"), QStringLiteral("Fabricante")};
    auto* fabr = d.Campo(QStringLiteral("Cód.Fabr."), QStringLiteral("dbleCodProFabr"), new TDBZLookUpEdit);
    // Searches by the manufacturer's reference but returns CodPro, as the internal reference
    // look-up does, so both end in the same code field.
    ConfiguraBusca(fabr, produtos, colunas, QStringLiteral("CodProFabr"), QStringLiteral("CodPro"), QStringLiteral("PRODUTOS"), titulos);
    auto* refInt = d.Campo(QStringLiteral("Ref.Interna"), QStringLiteral("dbleReferenciaInterna"), new TDBZLookUpEdit);
    ConfiguraBusca(refInt, produtos, colunas, QStringLiteral("ReferenciaInterna"), QStringLiteral("CodPro"),
                   QStringLiteral("Referência Interna"), titulos);
    auto* descricao = d.Campo(QStringLiteral("Descrição"), QStringLiteral("edtDescricao"), new QLineEdit);
    auto* fabricante = d.Campo(QStringLiteral("Fabricante"), QStringLiteral("edtFabricante"), new QLineEdit);
    // Display only: without a focus policy, Tab and clicks pass over them.
    for (QLineEdit* e : {descricao, fabricante}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Refreshes manufacturer reference, internal reference, description and manufacturer from the
    // code. An empty or unknown code blanks all four, so the details of an earlier product do not
    // remain beside a new code.
    const auto mostraProduto = [&] {
        const QString c = cod->text().trimmed();
        QSqlQuery q;
        if (!c.isEmpty())
            q = ExecutaSQL(QStringLiteral("Select P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr From ") + produtos +
                               QStringLiteral(" Where P.CodPro = ?"),
                           {c.toLongLong()});
        // The order of the test matters: with an empty code no statement was run, and q.next() is
        // not called on the unused query.
        const bool achou = !c.isEmpty() && q.next();
        fabr->setText(achou ? q.value(0).toString() : QString());
        refInt->setText(achou ? q.value(1).toString() : QString());
        descricao->setText(achou ? q.value(2).toString() : QString());
        fabricante->setText(achou ? q.value(3).toString() : QString());
    };
    // The quantity field is found by name because it is created further down, after this lambda.
    // It exists by the time the key can be pressed, since that happens inside exec().
    const TEnter enterCodigo(cod, [&] {
        mostraProduto();
        d.findChild<QWidget*>(QStringLiteral("edtQtd"))->setFocus();
    });
    for (TDBZLookUpEdit* l : {fabr, refInt})
        l->OnSelect = [&, l](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
            cod->setText(codigo);
            QMetaObject::invokeMethod(&d, [&, l] {
                mostraProduto();
                (void)l;
                d.findChild<QWidget*>(QStringLiteral("edtQtd"))->setFocus();
            }, Qt::QueuedConnection);
        };
    const TEnter enterFabr(fabr, [&] {
        if (fabr->text().trimmed().isEmpty()) refInt->setFocus();
        else fabr->ExecuteLookUp();
    });
    const TEnter enterRefInt(refInt, [&] {
        if (refInt->text().trimmed().isEmpty()) d.findChild<QWidget*>(QStringLiteral("edtQtd"))->setFocus();
        else refInt->ExecuteLookUp();
    });
    auto* qtd = d.Campo(QStringLiteral("Qtd"), QStringLiteral("edtQtd"), new QLineEdit(QStringLiteral("1,00")));
    ConectaFiltroNumero(qtd, QStringLiteral("#0.00"), false);
    auto* copias = d.Campo(QStringLiteral("Copias"), QStringLiteral("edtCopias"), new QSpinBox);
    // The spin box itself keeps the copies between 1 and 9999999, so valida has no need to check
    // them.
    copias->setRange(1, 9999999);
    // Checks only that a code was entered. Whether the product exists is decided in IncluiAvulso,
    // after the dialog has closed.
    d.valida = [&] {
        if (cod->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Informe o produto a ser incluido!"));
            cod->setFocus();
            return false;
        }
        return true;
    };
    if (d.exec() != QDialog::Accepted) return;
    // The starting value is also the fallback: if the quantity text cannot be converted, the
    // exception is swallowed and the item goes in with quantity 1.
    double q = 1;
    try {
        q = TextoParaFloat(qtd->text());
    } catch (const EOrvalis&) {
    }
    IncluiAvulso(cod->text().toInt(), q, copias->value());
}

// Prints the list for one printer and label type in three steps: read the printer's row, fill in
// missing bar codes if the type needs them, then either open a report preview or send a job to the
// printer's port.
void TfrmEtiquetas::ImprimeTermica(const QString& impressora, const QString& tipo) {
    // The printer is found by the description shown in the combo box, so a row renamed or deleted
    // since the dialog was filled ends in the warning.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Modelo, Porta, Dpi From ImpressorasEtiquetas Where Descricao = ?"), {impressora});
    if (!q.next()) {
        MostraAviso(QStringLiteral("Selecione a impressora!"));
        return;
    }
    const QString modelo = q.value(0).toString(), porta = q.value(1).toString(), dpi = q.value(2).toString();
    if (TipoPedeCodigoBarras(tipo)) {
        bool falta = false;
        // A bar code of blanks counts as missing. The test goes over all rows, marked or not, and
        // one gap is enough to raise the question; answering no cancels the whole print.
        for (const auto& i : m_itens) falta = falta || i.CodBarra.trimmed().isEmpty();
        if (falta) {
            if (!Confirma(QStringLiteral("Existem produtos sem código de barras! Gerar agora?"))) {
                MostraAviso(QStringLiteral("Existem produtos sem código de barras!"));
                return;
            }
            try {
                // Works on the window's own list rather than a copy, and the grid is redrawn
                // afterwards. On an error nothing is printed.
                GeraCodigosBarras(m_itens);
            } catch (const EOrvalis& e) {
                MostraErro(e.Mensagem());
                return;
            }
            Mostra();
        }
    }
    // This type is drawn as a graphic report and shown in the preview, so the model, port and
    // resolution read above play no part in it.
    if (tipo == kEtqBarras60x40) {
        TOpcoesRelatorio op;
        op.PermiteSetup = false;
        op.DestinoPadrao = TDestino::Video;
        const QString padrao = Empresa(QStringLiteral("CodProdPadrao")), empresa = Empresa(QStringLiteral("Empresa"));
        ExecutaRelatorio(op, [&](TRelatorioGrafico& rel, const TProgresso& prog) {
            rel = Etiquetas60x40(m_itens, padrao, empresa);
            prog(rel.NumPaginas());
        }, this);
        return;
    }
    try {
        TImpressoraEtiquetas etq;
        etq.Configura(modelo, dpi);
        // The complete job is built in memory before anything goes to the port, so an error while
        // building it means that nothing has been sent.
        const QByteArray job = JobEtiquetasTermicas(etq, tipo, m_itens, Empresa(QStringLiteral("NomeFantasia")));
        EnviaImpressoraEtiquetas(porta, job);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Needs at least one item and one registered printer before it opens the choice dialog; the
// printing itself is left to ImprimeTermica.
void TfrmEtiquetas::btnImprEtiquetasClick() {
    if (m_itens.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum item incluido para gerar etiquetas!"));
        return;
    }
    QStringList impressoras;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Descricao From ImpressorasEtiquetas Order By NumImp"));
    while (q.next()) impressoras << q.value(0).toString();
    if (impressoras.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum impressora de etiquetas cadastrada no sistema!"));
        return;
    }
    TDialogo d(QStringLiteral("Selecionar impressora"), 650, 200, this);
    d.setObjectName(QStringLiteral("dlgImpressora"));
    auto* imp = d.Campo(QStringLiteral("Impressora"), QStringLiteral("cbbImpressora"), new QComboBox);
    imp->addItems(impressoras);
    // Both boxes start with nothing selected, which makes the user choose; valida refuses an index
    // of -1.
    imp->setCurrentIndex(-1);
    auto* tipo = d.Campo(QStringLiteral("Tipo"), QStringLiteral("cbbTipo"), new QComboBox);
    tipo->addItems(TiposEtiquetaTermica());
    tipo->setCurrentIndex(-1);
    d.valida = [&] {
        if (imp->currentIndex() < 0) {
            MostraAviso(QStringLiteral("Selecione a impressora!"));
            return false;
        }
        if (tipo->currentIndex() < 0) {
            MostraAviso(QStringLiteral("Selecione o tipo de etiqueta!"));
            return false;
        }
        return true;
    };
    if (d.exec() != QDialog::Accepted) return;
    ImprimeTermica(imp->currentText(), tipo->currentText());
}

// Prints on ordinary label sheets. No check is set because each combo box starts on its first
// entry, so there is a valid choice from the outset.
void TfrmEtiquetas::btnImprComumClick() {
    if (m_itens.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum item incluido para gerar etiquetas!"));
        return;
    }
    TDialogo d(QStringLiteral("Impressão de etiquetas"), 400, 200, this);
    d.setObjectName(QStringLiteral("dlgComum"));
    auto* tipo = d.Campo(QStringLiteral("Tipo etiqueta"), QStringLiteral("cbbTipoEtiqueta"), new QComboBox);
    tipo->addItems({QStringLiteral("ETIQUETA 2 COLUNAS 12 LINHAS"), QStringLiteral("ETIQUETA 3 COLUNAS 11 LINHAS")});
    auto* cod = d.Campo(QStringLiteral("Código produto"), QStringLiteral("cbbCodigo"), new QComboBox);
    cod->addItems({QStringLiteral("CÓD.FABRICANTE"), QStringLiteral("CÓD.INTERNO"), QStringLiteral("AMBOS")});
    cod->setEnabled(false);
    // The product code option applies only to the sheet of 3 columns by 11 lines, entry 1. The box
    // starts disabled because entry 0 is selected at first and no change signal is sent for it.
    connect(tipo, &QComboBox::currentIndexChanged, cod, [cod](int i) { cod->setEnabled(i == 1); });
    if (d.exec() != QDialog::Accepted) return;
    const bool tres = tipo->currentIndex() == 1;
    // The combo index is cast straight to the enumeration, so the entries above must stay in the
    // order of its values. For the 2-column sheet the result is not used.
    const auto codigo = TCodigoEtiqueta3x11(cod->currentIndex());
    const QString empresa = Empresa(QStringLiteral("Empresa"));
    ExecutaRelatorio(TOpcoesRelatorio{}, [&](TRelatorioGrafico& rel, const TProgresso& prog) {
        rel = tres ? Folha3Colunas11Linhas(m_itens, codigo) : Folha2Colunas12Linhas(m_itens, empresa);
        prog(rel.NumPaginas());
    }, this);
}

// Empties the list without asking. The check box is reset as well, so it does not show "all
// marked" over an empty grid.
void TfrmEtiquetas::btnLimparClick() {
    m_itens.clear();
    ui->chbMarcarTodos->setChecked(false);
    Mostra();
}

// Lets the keyboard switch a row's mark as a double click does. The range check covers an empty
// grid, where the current row is -1.
bool TfrmEtiquetas::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->dbgItens && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int r = ui->dbgItens->currentRow();
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) && r >= 0 && r < m_itens.size()) {
            m_itens[r].Marcado = !m_itens[r].Marcado;
            Mostra();
            // Puts the cursor back on the same row after the redraw, so the next key press acts on
            // the row the user was on. Returning true keeps the table from handling the key as
            // well.
            ui->dbgItens->setCurrentCell(r, 0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Receives the keys that the focused control left unhandled. Escape closes the window; the rest go
// to NavegaTeclas, and to Qt's default handling when that returns false.
void TfrmEtiquetas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}
