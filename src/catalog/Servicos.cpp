/*
 * Validates, saves, loads and deletes three registers: services, installers, and compositions
 * (kits of products with quantities). The Valida functions test typed text and return the first
 * refusal, or nothing when all is well. The Grava functions repeat hardly any of those tests, so
 * validation has to come first. Writes run inside a TTransacao that is confirmed only after its
 * statements and row-count checks succeed, and database errors are mostly turned into messages for
 * the user. State lives in the tables alone: a row deleted or numbered by another station
 * meanwhile is noticed at write time.
 */
#include "catalog/Servicos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>

namespace orv {
namespace {

// The braces fill TFalhaCadastro by position, so a change to the order of its members has to be
// repeated here.
TFalhaCadastro Falha(const QString& msg, TTipoMensagem tipo, const QString& campo, bool seleciona = false) {
    return TFalhaCadastro{msg, tipo, campo, seleciona};
}

// Typed text bound as the column's type; an empty text is NULL.
QVariant Inteiro(const QString& t) {
    const QString s = t.trimmed();
    // A QVariant built from a QMetaType alone is null but keeps its type, so the column receives
    // NULL and not 0. Real and Texto do the same for their own types.
    if (s.isEmpty()) return QVariant(QMetaType(QMetaType::Int));
    return TextoParaInteiro(s);
}
QVariant Real(const QString& t) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    return LeValor(s);
}
QVariant Texto(const QString& t) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    return s;
}

// An empty text counts as valid because ok starts true and no conversion is tried, which suits the
// optional fields: Inteiro later stores them as NULL. "30" passes, while "30a" and "2.5" do not.
bool EhInteiro(const QString& t) {
    bool ok = true;
    if (!t.trimmed().isEmpty()) t.trimmed().toLongLong(&ok);
    return ok;
}
// As in EhInteiro, empty passes, so a mandatory field needs its own emptiness test before this
// one. The parsed number is dropped; Real reads the text again when saving.
bool EhValor(const QString& t) {
    double v;
    return t.trimmed().isEmpty() || TentaLerValor(t, v);
}

// Updates by key touch one row or none, so callers take anything but 1 as a row that is gone. Qt
// returns -1 when the driver cannot tell the count, and callers would treat that as a missing row
// too.
int LinhasAfetadas(const QSqlQuery& q) { return q.numRowsAffected(); }

// Two stations numbering at once: the primary key refuses the second.
[[noreturn]] void Duplicado() {
    throw EOrvalis(QStringLiteral("Código já utilizado por outra estação! Confirme novamente."));
}

}  // namespace

// ---- Services -------------------------------------------------------------------------------------

int ProximoCodigoServico(QSqlDatabase db) {
    // Services and products share one run of numbers, so a new service goes above the highest code
    // of both tables. With products up to 120 and services up to 45 the results are 121 and 46,
    // and 121 is returned. Max over an empty table is NULL, which reads as 0 and gives 1. Nothing
    // is reserved: the number is taken only once the insert is confirmed.
    const int produto = ValorSQL(QStringLiteral("Select Max(CodPro) From Produtos"), {}, db).toInt() + 1;
    const int servico = ValorSQL(QStringLiteral("Select Max(CodServico) From Servicos"), {}, db).toInt() + 1;
    return qMax(1, qMax(produto, servico));
}

