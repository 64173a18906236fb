/*
 * Turns the typed texts of a product filter into bound SQL conditions and runs bulk updates on
 * Produtos for the products that match. One definition per member says which filter fields count
 * and how the checks are worded; FiltroVazio, ValidaFiltro and CondicoesFiltro all consult it. The
 * path is ValidaFiltro first, then one of the Comando functions for the SET list, then
 * ExecutaAlteracaoFiltro, which reads the matching codes and updates them in blocks.
 * ExecutaPorProduto takes the same path but hands the blocks to a writer given by the caller.
 * Placeholders are positional, so statement text and value list must grow in the same order.
 */
#include "pricing/AlteracaoFiltro.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Erros.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/Sessao.h"
#include "catalog/fiscal/CodigosFiscais.h"

#include <QDateTime>
#include <QTime>

namespace orv {

// A const at namespace scope is private to its source unless declared extern first; the
// declaration in the header is what lets other sources link to it.
const QString kMsgNenhumProduto = QStringLiteral("Nenhum produto atende ao filtro informado!");

namespace {

using T = TMembroAlteracao;
// The bits present in the filter of every member; CriaDefinicoes adds the rest with or.
constexpr unsigned kBase = cfFabricante | cfDescricao | cfCusto | cfMargem;
// The \r marks break the message into lines. Members that ask nothing about the maker have this
// text cleared at the end of CriaDefinicoes.
const QString kPerguntaFabr = QStringLiteral(
    "ATENÇÃO !!!\rVocê não informou um fabricante, este filtro afetará todos os fabricantes!\rDeseja continuar?");

// Fills a definition with the common wording, so that CriaDefinicoes states only what differs.
// Fields not set here keep the defaults of the struct: both configurable message kinds are Erro,
// PerguntaFinal is true and DataAltPreVenda is false.
TDefinicaoMembro Def(T m, const char* caption, unsigned campos) {
    TDefinicaoMembro d;
    d.Membro = m;
    d.Caption = QString::fromUtf8(caption);
    d.Campos = campos;
    d.MsgCustoIni = QStringLiteral("Valor do custo inicial inválido!");
    d.MsgCustoFin = QStringLiteral("Valor do custo final inválido!");
    d.MsgMargemIni = QStringLiteral("Valor da margem inicial inválida!");
    d.MsgMargemFin = QStringLiteral("Valor da margem final inválida!");
    d.MsgIPI = QStringLiteral("Valor do IPI inválido!");
    d.MsgData = QStringLiteral("Data invalida!");
    d.PerguntaFabricante = kPerguntaFabr;
    return d;
}

// Builds the definitions in the order of the enum, though lookups go by Membro and not by
// position. Each v.back() line adjusts the entry pushed just before it, so an override has to stay
// right below its own push_back.
std::vector<TDefinicaoMembro> CriaDefinicoes() {
    std::vector<TDefinicaoMembro> v;
    v.push_back(Def(T::Margem, "Alterar margem de lucro", kBase | cfEstoque | cfIPI | cfData | cfCurva | cfGrupo | cfSubGrupo));
    v.push_back(Def(T::MargemPercentual, "Altera margem de lucro percentual", kBase | cfIPI | cfData | cfCurva | cfGrupo | cfSubGrupo));
    v.push_back(Def(T::PrecoVendaPercentual, "Alterar preço de venda percentual", kBase | cfIPI | cfData | cfGrupo | cfSubGrupo));
    v.back().MsgMargemIni = QStringLiteral("Valor da margem inicial inválido!");
    v.back().MsgData = QStringLiteral("Data inválida!");
    v.push_back(Def(T::PrecoCusto, "Alterar preço de custo", kBase | cfIPI | cfData | cfCurva | cfGrupo | cfSubGrupo));
    // Switches both the date condition in CondicoesFiltro and the field that ValidaFiltro names
    // for focus when the date is refused.
    v.back().DataAltPreVenda = true;
    v.back().MsgMargemIni = QStringLiteral("Valor da margem inicial inválido!");
    v.back().MsgMargemFin = QStringLiteral("Valor da margem final inválido!");
    v.push_back(Def(T::PrecoTabela, "Alterar preço de tabela", kBase | cfIPI | cfData | cfGrupo | cfSubGrupo));
    v.push_back(Def(T::Desconto, "Altera desconto", kBase | cfIPI | cfData | cfGrupo | cfSubGrupo));
    // Changes only the kind of message shown for an unreadable final margin; ValidaFiltro still
    // stops there.
    v.back().TipoMargemFin = TTipoMensagem::Aviso;
    v.push_back(Def(T::Acrescimos, "Altera Impostos e Acrescimos", kBase | cfIPI | cfData));
    v.push_back(Def(T::CustoPelaTabela, "Alterar custo pela tabela", kBase | cfIPI | cfData | cfCurva));
    v.back().PerguntaFabricante = QStringLiteral(
        "ATENÇÃO !!!\rVocê não informou um fabricante,este filtro afetará todos os fabricantes!\rDeseja continuar?");
    // No cfIPI here: an IPI text in the filter is neither checked nor turned into a condition for
    // this member.
    v.push_back(Def(T::CamposFiscais, "Altera Campos Fiscais", kBase | cfData | cfGrupo | cfSubGrupo | cfFiscais));
    v.push_back(Def(T::PisCodFiscal, "Alterar Código Fiscal e Situação do PIS", kBase | cfIPI | cfData | cfGrupo | cfSubGrupo));
    v.push_back(Def(T::SitTribut, "Alterar Situação Tributária", kBase | cfIPI | cfData | cfGrupo | cfSubGrupo));
    v.back().TipoCustoFin = TTipoMensagem::Aviso;
    v.push_back(Def(T::Comissao, "Altera comissão de produtos", kBase | cfCurva | cfGrupo | cfSubGrupo));
    v.back().MsgMargemIni = QStringLiteral("Valor da margem inicial inválido!");
    v.back().MsgMargemFin = QStringLiteral("Valor da margem final inválido!");
    v.push_back(Def(T::Travas, "Alterar informações de produtos", kBase | cfCurva | cfGrupo | cfSubGrupo));
    v.push_back(Def(T::LimitesEstoque, "Altera limites de estoque", kBase | cfCurva | cfGrupo | cfSubGrupo));
    v.back().TipoCustoFin = TTipoMensagem::Aviso;
    v.push_back(Def(T::DescontoMaximo, "Altera desconto máximo", kBase | cfIPI | cfData | cfGrupo | cfSubGrupo));
    // Their own sequences ask other questions or none.
    for (auto& d : v)
        if (d.Membro == T::CamposFiscais || d.Membro == T::PisCodFiscal || d.Membro == T::SitTribut ||
            d.Membro == T::Comissao || d.Membro == T::Travas || d.Membro == T::LimitesEstoque ||
            d.Membro == T::DescontoMaximo) {
            // An empty text is the sign for no maker question, so it is cleared and not replaced.
            d.PerguntaFabricante.clear();
            d.PerguntaFinal = false;
        }
    return v;
}

// Counts an untouched date mask as empty too. The mask "  /  /    " becomes "/  /" once trimmed,
// which is why the comparisons have no outer blanks.
bool Vazio(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() || s == QLatin1String("/  /") || s == QLatin1String("/ /") || s == QLatin1String("//");
}
// Drops slashes and underscores before looking for content, so "__/__/____" and "  /  /    " both
// count as no date, while a single typed digit makes the date filled and open to validation.
bool DataVazia(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return s.trimmed().isEmpty();
}

// Binds the day as a timestamp at midnight. With the "<" of the date conditions, the typed day
// itself stays outside the match.
QVariant Dia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Gives no value for unreadable text, so callers can tell a typed zero from a typing error.
std::optional<double> Valor(const QString& t) {
    double v = 0;
    if (!LeValorDigitado(t, v)) return std::nullopt;
    return v;
}
// For places where the text should already have passed ValidaFiltro: an unreadable amount stops
// the run with an exception instead of becoming a wrong bound.
double ValorOuFalha(const QString& t) {
    if (auto v = Valor(t)) return *v;
    throw EConversao(QStringLiteral("'%1' não é um valor numérico válido!").arg(t));
}

// Outer blanks are accepted, but the rest must be a whole number that fits an int: " 12 " gives
// 12, while "12a", an empty text or an overflowing number gives none.
std::optional<int> Codigo(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Returns an invalid QDate when the text does not fit the pattern or names a day that does not
// exist; ValidaFiltro tests for that before the date is bound.
QDate DataFiltro(const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid and callers may hold on to it.
const TDefinicaoMembro& DefinicaoMembro(TMembroAlteracao m) {
    static const std::vector<TDefinicaoMembro> defs = CriaDefinicoes();
    for (const auto& d : defs)
        if (d.Membro == m) return d;
    // A member without an entry gets the first definition, that of Margem. A new enum value
    // therefore needs its own line in CriaDefinicoes, or it will silently use the fields and
    // wording of the margin window.
    return defs.front();
}

// Pairs each field bit with whether its texts are blank. A range is empty only when both ends are,
// and the fiscal entry only when origin, taxation and fiscal code are all unset.
bool FiltroVazio(const TFiltroAlteracao& f, TMembroAlteracao m) {
    const unsigned c = DefinicaoMembro(m).Campos;
    const struct {
        unsigned campo;
        bool vazio;
    } itens[] = {
        {cfFabricante, Vazio(f.CodFabr)},
        {cfDescricao, Vazio(f.CodDescPro)},
        {cfCusto, Vazio(f.CustoIni) && Vazio(f.CustoFin)},
        {cfMargem, Vazio(f.MargemIni) && Vazio(f.MargemFin)},
        {cfEstoque, Vazio(f.EstoqueIni) && Vazio(f.EstoqueFin)},
        {cfIPI, Vazio(f.IPI)},
        {cfData, DataVazia(f.Data)},
        {cfCurva, Vazio(f.Curva)},
        {cfGrupo, Vazio(f.CodGru)},
        {cfSubGrupo, Vazio(f.CodSubGru)},
        {cfFiscais, f.OrigemFiltro < 0 && Vazio(f.TributacaoFiltro) && Vazio(f.CodFiscalFiltro)},
    };
    // A filled field the member does not show does not count: with Comissao, a filter holding
    // nothing but an IPI value is still empty, as that member lacks cfIPI.
    for (const auto& i : itens)
        if ((c & i.campo) && !i.vazio) return false;
    return true;
}

// The lambda keeps its own QSqlDatabase handle, which refers to the same connection, so it can
// outlive this call. Only the code is bound; table and column are pasted into the text because SQL
// does not take identifiers as parameters.
TExisteCodigo ExisteCodigoBanco(QSqlDatabase db) {
    return [db](const QString& tabela, const QString& campo, const QVariant& codigo) {
        // Table and column names come from this file only.
        return ValorSQL(QStringLiteral("Select 1 From %1 Where %2 = ?").arg(tabela, campo), {codigo}, db).isValid();
    };
}

// Returns the first failure, or nothing when the filter may be used. The order matters beyond the
// messages: the range test relies on the amount test before it, and CondicoesFiltro relies on
// codes, amounts and date having been checked here.
std::optional<TFalhaAlteracao> ValidaFiltro(const TFiltroAlteracao& f, TMembroAlteracao m, const TExisteCodigo& Existe,
                                            const std::function<std::optional<TFalhaAlteracao>()>& ChecaMembro,
                                            bool ExigeFiltro) {
    const TDefinicaoMembro& d = DefinicaoMembro(m);
    using TM = TTipoMensagem;
    // No single field is at fault when the whole filter is empty, so the focus goes to the maker
    // field, which every member has.
    if (ExigeFiltro && FiltroVazio(f, m)) return TFalhaAlteracao{QStringLiteral("Informe um filtro!"), TM::Aviso, QStringLiteral("mseCodFabr")};
    // The texts are held by reference to f, so the table must not outlive this call. Group and
    // subgroup are looked up in the same table and column.
    const struct {
        unsigned campo;
        const QString& texto;
        const char* tabela;
        const char* coluna;
        const char* msg;
        const char* nome;
    } codigos[] = {
        {cfFabricante, f.CodFabr, "FABRICANTES", "CODFABR", "Fabricante inválido!", "mseCodFabr"},
        {cfDescricao, f.CodDescPro, "DESCPROD", "CODDESCPRO", "Descrição inválida!", "mseCodDescPro"},
        {cfGrupo, f.CodGru, "GRUPOPROD", "CODGRU", "Grupo inválido!", "mseCodGru"},
        {cfSubGrupo, f.CodSubGru, "GRUPOPROD", "CODGRU", "SubGrupo inválido!", "mseCodSubGru"},
    };
    // A text that is not a number and a code that is not registered give the same message. Codigo
    // is tested first, so Existe is called only with a readable number.
    for (const auto& c : codigos) {
        if (!(d.Campos & c.campo) || Vazio(c.texto)) continue;
        const std::optional<int> cod = Codigo(c.texto);
        if (!cod || !Existe(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna), *cod))
            return TFalhaAlteracao{QString::fromUtf8(c.msg), TM::Erro, QString::fromLatin1(c.nome)};
    }
    // The message is a QString here because most of the wordings come from the member's
    // definition; the kind varies only for the final cost and the final margin.
    const struct {
        unsigned campo;
        const QString& texto;
        QString msg;
        TM tipo;
        const char* nome;
    } valores[] = {
        {cfCusto, f.CustoIni, d.MsgCustoIni, TM::Erro, "mseCustoIni"},
        {cfCusto, f.CustoFin, d.MsgCustoFin, d.TipoCustoFin, "mseCustoFin"},
        {cfMargem, f.MargemIni, d.MsgMargemIni, TM::Erro, "mseMargemIni"},
        {cfMargem, f.MargemFin, d.MsgMargemFin, d.TipoMargemFin, "mseMargemFin"},
        {cfEstoque, f.EstoqueIni, QStringLiteral("Valor do estoque inicial inválido!"), TM::Erro, "edtEstoqueIni"},
        {cfEstoque, f.EstoqueFin, QStringLiteral("Valor do estoque final inválido!"), TM::Erro, "edtEstoqueFin"},
        {cfIPI, f.IPI, d.MsgIPI, TM::Erro, "mseIPI"},
    };
    // An empty amount passes, as it just means that this end of the range is open.
    for (const auto& v : valores)
        if ((d.Campos & v.campo) && !Vazio(v.texto) && !Valor(v.texto)) return TFalhaAlteracao{v.msg, v.tipo, QString::fromLatin1(v.nome)};
    // A range given the wrong way round would match nothing: say so instead of a silent empty run.
    const struct {
        // Both ends of a range in one entry; the focus goes to the initial field when they are
        // reversed.
        unsigned campo;
        const QString &de, &ate;
        const char* msg;
        const char* nome;
    } faixas[] = {
        {cfCusto, f.CustoIni, f.CustoFin, "O custo inicial é maior que o custo final!", "mseCustoIni"},
        {cfMargem, f.MargemIni, f.MargemFin, "A margem inicial é maior que a margem final!", "mseMargemIni"},
        {cfEstoque, f.EstoqueIni, f.EstoqueFin, "O estoque inicial é maior que o estoque final!", "edtEstoqueIni"},
    };
    // Valor is dereferenced without a test because the loop above has already refused unreadable
    // amounts; this check must stay after it. From "1.000,00" to "500,00" compares 1000 > 500 and
    // is refused, while equal ends pass and match that exact value. With one end blank there is
    // nothing to compare.
    for (const auto& x : faixas)
        if ((d.Campos & x.campo) && !Vazio(x.de) && !Vazio(x.ate) && *Valor(x.de) > *Valor(x.ate))
            return TFalhaAlteracao{QString::fromUtf8(x.msg), TM::Aviso, QString::fromLatin1(x.nome)};
    // An empty std::function throws when called, so the default argument has to be tested before
    // use.
    if (ChecaMembro)
        if (auto falha = ChecaMembro()) return falha;
    // Besides ValidaData, the text must convert through DataFiltro, the same function that later
    // supplies the bound value; otherwise an invalid date could reach the statement.
    if ((d.Campos & cfData) && !DataVazia(f.Data) && (!ValidaData(f.Data) || !DataFiltro(f.Data).isValid()))
        return TFalhaAlteracao{d.MsgData, TM::Erro, d.DataAltPreVenda ? QStringLiteral("mseDataAltPreVenda") : QStringLiteral("mseUltDataAna")};
    return std::nullopt;
}

// Builds the text and the values side by side, one "?" per value. For Margem with CodFabr "5" and
// CustoIni "1.000,00" the result is " and CodFabr = ? and PreCus >= ?" with the values 5 and 1000.
// Each piece starts with " and", so the caller must already have a condition in its Where; an
// empty filter gives an empty text that matches every product.
TCondicoesAlteracao CondicoesFiltro(const TFiltroAlteracao& f, TMembroAlteracao m) {
    const TDefinicaoMembro& d = DefinicaoMembro(m);
    TCondicoesAlteracao r;
    // Appends text and value together or neither, which keeps placeholders and values in step.
    auto add = [&](unsigned campo, const QString& texto, const char* condicao, const QVariant& valor) {
        if (!(d.Campos & campo) || Vazio(texto)) return;
        r.Texto += QString::fromLatin1(condicao);
        r.Valores << valor;
    };
    // The arguments of add are worked out before it can skip an empty field, so both converters
    // must accept blank text themselves; without that test real would throw for every amount left
    // empty.
    auto inteiro = [](const QString& t) { return Vazio(t) ? QVariant() : QVariant(Codigo(t).value_or(0)); };
    auto real = [](const QString& t) { return Vazio(t) ? QVariant() : QVariant(ValorOuFalha(t)); };
    add(cfFabricante, f.CodFabr, " and CodFabr = ?", inteiro(f.CodFabr));
    add(cfDescricao, f.CodDescPro, " and CodDescPro = ?", inteiro(f.CodDescPro));
    add(cfCusto, f.CustoIni, " and PreCus >= ?", real(f.CustoIni));
    add(cfCusto, f.CustoFin, " and PreCus <= ?", real(f.CustoFin));
    add(cfMargem, f.MargemIni, " and MargLuc >= ?", real(f.MargemIni));
    add(cfMargem, f.MargemFin, " and MargLuc <= ?", real(f.MargemFin));
    add(cfEstoque, f.EstoqueIni, " and Estoque >= ?", real(f.EstoqueIni));
    add(cfEstoque, f.EstoqueFin, " and Estoque <= ?", real(f.EstoqueFin));
    add(cfIPI, f.IPI, " and PerIPI = ?", real(f.IPI));
    // Handled apart from add because an untouched mask with underscores is recognised by DataVazia
    // and not by Vazio. The parentheses keep the "or" from escaping the other conditions joined
    // with "and".
    if ((d.Campos & cfData) && !DataVazia(f.Data)) {
        r.Texto += d.DataAltPreVenda ? QStringLiteral(" and (DataAltPreVenda < ? or DataAltPreVenda is null)")
                                     : QStringLiteral(" and DataAna < ?");
        r.Valores << Dia(DataFiltro(f.Data));
    }
    // The curve is text ("A", "B", "1"): bound as text for every member.
    add(cfCurva, f.Curva, " and Curva = ?", f.Curva.trimmed().toUpper());
    if (d.Campos & cfFiscais) {
        // Position 0 is a real origin, so the test is against negative values and not against
        // zero.
        if (f.OrigemFiltro >= 0) {
            r.Texto += QStringLiteral(" and Origem = ?");
            r.Valores << f.OrigemFiltro;
        }
        add(cfFiscais, f.TributacaoFiltro, " and Tributacao = ?", inteiro(f.TributacaoFiltro));
        // Uses like, so the typed text may carry SQL wildcards: "84%" matches the codes that begin
        // with 84, and a text without wildcards matches just itself.
        add(cfFiscais, f.CodFiscalFiltro, " and CodFiscal like ?", f.CodFiscalFiltro.trimmed());
    }
    // The group is read from DescProd, not from Produtos, so products are reached through the
    // descriptions that belong to the group.
    add(cfGrupo, f.CodGru, " and CodDescPro in (Select d.CodDescPro From DescProd d Where d.CodGru = ?)", inteiro(f.CodGru));
    add(cfSubGrupo, f.CodSubGru, " and CodDescPro in (Select d.CodDescPro From DescProd d Where d.CodSubGru = ?)",
        inteiro(f.CodSubGru));
    return r;
}

// Values must be bound as c.ValoresSet followed by filtro.Valores, the order in which their
// placeholders appear. The member's condition is put in parentheses so that an "or" inside it
// cannot widen the filter.
QString TextoAlteracao(const TComandoPreco& c, const TCondicoesAlteracao& filtro) {
    return QStringLiteral("Update Produtos Set ") + c.Set + QStringLiteral(" Where 1 = 1") + filtro.Texto +
           (c.Condicao.isEmpty() ? QString() : QStringLiteral(" and (") + c.Condicao + QLatin1Char(')'));
}

// Counts every match, including products held for editing and those that a command's own condition
// would leave alone, so the number can be higher than what a run changes.
int ContaFiltro(const TFiltroAlteracao& f, TMembroAlteracao m, QSqlDatabase db) {
    const TCondicoesAlteracao c = CondicoesFiltro(f, m);
    return ValorSQL(QStringLiteral("Select Count(*) From Produtos Where 1 = 1") + c.Texto, c.Valores, db).toInt();
}

namespace {
// Number of codes passed to one UPDATE of ExecutaAlteracaoFiltro.
constexpr int kPorBlocoFiltro = 2000;

// The filter's products in code order, those held for editing apart.
QList<int> CodigosLivres(const TCondicoesAlteracao& filtro, QList<TProdutoEmUso>& emUso, QSqlDatabase db) {
    // The caller's list is reused when a new attempt reads the codes again; without clearing it,
    // held products would be listed twice.
    emUso.clear();
    QList<int> livres;
    // The order by code is required: ExecutaAlteracaoFiltro takes the first and last code of a
    // block as the limits of its range.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, TravaProd, UsuarioAtivo From Produtos Where 1 = 1") + filtro.Texto +
                                 QStringLiteral(" Order by CodPro"),
                             filtro.Valores, db);
    while (q.next()) {
        // "S" in TravaProd marks a held product, which goes to emUso with the user holding it;
        // anything else, null included, counts as free.
        if (q.value(1).toString().trimmed() == QLatin1String("S")) emUso << TProdutoEmUso{q.value(0).toInt(), q.value(2).toString().trimmed()};
        else livres << q.value(0).toInt();
    }
    return livres;
}
}  // namespace

// Reads the free codes, updates them block by block and then writes the audit, all driven by
// AlteraEmBlocos through the three lambdas. For a block with codes 3, 8 and 12 the range is 3 to
// 12; a product 9 that does not match is kept out by the repeated filter, and a held product 10 by
// the free condition. If the member's condition rejects one of the three, the result is 2 changed
// and 1 ignored.
TResultadoFiltro ExecutaAlteracaoFiltro(const TFiltroAlteracao& f, TMembroAlteracao m, const TComandoPreco& c,
                                        const std::optional<TAuditoriaAlteracao>& Auditoria, QSqlDatabase db,
                                        TAndamento* Andamento) {
    const TCondicoesAlteracao filtro = CondicoesFiltro(f, m);
    // A block is a range of the filter's codes: the range, the filter again (what matched when the
    // codes were read), the member's own condition and no product held for editing.
    const QString sql = QStringLiteral("Update Produtos Set ") + c.Set + QStringLiteral(" Where CodPro between ? and ?") + filtro.Texto +
                        (c.Condicao.isEmpty() ? QString() : QStringLiteral(" and (") + c.Condicao + QLatin1Char(')')) +
                        QStringLiteral(" and ") + CondicaoLivre(false);
    TResultadoFiltro r;
    QList<TProdutoEmUso> emUso;
    // Kept outside the lambdas because the audit step needs the count after the list itself has
    // been handed over.
    int livres = 0;
    const TResultadoBlocos b = AlteraEmBlocos(
        [&] {
            // Refreshes emUso and livres on every read, so the audit test and the result speak of
            // the latest attempt.
            const QList<int> l = CodigosLivres(filtro, emUso, db);
            livres = int(l.size());
            return l;
        },
        kPorBlocoFiltro,
        [&](const QList<int>& parte) {
            // Same order as the placeholders in sql: SET values, the two range limits, then the
            // filter. The member's condition gets no values here, so its text must not contain
            // placeholders. first and last need a block with at least one code.
            const QVariantList valores = c.ValoresSet + QVariantList{parte.first(), parte.last()} + filtro.Valores;
            return ExecutaSQL(sql, valores, db).numRowsAffected();
        },
        db, Andamento,
        [&] {
            // Held products count in this test, so a filter that matched only held products still
            // passes it; one that matched nothing leaves no audit.
            if (livres + emUso.size() > 0 && Auditoria) GravaAuditoria(UsuarioAtual, Auditoria->Modulo, Auditoria->Relato, db);
        });
    r.Alterados = b.Alterados;
    // Held products are not part of this difference: they never enter the list of codes and are
    // reported in EmUso alone.
    r.Ignorados = b.Produtos - b.Alterados;
    r.EmUso = emUso;
    return r;
}

// Same reading and counting as ExecutaAlteracaoFiltro, but what is written to a block is up to the
// function that Altera returns. No audit is written here, and the number of changes is whatever
// that function reports.
TResultadoFiltro ExecutaPorProduto(const TFiltroAlteracao& f, TMembroAlteracao m,
                                   const std::function<TAlteraBloco(QSqlDatabase)>& Altera, int PorBloco, QSqlDatabase db,
                                   TAndamento* Andamento) {
    const TCondicoesAlteracao filtro = CondicoesFiltro(f, m);
    TResultadoFiltro r;
    QList<TProdutoEmUso> emUso;
    // Declared outside because one lambda sets it and another calls it.
    TAlteraBloco bloco;
    const TResultadoBlocos b = AlteraEmBlocos(
        [&] {
            // A fresh writer for each read of the codes, so state gathered in an attempt that was
            // rolled back is not carried into the next.
            bloco = Altera(db);
            return CodigosLivres(filtro, emUso, db);
        },
        PorBloco, [&](const QList<int>& parte) { return bloco(parte); }, db, Andamento);
    r.Alterados = b.Alterados;
    r.Ignorados = b.Produtos - b.Alterados;
    r.EmUso = emUso;
    return r;
}

// ---- Change fields --------------------------------------------------------------------------------
std::optional<TFalhaAlteracao> LePercentual(const QString& Texto, const QString& Campo, double& Percentual) {
    // Blank is tested before the conversion to give its own message. Percentual is written only on
    // success, so on a refusal the caller's variable keeps its old value.
    if (Vazio(Texto)) return TFalhaAlteracao{QStringLiteral("Informe o coeficiente de multiplicação!"), TTipoMensagem::Aviso, Campo};
    const auto v = Valor(Texto);
    if (!v) return TFalhaAlteracao{QStringLiteral("Coeficiente inválido!"), TTipoMensagem::Erro, Campo};
    // The limit itself is refused: -100 would multiply prices by 1 - 1 = 0, while -99,5 still
    // leaves a factor of 0,005 and passes.
    if (*v <= -100)
        return TFalhaAlteracao{QStringLiteral("O percentual deve ser maior que -100%: os preços dos produtos ficariam zerados!"),
                               TTipoMensagem::Erro, Campo};
    Percentual = *v;
    return std::nullopt;
}

// Blank and unreadable texts share one message. Margem is assigned only after every test has
// passed.
std::optional<TFalhaAlteracao> LeMargemNova(const QString& Texto, const QString& Campo, double& Margem) {
    const auto v = Valor(Texto);
    if (Vazio(Texto) || Texto.trimmed() == QLatin1String("0,00") || !v)
        return TFalhaAlteracao{QStringLiteral("Valor da margem nova deve ser informado!"), TTipoMensagem::Aviso, Campo};
    Margem = *v;
    return std::nullopt;
}

// Builds the audit text of both margin members, with the title and the last line chosen by
// Percentual. Inside this function the parameter Valor hides the helper function of the same name,
// so amounts cannot be parsed here without renaming it.
QString RelatoMargem(bool Percentual, const TTextosAuditoria& t, const QString& Valor, const QString& Usuario) {
    // An unset date is printed as a blank mask, whether it came as an empty text or with
    // underscores.
    const QString data = DataVazia(t.Data) ? QStringLiteral("  /  /    ") : t.Data;
    QStringList l;
    l << QStringLiteral("USUARIO : ") + Usuario
      << (Percentual ? QStringLiteral("ALTERAÇÃO DE MARGEM PERCENTUAL") : QStringLiteral("ALTERAÇÃO DE MARGEM POR GRUPO"))
      << QStringLiteral("FABRICANTE : ") + t.CodFabr + QStringLiteral(" - ") + t.DesFabr
      << QStringLiteral("DESCRIÇÃO : ") + t.CodDescPro + QStringLiteral(" - ") + t.DescDescPro
      << QStringLiteral("CUSTO DE : ") + t.CustoIni + QStringLiteral(" a ") + t.CustoFin
      << QStringLiteral("MARGEM DE : ") + t.MargemIni + QStringLiteral(" a ") + t.MargemFin
      << QStringLiteral("IPI : ") + t.IPI << QStringLiteral("PREÇO INFERIOR A DATA : ") + data
      << (Percentual ? QStringLiteral("MARGEM DE LUCRO X ") + Valor + QStringLiteral("%")
                     : QStringLiteral("MARGEM DE LUCRO : ") + Valor);
    return l.join(QLatin1Char('\r'));
}

// Unlike RelatoMargem, lists just the filled filter fields. SemFiltro comes from the caller and is
// not worked out from t, so the two have to agree or the text would contradict itself.
QString RelatoPisCodFiscal(const TTextosAuditoria& t, bool SemFiltro, bool TemPis, const QString& CodFiscal,
                           const QString& Usuario) {
    QString s = QStringLiteral("O usuário ") + Usuario +
                QStringLiteral(" fez alteração nos campos de código Fiscal e Situação do PIS para os produtos\r"
                               "de acordo com o filtro abaixo: \r\r");
    // dado decides whether a line is printed. It looks at the code alone for maker and
    // description, because valor always contains at least the dash.
    const struct {
        const char* rotulo;
        QString valor;
        bool dado;
    } linhas[] = {
        {"Fabricante : ", t.CodFabr + QStringLiteral(" - ") + t.DesFabr, !Vazio(t.CodFabr)},
        {"Descrição : ", t.CodDescPro + QStringLiteral(" - ") + t.DescDescPro, !Vazio(t.CodDescPro)},
        {"Custo Inicial : ", t.CustoIni, !Vazio(t.CustoIni)},
        {"Custo Final : ", t.CustoFin, !Vazio(t.CustoFin)},
        {"Margem Inicial : ", t.MargemIni, !Vazio(t.MargemIni)},
        {"Margem Final : ", t.MargemFin, !Vazio(t.MargemFin)},
        {"IPI : ", t.IPI, !Vazio(t.IPI)},
        {"Ultima data de Análise : ", t.Data, !DataVazia(t.Data)},
    };
    for (const auto& l : linhas)
        if (l.dado) s += QString::fromUtf8(l.rotulo) + l.valor + QLatin1Char('\r');
    if (SemFiltro) s += QStringLiteral("Nao houve filtro.\rA alteração foi feita para todos os produtos cadastrados.");
    s += QStringLiteral("\rOs seguintes dados foram alterados: \rTem PIS : ") + (TemPis ? QStringLiteral("Sim") : QStringLiteral("Não")) +
         QStringLiteral("\rCod. Fiscal : ") + CodFiscal;
    return s;
}

// Paired by index with TCamposFiscais::Aliquotas. Changing the order on one side alone would write
// a rate to the wrong column without any error.
const std::array<const char*, 10> kColunasAliquotas = {"ICMS", "ICMSSub", "BaseICMSRed", "MVA", "IPI",
                                                       "PIS", "Cofins", "IR", "CSLL", "ImpFat"};

// Adds a column for each field that has a value, so a value of 0 is written while an unset field
// leaves its column untouched. With ICMS 18 and Origem 0 the result is "ICMS = ?, Origem = ?" with
// 18 and 0. With no field set the SET list is empty, which is not a valid UPDATE, so the caller
// must supply at least one.
TComandoPreco ComandoCamposFiscais(const TCamposFiscais& c) {
    TComandoPreco r;
    QStringList partes;
    auto add = [&](const QString& coluna, const QVariant& v) {
        partes << coluna + QStringLiteral(" = ?");
        r.ValoresSet << v;
    };
    for (size_t i = 0; i < c.Aliquotas.size(); ++i)
        if (c.Aliquotas[i]) add(QString::fromLatin1(kColunasAliquotas[i]), *c.Aliquotas[i]);
    if (c.Tributacao) add(QStringLiteral("Tributacao"), *c.Tributacao);
    if (c.CodFiscal) add(QStringLiteral("CodFiscal"), *c.CodFiscal);
    if (c.Cest) add(QStringLiteral("Cest"), c.Cest->trimmed());
    if (c.Origem) add(QStringLiteral("Origem"), *c.Origem);
    if (c.CSTPis) add(QStringLiteral("CSTPis"), *c.CSTPis);
    if (c.CSTCofins) add(QStringLiteral("CSTCofins"), *c.CSTCofins);
    r.Set = partes.join(QStringLiteral(", "));
    return r;
}

// The normalised code is both the one looked up and the one returned, so what gets written has the
// same form as the registered row. Codigo stays unchanged on a refusal.
std::optional<TFalhaAlteracao> ValidaNCMAlteracao(const QString& Texto, const QString& Campo, QString& Codigo, QSqlDatabase db) {
    const QString ncm = NormalizaNCM(Texto);
    if (ncm.isEmpty()) return TFalhaAlteracao{QStringLiteral("O Código Fiscal deve ser informado!"), TTipoMensagem::Aviso, Campo};
    if (!ValorSQL(QStringLiteral("Select 1 From ClassFiscal Where ClassFiscal = ?"), {ncm}, db).isValid())
        return TFalhaAlteracao{QStringLiteral("Classificação fiscal %1 não cadastrada! Cadastre-a em \"Classificação fiscal\".").arg(ncm),
                               TTipoMensagem::Erro, Campo};
    Codigo = ncm;
    return std::nullopt;
}

// The length is measured after normalising, so separators do not use up the limit: "28.038.00"
// counts as 7 characters. No registry is consulted, unlike for the NCM.
std::optional<TFalhaAlteracao> ValidaCestAlteracao(const QString& Texto, const QString& Campo, QString& Codigo) {
    const QString cest = NormalizaCest(Texto);
    if (cest.isEmpty()) return TFalhaAlteracao{QStringLiteral("O CEST deve ser informado!"), TTipoMensagem::Aviso, Campo};
    if (cest.size() > 7) return TFalhaAlteracao{QStringLiteral("O CEST deve ter no máximo 7 dígitos!"), TTipoMensagem::Erro, Campo};
    Codigo = cest;
    return std::nullopt;
}

// Positions do not match codes: "60" is at index 8. The number must be taken from the entry text
// with NumeroTributacao, not from the index.
const QStringList& ListaTributacao() {
    static const QStringList l{
        QStringLiteral("00 Tributada integralmente."),
        QStringLiteral("10 Tributada e com cobrança do ICMS por substituição tributária."),
        QStringLiteral("20 Com redução de base de cálculo."),
        QStringLiteral("30 Isenta ou não tributada e com cobrança do ICMS por substituição tributária."),
        QStringLiteral("40 Isenta."),
        QStringLiteral("41 Não tributada."),
        QStringLiteral("50 Suspensão."),
        QStringLiteral("51 Diferimento."),
        QStringLiteral("60 Venda de Mercadoria adquirida de terceiros com substituição tributária - decreto 43708/2003"),
        QStringLiteral("70 Com redução de base de cálculo e cobrança do ICMS por substituição tributária."),
        QStringLiteral("90 Outras."),
        QString(),
        QString(),
        QStringLiteral(" "),
    };
    return l;
}

// Here position and code do agree, from 0 to 2. The filter relies on it: OrigemFiltro is a
// position and is bound directly as Origem, so entries must not be reordered.
const QStringList& ListaOrigem() {
    static const QStringList l{QStringLiteral("0 - Nacional"), QStringLiteral("1 - Estrangeira - Importação Direta"),
                               QStringLiteral("2 - Estrangeira - Adquirida no mercado interno")};
    return l;
}

// Built once by the lambda on the first call. Codes have gaps, with "49" at index 9, so the code
// has to come from the text and not from the position.
const QStringList& ListaCSTPisCofins() {
    static const QStringList l = [] {
        const char* itens[] = {
            "01 - OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA BÁSICA",
            "02 - OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA DIFERENCIADA",
            "03 - OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA POR UNIDADE DE MEDIDA DE PRODUTO",
            "04 - OPERAÇÃO TRIBUTÁVEL MONOFÁSICA - REVENDA A ALÍQUOTA ZERO",
            "05 - OPERAÇÃO TRIBUTÁVEL POR SUBSTITUIÇÃO TRIBUTÁRIA",
            "06 - OPERAÇÃO TRIBUTÁVEL A ALÍQUOTA ZERO",
            "07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO",
            "08 - OPERAÇÃO SEM INCIDÊNCIA DA CONTRIBUIÇÃO",
            "09 - OPERAÇÃO COM SUSPENSÃO DA CONTRIBUIÇÃO",
            "49 - OUTRAS OPERAÇÕES DE SAÍDA",
            "50 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA TRIBUTADA NO MERCADO INTERNO",
            "51 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA NÃO-TRIBUTADA NO MERCADO INTERNO",
            "52 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA DE EXPORTAÇÃO",
            "53 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS TRIBUTADAS E NÃO-TRIBUTADAS NO MERCADO INTERNO",
            "54 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO",
            "55 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS NÃO TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO",
            "56 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS TRIBUTADAS E NÃO-TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO",
            "60 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA EXCLUSIVAMENTE A RECEITA TRIBUTADA NO MERCADO INTERNO",
            "61 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA EXCLUSIVAMENTE A RECEITA NÃO-TRIBUTADA NO MERCADO INTERNO",
            "62 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA EXCLUSIVAMENTE A RECEITA DE EXPORTAÇÃO",
            "63 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS TRIBUTADAS E NÃO-TRIBUTADAS NO MERCADO INTERNO",
            "64 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO",
            "65 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS NÃO-TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO",
            "66 - CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS TRIBUTADAS E NÃO-TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO",
            "67 - CRÉDITO PRESUMIDO - OUTRAS OPERAÇÕES",
            "70 - OPERAÇÃO DE AQUISIÇÃO SEM DIREITO A CRÉDITO",
            "71 - OPERAÇÃO DE AQUISIÇÃO COM ISENÇÃO",
            "72 - OPERAÇÃO DE AQUISIÇÃO COM SUSPENSÃO",
            "73 - OPERAÇÃO DE AQUISIÇÃO A ALÍQUOTA ZERO",
            "74 - OPERAÇÃO DE AQUISIÇÃO SEM INCIDÊNCIA DA CONTRIBUIÇÃO",
            "75 - OPERAÇÃO DE AQUISIÇÃO POR SUBSTITUIÇÃO TRIBUTÁRIA",
            "98 - OUTRAS OPERAÇÕES DE ENTRADA",
            "99 - OUTRAS OPERAÇÕES",
        };
        QStringList r;
        // The literals hold accented letters in UTF-8; a Latin-1 conversion would garble them.
        for (const char* i : itens) r << QString::fromUtf8(i);
        return r;
    }();
    return l;
}

// Reads the first two characters: "60 Venda..." gives 60, and the empty and blank entries fail the
// conversion and give none. "00 Tributada..." gives 0, a real code, so callers must test for a
// value and not for zero.
std::optional<int> NumeroTributacao(const QString& Entrada) {
    bool ok = false;
    const int n = Entrada.left(2).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The third member of the command is left empty, so no condition beyond the filter applies.
// CodFiscal is bound as received, without normalising.
TComandoPreco ComandoPisCodFiscal(bool TemPis, const QString& CodFiscal) {
    return {QStringLiteral("TemPis = ?, CodFiscal = ?"), {TemPis ? QStringLiteral("S") : QStringLiteral("N"), CodFiscal}, {}};
}

TComandoPreco ComandoSitTribut(const QString& CodSit) { return {QStringLiteral("SitTribut = ?"), {CodSit.trimmed()}, {}}; }

// A missing commission is bound as a null of type double, so the column becomes NULL; a commission
// of 0 is written as 0 and stays distinct from it.
TComandoPreco ComandoComissao(QChar Comissionado, std::optional<double> Comissao) {
    return {QStringLiteral("Comissionado = ?, Comissao = ?"),
            {QString(Comissionado), Comissao ? QVariant(*Comissao) : QVariant(QMetaType::fromType<double>())},
            {}};
}

// Builds the SET list from the items that were given. TravaPreco true plus a ticked QtdMult left
// empty gives "TravaPreco = ?, QtdMult = ?" with "S" and NULL. As in ComandoCamposFiscais, at
// least one item must be given for the UPDATE to be valid.
TComandoPreco ComandoTravas(const TTravasProduto& t) {
    TComandoPreco r;
    QStringList partes;
    auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    const struct {
        const std::optional<bool>& v;
        const char* coluna;
    } marcas[] = {{t.PermiteDesc, "PermiteDesc"}, {t.TravaPreco, "TravaPreco"}, {t.PermiteNeg, "PermiteNeg"}};
    // Three states: unset leaves the column alone, true writes "S" and false writes "N". The test
    // is on the presence of a value, not on the value itself.
    for (const auto& m : marcas)
        if (m.v) {
            partes << QString::fromLatin1(m.coluna) + QStringLiteral(" = ?");
            r.ValoresSet << sn(*m.v);
        }
    if (t.GrupoSim) {
        partes << QStringLiteral("GrupoSim = ?");
        r.ValoresSet << *t.GrupoSim;
    }
    // The separate flag is needed because an empty QtdMult has its own meaning, writing NULL, and
    // so cannot also stand for leaving the column alone.
    if (t.AlteraQtdMult) {
        partes << QStringLiteral("QtdMult = ?");
        r.ValoresSet << (t.QtdMult ? QVariant(*t.QtdMult) : QVariant(QMetaType::fromType<int>()));
    }
    r.Set = partes.join(QStringLiteral(", "));
    return r;
}

// Writes one limit per command, so changing both takes two runs, and the other limit is not
// compared here.
TComandoPreco ComandoLimiteEstoque(bool Maximo, double Limite) {
    return {Maximo ? QStringLiteral("EstMaximo = ?") : QStringLiteral("EstMinimo = ?"), {Limite}, {}};
}

// Binds the value as given; any limit on its range has to be checked by the caller.
TComandoPreco ComandoDescontoMaximo(double Desconto) { return {QStringLiteral("DescontoMaximo = ?"), {Desconto}, {}}; }

}  // namespace orv
