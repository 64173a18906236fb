#include "logistics/windows/FiltrosRelatorio.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "logistics/windows/TeclasDialogo.h"
#include "partners/RegistroParceiro.h"

#include <QKeyEvent>

namespace orv::logistica {

namespace {
bool Vazia(const QString& t) {
    QString s = t;
    return s.remove(QLatin1Char('/')).trimmed().isEmpty();
}
QDate Data(const QString& t) { return QDate::fromString(CompletaData(t), QStringLiteral("dd/MM/yyyy")); }

void MostraNome(QLineEdit* campo, QLabel* nome, const QString& sql) {
    const auto cod = CodigoDigitado(campo->text());
    nome->setText(cod ? ValorLeitura(sql, QVariantList{*cod}).toString() : QString());
}
}  // namespace

bool FiltraCampos(const TCamposFiltro& c, QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == c.De || o == c.Ate)) {
        auto* d = static_cast<QLineEdit*>(o);
        if (!Vazia(d->text())) d->setText(CompletaData(d->text()));
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Escape) {
        c.Janela->close();
        return true;
    }
    const bool naLista = o == c.Tipo;
    if (k == Qt::Key_Return || k == Qt::Key_Enter || (k == Qt::Key_Down && !naLista)) {
        if (o == c.CodCli) MostraNome(c.CodCli, c.NomeCli, QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"));
        if (o == c.CodVen) MostraNome(c.CodVen, c.NomeVen, QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"));
        if (naLista) c.Imprimir->setFocus();
        else if (auto* w = qobject_cast<QWidget*>(o)) ProximoCampo(w);
        return true;
    }
    if (k == Qt::Key_Up && !naLista) {
        if (auto* w = qobject_cast<QWidget*>(o)) CampoAnterior(w);
        return true;
    }
    return false;
}

std::optional<std::pair<QDate, QDate>> PeriodoDigitado(const TCamposFiltro& c) {
    for (QLineEdit* d : {c.De, c.Ate})
        if (!Vazia(d->text()) && !Data(d->text()).isValid()) {
            MostraAviso(QStringLiteral("Data inválida!"));
            d->setFocus();
            return std::nullopt;
        }
    return std::make_pair(Vazia(c.De->text()) ? QDate() : Data(c.De->text()), Vazia(c.Ate->text()) ? QDate() : Data(c.Ate->text()));
}

}  // namespace orv::logistica