// The order of the tests decides which message the user sees, since the first failure returns.
// Presence is tested before format for the duration and the value, so that a blank field gets the
// "necessário informar" message.
std::optional<TFalhaCadastro> ValidaServico(const TServico& s, QSqlDatabase db) {
    if (s.CodDesc.trimmed().isEmpty() || s.DesDesc.trimmed().isEmpty())
        return Falha(QStringLiteral("A descrição de serviço precisa ser informada!"), TTipoMensagem::Aviso, QStringLiteral("CodDesc"));
    bool ok = false;
    const int codDesc = s.CodDesc.trimmed().toInt(&ok);
    // The lookup runs only when the code is a number. A description that exists but has Aplicacao
    // other than 1 is refused like an unknown one.
    if (!ok || ValorLeitura(QStringLiteral("Select 1 From DescProd Where CodDescPro = ? And Aplicacao = 1"), {codDesc}, db).isNull())
        return Falha(QStringLiteral("Descrição inválida!"), TTipoMensagem::Erro, QStringLiteral("DesDesc"));
    // The fiscal code is optional. It is looked up in upper case because GravaServico stores it
    // that way; testing the text as typed could refuse a code that would be saved correctly.
    if (!s.CodSit.trimmed().isEmpty() &&
        ValorLeitura(QStringLiteral("Select 1 From SitTribut Where CodSit = ?"), {s.CodSit.trimmed().toUpper()}, db).isNull())
        return Falha(QStringLiteral("Código Fiscal inválido!"), TTipoMensagem::Erro, QStringLiteral("CodSit"));
    // Blanks are removed so that a field holding just its separator, such as "  :  ", shrinks to
    // ":" and counts as not filled in.
    QString dur = s.Duracao;
    dur.remove(QLatin1Char(' '));
    if (dur.isEmpty() || dur == QLatin1String(":"))
        return Falha(QStringLiteral("É necessário informar a duração do serviço!"), TTipoMensagem::Erro, QStringLiteral("Duracao"));
    // Five characters are needed both with and without inner blanks. "01:30" passes; "1:30" has
    // four; "1 :30" has five when trimmed but four once the blank is removed, so it is refused as
    // well.
    if (s.Duracao.trimmed().length() <= 4 || dur.length() != 5)
        return Falha(QStringLiteral("Campo de duração com valor inválido!"), TTipoMensagem::Erro, QStringLiteral("Duracao"));
    if (s.Valor.trimmed().isEmpty())
        return Falha(QStringLiteral("É necessário informar o valor do serviço!"), TTipoMensagem::Aviso, QStringLiteral("Valor"));
    // Number fields are filtered as typed; what still is not a number is refused here, not by the database.
    if (!EhValor(s.Valor)) return Falha(QStringLiteral("Valor inválido!"), TTipoMensagem::Erro, QStringLiteral("Valor"), true);
    // Unlike Valor, the maximum discount may stay empty, and is then saved as NULL.
    if (!EhValor(s.DescMaximo))
        return Falha(QStringLiteral("Valor inválido!"), TTipoMensagem::Erro, QStringLiteral("DescMaximo"), true);
    // Each text travels with its field name so that the loop can point at the exact entry that
    // failed. All four may be empty.
    const QList<QPair<QString, QString>> inteiros = {
        {s.VencDias, "VencDias"}, {s.VencKm, "VencKm"}, {s.GarantiaDias, "GarantiaDias"}, {s.GarantiaKm, "GarantiaKm"}};
    for (const auto& [t, campo] : inteiros)
        if (!EhInteiro(t)) return Falha(QStringLiteral("Valor inválido!"), TTipoMensagem::Erro, campo, true);
    return std::nullopt;
}

// Mode 'I' inserts and 'A' updates. On insert s.Codigo is filled in only after the transaction is
// confirmed, so a failed insert leaves the caller's record without a code that does not exist.
void GravaServico(QChar modo, TServico& s, QSqlDatabase db) {
    // The order here must match the column lists of both statements below. The key is kept out
    // because its place differs: first in the Insert, last in the Update for the Where clause.
    const QVariantList valores = {Inteiro(s.CodDesc), Texto(s.Duracao),     Real(s.Valor),          Texto(s.Observacao.toUpper()),
                                  Inteiro(s.VencKm),  Inteiro(s.VencDias),   Inteiro(s.GarantiaDias), Inteiro(s.GarantiaKm),
                                  Texto(s.CodSit.toUpper()), Real(s.DescMaximo)};
    try {
        TTransacao t(db);
        if (modo == QLatin1Char('I')) {
            // Numbering and insert follow each other in one transaction, which shortens the gap
            // but does not close it: two stations may still read the same maximum, and the later
            // one then ends in Duplicado.
            const int codigo = ProximoCodigoServico(db);
            QVariantList v = valores;
            v.prepend(codigo);
            ExecutaSQL(QStringLiteral("Insert Into Servicos (CodServico, CodDesc, Duracao, Valor, Observacao, VencKm, VencDias, "
                                      "GarantiaDias, GarantiaKm, CodSitTrib, DescMaximo) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       v, db);
            t.Confirma();
            s.Codigo = QString::number(codigo);
        } else if (modo == QLatin1Char('A')) {
            QVariantList v = valores;
            v << TextoParaInteiro(s.Codigo.trimmed());
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Servicos Set CodDesc = ?, Duracao = ?, Valor = ?, Observacao = ?, VencKm = ?, "
                                                    "VencDias = ?, GarantiaDias = ?, GarantiaKm = ?, CodSitTrib = ?, DescMaximo = ? "
                                                    "Where CodServico = ?"),
                                     v, db);
            if (LinhasAfetadas(q) != 1) throw EOrvalis(QStringLiteral("Serviço excluído por outro usuário!"));
            t.Confirma();
        }
    } catch (const EBancoDados& e) {
        if (e.ChaveDuplicada()) Duplicado();
        // A foreign key can fail even after ValidaServico accepted the codes, if the description
        // or fiscal code was deleted between the check and the write.
        if (e.ChaveEstrangeira()) throw EOrvalis(QStringLiteral("Descrição ou código fiscal excluído por outro usuário!"));
        throw;
    }
}

