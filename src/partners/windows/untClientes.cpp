#include "partners/windows/untClientes.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/ConsultaCadastro.h"
#include "partners/FichaCliente.h"
#include "partners/InscricaoEstadual.h"
#include "partners/windows/untFichaCliente.h"
#include "partners/windows/untEditaFinalizadorasClientes.h"
#include "ui_untClientes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace orv;

TfrmClientes* frmClientes = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamClientes"), [] { AbreFormulario(frmClientes); });

// Which control holds which column.
const struct {
    const char* Controle;
    const char* Coluna;
} kCampos[] = {
    {"dbleNomeCli", "NOMECLI"}, {"edtNomeFantCli", "NOMEFANTCLI"}, {"cbbCategoria", "CATEGORIA"}, {"edtEndCli", "ENDCLI"},
    {"edtNumEndCli", "NUMENDCLI"}, {"edtComplEndCli", "COMPLENDCLI"}, {"edtBairroCli", "BAIRROCLI"}, {"mseCepCli", "CEPCLI"},
    {"mseCodCidade", "CODCIDADE"}, {"cbbUF", "CODUF"}, {"edtContato1Cli", "CONTATO1CLI"}, {"edtContato2Cli", "CONTATO2CLI"},
    {"edtEmail", "EMAIL"}, {"edtTel1Cli", "TEL1CLI"}, {"edtTel2Cli", "TEL2CLI"}, {"edtFaxCli", "FAXCLI"},
    {"mseCNPJCli", "CNPJCLI"}, {"edtIECli", "IECLI"}, {"mseCPFCli", "CPFCLI"}, {"edtCICli", "CICLI"},
    {"mseDataNasc", "DATANASC"}, {"edtNomePai", "NOMEPAI"}, {"edtNomeMae", "NOMEMAE"}, {"mseCodVen", "CODVEN"},
    {"mseCodVenExterno", "CODVENEXTERNO"}, {"mseCodAtivCli", "CODATIVCLI"}, {"cbbCredito", "CREDITO"},
    {"edtLimiteCredito", "LIMITECREDITO"}, {"edtLimiteCreditoPadrao", "LIMITECREDITOPADRAO"},
    {"edtLimiteDesconto", "LIMITEDESCONTO"}, {"edtComissao", "COMISSAO"}, {"edtTxBoleto", "TXBOLETO"},
    {"edtDiasBloqCred", "DIASBLOQCRED"}, {"mseCodFinal", "CODFINAL"}, {"mseCodCondPag", "CODCONDPAG"},
    {"mseCodFinalFat", "CODFINALFAT"}, {"mseCodCondPagFat", "CODCONDPAGFAT"}, {"memHistoricoCli", "HISTORICOCLI"},
    {"edtEnt_EndCli", "ENT_ENDCLI"}, {"edtEnt_NumEndCli", "ENT_NUMENDCLI"}, {"edtEnt_ComplEndCli", "ENT_COMPLENDCLI"},
    {"mseCodBairroEnt", "CODBAIRROENT"}, {"edtEnt_CidadeCli", "ENT_CIDADECLI"}, {"cbbEnt_CodUF", "ENT_CODUF"},
    {"mseEnt_CepCli", "ENT_CEPCLI"}, {"edtEnt_Contato", "ENT_CONTATO"}, {"edtEnt_Tel", "ENT_TEL"},
    {"edtCob_EndCli", "COB_ENDCLI"}, {"edtCob_NumEndCli", "COB_NUMENDCLI"}, {"edtCob_ComplEndCli", "COB_COMPLENDCLI"},
    {"edtCob_BairroCli", "COB_BAIRROCLI"}, {"edtCob_CidadeCli", "COB_CIDADECLI"}, {"cbbCob_CodUF", "COB_CODUF"},
    {"mseCob_CepCli", "COB_CEPCLI"}, {"edtCob_Contato", "COB_CONTATO"}, {"edtCob_Tel", "COB_TEL"},
};
const char* const kCodigos[] = {"mseCodCli", "mseCodCidade", "mseCodVen", "mseCodVenExterno", "mseCodAtivCli", "mseCodFinal",
                                "mseCodCondPag", "mseCodFinalFat", "mseCodCondPagFat", "mseCodBairroEnt", "edtDiasBloqCred"};
