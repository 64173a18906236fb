/*
 * Edits the vehicle registry and also serves as a modal picker that returns a plate. The base
 * class drives loading and modes and keeps the loaded key in Carregado; AposCarregar then opens or
 * locks the fields to suit Modo. Plate, Renavam and chassis are lookups that write the vehicle
 * code and queue DescricaoEscolhida, so a vehicle can be found from any of them. Confirmar checks
 * the loaded key, validates, writes, and then either clears the window or, when opened by
 * SelecionaVeiculo, passes the plate back and closes. SelecionaVeiculo waits in a local event loop
 * until that window is destroyed.
 */
#include "partners/windows/untVeiculos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/ConsultaCadastro.h"
#include "ui_untVeiculos.h"

#include <QDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace orv;

TfrmVeiculos* frmVeiculos = nullptr;

namespace {
// Registers the opener under mamVeiculos during static initialization; the boolean only gives the
// call a place to run.
const bool registrado = RegistraJanela(QStringLiteral("mamVeiculos"), [] { AbreFormulario(frmVeiculos); });

void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}
// The cursor is restored because setText moves it to the end. Typing b between A and C gives "AbC"
// with the cursor at 2; after the change to "ABC" it is put back at 2 instead of 3.
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}
bool Enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

TfrmVeiculos::TfrmVeiculos(QWidget* parent, bool escolha) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmVeiculos), m_escolha(escolha) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmVeiculos"));
    setWindowTitle(QStringLiteral("Cadastro de Veículos"));
    resize(620, 560);
    Modulo = 39;
    MsgNaoCadastrado = QStringLiteral("Registro não encontrado!");
    edtCodigo = ui->edtCodVeiculo;
    dbleDescricao = ui->dblePlaca;
    // The plate's label is in this list but its field is not: AjustaModo and AposCarregar enable
    // the plate themselves, because it also finds vehicles.
    Dados = {ui->dbleRenavam, ui->dbleChassi, ui->edtMotor, ui->edtCodModelo, ui->dbleDesModelo, ui->edtCor, ui->edtAnoFabr,
             ui->edtAnoModelo, ui->edtCombustivel, ui->edtCidPlaca, ui->cbbUFPlaca, ui->edtMediaKmMes, ui->edtObservacao,
             ui->lblPlaca, ui->lblRenavam, ui->lblChassi, ui->lblMotor, ui->lblCodModelo, ui->lblCor, ui->lblAnoFabr,
             ui->lblAnoModelo, ui->lblCombustivel, ui->lblCidPlaca, ui->lblUFPlaca, ui->lblMediaKmMes, ui->lblObservacao};
    for (QLineEdit* e : {ui->edtCodVeiculo, ui->edtCodModelo, ui->edtAnoFabr, ui->edtAnoModelo, ui->edtMediaKmMes}) SoDigitos(e);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->dblePlaca, ui->dbleRenavam, ui->dbleChassi, ui->edtMotor, ui->edtCor,
                                                         ui->edtCombustivel, ui->edtCidPlaca, ui->edtObservacao, ui->dbleDesModelo})
        Maiusculas(e);
    // The blank first entry lets the user take back a chosen state. It is distinct from index -1,
    // which means no selection; Veiculo returns empty text for both.
    ui->cbbUFPlaca->addItem(QString());
    try {
        TLeituraSQL l(QStringLiteral("Select CodUF From UF Order by CodUF"), QVariantList{});
        while (l.Proxima()) ui->cbbUFPlaca->addItem(l.Texto(0));
    } catch (const EOrvalis&) {
    }
    // The history needs a loaded vehicle, so the button stays off until AposCarregar enables it.
    ui->btnFichaVeiculo->setEnabled(false);
    connect(ui->btnFichaVeiculo, &QPushButton::clicked, this, [this] { btnFichaVeiculoClick(); });
    ui->edtCodModelo->installEventFilter(this);

    // In each of the three lookups the column searched comes first, and the titles follow the same
    // order as the fields, so both lists must be changed together.
    ConfiguraBuscaVeiculo(ui->dblePlaca, QStringLiteral("Placa"),
                          {"v.Placa", "m.DesMod", "v.Renavam", "v.Chassi", "v.Motor", "v.AnoFabr", "v.AnoModelo", "v.CodVeiculo"},
                          {"Placa", "Modelo", "Renavam", "Chassi", "Motor", "Ano Fabricação", "Ano Modelo", "Código"});
    ConfiguraBuscaVeiculo(ui->dbleRenavam, QStringLiteral("Renavam"), {"v.Renavam", "v.CodVeiculo", "v.Placa", "v.Chassi", "v.Cor"},
                          {"Renavam", "Código", "Placa", "Chassi", "Cor"});
    ConfiguraBuscaVeiculo(ui->dbleChassi, QStringLiteral("Chassi"), {"v.Chassi", "v.CodVeiculo", "v.Placa", "v.Renavam", "v.Cor"},
                          {"Chassi", "Código", "Placa", "Renavam", "Cor"});

    auto* modelo = ui->dbleDesModelo;
    modelo->setTableName(QStringLiteral("Modelos"));
    modelo->setLookUpField(QStringLiteral("DesMod"));
    modelo->setListFields({QStringLiteral("DesMod"), QStringLiteral("CodMod")});
    modelo->setReturnField(QStringLiteral("CodMod"));
    modelo->setSortField(QStringLiteral("DesMod"));
    modelo->setEditName(QStringLiteral("edtCodModelo"));
    modelo->setLookUpWindowCaption(QStringLiteral("Modelos"));
    modelo->setColTitles({QStringLiteral("Modelo"), QStringLiteral("Código")});
    // Models can be searched in every mode, unlike vehicles, whose lookup is refused in Inclusão.
    modelo->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    modelo->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        // The name is found by its beginning, literally: a typed % is a character like any other.
        if (metodo != QLatin1String("DoLookUp")) return;
        // Only one trailing % is removed, since "starting with" already matches by prefix: "GOL%"
        // searches for GOL, and "10%%" still searches for a literal 10%.
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        linhas = {QStringLiteral("Select DesMod, CodMod from Modelos where DesMod starting with :StrParam order by DesMod")};
    };

    // The left joins keep vehicles without a customer or with an unknown model in the listing,
    // with those columns blank. The titles must stay in the order of the selected columns.
    ConfiguraLista({QStringLiteral("Select v.CodVeiculo, v.Placa, v.Chassi, v.Renavam, c.NomeCli, v.Motor, m.DesMod, v.Cor, "
                                   "v.AnoFabr, v.AnoModelo, v.Combustivel, v.MediaKmMes, v.CidPlaca, v.CodUFPlaca, v.Observacao "
                                   "From Veiculos v Left Join Clientes c on c.CodCli = v.CodCli "
                                   "Left Join Modelos m on m.CodMod = v.CodModelo"),
                    QStringLiteral("Order by v.Placa")},
                   QStringLiteral("Listagem de Veículos"),
                   {"Código", "Placa", "Chassi", "Renavam", "Cliente", "Motor", "Modelo", "Cor", "Ano Fabricação", "Ano Modelo",
                    "Combustível", "Média Km/Mês", "Cidade Placa", "Estado", "Observação"});
    if (dblLista) {
        // The handler already installed is copied before it is replaced, so the selection still
        // runs its usual steps and this window only adds to them.
        auto escolhe = dblLista->OnSelect;
        dblLista->OnSelect = [this, escolhe](TDBZList* l) {
            if (escolhe) escolhe(l);
            // A vehicle chosen in the list is only looked at: Confirmar stays off (queued after the load).
            QMetaObject::invokeMethod(this, [this] {
                // AposCarregar turns Confirmar on after a load, so this has to run later to turn
                // it off. When nothing was loaded the button is left alone.
                if (!Carregado.isEmpty()) btnConfirmar()->setEnabled(false);
            }, Qt::QueuedConnection);
        };
    }
}