void ExcluiServico(int codigo, QSqlDatabase db) {
    // Built once because two paths give the same answer: lines found by the lookups, and a delete
    // refused by the database.
    const EOrvalis recusa(QStringLiteral("Não foi possível realizar a exclusão!\r\nEsse serviço já possui movimentação!"));
    // Quote and order lines name services without a foreign key (outsourced lines carry -1).
    if (!ValorSQL(QStringLiteral("Select First 1 1 From OrcamentosServicos Where CodServico = ?"), {codigo}, db).isNull() ||
        !ValorSQL(QStringLiteral("Select First 1 1 From PedidosServicos Where CodServico = ?"), {codigo}, db).isNull())
        throw recusa;
    try {
        TTransacao t(db);
        // The row count is not looked at, so deleting a service that is already gone ends without
        // an error.
        ExecutaSQL(QStringLiteral("Delete From Servicos Where CodServico = ?"), {codigo}, db);
        t.Confirma();
    } catch (const EBancoDados&) {
        throw recusa;
    }
}

// The left joins keep a service visible when its description or fiscal code finds no match; inner
// joins would make it look deleted. The reads below go by column position, so the Select list and
// the indexes must change together.
std::optional<TServico> CarregaServico(int codigo, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select a.CodServico, a.CodDesc, b.DescDescPro, a.CodSitTrib, c.DesSit, a.Duracao, a.Valor, "
                                 "a.VencDias, a.VencKm, a.GarantiaDias, a.GarantiaKm, a.Observacao, a.DescMaximo "
                                 "From Servicos a Left Join DescProd b On b.CodDescPro = a.CodDesc "
                                 "Left Join SitTribut c On c.CodSit = a.CodSitTrib Where a.CodServico = ?"),
                  {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    TServico s;
    s.Codigo = l.Texto(0);
    s.CodDesc = l.Texto(1);
    s.DesDesc = l.Texto(2);
    s.CodSit = l.Texto(3).trimmed();
    s.DesSit = l.Texto(4);
    s.Duracao = l.Texto(5);
    // NULL becomes an empty text and not zero, so an unset value stays distinct from a real 0 and
    // is saved back as NULL. DescMaximo follows the same rule.
    s.Valor = l.Nulo(6) ? QString() : FormataFloat(QStringLiteral("######0.00"), l.Real(6));
    s.VencDias = l.Texto(7);
    s.VencKm = l.Texto(8);
    s.GarantiaDias = l.Texto(9);
    s.GarantiaKm = l.Texto(10);
    s.Observacao = l.Texto(11);
    s.DescMaximo = l.Nulo(12) ? QString() : FormataFloat(QStringLiteral("#0.00"), l.Real(12));
    return s;
}

// ---- Installers -----------------------------------------------------------------------------------

std::optional<TFalhaCadastro> ValidaAplicador(const TAplicador& a) {
    if (a.Nome.trimmed().isEmpty()) return Falha(kMsgNomeAplicador, TTipoMensagem::Aviso, QStringLiteral("Nome"));
    if (!EhValor(a.Comissao)) return Falha(QStringLiteral("Comissão inválida!"), TTipoMensagem::Erro, QStringLiteral("Comissao"), true);
    return std::nullopt;
}