const char* const kValores[] = {"edtLimiteCredito", "edtLimiteCreditoPadrao", "edtLimiteDesconto", "edtComissao", "edtTxBoleto"};
const char* const kLivres[] = {"edtEmail"};

// A masked field with no digit typed holds only its punctuation: it is empty.
QString TextoDe(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->inputMask().isEmpty()) return e->text();
        for (QChar c : e->text())
            if (c.isDigit()) return e->text();
        return QString();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
}
void PoeTexto(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = c->findText(t);
        c->setCurrentIndex(i >= 0 ? i : 0);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(t);
}
QString Nome(const QString& sql, const QString& codigo) {
    const auto k = CodigoDigitado(codigo);
    if (!k) return QString();
    try {
        return ValorSQL(sql, {*k}).toString();
    } catch (const EOrvalis&) {
        return QString();
    }
}
}  // namespace

TfrmClientes::TfrmClientes(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmClientes) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmClientes"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    resize(900, 600);
    Modulo = 12;
    edtCodigo = ui->mseCodCli;
    dbleDescricao = ui->dbleNomeCli;
    for (QWidget* pagina : {ui->tsDadosPrincipais, ui->tsInfComplementares, ui->tsFinalizadoras, ui->tsEntregaCobranca, ui->tsVeiculos})
        for (QWidget* w : pagina->findChildren<QWidget*>())
            if (w != ui->mseCodCli && w != ui->dbleNomeCli && w != ui->lblCodCli && w != ui->lblNomeCli) Dados << w;
    // The card and the data sheet serve every mode, searching included.
    Dados.removeAll(ui->btnFicha);
    Dados.removeAll(ui->btnImprimirFicha);
    Extras = {ui->btnFicha, ui->btnImprimirFicha, ui->btnIncluirFinalizadora, ui->cbbCredito, ui->chkInativo};
    connect(ui->btnFicha, &QPushButton::clicked, this, [this] { btnFichaClick(); });
    connect(ui->btnImprimirFicha, &QPushButton::clicked, this, [this] { btnImprimirFichaClick(); });
    connect(ui->btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });

    for (const char* n : kCodigos) {
        auto* e = findChild<QLineEdit*>(QLatin1String(n));
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            QString d;
            for (QChar c : t)
                if (c.isDigit()) d += c;
            if (d != t) e->setText(d);
        });
    }
    // Texts are typed in capitals, except the e-mail and the notes.
    for (const auto& c : kCampos) {
        auto* e = findChild<QLineEdit*>(QLatin1String(c.Controle));
        if (!e || std::find_if(std::begin(kLivres), std::end(kLivres), [&](const char* l) { return e->objectName() == QLatin1String(l); }) != std::end(kLivres))
            continue;
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    }
    for (QLineEdit* e : {ui->mseCepCli, ui->mseEnt_CepCli, ui->mseCob_CepCli}) e->setInputMask(QStringLiteral("99999-999;_"));
    ui->mseCNPJCli->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    ui->mseCPFCli->setInputMask(QStringLiteral("999999999-99;_"));
    ui->mseDataNasc->setInputMask(QStringLiteral("99/99/9999;_"));
    for (const char* n : kValores) {
        auto* e = findChild<QLineEdit*>(QLatin1String(n));
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
    }
    ui->cbbCategoria->addItems({"A", "B", "C", "D", "E"});
    ui->cbbCredito->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    for (QComboBox* c : {ui->cbbUF, ui->cbbEnt_CodUF, ui->cbbCob_CodUF}) c->addItem(QString());
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUF From UF Order by CodUF"));
        while (q.next())
            for (QComboBox* c : {ui->cbbUF, ui->cbbEnt_CodUF, ui->cbbCob_CodUF}) c->addItem(q.value(0).toString());
    } catch (const EOrvalis&) {
    }
    for (QTableWidget* g : {ui->grdFinalizadoras, ui->grdVeiculos}) {
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
    }
    ui->grdFinalizadoras->setColumnCount(2);
    ui->grdFinalizadoras->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    ui->grdVeiculos->setColumnCount(8);
    ui->grdVeiculos->setHorizontalHeaderLabels({"Codigo", "Placa", "Chassi", "Modelo", "Cor", "Combustivel", "Cidade", "UF"});
    connect(ui->btnExcluirFinalizadora, &QPushButton::clicked, this, [this] { btnExcluirFinalizadoraClick(); });
    connect(ui->btnIncluirFinalizadora, &QPushButton::clicked, this, [this] { btnIncluirFinalizadoraClick(); });
    for (QLineEdit* e : {ui->mseCodCidade, ui->mseCodVen, ui->mseCodVenExterno, ui->mseCodAtivCli, ui->mseCodFinal, ui->mseCodCondPag,
                         ui->mseCodFinalFat, ui->mseCodCondPagFat})
        connect(e, &QLineEdit::editingFinished, this, [this] { MostraNomes(); });

    ConfiguraBusca(QStringLiteral("Clientes"), QStringLiteral("CodCli"), QStringLiteral("NomeCli"), QStringLiteral("Clientes"),
                   {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraLista({QStringLiteral("Select c.CodCli, c.NomeCli, c.NomeFantCli, c.Categoria, c.EndCli, c.NumEndCli, c.BairroCli, "
                                   "ci.DescCidade, c.CodUF, c.CepCli, c.Tel1Cli, c.CNPJCli, c.CPFCli, c.CodVen, c.LimiteCredito, "
                                   "c.Credito, c.Email, c.ConsumidorFinal From Clientes c Left Join Cidades ci on ci.CodCidade = c.CodCidade"),
                    QStringLiteral("Order by c.NomeCli")},
                   QStringLiteral("Listagem de Clientes"),
                   {"Código", "Nome", "Nome de Fantasia", "Categoria", "Endereço", "Número", "Bairro", "Cidade", "UF", "CEP",
                    "Telefone", "CNPJ", "CPF", "Vendedor", "Limite de crédito", "Crédito", "E-mail", "Consumidor final"},
                   {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "###,###,##0.00", "", "", ""});
}

TfrmClientes::~TfrmClientes() {
    delete ui;
}

void TfrmClientes::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    for (QComboBox* c : findChildren<QComboBox*>()) c->setCurrentIndex(0);
    ui->cbbCredito->setCurrentIndex(1);
    ui->memHistoricoCli->clear();
    ui->grdFinalizadoras->setRowCount(0);
    ui->grdVeiculos->setRowCount(0);
    ui->pgcClientes->setCurrentIndex(0);
    m_carregado.clear();
    m_limiteAnterior = QStringLiteral("0,00");
}

