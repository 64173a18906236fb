/*
 * Enters or changes one accounting entry, filed under a cost unit, group, subgroup and account.
 * Inclusao or Alteracao has to run first: they set the mode and fill the fields, and Alteracao
 * also keeps the entry as it was. Each level is a pair of edits, where BuscaNome turns a code into
 * a name and the look-up turns a name into a code. Confirming checks the fields, resolves all four
 * levels again and writes the entry, then calls AposGravar if it is set. An inclusion leaves the
 * dialog open for another entry, while an alteration closes it.
 */
#include "finance/banks/windows/untEditaLancamentos.h"

#include "finance/banks/windows/BuscasPlanoAntigo.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "ui_untEditaLancamentos.h"

#include <QKeyEvent>
#include <QPushButton>
#include <climits>

using namespace orv;
using namespace orv::bancos;

TfrmEditaLancamentos::TfrmEditaLancamentos(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaLancamentos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaLancamentos"));
    // With only the title hint the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Each look-up is given the edit that receives its code and the parent codes it depends on,
    // with the message for a missing one. The list grows by level, from no parent for the unit to
    // three for the account.
    ConfiguraBuscaPC(ui->dbleUC, TNivelPC::Unidade, ui->edtCodUC, QStringLiteral("Unidades de custo"), {});
    ConfiguraBuscaPC(ui->dbleGrupo, TNivelPC::Grupo, ui->edtCodGru, QStringLiteral("Plano de contas - Grupos"),
                     {{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")}});
    ConfiguraBuscaPC(ui->dbleSubGrupo, TNivelPC::SubGrupo, ui->edtCodSubGru, QStringLiteral("Subgrupos"),
                     {{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")},
                      {ui->edtCodGru, QStringLiteral("Informe o grupo pai.")}});
    ConfiguraBuscaPC(ui->dbleConta, TNivelPC::Conta, ui->edtCodConta, QStringLiteral("Plano de contas - Contas"),
                     {{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")},
                      {ui->edtCodGru, QStringLiteral("Informe o grupo pai.")},
                      {ui->edtCodSubGru, QStringLiteral("Informe o subgrupo pai!")}});
    const std::pair<TDBZLookUpEdit*, QWidget*> seguintes[] = {
        {ui->dbleUC, ui->mskData}, {ui->dbleGrupo, ui->edtCodSubGru}, {ui->dbleSubGrupo, ui->edtCodConta},
        {ui->dbleConta, ui->edtHistorico}};
    for (const auto& [d, prox] : seguintes)
        // The look-up has put the code into its companion edit; the focus moves past the name.
        d->OnSelect = [this, prox](TDBZLookUpEdit*, const QString&, QString&, QString&) {
            // The focus change is queued so that it comes after the look-up has finished its own
            // work; done at once, the look-up could take the focus back.
            QMetaObject::invokeMethod(this, [prox] { prox->setFocus(); }, Qt::QueuedConnection);
        };
    for (QLineEdit* e : {ui->edtCodUC, ui->edtCodGru, ui->edtCodSubGru, ui->edtCodConta})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    // A negative value turns the entry's effect around: the older books take it.
    ConfiguraEditValor(ui->edtValor, {2, true, true});
    CompletaDataAoSair(ui->mskData);
    // The look-ups are line edits too, so this one loop also covers the name fields that
    // eventFilter handles.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    // Push buttons in a QDialog are auto-default, so Enter in an edit could click one of them.
    // Turning this off leaves Enter to move between fields.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditaLancamentos::~TfrmEditaLancamentos() { delete ui; }

// The unit's code and name are left out on purpose: the next entry in the same session keeps its
// unit.
void TfrmEditaLancamentos::LimpaEntrada() {
    for (QLineEdit* e : {ui->mskData, ui->edtCodGru, static_cast<QLineEdit*>(ui->dbleGrupo), ui->edtCodSubGru,
                         static_cast<QLineEdit*>(ui->dbleSubGrupo), ui->edtCodConta, static_cast<QLineEdit*>(ui->dbleConta),
                         ui->edtHistorico, ui->edtValor})
        e->clear();
}

// A given codUC fixes the unit and locks both of its edits; without one the user chooses it. The
// clearing must come before the prefilled values, or it would erase them. Those values serve the
// first entry only, since the clearing after a save empties them.
void TfrmEditaLancamentos::Inclusao(std::optional<int> codUC, const QString& nomeUC, const QString& historico,
                                    std::optional<double> valor) {
    m_modo = QStringLiteral("I");
    m_carregado.reset();
    LimpaEntrada();
    ui->edtCodUC->setText(codUC ? QString::number(*codUC) : QString());
    ui->dbleUC->setText(codUC ? nomeUC : QString());
    ui->edtCodUC->setEnabled(!codUC);
    ui->dbleUC->setEnabled(!codUC);
    ui->mskData->setText(QDate::currentDate().toString(kFormatoData));
    ui->edtHistorico->setText(historico);
    if (valor) DefineValorEdit(ui->edtValor, *valor);
    (codUC ? static_cast<QWidget*>(ui->mskData) : ui->edtCodUC)->setFocus();
}

void TfrmEditaLancamentos::Alteracao(const TLancContabil& l, const QString& nomeUC) {
    m_modo = QStringLiteral("A");
    // The entry is kept whole because AlteraLancContabil receives the old version along with the
    // new one.
    m_carregado = l;
    ui->edtCodUC->setText(QString::number(l.CodUC));
    ui->dbleUC->setText(nomeUC);
    ui->edtCodUC->setEnabled(false);
    ui->dbleUC->setEnabled(false);
    ui->mskData->setText(l.Data.toString(kFormatoData));
    ui->edtCodGru->setText(QString::number(l.CodGru));
    ui->edtCodSubGru->setText(QString::number(l.CodSubGru));
    ui->edtCodConta->setText(QString::number(l.CodConta));
    // BuscaNome reads the parent codes from the screen, so all the codes must be in place before
    // the first name is looked up.
    for (QLineEdit* c : {ui->edtCodGru, ui->edtCodSubGru, ui->edtCodConta}) BuscaNome(c);
    ui->edtHistorico->setText(l.Historico);
    DefineValorEdit(ui->edtValor, l.Valor);
    ui->mskData->setFocus();
}

// The name of the level whose code edit is `codigo`, under the parents typed; false when none.
bool TfrmEditaLancamentos::BuscaNome(QLineEdit* codigo) {
    // Both lists run in parallel and must follow the order of TNivelPC, because the position found
    // is cast to the level. The edit passed in has to be one of these four.
    const QVector<QLineEdit*> codigos{ui->edtCodUC, ui->edtCodGru, ui->edtCodSubGru, ui->edtCodConta};
    const QVector<QLineEdit*> nomes{ui->dbleUC, ui->dbleGrupo, ui->dbleSubGrupo, ui->dbleConta};
    const int nivel = codigos.indexOf(codigo);
    TChavePC chave;
    // The key holds the codes from the unit down to the level asked for: with unit 1, group 2 and
    // subgroup 3, looking up the subgroup reads {1, 2, 3}. A missing code anywhere on that path
    // ends the search and clears the name, so no stale one stays.
    for (int i = 0; i <= nivel; ++i) {
        const auto c = CodigoEdit(codigos[i]);
        if (!c) {
            nomes[nivel]->clear();
            return false;
        }
        chave << *c;
    }
    std::optional<TItemPC> item;
    // A failed read is shown and then counts as not found: item stays empty, the name is cleared
    // and the result is false.
    try {
        item = LeItemPC(TNivelPC(nivel), chave);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    nomes[nivel]->setText(item ? item->Descricao : QString());
    return item.has_value();
}

bool TfrmEditaLancamentos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const QVector<QLineEdit*> codigos{ui->edtCodUC, ui->edtCodGru, ui->edtCodSubGru, ui->edtCodConta};
    if (TeclaEnter(k)) {
        auto* codigo = qobject_cast<QLineEdit*>(o);
        if (codigos.contains(codigo)) {
            // A code found skips its name; otherwise the name is where to search.
            if (!codigo->text().trimmed().isEmpty() && BuscaNome(codigo)) {
                // Two steps jump over the name to the next field, so after a valid group code the
                // focus lands on the subgroup code. This relies on a tab order where each name
                // directly follows its code.
                focusNextChild();
                focusNextChild();
            } else {
                focusNextChild();
            }
            return true;
        }
        if (auto* d = qobject_cast<TDBZLookUpEdit*>(o)) {
            // Text in a name field starts the search, and OnSelect then moves the focus; an empty
            // name is simply passed by.
            if (!d->text().trimmed().isEmpty()) d->ExecuteLookUp();
            else focusNextChild();
            return true;
        }
    }
    if (NavegaTeclas(this, k)) return true;
    return QDialog::eventFilter(o, e);
}

// The result is always false, so a check can warn, place the focus and leave in one return.
// Selecting the text lets the next key typed replace the wrong value.
bool TfrmEditaLancamentos::Recusa(const QString& msg, QLineEdit* campo, bool seleciona) {
    MostraAviso(msg);
    campo->setFocus();
    if (seleciona) campo->selectAll();
    return false;
}

bool TfrmEditaLancamentos::btnConfirmarClick() {
    // A date or value confirmed without leaving its field is completed as leaving it would.
    if (!TextoDataEdit(ui->mskData).isEmpty()) ui->mskData->setText(CompletaData(ui->mskData->text()));
        if (TextoDataEdit(ui->mskData).isEmpty()) return Recusa(QStringLiteral("É necessário preencher a data de lançamento!"), ui->mskData);
    // A day that does not exist, such as 31 February, gives an invalid QDate and is refused.
    const QDate data = QDate::fromString(ui->mskData->text(), kFormatoData);
    if (!data.isValid()) return Recusa(QStringLiteral("Data inválida!"), ui->mskData, true);
    if (ui->edtCodUC->text().trimmed().isEmpty())
        return Recusa(QStringLiteral("Unidade de custo deve ser informada!"), ui->edtCodUC);
    // The code is looked up again even when a name is already shown, because it may have been
    // edited after that name was found.
    if (!BuscaNome(ui->edtCodUC)) return Recusa(QStringLiteral("Unidade de custo inválida!"), ui->edtCodUC, true);
    const struct {
        QLineEdit* codigo;
        QString vazio, invalido;
    } niveis[] = {{ui->edtCodGru, QStringLiteral("Código do grupo deve ser informado!"), QStringLiteral("Grupo inválido!")},
                  {ui->edtCodSubGru, QStringLiteral("Código do Subgrupo deve ser informado!"), QStringLiteral("Subgrupo inválido!")},
                  {ui->edtCodConta, QStringLiteral("Código da conta deve ser informado!"), QStringLiteral("Conta inválida!")}};
    // The levels are checked from parent to child, since each is looked up under the ones above
    // it; the message then names the first level that fails.
    for (const auto& n : niveis) {
        if (n.codigo->text().trimmed().isEmpty()) return Recusa(n.vazio, n.codigo);
        if (!BuscaNome(n.codigo)) return Recusa(n.invalido, n.codigo, true);
    }
    if (ui->edtValor->text().trimmed().isEmpty())
        return Recusa(QStringLiteral("Valor do lançamento deve ser informado!"), ui->edtValor);
    double valor = 0;
    if (!LeValorDigitado(ui->edtValor->text(), valor))
        return Recusa(QStringLiteral("Valor do lançamento não é um valor válido!"), ui->edtValor, true);

    TLancContabil l;
    // These optionals hold values here because BuscaNome returned true for each level, which it
    // does only when every code on the path could be read.
    l.CodUC = *CodigoEdit(ui->edtCodUC);
    l.Data = data;
    l.CodGru = *CodigoEdit(ui->edtCodGru);
    l.CodSubGru = *CodigoEdit(ui->edtCodSubGru);
    l.CodConta = *CodigoEdit(ui->edtCodConta);
    l.Historico = ui->edtHistorico->text();
    l.Valor = valor;
    try {
        // m_carregado is dereferenced only in mode "A", where Alteracao has filled it.
        if (m_modo == QLatin1String("A")) AlteraLancContabil(*m_carregado, l);
        else IncluiLancContabil(l);
    } catch (const EOrvalis& x) {
        // The kind of message depends on an exact match with kMsgSaldoInsuficiente. In both cases
        // the dialog stays open with the typed values, ready to be corrected and confirmed again.
        if (x.Mensagem() == kMsgSaldoInsuficiente) MostraAviso(x.Mensagem());
        else MostraErro(QStringLiteral("Erro ao fazer o lançamento!\rERRO : ") + x.Mensagem());
        return false;
    }
    // The callback runs only after a successful write, and before the dialog closes or its fields
    // are emptied.
    if (AposGravar) AposGravar();
    if (m_modo == QLatin1String("A")) {
        accept();
        return true;
    }
    // A new entry leaves the window open for the next one of the same cost unit.
    LimpaEntrada();
    (ui->edtCodUC->isEnabled() ? ui->edtCodUC : ui->mskData)->setFocus();
    return true;
}