// Mode 'I' inserts, 'A' updates and 'E' deletes. Update and delete carry "CodAplic > -1" so that
// the outsourced placeholder can be neither changed nor removed, even if its code is passed in.
void GravaAplicador(QChar modo, TAplicador& a, QSqlDatabase db) {
    // An empty commission passes ValidaAplicador and is stored as 0, so this column, unlike the
    // optional numbers of a service, does not receive NULL from here.
    const QString comissao = a.Comissao.trimmed().isEmpty() ? QStringLiteral("0") : a.Comissao;
    // State, CPF and CI become NULL when empty, whereas address and phone fields are stored as
    // empty text. For the state this matters: a NULL is not checked against a foreign key, but an
    // empty text would be.
    const QVariantList valores = {a.Nome.trimmed().toUpper(), a.Endereco.trimmed(), a.Bairro.trimmed(), a.Cidade.trimmed(),
                                  Texto(a.CodUF),             a.CEP.trimmed(),      a.Tel1.trimmed(),   a.Tel2.trimmed(),
                                  a.Fax.trimmed(),            Real(comissao),       Texto(a.CPF),       Texto(a.CI),
                                  a.Ativo ? QStringLiteral("S") : QStringLiteral("N")};
    const QString gone = QStringLiteral("Aplicador excluído por outro usuário!");
    try {
        TTransacao t(db);
        if (modo == QLatin1Char('I')) {
            // The outsourced placeholder (-1) takes no part in the numbering: installers start at 1.
            const int codigo = ProximoCodigo(QStringLiteral("Aplicadores"), QStringLiteral("CodAplic"), QStringLiteral("Where CodAplic > 0"), db);
            QVariantList v = valores;
            v.prepend(codigo);
            ExecutaSQL(QStringLiteral("Insert Into Aplicadores (CodAplic, NomeAplic, EndAplic, BairroAplic, CidadeAplic, CodUF, CepAplic, "
                                      "Tel1Aplic, Tel2Aplic, FaxAplic, Comissao, CPFAplic, CIAplic, Ativo) "
                                      "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       v, db);
            // The insert confirms and returns by itself, because a.Codigo may be set only after
            // the confirmation and has no number to be read below. Update and delete share the
            // Confirma at the end.
            t.Confirma();
            a.Codigo = QString::number(codigo);
            return;
        }
        const int codigo = TextoParaInteiro(a.Codigo.trimmed());
        if (modo == QLatin1Char('A')) {
            QVariantList v = valores;
            v << codigo;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Aplicadores Set NomeAplic = ?, EndAplic = ?, BairroAplic = ?, CidadeAplic = ?, "
                                                    "CodUF = ?, CepAplic = ?, Tel1Aplic = ?, Tel2Aplic = ?, FaxAplic = ?, Comissao = ?, "
                                                    "CPFAplic = ?, CIAplic = ?, Ativo = ? Where CodAplic = ? And CodAplic > -1"),
                                     v, db);
            if (LinhasAfetadas(q) != 1) throw EOrvalis(gone);
        } else if (modo == QLatin1Char('E')) {
            // Three installer columns in two tables give six lookups, and the first hit refuses
            // the deletion. Table and column names cannot be bound as parameters, so they are put
            // into the text from these fixed lists; the code itself is bound.
            for (const char* col : {"CodAplic", "CodAplic2", "CodAplic3"})
                for (const char* tab : {"OrcamentosServicos", "PedidosServicos"})
                    if (!ValorSQL(QStringLiteral("Select First 1 1 From %1 Where %2 = ?").arg(QLatin1String(tab), QLatin1String(col)),
                                  {codigo}, db)
                             .isNull())
                        throw EOrvalis(QStringLiteral("Não foi possível realizar a exclusão!\r\nO aplicador já possui movimentação!"));
            QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Aplicadores Where CodAplic = ? And CodAplic > -1"), {codigo}, db);
            if (LinhasAfetadas(q) != 1) throw EOrvalis(gone);
        }
        t.Confirma();
    } catch (const EBancoDados& e) {
        if (e.ChaveDuplicada()) Duplicado();
        if (e.ChaveEstrangeira()) throw EOrvalis(QStringLiteral("Estado inválido!"));
        throw;
    }
}

// The placeholder -1 is filtered out and comes back as not found, just like an unknown code.
std::optional<TAplicador> CarregaAplicador(int codigo, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select CodAplic, NomeAplic, EndAplic, BairroAplic, CidadeAplic, CodUF, CepAplic, Tel1Aplic, "
                                 "Tel2Aplic, FaxAplic, Comissao, CPFAplic, CIAplic, Ativo From Aplicadores "
                                 "Where CodAplic = ? And CodAplic > -1"),
                  {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    TAplicador a;
    a.Codigo = l.Texto(0);
    a.Nome = l.Texto(1);
    a.Endereco = l.Texto(2);
    a.Bairro = l.Texto(3);
    a.Cidade = l.Texto(4);
    a.CodUF = l.Texto(5).trimmed();
    a.CEP = l.Texto(6);
    a.Tel1 = l.Texto(7);
    a.Tel2 = l.Texto(8);
    a.Fax = l.Texto(9);
    a.Comissao = FormataFloat(QStringLiteral("#0.00"), l.Real(10));
    a.CPF = l.Texto(11);
    a.CI = l.Texto(12);
    // Only "S" means active; any other content loads as inactive, and the next save would write it
    // as "N".
    a.Ativo = l.Texto(13).trimmed() == QLatin1String("S");
    return a;
}

