/*
 * Drives the keyboard and the print step of a report window. Derived windows first declare which
 * edits are code fields, with a lookup or for products; Inicializa then puts the window's event
 * filter on its edits, combos and buttons. From there each key press goes through eventFilter,
 * which settles Escape and the buttons first, then product fields, then code and lookup pairs, and
 * leaves the rest to the general navigation. Printing passes through Imprimir, whether by click or
 * by Enter.
 */
#include "foundation/windows/RelatorioBase.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/TratadorErro.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace orv::relatorios {

TfrmRelatorio::TfrmRelatorio(QWidget* parent) : QWidget(parent) {}

void TfrmRelatorio::Inicializa(QAbstractButton* imprimir, QAbstractButton* sair) {
    m_imprimir = imprimir;
    m_sair = sair;
    connect(imprimir, &QAbstractButton::clicked, this, &TfrmRelatorio::Imprimir);
    connect(sair, &QAbstractButton::clicked, this, &QWidget::close);
    // The filter reaches only the children that exist now; an edit created after this call would
    // miss the Enter handling of eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w))
            w->installEventFilter(this);
}

void TfrmRelatorio::Imprimir() {
    // The field being edited is settled before validation, so that ValidaCampos does not run when
    // it is refused.
    if (!ConfirmaCampoEmEdicao()) return;
    try {
        if (!ValidaCampos()) return;
        ImprimeRelatorio();
    } catch (const EOrvalis& e) {
        TrataErroAplicacao(e.Mensagem());
    } catch (const std::exception& e) {
        TrataErroAplicacao(TextoErro(e));
    }
}

void TfrmRelatorio::PareiaCodigo(QLineEdit* codigo, TDBZLookUpEdit* lookup, QWidget* proximo) {
    m_pares.append({codigo, lookup, proximo, false});
}

void TfrmRelatorio::PareiaCodigoInvertido(QLineEdit* codigo, TDBZLookUpEdit* lookup) {
    m_pares.append({codigo, lookup, nullptr, true});
}

void TfrmRelatorio::CampoProduto(QLineEdit* codigo, QWidget* proximo) { m_produtos.append({codigo, proximo}); }

bool TfrmRelatorio::EnterNoProduto(const TCampoProduto& c) {
    const QString texto = c.Codigo->text().trimmed();
    bool ok = false;
    const int cod = texto.toInt(&ok);
    // Text that is not a number, the empty one included, leaves ok false and skips the query,
    // going straight to the search.
    const bool existe =
        ok && ValorLeitura(QStringLiteral("Select 1 From Produtos Where CodPro = ?"), {cod}).isValid();
    if (!existe) {
        c.Codigo->setText(ChamaEntrada(entradas::PesquisaProduto, QString()));
        if (!isVisible()) return true;   // closed while the search was open
        activateWindow();                // the search's window was the active one
    }
    // A target destroyed meanwhile reads as null through its QPointer and is treated as if none
    // had been given.
    if (c.Proximo) c.Proximo->setFocus();
    else {
        // focusNextChild counts from the focused control, so the focus is put back on the code
        // edit before stepping on.
        c.Codigo->setFocus();
        focusNextChild();
    }
    return true;
}

void TfrmRelatorio::ConfiguraLookup(TDBZLookUpEdit* l, const QString& tabela, const QString& campo, const QString& retorno,
                                    const QString& editCodigo, const QString& titulo, const QStringList& titulos) {
    l->setTableName(tabela);
    l->setLookUpField(campo);
    l->setListFields({retorno, campo});
    l->setReturnField(retorno);
    l->setSortField(campo);
    l->setEditName(editCodigo);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setFilterOption(TDBZLookUpEdit::foBeginWith);
}

