/*
 * Registers districts, each tied to a city and a delivery region, on top of the shared form
 * TfrmCadastroParceiro. The constructor hands the base the code field, the description field and
 * the other widgets, and the overrides Carrega, Valida, CampoDaFalha and Grava supply the steps
 * proper to a district. eventFilter sees Enter first, checks a typed city or region code and moves
 * the focus; what it does not take goes on to the base. The fields can be wired only after setupUi
 * has made them.
 */
#include "logistics/windows/untBairros.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/Regioes.h"
#include "partners/Transportadoras.h"
#include "ui_untBairros.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;

TfrmBairros* frmBairros = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menBairros"), [] { AbreFormulario(frmBairros); });
const QString kCidadeNaoEncontrada = QStringLiteral("Cidade não encontrada!");
const QString kRegiaoNaoEncontrada = QStringLiteral("Região não encontrada!");

// textEdited comes from the user's typing or pasting, not from setText, so writing the cleaned
// text back does not start the handler again. Typing 12a leaves 12.
void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so its position is saved and put back;
            // otherwise a letter typed in the middle of a word would send the next one to the end.
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}
// A look-up of a code-and-name pair; choosing a row puts its code in the code field.
void ConfiguraNome(TDBZLookUpEdit* l, QLineEdit* codigo, const char* tabela, const char* colCodigo, const char* colNome,
                   const QString& titulo, const QString& naoEncontrado) {
    l->setTableName(QLatin1String(tabela));
    l->setLookUpField(QLatin1String(colNome));
    l->setListFields({QLatin1String(colCodigo), QLatin1String(colNome)});
    l->setReturnField(QLatin1String(colCodigo));
    l->setSortField(QLatin1String(colNome));
    // The companion code edit is known by its object name, so setupUi must already have named it.
    l->setEditName(codigo->objectName());
    l->setLookUpWindowCaption(titulo);
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    l->setMessageNotFound(naoEncontrado);
    l->OnStart = [](TDBZLookUpEdit* e, const QString&, bool& executa) { executa = !e->text().trimmed().isEmpty(); };
    l->OnSelect = [codigo](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { codigo->setText(cod); };
}
bool Enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

TfrmBairros::TfrmBairros(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmBairros) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmBairros"));
    setWindowTitle(QStringLiteral("Cadastro de bairros"));
    resize(640, 260);
    Modulo = 180;
    // edtCodigo, dbleDescricao and Dados point the base at widgets of this form, so they must be
    // filled after setupUi.
    edtCodigo = ui->mseCodBairro;
    dbleDescricao = ui->dbleDescBairro;
    Dados = {ui->mseCodCidade, ui->dbleDescCidade, ui->mseCodRegiao, ui->dbleDescRegiao, ui->lblCodCidade, ui->lblCodRegiao};
    MsgNaoCadastrado = QStringLiteral("Bairro não encontrado!");
    for (QLineEdit* e : {ui->mseCodBairro, ui->mseCodCidade, ui->mseCodRegiao}) SoDigitos(e);
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->dbleDescBairro), static_cast<QLineEdit*>(ui->dbleDescCidade),
                         static_cast<QLineEdit*>(ui->dbleDescRegiao)})
        Maiusculas(e);
    ConfiguraNome(ui->dbleDescCidade, ui->mseCodCidade, "Cidades", "CodCidade", "DescCidade", QStringLiteral("DESCCIDADE"),
                  kCidadeNaoEncontrada);
    ConfiguraNome(ui->dbleDescRegiao, ui->mseCodRegiao, "Regioes", "CodRegiao", "DescRegiao", QStringLiteral("Regiões"),
                  kRegiaoNaoEncontrada);
    ConfiguraBusca(QStringLiteral("Bairros"), QStringLiteral("CodBairro"), QStringLiteral("DescBairro"), QStringLiteral("Bairros"),
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Cidade"), QStringLiteral("Região")});
    // The districts' list shows the city and the region of each one.
    ui->dbleDescBairro->setLookUpWindowWidth(600);
    // The look-up's query is replaced by a join, which puts the city and region names next to the
    // code and description; being inner joins, they list districts that have both.
    ui->dbleDescBairro->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& param) {
        QVariantList valores;
        // DoLookUp searches by the start of the name: CEN% loses its % and CondicaoComeco gets
        // CEN, returning a condition with ? marks and its value in valores. Any other method
        // searches by the exact code.
        const QString cond = metodo == QLatin1String("DoLookUp")
                                 ? CondicaoComeco(QStringLiteral("b.DescBairro"), param.endsWith(QLatin1Char('%')) ? param.chopped(1) : param, valores)
                                 : QStringLiteral("b.CodBairro = ?");
        // valores stays empty in a search by code, and param then keeps what it came with.
        if (!valores.isEmpty()) param = valores.first().toString();
        linhas = {QStringLiteral("Select b.CodBairro, b.DescBairro, c.DescCidade, r.DescRegiao"),
                  QStringLiteral("From Bairros b Join Cidades c on c.CodCidade = b.CodCidade"),
                  QStringLiteral("Join Regioes r on r.CodRegiao = b.CodRegiao"),
                  QStringLiteral("Where ") + QString(cond).replace(QLatin1Char('?'), QStringLiteral(":StrParam")),
                  QStringLiteral("Order by b.DescBairro")};
    };
    ConfiguraLista({QStringLiteral("Select b.CodBairro, b.DescBairro, c.DescCidade, r.DescRegiao From Bairros b "
                                   "Join Cidades c on c.CodCidade = b.CodCidade Join Regioes r on r.CodRegiao = b.CodRegiao"),
                    QStringLiteral("Order by b.DescBairro")},
                   QStringLiteral("Bairros"),
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Cidade"), QStringLiteral("Região")});
}