TfrmVeiculos::~TfrmVeiculos() { delete ui; }

// Sets up one lookup over Veiculos. The fields come with a table alias because the query joins
// Modelos, while the control gets the bare names. Whatever the column searched, the lookup returns
// CodVeiculo, and the record is then loaded by that code.
void TfrmVeiculos::ConfiguraBuscaVeiculo(TDBZLookUpEdit* l, const QString& coluna, const QStringList& campos,
                                         const QStringList& titulos) {
    l->setTableName(QStringLiteral("Veiculos"));
    l->setLookUpField(coluna);
    QStringList nomes;
    // Drops the two characters of the alias: "v.Placa" becomes "Placa" and "m.DesMod" becomes
    // "DesMod". A longer alias would leave part of itself in the name.
    for (const QString& c : campos) nomes << c.mid(2);
    l->setListFields(nomes);
    l->setReturnField(QStringLiteral("CodVeiculo"));
    l->setSortField(coluna);
    l->setEditName(QStringLiteral("edtCodVeiculo"));
    l->setLookUpWindowCaption(QStringLiteral("Veículos"));
    l->setColTitles(titulos);
    l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // Searched in every mode but Inclusão, where the typed text is a new vehicle's.
    l->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) { executa = !Modo.isEmpty() && Modo != QLatin1String("I"); };
    // The column name is joined into the SQL text, so it must be a column of Veiculos; the typed
    // value goes in through :StrParam. For Placa the query ends in "where v.Placa starting with
    // :StrParam order by v.Placa".
    const QString select = QStringLiteral("Select ") + campos.join(QStringLiteral(", ")) +
                           QStringLiteral(" from Veiculos v Left Join Modelos m on m.CodMod = v.CodModelo where v.") + coluna +
                           QStringLiteral(" starting with :StrParam order by v.") + coluna;
    l->OnSendQuery = [select](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        // By the beginning, literally and through the column's index.
        if (metodo != QLatin1String("DoLookUp")) return;
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        linhas = {select};
    };
    // The load waits in the event queue until the lookup has finished, so that it does not
    // overwrite the fields just filled from the record.
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        edtCodigo->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { DescricaoEscolhida(); }, Qt::QueuedConnection);
    };
}

