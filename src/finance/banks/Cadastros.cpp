/*
 * Maintains the registries of cost units, banks, card brands and card totals per supplier and
 * month. Typed texts are checked and converted first, then written inside Grava, which rewords
 * engine errors; refusals leave as EOrvalis. Cost units are driven by the table in CamposUnidade:
 * its order rules the column list, the bound values and the reading back, so the three always have
 * to follow it together. Where a TTransacao is opened, Confirma is its last call, and any
 * exception on the way skips it.
 */
#include "finance/banks/Cadastros.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "partners/RegistroParceiro.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

namespace orv::bancos {

namespace {

QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }

// A whole number typed in a field; empty gives NULL; anything else names the field.
QVariant InteiroDe(const QString& texto, const QString& rotulo) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return Nulo(QMetaType::Int);
    bool ok = false;
    // Fails on text such as "12a" and also on numbers beyond the int range, such as 3000000000;
    // both get the message with the field's label.
    const int v = t.toInt(&ok);
    if (!ok) throw EOrvalis(QStringLiteral("%1: informe um número inteiro!").arg(rotulo));
    return v;
}

QVariant RealDe(const QString& texto, const QString& rotulo) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return Nulo(QMetaType::Double);
    try {
        const double v = TextoParaFloat(t);
        // Infinity and NaN are refused as well, even if the text could be converted.
        if (!std::isfinite(v)) throw EConversao(t);
        return v;
    } catch (const EOrvalis&) {
        throw EOrvalis(QStringLiteral("%1: informe um número!").arg(rotulo));
    }
}

// Turns the text of one field into the value to bind. A plain text is trimmed, and blanks alone
// become NULL; a text kept as typed holds its leading and trailing blanks, and only a truly empty
// one becomes NULL.
QVariant ValorCampo(const TCampoUnidade& c, const QString& texto) {
    switch (c.Tipo) {
    case TCampoUnidade::Texto:
        return texto.trimmed().isEmpty() ? Nulo(QMetaType::QString) : QVariant(texto.trimmed());
    case TCampoUnidade::TextoComoDigitado:
        return texto.isEmpty() ? Nulo(QMetaType::QString) : QVariant(texto);
    case TCampoUnidade::Inteiro:
        return InteiroDe(texto, c.Rotulo);
    case TCampoUnidade::Real:
        return RealDe(texto, c.Rotulo);
    case TCampoUnidade::Indice: {
        const QVariant v = InteiroDe(texto, c.Rotulo);
        // An unchosen list stores its "none": -1 for the return kind, the first item otherwise.
        if (v.isNull()) return c.Coluna == QLatin1String("RETIDTIPO") ? -1 : 0;
        return v;
    }
    }
    return {};
}

// The way back from ValorCampo, for showing a stored value. A NULL list index is shown as the same
// "none" that ValorCampo would store, so loading and saving an untouched unit selects the same
// item.
QString TextoColuna(const TCampoUnidade& c, const QVariant& v) {
    if (v.isNull()) return c.Tipo == TCampoUnidade::Indice ? (c.Coluna == QLatin1String("RETIDTIPO") ? QStringLiteral("-1")
                                                                                                      : QStringLiteral("0"))
                                                            : QString();
    if (c.Tipo == TCampoUnidade::Real) return FormataFloat(QStringLiteral("#0.00"), v.toDouble());
    // Shown with three digits, 1 as "001"; on saving, the integer conversion reads "001" as 1
    // again.
    if (c.Coluna == QLatin1String("CODBCO")) return NumeroBanco(v.toString());
    return v.toString();
}

QStringList Colunas() {
    QStringList l;
    for (const auto& c : CamposUnidade()) l << c.Coluna;
    return l;
}