void TfrmClientes::HabilitaCodigo(bool sim) { TfrmCadastroParceiro::HabilitaCodigo(sim && m_carregado.isEmpty()); }

void TfrmClientes::AjustaModo() {
    if (Modo != QLatin1String("I")) return;
    // A new customer: category A, no credit, zero amounts, today as the last limit change.
    ui->cbbCategoria->setCurrentIndex(0);
    ui->cbbCredito->setCurrentIndex(1);
    for (const char* n : kValores) findChild<QLineEdit*>(QLatin1String(n))->setText(QStringLiteral("0,00"));
    ui->edtDiasBloqCred->setText(QStringLiteral("0"));
    ui->edtUltAltLimiteCredito->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ui->mseCodCli->setEnabled(true);
    ui->lblCodCli->setEnabled(true);
}

void TfrmClientes::AposCarregar() {
    m_carregado = ui->mseCodCli->text().trimmed();
    TfrmCadastroParceiro::AposCarregar();
    ui->edtUltAltLimiteCredito->setEnabled(false);
}

QWidget* TfrmClientes::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("CODCLI") || campo == QLatin1String("Codigo")) return ui->mseCodCli;
    for (const auto& c : kCampos)
        if (campo == QLatin1String(c.Coluna)) {
            QWidget* w = findChild<QWidget*>(QLatin1String(c.Controle));
            // The field's page comes to the front so the focus can reach it.
            for (QWidget* p = w; p; p = p->parentWidget())
                if (ui->pgcClientes->indexOf(p) >= 0) ui->pgcClientes->setCurrentWidget(p);
            return w;
        }
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