TfrmBairros::~TfrmBairros() { delete ui; }

// Fills the form from the typed code; false leaves the fields untouched and tells the caller that
// no such district was found.
bool TfrmBairros::Carrega() {
    const auto b = CarregaBairro(ui->mseCodBairro->text());
    if (!b) return false;
    ui->dbleDescBairro->setText(b->Nome);
    ui->mseCodCidade->setText(QString::number(b->CodCidade));
    ui->dbleDescCidade->setText(b->Cidade);
    ui->mseCodRegiao->setText(QString::number(b->CodRegiao));
    ui->dbleDescRegiao->setText(b->Regiao);
    return true;
}

std::optional<TFalhaParceiro> TfrmBairros::Valida() {
    return ValidaBairro(ui->dbleDescBairro->text(), ui->mseCodCidade->text(), ui->dbleDescCidade->text(),
                        ui->mseCodRegiao->text(), ui->dbleDescRegiao->text());
}

// Sends a failed city or region to its code field rather than to the name beside it; other names
// are left to the base.
QWidget* TfrmBairros::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Cidade")) return ui->mseCodCidade;
    if (campo == QLatin1String("Regiao")) return ui->mseCodRegiao;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// False means the deletion was declined and nothing was written. In the other modes the first
// letter of Modo goes to GravaBairro, so Modo must not be empty here.
bool TfrmBairros::Grava() {
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o bairro?"))) return false;
        ExcluiBairro(Carregado);
        return true;
    }
    GravaBairro(Modo.at(0), Carregado, ui->dbleDescBairro->text(), ui->mseCodCidade->text(), ui->mseCodRegiao->text());
    return true;
}

bool TfrmBairros::MostraCidade() {
    const auto c = CidadePorCodigo(ui->mseCodCidade->text());
    ui->dbleDescCidade->setText(c ? c->Nome : QString());
    if (!c) MostraInformacao(kCidadeNaoEncontrada);
    return c.has_value();
}

bool TfrmBairros::MostraRegiao() {
    const auto r = CarregaRegiao(ui->mseCodRegiao->text());
    ui->dbleDescRegiao->setText(r ? r->Nome : QString());
    if (!r) MostraInformacao(kRegiaoNaoEncontrada);
    return r.has_value();
}

bool TfrmBairros::eventFilter(QObject* o, QEvent* e) {
    if (Enter(e)) {
        // In mode I, with no mode or with an empty code, Enter on the code falls through to the
        // base.
        if (o == ui->mseCodBairro && !Modo.isEmpty() && Modo != QLatin1String("I") && !ui->mseCodBairro->text().trimmed().isEmpty()) {
            // A district found by its code goes on to its city.
            if (CarregaDoCodigo()) {
                if (ui->mseCodCidade->isEnabled()) ui->mseCodCidade->setFocus();
                else focusNextChild();
            }
            return true;
        }
        if (o == ui->mseCodCidade) {
            // A blank code moves on without a search; an unknown one keeps the focus, MostraCidade
            // having already shown the message.
            if (ui->mseCodCidade->text().trimmed().isEmpty() || MostraCidade()) ui->mseCodRegiao->setFocus();
            return true;
        }
        if (o == ui->mseCodRegiao) {
            if (ui->mseCodRegiao->text().trimmed().isEmpty() || MostraRegiao()) btnConfirmar()->setFocus();
            return true;
        }
        if (o == ui->dbleDescCidade || o == ui->dbleDescRegiao) {
            auto* l = static_cast<TDBZLookUpEdit*>(o);
            if (l->text().trimmed().isEmpty()) {
                focusNextChild();
            } else {
                l->ExecuteLookUp();
                // The cast gives both branches one type, as a line edit and a button do not
                // convert to each other. The focus moves only after a completed choice: from city
                // to region, from region to the confirm button.
                if (l->Found() && !l->Aborted()) (o == ui->dbleDescCidade ? static_cast<QWidget*>(ui->mseCodRegiao) : btnConfirmar())->setFocus();
            }
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