// The codes are trimmed just as CarregaAplicador trims CodUF, so a loaded installer's state can be
// matched against this list by plain comparison.
QStringList EstadosUF(QSqlDatabase db) {
    QStringList r;
    TLeituraSQL l(QStringLiteral("Select CodUF From UF Order By CodUF"), QVariantList(), db);
    while (l.Proxima()) r << l.Texto(0).trimmed();
    return r;
}

// ---- Compositions ---------------------------------------------------------------------------------

double PrecoComposicao(const QList<TItemComposicao>& itens) {
    // An empty composition costs 0. The sum is not rounded here.
    double soma = 0;
    for (const TItemComposicao& i : itens) soma += i.Total();
    return soma;
}

// Prices come from the product row at the time of the call, not from the composition, so a kit's
// price follows later changes to its products. The inner joins leave out an item whose product,
// description or maker is missing, and without an Order By the sequence is not guaranteed.
QList<TItemComposicao> ItensComposicao(int codComp, QSqlDatabase db) {
    QList<TItemComposicao> r;
    TLeituraSQL l(QStringLiteral("Select b.CodProFabr, b.CodPro, c.DescDescPro, d.DesFabr, b.InfCompl, b.PreVenda, a.Qtd "
                                 "From ItemComp a Join Produtos b On a.CodPro = b.CodPro "
                                 "Join DescProd c On b.CodDescPro = c.CodDescPro Join Fabricantes d On b.CodFabr = d.CodFabr "
                                 "Where a.CodComp = ?"),
                  {codComp}, db);
    while (l.Proxima()) {
        TItemComposicao i;
        i.CodProFabr = l.Texto(0);
        i.CodPro = l.Inteiro(1);
        i.Descricao = l.Texto(2);
        i.DesFabr = l.Texto(3);
        i.InfCompl = l.Texto(4);
        i.PreVenda = l.Real(5);
        i.Qtd = l.Real(6);
        r << i;
    }
    return r;
}

std::optional<TFalhaCadastro> ValidaComposicao(QChar modo, const QString& codigo, const QString& nome) {
    bool ok = false;
    // On insert the code is ignored, since GravaComposicao assigns it; in other modes it must be a
    // number because it selects the row to update.
    if (modo != QLatin1Char('I')) {
        codigo.trimmed().toInt(&ok);
        if (!ok)
            return Falha(QStringLiteral("Código da composicao não é um valor válido!"), TTipoMensagem::Erro, QStringLiteral("Codigo"), true);
    }
    if (nome.trimmed().isEmpty())
        return Falha(QStringLiteral("Descrição da composição deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Nome"));
    return std::nullopt;
}

// Returns the code written, which on insert is the only way for the caller to learn it. Any mode
// other than 'I' is treated as an update.
int GravaComposicao(QChar modo, const QString& codigo, const QString& nome, QSqlDatabase db) {
    try {
        TTransacao t(db);
        int cod = 0;
        if (modo == QLatin1Char('I')) {
            // The highest code plus one, or 1 for an empty table. If another station takes the
            // same number first, the primary key refuses this insert and Duplicado asks the user
            // to confirm again.
            cod = ValorSQL(QStringLiteral("Select Max(CodComp) From Composicao"), {}, db).toInt() + 1;
            ExecutaSQL(QStringLiteral("Insert Into Composicao (CodComp, DesComp) Values (?, ?)"), {cod, nome.trimmed().toUpper()}, db);
        } else {
            cod = TextoParaInteiro(codigo.trimmed());
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Composicao Set DesComp = ? Where CodComp = ?"), {nome.trimmed().toUpper(), cod}, db);
            if (LinhasAfetadas(q) != 1) throw EOrvalis(QStringLiteral("Composição excluída por outro usuário!"));
        }
        t.Confirma();
        return cod;
    } catch (const EBancoDados& e) {
        if (e.ChaveDuplicada()) Duplicado();
        throw;
    }
}