// Gives one value per column, in the order of Colunas. A column absent from Campos counts as empty
// and is written as NULL, or as its "none" for a list, so a caller changing a unit must supply
// every field, not just the changed ones.
QVariantList Valores(const TUnidadeCusto& u) {
    QVariantList v;
    for (const auto& c : CamposUnidade()) v << ValorCampo(c, u.Campos.value(c.Coluna));
    return v;
}

// A refusal of the engine in the registry's words.
template <class F>
void Grava(F&& f, const QString& msgMovimentacao) {
    // Only engine errors are caught, so an EOrvalis thrown inside the step passes with its own
    // text. Deletions supply the message about records still in use; the other writes supply an
    // empty one.
    try {
        f();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, msgMovimentacao, QString()));
    }
}

std::optional<int> Codigo(const QString& texto) { return CodigoDigitado(texto); }

}  // namespace

// ---- Cost units ---------------------------------------------------------------------------------

const QVector<TCampoUnidade>& CamposUnidade() {
    using T = TCampoUnidade;
    // CODBCO must stay first, because ValidaUnidade takes the bank from position 0. Any other
    // entry may move, since reading and writing both walk this list. The column names go straight
    // into the SQL text, so each must be a column of Contas; the labels appear in the messages
    // about bad numbers.
    static const QVector<TCampoUnidade> c = {
        {T::Inteiro, "CODBCO", "Código do Banco"},       {T::Inteiro, "AGENCIA", "Agência"},
        {T::Inteiro, "DIGAGENCIA", "Dígito da agência"}, {T::Inteiro, "NUMCONTA", "Nº da Conta"},
        {T::Inteiro, "DIGCONTA", "Dígito da conta"},     {T::TextoComoDigitado, "CODCEDENTE", "Cedente/Convenio"},
        {T::TextoComoDigitado, "CARTEIRA", "Carteira"},  {T::TextoComoDigitado, "VARIACAO", "Variação"},
        {T::Indice, "LAYOUTCNAB", "Layout CNAB"},        {T::Indice, "RESPEMISSAOBOL", "Emissão Boleto"},
        {T::Texto, "CODIGOTRANS", "Cod Transmissão"},    {T::Indice, "ACEITE", "Aceite"},
        {T::Texto, "INSTRUCAOBOLETA", "Instrução boleto"}, {T::Inteiro, "DIASPROTESTO", "Dias protesto"},
        {T::Real, "MULTA", "Multa atraso"},
        {T::Inteiro, "RETIDPOS", "Identificador do registro - Posição inicial"},
        {T::Inteiro, "RETIDTAM", "Identificador do registro - Tamanho"},
        {T::Texto, "RETIDCONTEUDO", "Identificador do registro - Conteúdo"},
        {T::Indice, "RETIDTIPO", "Tipo retorno"},
        {T::Inteiro, "RETDOCPOS", "Identificador do título - Posição inicial"},
        {T::Inteiro, "RETDOCTAM", "Identificador do título - Tamanho"},
        {T::Inteiro, "RETPGTPOS", "Valor pago - Posição inicial"},
        {T::Inteiro, "RETPGTTAM", "Valor pago - Tamanho"},
        {T::Inteiro, "RETPGTINC", "Valor pago - Incremento de Linha"},
        {T::Inteiro, "RETDTPOS", "Data do Pagamento - Posição inicial"},
        {T::Inteiro, "RETDTTAM", "Data do Pagamento - Tamanho"},
        {T::Inteiro, "RETDTINC", "Data do Pagamento - Incremento de Linha"},
        {T::Inteiro, "RETVLRPOS", "Valor do título - Posição inicial"},
        {T::Inteiro, "RETVLRTAM", "Valor do título - Tamanho"},
        {T::Inteiro, "RETVLRINC", "Valor do título - Incremento de Linha"},
        {T::Texto, "CODBAIXA", "Código liquidação"},     {T::Texto, "CODREGISTRO", "Código de registro"},
        {T::Texto, "CODREJEICAO", "Código de rejeição"},
        {T::Inteiro, "RETOCPOS", "Ocorrências - Posição inicial"},
        {T::Inteiro, "RETOCTAM", "Ocorrências - Tamanho"},
        {T::Inteiro, "RETOCINC", "Ocorrências - Incremento de Linha"},
    };
    return c;
}

