/*
 * Searches the service registry and reads, checks and writes the service lines of a quote. Prices
 * pass through one pair of functions: ValorComTaxaServico applies the payment condition's rate to
 * what is read, and PrecoAntesDaTaxaServico takes it off again before a line is stored. A line is
 * loaded by LeLinhaServico, checked by ValidaLinhaServico or ValidaLinhaTerceirizada, and written
 * by GravaLinhaServico, which does not run those checks itself. A service code of zero or less
 * marks an outsourced line and decides which columns count. The helpers at the top turn absent
 * values into typed nulls and refuse codes that are not whole numbers.
 */
#include "catalog/pesquisa/ServicosPesquisa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QDateTime>
#include <QSqlQuery>

namespace orv {
namespace {

// An absent value becomes a null that still carries its type, so the same placeholder can bind
// either a number or NULL.
QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
QVariant Opcional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }
QVariant DataOpcional(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
// Blank text is stored as NULL, not as an empty string; anything else is trimmed and put in upper
// case.
QVariant TextoOpcional(const QString& t) {
    return t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.trimmed().toUpper());
}

std::optional<int> InteiroOpcional(const TLeituraSQL& l, int c) { return l.Nulo(c) ? std::nullopt : std::optional<int>(l.Inteiro(c)); }

// Spaces around the number are accepted, so " 12 " gives 12, but "12a" and an empty text both
// throw. Callers therefore test for blank before calling, since a blank criterion means no filter.
int CodigoDigitado(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    if (!ok) throw EOrvalis(QStringLiteral("Código inválido!"));
    return v;
}

// The queries passed here select the constant 1, so a null result can only stand for no matching
// row.
bool Existe(const QString& sql, const QVariantList& v, QSqlDatabase db) { return !ValorLeitura(sql, v, db).isNull(); }

}  // namespace

// ---- Arithmetic -----------------------------------------------------------------------------------

double ValorComTaxaServico(double valor, double taxa) { return valor * (1.0 - taxa / 100.0); }

double PrecoAntesDaTaxaServico(double valor, double taxa) {
    // A rate of 100 % or more leaves no price to go back to: the value stays as it is.
    if (taxa >= 100.0) return valor;
    // Inverse of ValorComTaxaServico: 90 at a rate of 10 gives 90 × 100 / 90 = 100, and a
    // surcharge of -10 takes 110 back to 110 × 100 / 110 = 100.
    return valor * 100.0 / (100.0 - taxa);
}

double ValorDescontoServico(double qtd, double unit, double percent) { return qtd * unit * percent / 100.0; }

// Turns a discount typed as an amount into the percent that the line stores: 20 off 2 × 100 is 20
// × 100 / 200 = 10. A line worth zero returns 0 before the division.
double PercentDescontoServico(double qtd, double unit, double valor) {
    const double linha = qtd * unit;
    if (linha == 0.0) return 0.0;
    return valor * 100.0 / linha;
}

// With 2 units at 100 and 10 percent: 200 - 20 = 180.
double TotalServico(double qtd, double unit, double percent) { return qtd * unit - ValorDescontoServico(qtd, unit, percent); }

// ---- Services found -------------------------------------------------------------------------------