void ExcluiComposicao(int codComp, QSqlDatabase db) {
    try {
        TTransacao t(db);
        // No lookup is made beforehand as in ExcluiServico: the refusal depends on the database
        // rejecting the delete, and any database error here gives that same message.
        ExecutaSQL(QStringLiteral("Delete From Composicao Where CodComp = ?"), {codComp}, db);
        t.Confirma();
    } catch (const EBancoDados&) {
        throw EOrvalis(QStringLiteral("Não foi possível realizar a exclusão!\r\nA composição já possui movimentação!"));
    }
}

std::optional<TFalhaCadastro> ValidaItemComposicao(QChar modo, int codComp, const QString& codPro, const QString& qtd,
                                                   QSqlDatabase db) {
    // Only a new item has its product checked. An update changes nothing but the quantity, so
    // codPro is not read in that case.
    if (modo == QLatin1Char('I')) {
        if (codPro.trimmed().isEmpty())
            return Falha(QStringLiteral("Código do produto deve ser informado!"), TTipoMensagem::Aviso, QStringLiteral("CodPro"));
        bool ok = false;
        const int cod = codPro.trimmed().toInt(&ok);
        if (!ok || ValorLeitura(QStringLiteral("Select 1 From Produtos Where CodPro = ?"), {cod}, db).isNull())
            return Falha(QStringLiteral("Produto inválido!"), TTipoMensagem::Aviso, QStringLiteral("CodPro"), true);
        // This gives an early, clear refusal; a pair added by another station after this point is
        // still caught by the key when GravaItemComposicao inserts.
        if (!ValorLeitura(QStringLiteral("Select 1 From ItemComp Where CodComp = ? And CodPro = ?"), {codComp, cod}, db).isNull())
            return Falha(QStringLiteral("Produto já cadastrado!"), TTipoMensagem::Aviso, QStringLiteral("CodPro"), true);
    }
    if (qtd.trimmed().isEmpty())
        return Falha(QStringLiteral("Quantidade deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Qtd"));
    double v = 0;
    if (!TentaLerValor(qtd, v))
        return Falha(QStringLiteral("Quantidade não é um valor válido!"), TTipoMensagem::Aviso, QStringLiteral("Qtd"), true);
    // A kit line of 0 or less would become a sale line of nothing or a negative one.
    if (!(v > 0))
        return Falha(QStringLiteral("Quantidade deve ser maior que zero!"), TTipoMensagem::Aviso, QStringLiteral("Qtd"), true);
    return std::nullopt;
}

void GravaItemComposicao(QChar modo, int codComp, int codPro, double qtd, QSqlDatabase db) {
    // Repeated here because the quantity arrives as a number that may not have gone through
    // ValidaItemComposicao. Written as a negated comparison, it also refuses NaN, which "qtd <= 0"
    // would let through.
    if (!(qtd > 0)) throw EOrvalis(QStringLiteral("Quantidade deve ser maior que zero!"));
    try {
        TTransacao t(db);
        if (modo == QLatin1Char('I')) {
            ExecutaSQL(QStringLiteral("Insert Into ItemComp (CodComp, CodPro, Qtd) Values (?, ?, ?)"), {codComp, codPro, qtd}, db);
        } else {
            QSqlQuery q =
                ExecutaSQL(QStringLiteral("Update ItemComp Set Qtd = ? Where CodComp = ? And CodPro = ?"), {qtd, codComp, codPro}, db);
            if (LinhasAfetadas(q) != 1) throw EOrvalis(QStringLiteral("Item excluído por outro usuário!"));
        }
        t.Confirma();
    } catch (const EBancoDados& e) {
        // Duplicado does not fit here: no number is generated, so a repeated key means that the
        // product is already in this composition and confirming again would not help.
        if (e.ChaveDuplicada()) throw EOrvalis(QStringLiteral("Produto já cadastrado!"));
        if (e.ChaveEstrangeira()) throw EOrvalis(QStringLiteral("Produto ou composição excluído por outro usuário!"));
        throw;
    }
}

// Deleting an item that is no longer there is not an error, as the affected rows are not counted.
// Database errors reach the caller untranslated.
void ExcluiItemComposicao(int codComp, int codPro, QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Delete From ItemComp Where CodComp = ? And CodPro = ?"), {codComp, codPro}, db);
    t.Confirma();
}

double QtdItemComposicao(int codComp, int codPro, QSqlDatabase db) {
    // An item that does not exist yields 0, because a null value converts to 0. Saved items must
    // be above zero, so 0 can be read as "not in the composition".
    return ValorLeitura(QStringLiteral("Select Qtd From ItemComp Where CodComp = ? And CodPro = ?"), {codComp, codPro}, db).toDouble();
}

}  // namespace orv