// The state is reset to no selection, and the history button goes off because it would have no
// vehicle to show.
void TfrmVeiculos::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbbUFPlaca->setCurrentIndex(-1);
    ui->btnFichaVeiculo->setEnabled(false);
}

// While a vehicle is loaded the code stays locked even if the base asks to open it, which keeps
// the screen and Carregado on the same record.
void TfrmVeiculos::HabilitaCodigo(bool sim) { TfrmCadastroParceiro::HabilitaCodigo(sim && Carregado.isEmpty()); }

void TfrmVeiculos::AjustaModo() {
    // Plate, Renavam and chassis find vehicles in every mode.
    for (QWidget* w : {static_cast<QWidget*>(ui->dblePlaca), static_cast<QWidget*>(ui->dbleRenavam),
                       static_cast<QWidget*>(ui->dbleChassi), static_cast<QWidget*>(ui->lblRenavam), static_cast<QWidget*>(ui->lblChassi)})
        w->setEnabled(!Modo.isEmpty());
    ui->btnFichaVeiculo->setEnabled(false);
    // A new vehicle starts with the city and state from the settings, the city cut to 30
    // characters. The user can still change both.
    if (Modo == QLatin1String("I")) {
        ui->edtCidPlaca->setText(cdsConfigTexto(QStringLiteral("CIDADEEMP")).left(30));
        SelecionaCombo(ui->cbbUFPlaca, cdsConfigTexto(QStringLiteral("UFEMP")));
        // Without a configured state the combo ends with no selection.
        if (cdsConfigTexto(QStringLiteral("UFEMP")).trimmed().isEmpty()) ui->cbbUFPlaca->setCurrentIndex(-1);
    }
}