QList<TServicoEncontrado> PesquisaServicos(const TCriteriosServico& c, double taxa, std::optional<int> kmVeiculo,
                                          const QDate& hoje, QSqlDatabase db) {
    // The inner join leaves out services without a description row whose code is above zero. The
    // always-true condition lets each criterion below append its own " And ...", and each one must
    // add its value to the list at the same moment, as placeholders are matched by position.
    QString sql = QStringLiteral("Select a.CodServico, b.DescDescPro, a.Valor, a.VencDias, a.VencKm, a.DescMaximo, a.Observacao "
                                 "From Servicos a Join DescProd b On a.CodDesc = b.CodDescPro And b.CodDescPro > 0 Where 1 = 1");
    QVariantList v;
    if (!c.CodServico.trimmed().isEmpty()) {
        sql += QStringLiteral(" And a.CodServico = ?");
        v << CodigoDigitado(c.CodServico);
    }
    if (!c.CodDesc.trimmed().isEmpty()) {
        sql += QStringLiteral(" And b.CodDescPro = ?");
        v << CodigoDigitado(c.CodDesc);
    }
    // A service once however many applications of the model it has.
    if (!c.CodMod.trimmed().isEmpty()) {
        sql += QStringLiteral(" And Exists (Select 1 From Aplicacoes c Where c.CodServico = a.CodServico And c.CodMod = ?)");
        v << CodigoDigitado(c.CodMod);
    }
    // Each word adds its own condition, so a service must have all of them in its notes, in any
    // order. Containing ignores case, which is why the word is only trimmed.
    for (const QString& p : c.Palavras)
        if (!p.trimmed().isEmpty()) {
            sql += QStringLiteral(" And a.Observacao Containing ?");
            v << p.trimmed();
        }
    sql += QStringLiteral(" Order By a.CodServico");
    QList<TServicoEncontrado> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) {
        TServicoEncontrado s;
        s.CodServico = l.Inteiro(0);
        s.DescProd = l.Texto(1);
        s.ValorRegistro = l.Real(2);
        s.Valor = ValorComTaxaServico(s.ValorRegistro, taxa);
        // The due date counts from the day passed in, not from the system clock: 10 March with 30
        // days gives 9 April.
        s.VencData = hoje.addDays(l.Inteiro(3));
        // The mileage is filled when either part is known: 10000 in the registry plus 45000 on the
        // vehicle gives 55000. It stays empty only when the registry has none and no vehicle
        // mileage was passed.
        if (!l.Nulo(4) || kmVeiculo) s.VencKm = l.Inteiro(4) + kmVeiculo.value_or(0);
        s.DescMaximo = l.Real(5);
        s.Observacao = l.Texto(6);
        r << s;
    }
    return r;
}

QList<TAplicacaoServico> AplicacoesServico(int codServico, QSqlDatabase db) {
    QList<TAplicacaoServico> r;
    // The row is built by position in the order of the struct's fields, so Complemento, the fourth
    // column here, is read second. Changing the select list means changing those indexes too.
    TLeituraSQL l(QStringLiteral("Select a.DesMod, b.AnoIni, b.AnoFin, b.Complemento From Modelos a Join Aplicacoes b "
                                 "On a.CodMod = b.CodMod Where b.CodServico = ? Order By a.DesMod"),
                  {codServico}, db);
    while (l.Proxima()) r << TAplicacaoServico{l.Texto(0), l.Texto(3), l.Inteiro(1), l.Inteiro(2)};
    return r;
}

// ---- A quote's service line -----------------------------------------------------------------------