TCliente TfrmClientes::Cliente() const {
    TCliente c;
    c.Codigo = m_carregado.isEmpty() ? ui->mseCodCli->text() : m_carregado;
    for (const auto& k : kCampos) c.Campos.insert(QLatin1String(k.Coluna), TextoDe(findChild<QWidget*>(QLatin1String(k.Controle))));
    c.Campos.insert(QStringLiteral("INATIVO"), ui->chkInativo->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    c.Campos.insert(QStringLiteral("CONSUMIDORFINAL"), ui->chkConsumidorFinal->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // The days field turns empty into 0.
    if (c.Campo(QStringLiteral("DIASBLOQCRED")).trimmed().isEmpty()) c.Campos.insert(QStringLiteral("DIASBLOQCRED"), QStringLiteral("0"));
    return c;
}

void TfrmClientes::MostraNomes() {
    ui->edtDescCidade->setText(Nome(QStringLiteral("Select DescCidade From Cidades Where CodCidade = ?"), ui->mseCodCidade->text()));
    ui->edtNomeVen->setText(Nome(QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"), ui->mseCodVen->text()));
    ui->edtNomeVenExterno->setText(Nome(QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"), ui->mseCodVenExterno->text()));
    ui->edtDesAtivCli->setText(Nome(QStringLiteral("Select DesAtivCli From AtivCli Where CodAtivCli = ?"), ui->mseCodAtivCli->text()));
    ui->edtDesFinal->setText(Nome(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = ?"), ui->mseCodFinal->text()));
    ui->edtDesCondPag->setText(Nome(QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = ?"), ui->mseCodCondPag->text()));
    ui->edtDesFinalFat->setText(Nome(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = ?"), ui->mseCodFinalFat->text()));
    ui->edtDesCondPagFat->setText(Nome(QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = ?"), ui->mseCodCondPagFat->text()));
}

bool TfrmClientes::CarregaCliente() {
    const auto c = orv::CarregaCliente(ui->mseCodCli->text());
    if (!c) return false;
    for (const auto& k : kCampos) PoeTexto(findChild<QWidget*>(QLatin1String(k.Controle)), c->Campo(QLatin1String(k.Coluna)));
    ui->cbbCredito->setCurrentIndex(c->Campo(QStringLiteral("CREDITO")) == QLatin1String("S") ? 0 : 1);
    ui->chkInativo->setChecked(c->Campo(QStringLiteral("INATIVO")) == QLatin1String("S"));
    ui->chkConsumidorFinal->setChecked(c->Campo(QStringLiteral("CONSUMIDORFINAL")) == QLatin1String("S"));
    ui->edtUltAltLimiteCredito->setText(c->Campo(QStringLiteral("ULTALTLIMITECREDITO")));
    const QString uf = c->Campo(QStringLiteral("CODUF"));
    const QString ie = c->Campo(QStringLiteral("IECLI"));
    if (!uf.isEmpty() && !ie.isEmpty() && ie != QLatin1String("ISENTO")) ui->edtIECli->setText(FormataIE(ie, uf));
    m_limiteAnterior = c->Campo(QStringLiteral("LIMITECREDITO"));
    MostraNomes();
    CarregaFinalizadoras();
    CarregaVeiculos(c->Codigo.toInt());
    return true;
}

void TfrmClientes::CarregaFinalizadoras() {
    ui->grdFinalizadoras->setRowCount(0);
    const auto k = CodigoDigitado(m_carregado.isEmpty() ? ui->mseCodCli->text() : m_carregado);
    if (!k) return;
    const auto lista = FinalizadorasDoCliente(*k);
    ui->grdFinalizadoras->setRowCount(int(lista.size()));
    for (int i = 0; i < lista.size(); ++i) {
        ui->grdFinalizadoras->setItem(i, 0, new QTableWidgetItem(QString::number(lista[i].first)));
        ui->grdFinalizadoras->setItem(i, 1, new QTableWidgetItem(lista[i].second));
    }
}

void TfrmClientes::CarregaVeiculos(int codigo) {
    ui->grdVeiculos->setRowCount(0);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select v.CodVeiculo, v.Placa, v.Chassi, m.DesMod, v.Cor, v.Combustivel, v.CidPlaca, "
                                            "v.CodUFPlaca From Veiculos v Left Join Modelos m on m.CodMod = v.CodModelo "
                                            "Where v.CodCli = :pCodCli Order by v.Placa, m.DesMod, v.CidPlaca, v.CodUFPlaca"),
                             {codigo});
    while (q.next()) {
        const int r = ui->grdVeiculos->rowCount();
        ui->grdVeiculos->insertRow(r);
        for (int i = 0; i < 8; ++i) ui->grdVeiculos->setItem(r, i, new QTableWidgetItem(q.value(i).toString()));
    }
}

void TfrmClientes::btnIncluirFinalizadoraClick() {
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return;
    if (Modo == QLatin1String("I")) {
        // The list belongs to a stored customer: a new one is checked and saved first, and the
        // window then stays on it in Alteração.
        if (!ValidaCliente()) return;
        try {
            GravaCliente();
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return;
        }
        const QString codigo = ui->mseCodCli->text();
        btnAlterarClick();
        ui->mseCodCli->setText(codigo);
        if (!CarregaDoCodigo()) return;
        ui->pgcClientes->setCurrentWidget(ui->tsFinalizadoras);
    }
    if (m_carregado.isEmpty()) return;
    TfrmEditaFinalizadorasClientes::Edita(this, m_carregado.toInt(), [this] { CarregaFinalizadoras(); });
}

void TfrmClientes::btnExcluirFinalizadoraClick() {
    const int linha = ui->grdFinalizadoras->currentRow();
    if (ui->grdFinalizadoras->rowCount() == 0 || m_carregado.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma finalizadora cadastrada!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir a finalizadora corrente?"))) return;
    const int cod = ui->grdFinalizadoras->item(linha < 0 ? 0 : linha, 0)->text().toInt();
    try {
        ExecutaSQL(QStringLiteral("Delete From FinalizadorasClientes Where CodCli = :pCodCli and CodFinal = :pCodFinal"),
                   {m_carregado.toInt(), cod});
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // The default payment form may no longer be allowed: it and its condition are cleared on screen.
    if (ui->mseCodFinal->text().trimmed() == QString::number(cod)) {
        ui->mseCodFinal->clear();
        ui->mseCodCondPag->clear();
        MostraNomes();
    }
    CarregaFinalizadoras();
}

bool TfrmClientes::ValidaCliente() {
    // Confirmar writes or deletes only a customer that was loaded.
    if (Modo != QLatin1String("I") && m_carregado.isEmpty()) {
        MostraFalha(TFalhaParceiro{MsgNaoCadastrado, TTipoMensagem::Informacao, QStringLiteral("Codigo")});
        return false;
    }
    if (Modo == QLatin1String("E")) return true;
    const TCliente c = Cliente();
    TFatosCliente fatos;
    try {
        fatos = FatosCliente(Modo.at(0), c);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    const auto falhas = orv::ValidaCliente(Modo.at(0), c, fatos, [](const QString& p) { return Confirma(p); });
    // A question answered "Não" refuses without a message of its own: only the focus moves.
    for (const auto& f : falhas) {
        if (f.Mensagem.isEmpty()) {
            if (QWidget* w = CampoDaFalha(f.Campo)) w->setFocus();
        } else {
            MostraFalha(f);
        }
    }
    return falhas.empty();
}

bool TfrmClientes::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P") || !btnConfirmar()->isEnabled()) return false;
    if (!ValidaCliente()) return false;
    try {
        GravaCliente();
    } catch (const EOrvalis& e) {
        // Nothing was written: what the user typed stays on screen for another try.
        MostraErro(e.Mensagem());
        return false;
    }
    btnLimparClick();
    return true;
}

bool TfrmClientes::GravaCliente() {
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiCliente(m_carregado);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    TCliente c = Cliente();
    // While including, the remembered limit follows the field: a new customer gets no log row.
    const QString anterior = Modo == QLatin1String("I") ? c.Campo(QStringLiteral("LIMITECREDITO")) : m_limiteAnterior;
    orv::GravaCliente(Modo.at(0), c, anterior, UsuarioAtual);
    ui->mseCodCli->setText(c.Codigo);
    return true;
}

bool TfrmClientes::eventFilter(QObject* o, QEvent* e) {
    // Amounts are shown as money once the field is left; a text that is not one stays for the check.
    if (e->type() == QEvent::FocusOut)
        for (const char* n : kValores)
            if (o->objectName() == QLatin1String(n)) {
                auto* ed = static_cast<QLineEdit*>(o);
                double v = 0;
                if (!ed->text().trimmed().isEmpty() && TentaLerValor(ed->text(), v))
                    ed->setText(FormataFloat(QStringLiteral("###,###,##0.00"), v));
            }
    return TfrmCadastroParceiro::eventFilter(o, e);
}

void TfrmClientes::showEvent(QShowEvent* e) {
    TfrmCadastroParceiro::showEvent(e);
    // One right covers several controls: removing payment forms goes with adding them, and the
    // two limits with the credit flag.
    const QList<QPair<QWidget*, QList<QWidget*>>> grupos = {
        {ui->btnIncluirFinalizadora, {ui->btnExcluirFinalizadora}},
        {ui->cbbCredito, {ui->edtLimiteCredito, ui->edtLimiteCreditoPadrao}},
    };
    for (const auto& [chefe, membros] : grupos)
        if (Tag(chefe) == kTagNegado)
            for (QWidget* w : membros) {
                DefineTag(w, kTagNegado);
                w->setEnabled(false);
            }
}

void TfrmClientes::btnFichaClick() {
    const auto k = CodigoDigitado(ui->mseCodCli->text());
    try {
        if (!k || !CodigoExiste(QString::number(*k))) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    AbreFichaCliente(*k, this);
}

void TfrmClientes::btnImprimirFichaClick() {
    TDadosCadastraisCliente d;
    d.Codigo = ui->mseCodCli->text().trimmed();
    d.Nome = ui->dbleNomeCli->text().trimmed();
    d.NomeFantasia = ui->edtNomeFantCli->text().trimmed();
    d.Endereco = ui->edtEndCli->text().trimmed();
    d.Numero = ui->edtNumEndCli->text().trimmed();
    d.Complemento = ui->edtComplEndCli->text().trimmed();
    d.Bairro = ui->edtBairroCli->text().trimmed();
    d.Cep = TextoDe(ui->mseCepCli);
    d.Cidade = ui->edtDescCidade->text().trimmed();
    d.UF = ui->cbbUF->currentText();
    d.Telefone = ui->edtTel1Cli->text().trimmed();
    d.Fax = ui->edtFaxCli->text().trimmed();
    d.CPF = TextoDe(ui->mseCPFCli);
    d.CNPJ = TextoDe(ui->mseCNPJCli);
    d.IE = ui->edtIECli->text().trimmed();
    d.Pai = ui->edtNomePai->text().trimmed();
    d.Mae = ui->edtNomeMae->text().trimmed();
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("DADOS CADASTRAIS DE CLIENTE");
    rdp.Config.Preview = true;
    try {
        rdp.Abre();
        ImprimeDadosCadastraisCliente(rdp, d);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

void TfrmClientes::btnConsultaCNPJClick() {
    TConsultaCadastro c;
    TResultadoConsulta r;
    try {
        c.Configura(cdsConfigTexto(QStringLiteral("SERIECERTDIG")), cdsConfigTexto(QStringLiteral("UFEMP")));
        if (!c.Consulta(ui->mseCNPJCli->text(), r)) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Texts longer than their fields are cut to them, so the save cannot fail on a long street.
    ui->edtEndCli->setText(LimitaTexto(r.Logradouro, ui->edtEndCli->maxLength()));
    ui->edtNumEndCli->setText(LimitaTexto(r.Numero, ui->edtNumEndCli->maxLength()));
    ui->dbleNomeCli->setText(LimitaTexto(r.RazaoSocial, ui->dbleNomeCli->maxLength()));
    ui->edtBairroCli->setText(LimitaTexto(r.Bairro, 30));
    ui->mseCepCli->setText(QStringLiteral("%1").arg(r.Cep, 8, 10, QLatin1Char('0')));
    ui->edtIECli->setText(LimitaTexto(r.InscricaoEstadual, ui->edtIECli->maxLength()));
    try {
        const int cidade = CodigoCidade(r.CodigoMunicipio);
        ui->mseCodCidade->setText(cidade > 0 ? QString::number(cidade) : QString());
    } catch (const EOrvalis&) {
        ui->mseCodCidade->clear();
    }
    MostraNomes();
}