// Fields and plate open only in Alteração, but Confirmar is on in every mode: Exclusão needs it to
// delete, and the picker needs it to hand back a vehicle that is only consulted. A choice made in
// the list turns it off again afterwards.
void TfrmVeiculos::AposCarregar() {
    HabilitaCodigo(false);
    const bool altera = Modo == QLatin1String("A");
    HabilitaDados(altera);
    ui->dblePlaca->setEnabled(altera);
    btnLimpar()->setEnabled(true);
    btnConfirmar()->setEnabled(true);
    ui->btnFichaVeiculo->setEnabled(true);
}

// Links the field names used in validation failures to the widgets that should get the attention;
// the others are left to the base.
QWidget* TfrmVeiculos::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Placa")) return ui->dblePlaca;
    if (campo == QLatin1String("CodModelo")) return ui->edtCodModelo;
    if (campo == QLatin1String("CidPlaca")) return ui->edtCidPlaca;
    if (campo == QLatin1String("UFPlaca")) return ui->cbbUFPlaca;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// A code with no model blanks the name, so the name of an earlier model does not remain beside it.
void TfrmVeiculos::MostraModelo() {
    const auto nome = NomeModelo(ui->edtCodModelo->text());
    ui->dbleDesModelo->setText(nome.value_or(QString()));
}

// An unknown code returns false before any field is changed. The state is tested for emptiness
// first, because searching the combo for empty text would find its blank first entry instead of
// leaving no selection.
bool TfrmVeiculos::CarregaVeiculo() {
    const auto v = orv::CarregaVeiculo(ui->edtCodVeiculo->text());
    if (!v) return false;
    ui->dblePlaca->setText(v->Placa);
    ui->dbleRenavam->setText(v->Renavam);
    ui->dbleChassi->setText(v->Chassi);
    ui->edtMotor->setText(v->Motor);
    ui->edtCodModelo->setText(v->CodModelo);
    ui->edtCor->setText(v->Cor);
    ui->edtAnoFabr->setText(v->AnoFabr);
    ui->edtAnoModelo->setText(v->AnoModelo);
    ui->edtCombustivel->setText(v->Combustivel);
    ui->edtCidPlaca->setText(v->CidPlaca);
    // A stored state missing from the list leaves none selected.
    ui->cbbUFPlaca->setCurrentIndex(v->UFPlaca.isEmpty() ? -1 : ui->cbbUFPlaca->findText(v->UFPlaca));
    ui->edtMediaKmMes->setText(v->MediaKmMes);
    ui->edtObservacao->setText(v->Observacao);
    // The model's name is not taken from the record but looked up from the code set above, so this
    // has to come after it.
    MostraModelo();
    return true;
}

TVeiculo TfrmVeiculos::Veiculo() const {
    TVeiculo v;
    // For a loaded vehicle the key comes from Carregado, not from the screen; the typed code
    // counts only when nothing is loaded.
    v.Codigo = Carregado.isEmpty() ? ui->edtCodVeiculo->text() : Carregado;
    v.Placa = ui->dblePlaca->text();
    v.Renavam = ui->dbleRenavam->text();
    v.Chassi = ui->dbleChassi->text();
    v.Motor = ui->edtMotor->text();
    v.CodModelo = ui->edtCodModelo->text();
    v.Cor = ui->edtCor->text();
    v.AnoFabr = ui->edtAnoFabr->text();
    v.AnoModelo = ui->edtAnoModelo->text();
    v.Combustivel = ui->edtCombustivel->text();
    v.CidPlaca = ui->edtCidPlaca->text();
    v.UFPlaca = ui->cbbUFPlaca->currentIndex() >= 0 ? ui->cbbUFPlaca->currentText() : QString();
    v.MediaKmMes = ui->edtMediaKmMes->text();
    v.Observacao = ui->edtObservacao->text();
    return v;
}