std::optional<TLinhaServicoLida> LeLinhaServico(int codOrc, int item, double taxa, QSqlDatabase db) {
    // Left joins keep the line when no registry service matches, as with an outsourced line or a
    // service deleted since; the registry columns are then null. Two columns are named Valor:
    // index 2 is the registry's and index 17 the line's own.
    TLeituraSQL l(QStringLiteral("Select o.CodServico, b.DescDescPro, a.Valor, a.VencDias, a.VencKm, a.DescMaximo, o.PrecoInf, "
                                 "o.Desconto, o.VencData, o.VencKm, o.Qtd, o.CodAplic, o.CodAplic2, o.CodAplic3, o.Precus, "
                                 "o.DescServ, o.CodFor, o.Valor "
                                 "From OrcamentosServicos o Left Join Servicos a On o.CodServico = a.CodServico "
                                 "Left Join DescProd b On a.CodDesc = b.CodDescPro Where o.CodOrc = ? And o.Item = ?"),
                  {codOrc, item}, db);
    if (!l.Proxima()) return std::nullopt;
    TLinhaServicoLida r;
    TLinhaServico& x = r.Linha;
    x.Item = item;
    // A null code is read as -1, so it follows the outsourced path in the choices below.
    x.CodServico = l.Nulo(0) ? -1 : l.Inteiro(0);
    r.DesServico = x.CodServico > 0 ? l.Texto(1) : l.Texto(15);
    r.ValorRegistro = l.Real(2);
    r.VencDias = InteiroOpcional(l, 3);
    r.VencKmRegistro = InteiroOpcional(l, 4);
    r.DescMaximo = l.Real(5);
    // A registry line shows the registry's present value after the rate, not the one stored with
    // the line. An outsourced line takes its stored Valor untouched, because GravaLinhaServico
    // wrote there the typed price, which already carries the rate.
    x.ValorServico = x.CodServico > 0 ? ValorComTaxaServico(r.ValorRegistro, taxa) : l.Real(17);
    // PrecoInf is stored before the rate, so applying it here undoes the conversion made on
    // writing: 90 typed at a rate of 10 is stored as 100 and read back as 90. With another rate
    // the same line shows another price.
    x.ValorUnit = ValorComTaxaServico(l.Real(6), taxa);
    x.Desconto = l.Real(7);
    x.VencData = l.Data(8);
    x.VencKm = InteiroOpcional(l, 9);
    x.Qtd = l.Real(10);
    x.CodAplic = InteiroOpcional(l, 11);
    x.CodAplic2 = InteiroOpcional(l, 12);
    x.CodAplic3 = InteiroOpcional(l, 13);
    // Left unset when null, so that a missing cost stays distinct from a cost of 0.
    if (!l.Nulo(14)) x.Precus = l.Real(14);
    x.DescServ = l.Texto(15);
    x.CodFor = InteiroOpcional(l, 16);
    return r;
}

std::optional<TFalhaServico> ValidaLinhaServico(const TLinhaServico& l, QSqlDatabase db) {
    // Written as a negated "greater than" so that a NaN is refused along with zero and negative
    // values.
    if (!(l.Qtd > 0)) return TFalhaServico{QStringLiteral("Informe a quantidade!"), QStringLiteral("Qtd")};
    if (!(l.ValorUnit > 0)) return TFalhaServico{QStringLiteral("Informe um valor para o serviço!"), QStringLiteral("Valor")};
    if (!l.VencData.isValid())
        return TFalhaServico{QStringLiteral("Informe uma data para vencimento do serviço!"), QStringLiteral("VencData")};
    // An absent or negative code fails at once; only the others are looked up in the registry of
    // installers.
    auto aplicador = [&](const std::optional<int>& c) {
        return c && *c > -1 && Existe(QStringLiteral("Select 1 From Aplicadores Where CodAplic = ?"), {*c}, db);
    };
    if (!aplicador(l.CodAplic)) return TFalhaServico{QStringLiteral("Informe um aplicador para o serviço!"), QStringLiteral("CodAplic")};
    // The second and third installers are optional: an unset one passes, but one that is given
    // must exist.
    if (l.CodAplic2 && !aplicador(l.CodAplic2)) return TFalhaServico{QStringLiteral("Aplicador inválido!"), QStringLiteral("CodAplic2")};
    if (l.CodAplic3 && !aplicador(l.CodAplic3)) return TFalhaServico{QStringLiteral("Aplicador inválido!"), QStringLiteral("CodAplic3")};
    if (l.Desconto < 0 || l.Desconto > 100) return TFalhaServico{QStringLiteral("Desconto inválido!"), QStringLiteral("Desconto")};
    // Comes last and asks the database again, since the service may have been deleted while the
    // line was being edited.
    if (!Existe(QStringLiteral("Select 1 From Servicos Where CodServico = ?"), {l.CodServico}, db))
        return TFalhaServico{QStringLiteral("Serviço excluído por outro usuário!"), QStringLiteral("CodServico")};
    return std::nullopt;
}

