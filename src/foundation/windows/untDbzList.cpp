/*
 * Keeps a list model with its current row and runs the modal window that shows them.
 */
#include "foundation/windows/untDbzList.h"

#include "foundation/windows/untLista.h"

#include <QApplication>

TDBZList::TDBZList(QObject* parent) : QObject(parent), m_dados(new orv::TModeloLista(this)) {
    QWidget* dono = qobject_cast<QWidget*>(parent);
    PrintDetailFont = dono ? dono->font() : QApplication::font();
    PrintHeaderFont = PrintDetailFont;
    PrintHeaderFont.setBold(true);
}

TDBZList::~TDBZList() = default;

QVariant TDBZList::Valor(const QString& campo) const {
    const int c = m_dados->IndiceCampo(campo);
    // A negative column index or a row outside the model, such as the initial -1, gives an invalid
    // QVariant.
    if (c < 0 || m_linhaAtual < 0 || m_linhaAtual >= m_dados->rowCount()) return {};
    return m_dados->Valor(m_linhaAtual, c);
}

int TDBZList::ExecutaLista() {
    auto* janela = new TfrmLista(this);
    frmLista = janela;
    const int r = janela->exec();
    delete janela;
    // The model outlives the window and is closed separately.
    m_dados->Fecha();
    return r;
}