// Only Inclusão and Alteração write what was typed, so the other modes pass without a check. A
// database error becomes a failure with no field name, which lets the caller show it like any
// other and stop.
std::optional<TFalhaParceiro> TfrmVeiculos::ValidaVeiculo() {
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return std::nullopt;
    try {
        return orv::ValidaVeiculo(Modo.at(0), Veiculo());
    } catch (const EOrvalis& e) {
        return TFalhaParceiro{e.Mensagem(), TTipoMensagem::Erro, QString()};
    }
}

// False means the user declined the deletion, and the caller then leaves the window as it is.
// Errors are not caught here; btnConfirmarClick decides how to show them.
bool TfrmVeiculos::GravaVeiculo() {
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return false;
        ExcluiVeiculo(Carregado);
        return true;
    }
    // Nothing is written in this mode, but the answer is true so that the picker can go on and
    // return the plate.
    if (Modo == QLatin1String("P")) return true;
    TVeiculo v = Veiculo();
    orv::GravaVeiculo(Modo.at(0), v);
    // The code is read back from the record after writing, so the field shows the key the record
    // ended up with.
    ui->edtCodVeiculo->setText(v.Codigo);
    return true;
}

// Each step can stop the confirmation and leave the window open: button state, key check, loaded
// record, validation, writing. Only when all have passed is the window cleared or the plate
// returned.
bool TfrmVeiculos::btnConfirmarClick() {
    // The button's state is tested too, so that a call that does not come from a click still
    // respects a disabled Confirmar, as after a choice in the list.
    if (Modo.isEmpty() || !btnConfirmar()->isEnabled()) return false;
    if (!Carregado.isEmpty() && !ChaveConfere()) return false;
    // Only a vehicle that was loaded is altered, deleted or handed back.
    if (Modo != QLatin1String("I") && Carregado.isEmpty()) {
        // A code that is not a valid number gets an error of its own; a valid one with nothing
        // loaded gets the message for an unregistered vehicle.
        if (!CodigoDigitado(ui->edtCodVeiculo->text()))
            MostraFalha(TFalhaParceiro{QStringLiteral("Código do veículo não é um valor válido!"), TTipoMensagem::Erro,
                                       QStringLiteral("Codigo"), true});
        else
            MostraFalha(TFalhaParceiro{MsgNaoCadastrado, TTipoMensagem::Informacao, QStringLiteral("Codigo")});
        return false;
    }
    if (const auto f = ValidaVeiculo()) {
        MostraFalha(*f);
        return false;
    }
    const QString placa = ui->dblePlaca->text().trimmed();
    bool gravou = false;
    try {
        gravou = GravaVeiculo();
    } catch (const EOrvalis& e) {
        // Nothing was written: what was typed stays for another try, and nothing is handed back.
        if (e.Mensagem() == kMsgPlacaCadastrada) MostraFalha(TFalhaParceiro{e.Mensagem(), TTipoMensagem::Aviso, QStringLiteral("Placa")});
        else MostraErro(e.Mensagem());
        return false;
    }
    if (!gravou) return false;
    if (m_escolha) {
        // A deleted vehicle is not handed back: the customer registry could not link it.
        m_confirmado = true;
        // The plate goes to the variable lent by SelecionaVeiculo, which is still waiting at this
        // point. It has to be written before close, since closing destroys the window and ends
        // that wait.
        if (m_devolvida && Modo != QLatin1String("E")) *m_devolvida = placa;
        close();
        return true;
    }
    TfrmCadastroParceiro::btnLimparClick();
    return true;
}

// In the picker, Limpar before a confirmation means giving up: the window closes and no plate is
// returned. In the ordinary registry it clears the record and turns the history button off.
void TfrmVeiculos::btnLimparClick() {
    if (m_escolha && !m_confirmado) {
        close();
        return;
    }
    TfrmCadastroParceiro::btnLimparClick();
    ui->btnFichaVeiculo->setEnabled(false);
}