// Installer, due date and discount are not checked here: a new outsourced line is stored with
// installer -1 and discount 0, and an invalid date is stored as NULL.
std::optional<TFalhaServico> ValidaLinhaTerceirizada(const TLinhaServico& l, QSqlDatabase db) {
    if (!(l.Qtd > 0)) return TFalhaServico{QStringLiteral("Informe a quantidade!"), QStringLiteral("Qtd")};
    if (!l.Precus || !(*l.Precus > 0)) return TFalhaServico{QStringLiteral("Informe o preço de custo!"), QStringLiteral("Precus")};
    if (!(l.ValorUnit > 0)) return TFalhaServico{QStringLiteral("Informe o valor do serviço!"), QStringLiteral("Valor")};
    // The missing code is tested first, because the lookup reads the value of the optional.
    if (!l.CodFor || !Existe(QStringLiteral("Select 1 From Fornecedores Where CodFor = ?"), {*l.CodFor}, db))
        return TFalhaServico{QStringLiteral("Informe o fornecedor do serviço!"), QStringLiteral("CodFor")};
    return std::nullopt;
}

TGravacaoServico GravaLinhaServico(const TCabecalhoServico& cab, const TLinhaServico& l, double taxa, QSqlDatabase db) {
    // Zero counts as outsourced as well as -1; the insert stores either one as -1.
    const bool terceirizado = l.CodServico <= 0;
    TGravacaoServico g;
    g.CodOrc = cab.CodOrc;
    // Opened before the first write. Each refusal below throws before Confirma, so neither a new
    // quote nor the seller's current quote is left behind by a line that failed.
    TTransacao t(db);
    if (g.CodOrc == 0) {
        // A line being edited must already belong to a quote, so an item number without a quote is
        // treated as a deleted item.
        if (l.Item != 0) throw EOrvalis(kMsgItemServicoExcluido);
        if (cab.CodVen == 0 || cab.CodCli == 0) throw EOrvalis(QStringLiteral("Informe o vendedor e o cliente!"));
        // The quote is dated today at midnight, and its type is cut to one character, "O" when
        // empty. Returning hands back the generated number, which is needed for the seller's row
        // and for the line itself.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Insert Into Orcamentos (CodVen, CodCondPag, Data, CodCli, CodFinal, TipoOrc, TerminalOrc) "
                                                "Values (?, ?, ?, ?, ?, ?, ?) Returning CodOrc"),
                                 {cab.CodVen, Opcional(cab.CodCondPag), QDateTime(QDate::currentDate(), QTime(0, 0)), cab.CodCli,
                                  Opcional(cab.CodFinal), cab.TipoOrc.isEmpty() ? QStringLiteral("O") : cab.TipoOrc.left(1),
                                  // The hold is compared as the terminal names itself: no case change.
                                  cab.Terminal.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cab.Terminal)},
                                 db);
        q.next();
        g.CodOrc = q.value(0).toInt();
        g.OrcamentoCriado = true;
        ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = ?"), {g.CodOrc, cab.CodVen}, db);
    } else {
        // The quote row first: it must still be open and held by no other terminal, and holding it
        // serializes the stations that number its lines.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set CodOrc = CodOrc Where CodOrc = ? And CodPed Is Null "
                                                "And (TerminalOrc Is Null Or TerminalOrc = ?)"),
                                 {g.CodOrc, cab.Terminal}, db);
        // No row updated means that one of the three conditions failed, so the quote is read again
        // to tell which. The order matters: first the missing row, then the order number, and what
        // is left is a hold by another terminal, whose name goes into the message.
        if (q.numRowsAffected() != 1) {
            QSqlQuery o = ExecutaSQL(QStringLiteral("Select CodPed, TerminalOrc From Orcamentos Where CodOrc = ?"), {g.CodOrc}, db);
            if (!o.next()) throw EOrvalis(QStringLiteral("Orçamento excluído por outro terminal!"));
            if (!o.value(0).isNull()) throw EOrvalis(QStringLiteral("Orçamento já foi fechado!"));
            throw EOrvalis(QStringLiteral("Orçamento em uso no terminal %1!\rO serviço não foi gravado.").arg(o.value(1).toString().trimmed()));
        }
    }
    const double precoInf = PrecoAntesDaTaxaServico(l.ValorUnit, taxa);
    // Valor has two meanings: the typed unit price on an outsourced line, the service's registry
    // value on the others. The price actually charged is in PrecoInf in both cases.
    const QVariant valor = terceirizado ? l.ValorUnit : l.ValorServico;
    if (l.Item == 0) {
        // An empty quote gives a null maximum, which converts to 0, so its first line is item 1.
        // Items 1, 2 and 4 lead to 5: gaps are not filled. Two stations cannot pick the same
        // number because the quote row is already held by this transaction.
        g.Item = ValorSQL(QStringLiteral("Select Max(Item) From OrcamentosServicos Where CodOrc = ?"), {g.CodOrc}, db).toInt() + 1;
        ExecutaSQL(QStringLiteral("Insert Into OrcamentosServicos (CodOrc, Item, CodAplic, CodAplic2, CodAplic3, CodServico, Valor, "
                                  "PrecoInf, Precus, VencData, VencKm, Desconto, Qtd, DescServ, CodFor) "
                                  "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {g.CodOrc, g.Item, terceirizado ? QVariant(-1) : Opcional(l.CodAplic), Opcional(l.CodAplic2), Opcional(l.CodAplic3),
                    terceirizado ? -1 : l.CodServico, valor, precoInf, Opcional(l.Precus), DataOpcional(l.VencData), Opcional(l.VencKm),
                    terceirizado ? 0.0 : l.Desconto, l.Qtd, terceirizado ? TextoOpcional(l.DescServ) : QVariant(QMetaType(QMetaType::QString)),
                    Opcional(l.CodFor)},
                   db);
    } else {
        g.Item = l.Item;
        // Each kind of line updates only its own columns, so the outsourced one leaves installers
        // and discount as they were, and the registry one leaves cost, description and supplier.
        // The outsourced update also requires a code of zero or less in the row, so it cannot
        // overwrite a registry service.
        QSqlQuery q = terceirizado
                          ? ExecutaSQL(QStringLiteral("Update OrcamentosServicos Set Qtd = ?, Valor = ?, PrecoInf = ?, Precus = ?, VencData = ?, "
                                                      "VencKm = ?, DescServ = ?, CodFor = ? Where CodOrc = ? And Item = ? And CodServico <= 0"),
                                       {l.Qtd, valor, precoInf, Opcional(l.Precus), DataOpcional(l.VencData), Opcional(l.VencKm),
                                        TextoOpcional(l.DescServ), Opcional(l.CodFor), g.CodOrc, g.Item},
                                       db)
                          : ExecutaSQL(QStringLiteral("Update OrcamentosServicos Set CodAplic = ?, CodServico = ?, Valor = ?, PrecoInf = ?, "
                                                      "VencData = ?, VencKm = ?, CodAplic2 = ?, CodAplic3 = ?, Desconto = ?, Qtd = ? "
                                                      "Where CodOrc = ? And Item = ?"),
                                       {Opcional(l.CodAplic), l.CodServico, valor, precoInf, DataOpcional(l.VencData), Opcional(l.VencKm),
                                        Opcional(l.CodAplic2), Opcional(l.CodAplic3), l.Desconto, l.Qtd, g.CodOrc, g.Item},
                                       db);
        // Also reached when an outsourced edit finds that the item now holds a registry service;
        // the message is the same as for a deleted item.
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgItemServicoExcluido);
    }
    t.Confirma();
    return g;
}

// Empty second and third names are skipped together with their slash: "ANA", "" and "RUI" give
// "ANA/RUI".
QString NomesAplicadores(const QString& n1, const QString& n2, const QString& n3) {
    QString r = n1;
    if (!n2.isEmpty()) r += QLatin1Char('/') + n2;
    if (!n3.isEmpty()) r += QLatin1Char('/') + n3;
    return r.left(255);
}

}  // namespace orv