void TfrmRelatorio::ConfiguraLookupClientes(TDBZLookUpEdit* l, const QString& editCodigo, const QString& titulo) {
    ConfiguraLookup(l, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"), editCodigo, titulo,
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // Replaces the two list fields ConfiguraLookup has just set, so that the three columns match
    // the three titles and the statement below.
    l->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    l->setFilterOption(TDBZLookUpEdit::foBetween);
    // The typed code or name is the bound :StrParam of the statement, never part of its text.
    l->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        linhas.clear();
        linhas << QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes");
        // A search by code wants the exact row; any other method searches the text in both name
        // columns and needs an order for its list.
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas << QStringLiteral(" Where CodCli = :StrParam");
        } else {
            linhas << QStringLiteral(" Where NomeCli like :StrParam or NomeFantCli like :StrParam");
            linhas << QStringLiteral(" Order By NomeCli");
        }
    };
}

void TfrmRelatorio::DataEdit(QLineEdit* data) {
    ConfiguraEditData(data);
}

void TfrmRelatorio::SoDigitos(QLineEdit* codigo) {
    codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), codigo));
}

bool TfrmRelatorio::CodigoValido(QLineEdit* codigo, TDBZLookUpEdit* lookup, const QString& mensagem) {
    // An empty code passes without a search: here it means that the filter is not used.
    if (codigo->text().trimmed().isEmpty() || lookup->SearchByReturnField()) return true;
    MostraErro(mensagem);
    codigo->setFocus();
    codigo->selectAll();
    return false;
}

bool TfrmRelatorio::RecusaFiltro(const QString& mensagem, const QString& controle, bool aviso) {
    if (aviso) MostraAviso(mensagem);
    else MostraErro(mensagem);
    // When no edit has that name the message is still shown and the refusal still returned; only
    // the focus stays where it was.
    if (auto* w = findChild<QLineEdit*>(controle)) {
        w->setFocus();
        w->selectAll();
    }
    return false;
}

int TfrmRelatorio::ItemMarcado(const QGroupBox* grupo) {
    // Direct children only, so buttons of a group nested inside do not shift the index. With the
    // third button checked the result is 2; 0 stands for the first one as well as for none.
    const QList<QRadioButton*> b = grupo->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < b.size(); ++i)
        if (b[i]->isChecked()) return i;
    return 0;
}

bool TfrmRelatorio::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    const bool enter = TeclaEnter(k);
    if (enter && o == m_imprimir) {
        Imprimir();
        return true;
    }
    if (enter && o == m_sair) {
        close();
        return true;
    }
    if (enter) {
        // Product fields are looked up before the pairs, so an edit declared as both behaves as a
        // product field.
        for (const TCampoProduto& c : m_produtos)
            if (o == c.Codigo) return EnterNoProduto(c);
        for (const TPar& p : m_pares) {
            if (o != p.Codigo) continue;
            if (p.Invertido) {
                const bool achou = !p.Codigo->text().trimmed().isEmpty() && p.Lookup->SearchByReturnField();
                p.Lookup->setFocus();
                // The step starts from the lookup, which has just taken the focus, and so lands on
                // the control after it.
                if (!achou) focusNextChild();
                return true;
            }
            // Found with no target given: the focus enters the lookup and moves one on, passing
            // over it. Not found or empty: it stays in the lookup for a name to be typed.
            if (!p.Codigo->text().trimmed().isEmpty() && p.Lookup->SearchByReturnField()) {
                if (p.Proximo) {
                    p.Proximo->setFocus();
                } else {
                    p.Lookup->setFocus();
                    focusNextChild();
                }
            } else {
                p.Lookup->setFocus();
            }
            return true;
        }
        // The lookup searches by the typed name itself.
        if (qobject_cast<TDBZLookUpEdit*>(o)) return QWidget::eventFilter(o, e);
    }
    // Up and Down keep changing the combo's item instead of moving to another field.
    if (qobject_cast<QComboBox*>(o) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) return false;
    if (NavegaTeclas(this, k)) return true;
    return QWidget::eventFilter(o, e);
}

// Catches Escape when the key arrives at the window itself, such as from a child that has no event
// filter.
void TfrmRelatorio::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace orv::relatorios