// Shows the services of the loaded vehicle in a read-only grid. The history is read before the
// dialog is built, so an error gives only its message and no empty window.
void TfrmVeiculos::btnFichaVeiculoClick() {
    const auto cod = CodigoDigitado(Carregado);
    if (!cod) return;
    QList<TServicoVeiculo> h;
    try {
        h = HistoricoVeiculo(*cod);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmHistoricoVeiculo"));
    d.setWindowTitle(QStringLiteral("Histórico do veículo"));
    d.resize(600, 400);
    auto* lay = new QVBoxLayout(&d);
    // The dialog is the parent of the grid and button and lives on the stack, so they are
    // destroyed with it when the method returns.
    auto* grade = new QTableWidget(int(h.size()), 5, &d);
    grade->setObjectName(QStringLiteral("grdHistorico"));
    grade->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Data Saída"), QStringLiteral("Hora Saída"),
                                      QStringLiteral("KM"), QStringLiteral("Serviço")});
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < h.size(); ++i) {
        // The five texts follow the order of the headers, and the loop below relies on there being
        // exactly five. An invalid date gives a blank cell.
        const QStringList c = {QString::number(h[i].Pedido), h[i].DataSaida.isValid() ? h[i].DataSaida.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                               h[i].HoraSaida, h[i].KM, h[i].Servico};
        for (int k = 0; k < 5; ++k) grade->setItem(i, k, new QTableWidgetItem(c[k]));
    }
    lay->addWidget(grade);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &d);
    ok->setObjectName(QStringLiteral("btnOK"));
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    lay->addWidget(ok, 0, Qt::AlignRight);
    ok->setFocus();
    d.exec();
}

bool TfrmVeiculos::eventFilter(QObject* o, QEvent* e) {
    // Enter on a model code that is found jumps over the model's name.
    if (o == ui->edtCodModelo && Enter(e)) {
        // A blank code clears the model's name and moves to the next field, so a vehicle can be
        // left without a model. An unknown code does the same, while a found one goes straight to
        // the colour.
        if (ui->edtCodModelo->text().trimmed().isEmpty()) {
            ui->dbleDesModelo->clear();
            focusNextChild();
        } else if (ui->dbleDesModelo->SearchByReturnField()) {
            ui->edtCor->setFocus();
        } else {
            ui->dbleDesModelo->clear();
            focusNextChild();
        }
        // The key ends here; passed on to the base, it could move the focus a second time.
        return true;
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}

// Opens a separate window for choosing and returns only when it is gone. Placa is emptied first
// and stays empty if the user gives up or deletes the vehicle, and the result is then false.
bool SelecionaVeiculo(QString& Placa) {
    Placa.clear();
    // An open registry window is closed first, so the choice is made in the new one alone.
    if (frmVeiculos) frmVeiculos->close();
    QString devolvida;
    auto* j = new TfrmVeiculos(nullptr, true);
    // The window keeps a pointer to this local text, so the function must not return while the
    // window exists; the event loop below guarantees that.
    j->m_devolvida = &devolvida;
    // Deletion on close is what makes the wait end: without it, closing would only hide the
    // window, destroyed would not be emitted and the loop would keep running.
    j->setAttribute(Qt::WA_DeleteOnClose);
    j->setWindowModality(Qt::ApplicationModal);
    CabeNaTela(j);
    QEventLoop laco;
    // Connected before the window is shown, so that its destruction cannot be missed.
    QObject::connect(j, &QObject::destroyed, &laco, &QEventLoop::quit);
    j->show();
    j->raise();
    j->activateWindow();
    laco.exec();
    // By now the window no longer exists, so the plate is taken from the local variable and j must
    // not be used again.
    Placa = devolvida;
    return !Placa.isEmpty();
}