std::optional<TUnidadeCusto> LeUnidade(int codigo, QSqlDatabase db) {
    // Codes of 0 and below are reported as not found without a query.
    if (codigo <= 0) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select CodConta, DescConta, Inativo, ") + Colunas().join(QStringLiteral(", ")) +
                      QStringLiteral(" From Contas Where CodConta = ?"),
                  {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    TUnidadeCusto u;
    u.Codigo = l.Inteiro(0);
    u.Descricao = l.Texto(1).trimmed();
    // Anything other than "S" counts as active.
    u.Inativo = l.Texto(2).trimmed() == QLatin1String("S");
    // The three fixed columns take positions 0 to 2; the fields of CamposUnidade follow from 3 in
    // the same order as in the Select.
    int i = 3;
    for (const auto& c : CamposUnidade()) u.Campos[c.Coluna] = TextoColuna(c, l.Valor(i++));
    return u;
}

// Returns the first problem found, or nothing when the unit can be written. It is called again by
// both writing functions, so a window may call it beforehand just to show the message.
std::optional<QString> ValidaUnidade(const TUnidadeCusto& u, QSqlDatabase db) {
    if (u.Descricao.trimmed().isEmpty()) return QStringLiteral("A descrição da unidade deve ser informada!");
    try {
        // Converting every field is itself the check: the first bad number throws with its label,
        // and the catch below returns that message instead of letting it escape.
        const QVariantList v = Valores(u);
        const QVariant bco = v.at(0);
        // The bank is optional; its existence is checked only when a number was typed.
        if (!bco.isNull() && !ValorSQL(QStringLiteral("Select 1 From Bancos Where CodBco = ?"), {bco}, db).isValid())
            return QStringLiteral("Banco não cadastrado!");
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    // A unit being changed passes its own code so that keeping its name is not taken for a
    // duplicate; a new one passes none.
    if (DescricaoCadastrada(QStringLiteral("Contas"), QStringLiteral("CodConta"), QStringLiteral("DescConta"), u.Descricao,
                            u.Codigo > 0 ? QString::number(u.Codigo) : QString(), db))
        return QStringLiteral("Já existe uma unidade de custo com essa descrição!");
    return std::nullopt;
}

int IncluiUnidade(const TUnidadeCusto& u, QSqlDatabase db) {
    if (const auto m = ValidaUnidade(u, db)) throw EOrvalis(*m);
    const QVariantList v = Valores(u);
    QStringList marcas;
    // One mark per converted value, so the statement keeps matching when CamposUnidade grows.
    for (int i = 0; i < v.size(); ++i) marcas << QStringLiteral("?");
    int codigo = 0;
    Grava([&] {
        // The key arrives as a parameter of the inner function, which must use it for CodConta;
        // the result is the code of the new unit. PermiteNeg is fixed to 'N' here and is not among
        // the columns AlteraUnidade sets.
        codigo = GravaComChaveNova(QStringLiteral("Contas"), QStringLiteral("CodConta"), [&](int chave) {
            ExecutaSQL(QStringLiteral("Insert into Contas (CodConta, DescConta, Inativo, PermiteNeg, ") + Colunas().join(QStringLiteral(", ")) +
                           QStringLiteral(") values (?, ?, ?, 'N', ") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                       QVariantList{chave, u.Descricao.trimmed(), u.Inativo ? "S" : "N"} + v, db);
        }, 0, db);
    }, QString());
    return codigo;
}

void AlteraUnidade(const TUnidadeCusto& u, QSqlDatabase db) {
    if (u.Codigo <= 0) throw EOrvalis(QStringLiteral("Nenhuma unidade de custo carregada para alteração!"));
    if (const auto m = ValidaUnidade(u, db)) throw EOrvalis(*m);
    // The marks must follow the order of the values bound below: description, inactive flag, the
    // fields of CamposUnidade, and last the code for the Where.
    QStringList sets{QStringLiteral("DescConta = ?"), QStringLiteral("Inativo = ?")};
    for (const QString& c : Colunas()) sets << c + QStringLiteral(" = ?");
    Grava([&] {
        TTransacao t(db);
        ExecutaUmaLinha(QStringLiteral("Update Contas Set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" Where CodConta = ?"),
                        QVariantList{u.Descricao.trimmed(), u.Inativo ? "S" : "N"} + Valores(u) + QVariantList{u.Codigo}, db);
        t.Confirma();
    }, QString());
}

// Unlike the other unit writes, this one supplies a message for a unit with movement, used when
// the database refuses the deletion.
void ExcluiUnidade(int codigo, QSqlDatabase db) {
    if (codigo <= 0) throw EOrvalis(QStringLiteral("Nenhuma unidade de custo carregada para exclusão!"));
    Grava([&] {
        TTransacao t(db);
        ExecutaUmaLinha(QStringLiteral("Delete From Contas Where CodConta = ?"), {codigo}, db);
        t.Confirma();
    }, kMsgUnidadeMovimentada);
}

// ---- Banks --------------------------------------------------------------------------------------

QString NumeroBanco(const QString& codigo) {
    // Pads to at least three digits: "1" gives "001" and "341" stays as it is. A text that gives
    // no number comes back trimmed but otherwise unchanged.
    const auto n = Codigo(codigo);
    return n ? QStringLiteral("%1").arg(*n, 3, 10, QLatin1Char('0')) : codigo.trimmed();
}

std::optional<QString> LeBanco(const QString& codigo, QSqlDatabase db) {
    const auto n = Codigo(codigo);
    // Text that gives no number is treated like a bank that is not registered, so callers cannot
    // tell the two apart.
    if (!n) return std::nullopt;
    const QVariant v = ValorSQL(QStringLiteral("Select DesBco From Bancos Where CodBco = ?"), {*n}, db);
    if (!v.isValid()) return std::nullopt;
    return v.toString().trimmed();
}

// The mode is 'I' to insert, 'A' to change and 'E' to delete. The branches test only the first
// two, so the last one takes whatever remains, and callers must keep to these three letters.
void GravaBanco(QChar modo, const QString& codigo, const QString& nome, QSqlDatabase db) {
    const auto n = Codigo(codigo);
    // The limit of 999 matches the three digits that NumeroBanco shows.
    if (!n || *n < 0 || *n > 999) throw EOrvalis(QStringLiteral("Código do banco não é um valor válido!"));
    if (modo != QLatin1Char('E') && nome.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Descrição do banco deve ser informada!"));
    Grava([&] {
        TTransacao t(db);
        if (modo == QLatin1Char('I')) {
            // LeBanco answers by presence, so a bank stored with a blank name still blocks its
            // number.
            if (LeBanco(codigo, db)) throw EOrvalis(QStringLiteral("Banco %1 já cadastrado!").arg(NumeroBanco(codigo)));
            ExecutaSQL(QStringLiteral("Insert into Bancos (CodBco, DesBco) values (?, ?)"), {*n, nome.trimmed().left(40)}, db);
        } else if (modo == QLatin1Char('A')) {
            ExecutaUmaLinha(QStringLiteral("Update Bancos Set DesBco = ? Where CodBco = ?"), {nome.trimmed().left(40), *n}, db);
        } else {
            // Cheques name their bank by its number without a key of their own: they hold it too.
            if (ValorSQL(QStringLiteral("Select First 1 1 From Cheques Where Trim(Leading '0' From NumBco) = ?"), {QString::number(*n)}, db)
                    .isValid())
                throw EOrvalis(kMsgBancoMovimentado);
            ExecutaUmaLinha(QStringLiteral("Delete From Bancos Where CodBco = ?"), {*n}, db);
        }
        t.Confirma();
    }, modo == QLatin1Char('E') ? kMsgBancoMovimentado : QString());
}

// ---- Card brands --------------------------------------------------------------------------------

std::optional<TBandeiraCad> LeBandeiraCad(int codigo, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, Inativo, CodUC "
                                 "From Bandeiras Where CodBan = ?"),
                  {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    TBandeiraCad b;
    b.Codigo = l.Inteiro(0);
    b.Descricao = l.Texto(1).trimmed();
    // Brands keep their flags as 1 and 0, unlike the "S" and "N" of cost units.
    b.PermiteParcelamento = l.Inteiro(2) == 1;
    b.Taxa = FormataFloat(QStringLiteral("####0.00"), l.Real(3));
    b.Dias = QString::number(l.Inteiro(4));
    b.Inativo = l.Inteiro(5) == 1;
    // A brand without a cost unit shows an empty field, not 0; ValidaBandeira then asks for a unit
    // before the brand can be saved again.
    b.CodUC = l.Nulo(6) ? QString() : QString::number(l.Inteiro(6));
    return b;
}

std::optional<QString> ValidaBandeira(QChar modo, const TBandeiraCad& b, QSqlDatabase db) {
    if (modo != QLatin1Char('I') && b.Codigo <= 0) return QStringLiteral("Código da bandeira do cartão não é um valor válido!");
    // A deletion needs nothing but a valid code, so a brand whose other data no longer passes can
    // still be removed.
    if (modo == QLatin1Char('E')) return std::nullopt;
    if (b.Descricao.trimmed().isEmpty()) return QStringLiteral("Descrição da bandeira do cartão deve ser informada!");
    // On a change, the brand's own code is left out of the search, so it may keep its description.
    if (DescricaoCadastrada(QStringLiteral("Bandeiras"), QStringLiteral("CodBan"), QStringLiteral("DesBan"), b.Descricao,
                            modo == QLatin1Char('I') ? QString() : QString::number(b.Codigo), db))
        return QStringLiteral("Descrição já está cadastrada!");
    const auto dias = Codigo(b.Dias);
    if (!dias || *dias <= 0) return QStringLiteral("Informe o número de dias!");
    double taxa = 0;
    try {
        // An empty rate means 0, and GravaBandeira applies the same rule when it writes.
        taxa = b.Taxa.trimmed().isEmpty() ? 0 : TextoParaFloat(b.Taxa.trimmed());
    } catch (const EOrvalis&) {
        return QStringLiteral("Taxa da operadora inválida!");
    }
    // 0 and 99.99 are accepted, 100 is not. The finite test catches NaN, for which both
    // comparisons would be false.
    if (!std::isfinite(taxa) || taxa < 0 || taxa >= 100) return QStringLiteral("A taxa da operadora deve estar entre 0 e 100%!");
    const auto uc = Codigo(b.CodUC);
    if (!uc) return QStringLiteral("Informe a unidade de custo!");
    // No row comes back for a missing unit or a system code, and a NULL flag counts as active.
    // Missing and inactive units share one message.
    const QVariant inativo = ValorSQL(QStringLiteral("Select Coalesce(Inativo, 'N') From Contas Where CodConta = ? And CodConta > 0"), {*uc}, db);
    if (!inativo.isValid() || inativo.toString() == QLatin1String("S")) return QStringLiteral("Unidade de custo não encontrada!");
    return std::nullopt;
}

// Checks first, then writes, and returns the brand's code in all three modes: the new key on
// insertion, the given code otherwise.
int GravaBandeira(QChar modo, const TBandeiraCad& b, QSqlDatabase db) {
    if (const auto m = ValidaBandeira(modo, b, db)) throw EOrvalis(*m);
    if (modo == QLatin1Char('E')) {
        Grava([&] {
            TTransacao t(db);
            ExecutaUmaLinha(QStringLiteral("Delete From Bandeiras Where CodBan = ?"), {b.Codigo}, db);
            t.Confirma();
        }, kMsgBandeiraMovimentada);
        return b.Codigo;
    }
    // The codes are dereferenced and the rate converted without a test because ValidaBandeira has
    // just accepted these same texts. The order serves both statements below, which is why CodBan
    // comes last in the Insert too.
    const QVariantList v{b.Descricao.trimmed().left(30), b.PermiteParcelamento ? 1 : 0,
                         b.Taxa.trimmed().isEmpty() ? 0.0 : Arredonda(TextoParaFloat(b.Taxa.trimmed()), 2), *Codigo(b.Dias),
                         b.Inativo ? 1 : 0, *Codigo(b.CodUC)};
    // Starts as the existing code, which a change returns; an insertion overwrites it with the new
    // key.
    int codigo = b.Codigo;
    Grava([&] {
        if (modo == QLatin1Char('I')) {
            codigo = GravaComChaveNova(QStringLiteral("Bandeiras"), QStringLiteral("CodBan"), [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert into Bandeiras (DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, Inativo, CodUC, "
                                          "CodBan) values (?, ?, ?, ?, ?, ?, ?)"),
                           v + QVariantList{chave}, db);
            }, 0, db);
        } else {
            TTransacao t(db);
            ExecutaUmaLinha(QStringLiteral("Update Bandeiras Set DesBan = ?, PermiteParcelamento = ?, TaxaOperadora = ?, DiasCredito = ?, "
                                           "Inativo = ?, CodUC = ? Where CodBan = ?"),
                            v + QVariantList{b.Codigo}, db);
            t.Confirma();
        }
    }, QString());
    return codigo;
}

// ---- Card totals --------------------------------------------------------------------------------

std::optional<int> PeriodoDigitado(const QString& texto) {
    // A lone "/" is what remains of an empty mask, so it counts as no period and not as an error.
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("/")) return std::nullopt;
    const QStringList p = t.split(QLatin1Char('/'));
    bool ok1 = false, ok2 = false;
    const int mes = p.size() == 2 ? p[0].trimmed().toInt(&ok1) : 0;
    const int ano = p.size() == 2 ? p[1].trimmed().toInt(&ok2) : 0;
    // Without exactly two parts, the flags stay false and the text is refused here. Otherwise
    // "13/2024" fails on the month and "11/24" on the year.
    if (!ok1 || !ok2 || mes < 1 || mes > 12 || ano < 1900 || ano > 9999)
        throw EOrvalis(QStringLiteral("Período inválido! Informe mês e ano (MM/AAAA)."));
    // Puts the year in front so that periods compare in calendar order: "11/2024" gives 202411,
    // which is below 202502 for "02/2025".
    return ano * 100 + mes;
}

// Each filter is optional, and an empty period leaves that end open. A badly typed period throws
// from PeriodoDigitado before any query is made.
QVector<TTotalCartao> LeTotaisCartao(std::optional<int> codFor, const QString& de, const QString& ate, QSqlDatabase db) {
    const auto ini = PeriodoDigitado(de);
    const auto fim = PeriodoDigitado(ate);
    // At least one filter is required, so the whole table is never read at once.
    if (!codFor && !ini && !fim) throw EOrvalis(QStringLiteral("Informe fornecedor, data inicial ou data final!"));
    // The condition that is always true lets each filter below start with And, whichever of them
    // are present.
    QString sql = QStringLiteral("Select t.CodFor, f.NomeFor, t.Mes, t.Ano, t.Tipo, t.Valor From TotalizadoresCartao t "
                                 "Join Fornecedores f On f.CodFor = t.CodFor Where 1 = 1");
    QVariantList v;
    if (codFor) {
        sql += QStringLiteral(" And t.CodFor = ?");
        v << *codFor;
    }
    // Year and month together, so a period across the new year keeps November to February.
    if (ini) {
        sql += QStringLiteral(" And t.Ano * 100 + t.Mes >= ?");
        v << *ini;
    }
    if (fim) {
        sql += QStringLiteral(" And t.Ano * 100 + t.Mes <= ?");
        v << *fim;
    }
    sql += QStringLiteral(" Order by t.Ano desc, t.Mes desc, t.CodFor, t.Tipo");
    TLeituraSQL l(sql, v, db);
    QVector<TTotalCartao> r;
    while (l.Proxima()) r << TTotalCartao{l.Inteiro(0), l.Texto(1).trimmed(), l.Inteiro(2), l.Inteiro(3), l.Texto(4).trimmed(), l.Real(5)};
    return r;
}

// Supplier, month, year and kind identify a total, since change and deletion look it up by these
// four; they are therefore checked before the value.
void IncluiTotalCartao(const TTotalCartao& t, QSqlDatabase db) {
    if (t.CodFor <= 0) throw EOrvalis(QStringLiteral("Informe o fornecedor no filtro antes de incluir um totalizador!"));
    if (t.Mes < 1 || t.Mes > 12 || t.Ano < 1900) throw EOrvalis(QStringLiteral("Informe o mês e o ano do totalizador!"));
    // The kind is compared exactly, so lower case or a blank beside the letter is refused.
    if (t.Tipo != QLatin1String("C") && t.Tipo != QLatin1String("D")) throw EOrvalis(QStringLiteral("Informe o tipo do totalizador!"));
    if (!std::isfinite(t.Valor)) throw EOrvalis(QStringLiteral("Valor inválido!"));
    Grava([&] {
        TTransacao tr(db);
        ExecutaSQL(QStringLiteral("Insert into TotalizadoresCartao (CodFor, Mes, Ano, Tipo, Valor) values (?, ?, ?, ?, ?)"),
                   {t.CodFor, t.Mes, t.Ano, t.Tipo, Arredonda(t.Valor, 2)}, db);
        tr.Confirma();
    }, QString());
}

// Only the value changes. The row is found by the supplier, month, year and kind that were read,
// so moving a total to another month takes a deletion and a new insertion.
void AlteraTotalCartao(const TTotalCartao& lido, double novoValor, QSqlDatabase db) {
    if (!std::isfinite(novoValor)) throw EOrvalis(QStringLiteral("Valor inválido!"));
    Grava([&] {
        TTransacao t(db);
        // The new value is rounded to cents, as on insertion.
        ExecutaUmaLinha(QStringLiteral("Update TotalizadoresCartao Set Valor = ? Where CodFor = ? And Mes = ? And Ano = ? And Tipo = ?"),
                        {Arredonda(novoValor, 2), lido.CodFor, lido.Mes, lido.Ano, lido.Tipo}, db);
        t.Confirma();
    }, QString());
}

void ExcluiTotalCartao(const TTotalCartao& lido, QSqlDatabase db) {
    Grava([&] {
        TTransacao t(db);
        // Uses the same four fields as the change; the value read plays no part in finding the
        // row.
        ExecutaUmaLinha(QStringLiteral("Delete From TotalizadoresCartao Where CodFor = ? And Mes = ? And Ano = ? And Tipo = ?"),
                        {lido.CodFor, lido.Mes, lido.Ano, lido.Tipo}, db);
        t.Confirma();
    }, QString());
}

// Runs from 2009 to the year after `hoje`: any date in 2024 gives 2009 to 2025. A date before 2008
// gives an empty list.
QVector<int> AnosTotalizador(const QDate& hoje) {
    QVector<int> r;
    for (int a = 2009; a <= hoje.year() + 1; ++a) r << a;
    return r;
}

}  // namespace orv::bancos
