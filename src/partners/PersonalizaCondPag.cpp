/*
 * Keeps an instalment schedule as rows of cell text and turns it back into typed instalments.
 * Mostra fills the rows, the Sai methods react to leaving a cell, and NovaLinha and Exclui change
 * the row count and share the value out again. Cells may hold unreadable text while being edited;
 * Confirma is where every cell must convert. The amounts are compared with ValorDocumento, rounded
 * to cents in the constructor.
 */
#include "partners/PersonalizaCondPag.h"

#include "foundation/Formatacao.h"

#include <cmath>

namespace orv {
namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QString Valor(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

bool LeValorCelula(const QString& t, double& v) { return TentaLerValor(t.trimmed(), v); }

// Incomplete or impossible text gives an invalid date, so callers test isValid.
QDate LeData(const QString& t) { return QDate::fromString(t.trimmed(), kFormatoData); }

}  // namespace

TGradeParcelas::TGradeParcelas(const QDate& emissao, double valorDocumento)
    : Emissao(emissao), ValorDocumento(Arredonda(valorDocumento, 2)) {}

void TGradeParcelas::Mostra(const QList<TParcelaPersonalizada>& parcelas) {
    Linhas.clear();
    for (const auto& p : parcelas)
        Linhas << TLinha{QString::number(p.numParc), p.dtVenc.toString(kFormatoData), QString::number(p.numDias), Valor(p.vlrParcela)};
    if (Linhas.isEmpty()) Linhas << TLinha{QStringLiteral("1"), QString(), QString(), Valor(ValorDocumento)};
}

void TGradeParcelas::SaiVencimento(int linha) {
    const QDate d = LeData(Linhas[linha].Vencimento);
    if (!d.isValid()) return;
    // A due date before the issue date gives 0 days, not a negative number.
    Linhas[linha].Dias = QString::number(qMax<qint64>(0, Emissao.daysTo(d)));
}

void TGradeParcelas::SaiDias(int linha) {
    bool ok = false;
    const int dias = Linhas[linha].Dias.trimmed().toInt(&ok);
    // Zero is skipped, so the 0 written by SaiVencimento for an early due date does not overwrite
    // that date.
    if (ok && dias > 0) Linhas[linha].Vencimento = Emissao.addDays(dias).toString(kFormatoData);
}

bool TGradeParcelas::SaiValor(int linha) {
    double v = 0;
    if (!LeValorCelula(Linhas[linha].Valor, v) || v <= 0) {
        Linhas[linha].Valor = Valor(0);
        return false;
    }
    return true;
}

bool TGradeParcelas::NovaLinha(bool valorEditado) {
    if (Linhas.isEmpty() || !LeData(Linhas.last().Vencimento).isValid()) return false;
    // The number follows the last row's; text that is no number counts as 0, making the new row 1.
    Linhas << TLinha{QString::number(Linhas.last().Numero.toInt() + 1), QString(), QString(), QString()};
    if (!valorEditado) Recalcula();
    return true;
}

void TGradeParcelas::Exclui(int linha) {
    if (linha < 0 || linha >= Linhas.size()) return;
    if (Linhas.size() == 1) {
        Linhas[0] = TLinha{QStringLiteral("1"), QString(), QString(), QString()};
    } else {
        Linhas.removeAt(linha);
        // Later rows move down by one: removing the second of 1, 2, 3 leaves 1, 2.
        for (int i = linha; i < Linhas.size(); ++i) Linhas[i].Numero = QString::number(Linhas[i].Numero.toInt() - 1);
    }
    Recalcula();
}

void TGradeParcelas::Recalcula() {
    const int n = Linhas.size();
    if (n == 0) return;
    const double parte = Arredonda(ValorDocumento / n, 2);
    for (int i = 0; i < n - 1; ++i) Linhas[i].Valor = Valor(parte);
    // The last row absorbs the rounding: 100.00 over three rows gives 33.33, 33.33 and 33.34.
    Linhas[n - 1].Valor = Valor(Arredonda(ValorDocumento - parte * (n - 1), 2));
}

void TGradeParcelas::AjustaUltima() {
    if (Linhas.isEmpty()) return;
    double outras = 0;
    for (int i = 0; i < Linhas.size() - 1; ++i) {
        double v = 0;
        // Unreadable cells count as nothing. If the other rows exceed the document's value, the
        // last becomes negative: 120 against 100 leaves -20.
        if (LeValorCelula(Linhas[i].Valor, v)) outras += v;
    }
    Linhas.last().Valor = Valor(Arredonda(ValorDocumento - outras, 2));
}

void TGradeParcelas::FormataValores() {
    for (TLinha& l : Linhas) {
        double v = 0;
        // A cell that cannot be read stays as typed.
        if (!l.Valor.trimmed().isEmpty() && LeValorCelula(l.Valor, v)) l.Valor = Valor(v);
    }
}

double TGradeParcelas::Soma() const {
    double s = 0;
    for (const TLinha& l : Linhas) {
        double v = 0;
        if (LeValorCelula(l.Valor, v)) s += v;
    }
    // Rounding removes the binary residue of adding decimals.
    return Arredonda(s, 2);
}

double TGradeParcelas::Diferenca() const { return Arredonda(ValorDocumento - Soma(), 2); }

std::optional<QString> TGradeParcelas::Confirma(QList<TParcelaPersonalizada>& saida, int& linhaErro) const {
    linhaErro = 0;
    if (Linhas.isEmpty() || Linhas.first().Numero.trimmed().isEmpty())
        return QStringLiteral("Não há parcelas registradas para a personalização \r\nda condição de pagamento!");
    // Diferenca is already rounded to cents, so this half-cent limit lets only a zero difference
    // through.
    if (std::fabs(Diferenca()) >= 0.005)
        return QStringLiteral("Existe diferença entre o valor do documento \r\ne a soma dos das parcelas!");
    // Rows are gathered apart and handed over after the last one passes; on failure the caller's
    // list is unchanged.
    QList<TParcelaPersonalizada> r;
    for (int i = 0; i < Linhas.size(); ++i) {
        const TLinha& l = Linhas[i];
        TParcelaPersonalizada p;
        bool okNum = false, okDias = false;
        p.numParc = l.Numero.trimmed().toInt(&okNum);
        p.dtVenc = LeData(l.Vencimento);
        p.numDias = l.Dias.trimmed().toInt(&okDias);
        const bool okValor = LeValorCelula(l.Valor, p.vlrParcela);
        // A row whose cells do not convert would reach the caller as a wrong instalment.
        if (!okNum || !p.dtVenc.isValid() || !okDias || !okValor) {
            linhaErro = i + 1;
            return QStringLiteral("A parcela %1 tem vencimento, dias ou valor inválido!").arg(l.Numero.trimmed().isEmpty() ? QString::number(i + 1) : l.Numero.trimmed());
        }
        r << p;
    }
    saida = r;
    return std::nullopt;
}

}  // namespace orv
