/*
 * Ties name fields to pop-up lists and carries the chosen row back into the window. Liga records
 * two maps, from a list to what applies its row and from a code field to its list; Trata, fed by
 * the window's event filter, looks senders up in them and calls Abre. The row travels through
 * m_escolha: OnSelect stores it while the lookup runs, and Abre applies it afterwards. A field's
 * events have no effect here until Liga has registered it.
 */
#include "finance/caixa/windows/ListasCaixa.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QApplication>
#include <QKeyEvent>

using namespace orv;
using namespace orv::caixa;

namespace {

// Shows an EOrvalis as a message, so a failing statement or check does not escape into Qt's event
// handling; exceptions of other types pass through.
void Executa(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

}  // namespace

TListasCaixa::TListasCaixa(QWidget* janela) : QObject(janela), m_janela(janela) {}

TDBZLookUpEdit* TListasCaixa::TrocaPorLista(QLineEdit*& campo) {
    QLineEdit* antigo = campo;
    auto* l = new TDBZLookUpEdit(antigo->parentWidget());
    l->setObjectName(antigo->objectName());
    l->setGeometry(antigo->geometry());
    l->setMaxLength(antigo->maxLength());
    l->setToolTip(antigo->toolTip());
    l->setProperty("Tag", antigo->property("Tag"));
    l->setEnabled(antigo->isEnabled());
    // isHidden tells an explicit hide; isVisible would also be false for a field whose window is
    // not shown yet.
    if (antigo->isHidden()) l->hide();
    // Chained right after the old field, the new one holds its place in the tab order once the old
    // one is deleted.
    QWidget::setTabOrder(antigo, l);
    delete antigo;
    campo = l;
    return l;
}

void TListasCaixa::Liga(TDBZLookUpEdit* l, QLineEdit* codigo, const TListaCaixa& d) {
    // The statement always comes from OnSendQuery; the component only needs a table named.
    l->setTableName(QStringLiteral("RDB$DATABASE"));
    l->setLookUpField(QLatin1String(d.texto));
    l->setReturnField(QLatin1String(d.retorno));
    l->setLookUpWindowCaption(QString::fromUtf8(d.titulo));
    l->setColTitles(d.titulos);
    l->setDisplayFormats(d.formatos);
    l->setMessageNotFound(QString::fromUtf8(d.naoAchou));
    l->setLookUpWindowWidth(d.largura);
    l->setLookUpWindowHeight(300);
    l->setGridOptions(l->GridOptions() | TDBZLookUpEdit::goTitles);   // the columns under their titles
    // The typed text reaches the statement only as a bound value.
    const auto monta = d.monta;
    // monta is copied because `d` may be a temporary, gone by the time the list opens. The
    // trailing "%" is cut: "MAR%" reaches monta as "MAR".
    l->OnSendQuery = [l, monta](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& padrao) {
        QString texto = padrao;
        if (texto.endsWith(QLatin1Char('%'))) texto.chop(1);
        const TBuscaCaixa b = monta(texto);
        linhas = b.SQL;
        l->Params = b.Parametros;
    };
    l->OnSelect = [this, l](TDBZLookUpEdit*, const QString&, QString&, QString&) { m_escolha = l->RegistroEscolhido(); };
    const auto aplica = d.aplica;
    const QString retorno = QLatin1String(d.retorno);
    // The code is written before aplica runs, because the windows' checks read it back from the
    // code field.
    m_aplica[l] = [codigo, aplica, retorno](const QSqlRecord& r) {
        if (codigo) codigo->setText(r.value(retorno).toString().trimmed());
        if (aplica) aplica(r);
    };
    if (codigo) m_doCodigo[codigo] = l;
}

bool TListasCaixa::Trata(QObject* o, QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        if (TDBZLookUpEdit* l = m_doCodigo.value(o)) l->setEnabled(static_cast<QWidget*>(o)->isEnabled());
        return false;
    }
    // Only Liga fills m_aplica, so each key is a lookup edit and the cast holds.
    auto* lista = m_aplica.contains(o) ? static_cast<TDBZLookUpEdit*>(o) : nullptr;
    if (e->type() == QEvent::MouseButtonDblClick && lista) {
        Abre(lista);
        return true;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    if (lista) {
        Abre(lista);
        return true;
    }
    // An empty code field hands over to its name list, where Enter lists every row.
    if (TDBZLookUpEdit* l = m_doCodigo.value(o); l && l->isEnabled() && l->isVisible() && static_cast<QLineEdit*>(o)->text().trimmed().isEmpty()) {
        l->setFocus();
        return true;
    }
    return false;
}

void TListasCaixa::NaoEncontrado(QObject* codigo) const {
    const TDBZLookUpEdit* l = m_doCodigo.value(codigo);
    const QString texto = l ? l->MessageNotFound() : QString();
    MostraInformacao(texto.isEmpty() ? QStringLiteral("Registro não encontrado!") : texto);
}

void TListasCaixa::Abre(TDBZLookUpEdit* l) {
    if (!l->isEnabled() || l->isReadOnly()) return;
    if (const auto pode = Pode.value(l); pode && !pode()) return;
    m_escolha.reset();
    Executa([&] { l->ExecuteLookUp(); });
    // Back from the list the window takes the keyboard again, at the field the list came from.
    QWidget* modal = QApplication::activeModalWidget();
    if (m_janela->isVisible() && (!modal || modal == m_janela->window())) m_janela->activateWindow();
    // The focus goes back before the row is applied, so aplica can still move it on to the next
    // field.
    l->setFocus();
    // Esc in the list, or nothing found: the field stays as it was.
    if (!m_escolha) return;
    // Copied and cleared first, so aplica works on its own row even if it opens a list again.
    const QSqlRecord r = *m_escolha;
    m_escolha.reset();
    if (const auto aplica = m_aplica.value(l)) Executa([&] { aplica(r); });
}
