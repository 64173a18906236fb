/*
 * Reads, lists and writes four nested kinds of row through one set of functions: the level picks
 * the table, the name column and its length, and the number of codes in the key decides how many
 * key columns go into the SQL. Table and column names come from constants here, while codes and
 * texts are bound as values. A write checks what it was given, then does its lookups and its
 * statement inside one RepeteEmConflito body, so a refusal found by a lookup comes before the
 * statement. Refusals are thrown as EOrvalis with the user's sentence.
 */
#include "finance/banks/PlanoContasAntigo.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>
#include <climits>

namespace orv::bancos {

namespace {

// Outermost parent first. Conditions and column lists take a prefix of this list, and the codes in
// a TChavePC are bound in the same order, so the two must stay aligned.
const QStringList kChaves{QStringLiteral("CodUC"), QStringLiteral("CodGru"), QStringLiteral("CodSubGru"),
                          QStringLiteral("CodConta")};

// Tamanho is the number of characters a name is cut to before it is written; a longer name is
// shortened, not refused.
struct TTabelaPC {
    QString Tabela;
    QString Descricao;
    int Tamanho;
};

TTabelaPC Tabela(TNivelPC n) {
    switch (n) {
    case TNivelPC::Unidade: return {QStringLiteral("UnidadeCusto"), QStringLiteral("DesUC"), 30};
    case TNivelPC::Grupo: return {QStringLiteral("PCGrupo"), QStringLiteral("DesGru"), 30};
    case TNivelPC::SubGrupo: return {QStringLiteral("PCSubGrupo"), QStringLiteral("DesSubGru"), 50};
    case TNivelPC::Conta: return {QStringLiteral("PCConta"), QStringLiteral("DesConta"), 30};
    }
    return {};
}

// Relies on the enum running from Unidade = 0 to Conta = 3: a subgroup (2) has a key of 3 codes.
int Profundidade(TNivelPC n) { return int(n) + 1; }

// "CodUC = ? And CodGru = ?" over the first `n` key columns.
QString Condicao(int n, const QString& sufixo = QString()) {
    // With the suffix "_SP" and n = 2 this gives "CodUC_SP = ? And CodGru_SP = ?". n must stay
    // within 1 to 4: kChaves has four entries, and 0 would leave callers with a bare Where.
    QStringList c;
    for (int i = 0; i < n; ++i) c << kChaves[i] + sufixo + QStringLiteral(" = ?");
    return c.join(QStringLiteral(" And "));
}

QVariantList Valores(const TChavePC& chave) {
    QVariantList v;
    for (int c : chave) v << c;
    return v;
}

// Checks the count of codes, not their values. Without it an account key of three codes would
// build a condition that matches the whole subgroup.
void ExigeChave(TNivelPC nivel, const TChavePC& chave) {
    if (chave.size() != Profundidade(nivel)) throw EOrvalis(QStringLiteral("Código deve ser informado!"));
}

void ValidaItem(TNivelPC nivel, const TItemPC& item) {
    if (item.Descricao.trimmed().isEmpty()) {
        switch (nivel) {
        case TNivelPC::Unidade: throw EOrvalis(QStringLiteral("Descrição da unidade de custo deve ser informada!"));
        case TNivelPC::Grupo: throw EOrvalis(QStringLiteral("Descrição do grupo deve ser informada!"));
        case TNivelPC::SubGrupo: throw EOrvalis(QStringLiteral("Descrição do subgrupo deve ser informada!"));
        case TNivelPC::Conta: throw EOrvalis(QStringLiteral("Descrição da conta deve ser informada!"));
        }
    }
    // The comparison is exact, so a lower-case "c" or a padded "C " is refused, as is an empty
    // nature.
    if (nivel == TNivelPC::Conta && item.Natureza != QLatin1String("C") && item.Natureza != QLatin1String("D"))
        throw EOrvalis(QStringLiteral("Informe a natureza da conta!"));
}

// Compares the name as it would be stored, trimmed and cut to 30, so two names that differ only
// from the 31st character on count as the same. `codigo` keeps the unit's own row out of the
// search; a new unit passes 0.
void UnidadeUnica(const QString& descricao, int codigo, QSqlDatabase db) {
    const QVariant outra = ValorSQL(QStringLiteral("Select First 1 CodUC From UnidadeCusto Where DesUC = ? And CodUC <> ?"),
                                    {descricao.trimmed().left(30), codigo}, db);
    if (outra.isValid() && !outra.isNull()) throw EOrvalis(QStringLiteral("Descrição já está cadastrada!"));
}

}  // namespace

QString MensagemExclusaoPC(TNivelPC nivel) {
    // Indexed by the level's enum value, so the entries must keep the enum's order.
    static const QString nomes[] = {QStringLiteral("A unidade de custo"), QStringLiteral("O grupo"),
                                    QStringLiteral("O subgrupo"), QStringLiteral("A conta")};
    return QStringLiteral("Não foi possível realizar a exclusão!\r\n%1 já possui movimentação!").arg(nomes[int(nivel)]);
}

// A key of the wrong length gives an empty result here, where the writing functions throw.
std::optional<TItemPC> LeItemPC(TNivelPC nivel, const TChavePC& chave, QSqlDatabase db) {
    if (chave.size() != Profundidade(nivel)) return std::nullopt;
    const TTabelaPC t = Tabela(nivel);
    const bool conta = nivel == TNivelPC::Conta;
    TLeituraSQL l(QStringLiteral("Select ") + t.Descricao +
                      (conta ? QStringLiteral(", Natureza, ApResult") : QString()) + QStringLiteral(" From ") + t.Tabela +
                      QStringLiteral(" Where ") + Condicao(chave.size()),
                  Valores(chave), db);
    if (!l.Proxima()) return std::nullopt;
    TItemPC r{chave, l.Texto(0).trimmed(), {}, false};
    if (conta) {
        r.Natureza = l.Texto(1).trimmed();
        // Null or text other than "S" reads as false; the writers store "S" or "N".
        r.ApResult = l.Texto(2).trimmed() == QLatin1String("S");
    }
    return r;
}

// The columns are the n key codes, then the name at n and, for accounts, the nature at n + 1 and
// the flag at n + 2. An account therefore has its codes at 0 to 3, name at 4, nature at 5 and flag
// at 6.
QVector<TItemPC> ListaItensPC(TNivelPC nivel, const TChavePC& pais, const QString& prefixo, QSqlDatabase db) {
    const TTabelaPC t = Tabela(nivel);
    const int n = Profundidade(nivel);
    QStringList cols;
    for (int i = 0; i < n; ++i) cols << kChaves[i];
    cols << t.Descricao;
    if (nivel == TNivelPC::Conta) cols << QStringLiteral("Natureza") << QStringLiteral("ApResult");
    QStringList onde;
    QVariantList v;
    // INT_MIN stands for a parent code not typed: the accounts window looks subgroups up without
    // their group.
    for (int i = 0; i < pais.size() && i < n - 1; ++i) {
        // For subgroups, pais {3, INT_MIN} leaves just CodUC = 3. A shorter `pais` filters less,
        // and codes beyond the level's parents are ignored.
        if (pais[i] == INT_MIN) continue;
        onde << kChaves[i] + QStringLiteral(" = ?");
        v << pais[i];
    }
    if (!prefixo.trimmed().isEmpty()) {
        // Starting With takes the text literally, so a typed % or _ is no wildcard.
        onde << t.Descricao + QStringLiteral(" Starting With ?");
        v << prefixo.trimmed().toUpper();
    }
    QString sql = QStringLiteral("Select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" From ") + t.Tabela;
    if (!onde.isEmpty()) sql += QStringLiteral(" Where ") + onde.join(QStringLiteral(" And "));
    // Rows with equal names are ordered by their codes, which keeps their order fixed between
    // calls.
    sql += QStringLiteral(" Order by ") + t.Descricao + QStringLiteral(", ") + cols.mid(0, n).join(QStringLiteral(", "));
    QVector<TItemPC> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) {
        TItemPC it;
        for (int i = 0; i < n; ++i) it.Chave << l.Inteiro(i);
        it.Descricao = l.Texto(n).trimmed();
        if (nivel == TNivelPC::Conta) {
            it.Natureza = l.Texto(n + 1).trimmed();
            it.ApResult = l.Texto(n + 2).trimmed() == QLatin1String("S");
        }
        r.push_back(it);
    }
    return r;
}

int IncluiUnidadeCustoPC(const QString& descricao, QSqlDatabase db) {
    ValidaItem(TNivelPC::Unidade, {{}, descricao, {}, false});
    int codigo = 0;
    // The code is picked in the same body as the insert that uses it, and captured by reference so
    // that it can be returned afterwards.
    RepeteEmConflito(db, [&] {
        UnidadeUnica(descricao, 0, db);
        codigo = ProximoCodigo(QStringLiteral("UnidadeCusto"), QStringLiteral("CodUC"), QString(), db);
        ExecutaSQL(QStringLiteral("Insert into UnidadeCusto (CodUC, DesUC) values (?, ?)"),
                   {codigo, descricao.trimmed().left(30)}, db);
    });
    return codigo;
}

// Stores the codes as typed, which is why a cost unit, numbered by IncluiUnidadeCustoPC, is turned
// away.
void IncluiItemPC(TNivelPC nivel, const TItemPC& item, QSqlDatabase db) {
    if (nivel == TNivelPC::Unidade) throw EOrvalis(QStringLiteral("Unidade de custo recebe o código ao gravar!"));
    ExigeChave(nivel, item.Chave);
    ValidaItem(nivel, item);
    const TTabelaPC t = Tabela(nivel);
    // cols and v must grow in step, because the insert writes one "?" per column: an account has 4
    // codes, name, nature and flag, 7 of both.
    QStringList cols = kChaves.mid(0, item.Chave.size());
    QVariantList v = Valores(item.Chave);
    cols << t.Descricao;
    v << item.Descricao.trimmed().left(t.Tamanho);
    if (nivel == TNivelPC::Conta) {
        cols << QStringLiteral("Natureza") << QStringLiteral("ApResult");
        v << item.Natureza << (item.ApResult ? QStringLiteral("S") : QStringLiteral("N"));
    }
    RepeteEmConflito(db, [&] {
        // Looking the account up first lets a taken code be answered with its own sentence instead
        // of an error from the insert.
        if (nivel == TNivelPC::Conta && LeItemPC(nivel, item.Chave, db))
            throw EOrvalis(QStringLiteral("Já existe uma conta cadastrada com este código!"));
        ExecutaSQL(QStringLiteral("Insert into ") + t.Tabela + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                       QStringLiteral(") values (") + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                       QLatin1Char(')'),
                   v, db);
    });
}

void AlteraItemPC(TNivelPC nivel, const TItemPC& item, QSqlDatabase db) {
    ExigeChave(nivel, item.Chave);
    ValidaItem(nivel, item);
    const TTabelaPC t = Tabela(nivel);
    QString sets = t.Descricao + QStringLiteral(" = ?");
    QVariantList v{item.Descricao.trimmed().left(t.Tamanho)};
    if (nivel == TNivelPC::Conta) {
        sets += QStringLiteral(", Natureza = ?, ApResult = ?");
        v << item.Natureza << (item.ApResult ? QStringLiteral("S") : QStringLiteral("N"));
    }
    // The key's codes go last because the Where follows the set list: an account binds name,
    // nature, flag and then its 4 codes.
    v += Valores(item.Chave);
    RepeteEmConflito(db, [&] {
        // Passing the unit's own code lets it be saved again under an unchanged name.
        if (nivel == TNivelPC::Unidade) UnidadeUnica(item.Descricao, item.Codigo(), db);
        if (nivel == TNivelPC::Conta) {
            // Lancamentos is searched only when the nature differs from the stored one, so an
            // account with entries can still be renamed. A row that is gone skips this test and is
            // caught by the row count below.
            const auto atual = LeItemPC(nivel, item.Chave, db);
            if (atual && atual->Natureza != item.Natureza &&
                ValorSQL(QStringLiteral("Select First 1 1 From Lancamentos Where ") + Condicao(4), Valores(item.Chave), db)
                    .isValid())
                throw EOrvalis(QStringLiteral("A natureza da conta não pode ser alterada: a conta já possui lançamentos!"));
        }
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update ") + t.Tabela + QStringLiteral(" set ") + sets +
                                     QStringLiteral(" Where ") + Condicao(item.Chave.size()),
                                 v, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
    });
}

void ExcluiItemPC(TNivelPC nivel, const TChavePC& chave, QSqlDatabase db) {
    ExigeChave(nivel, chave);
    const TTabelaPC t = Tabela(nivel);
    const int n = chave.size();
    try {
        RepeteEmConflito(db, [&] {
            // The settings row and the cashier's payment-form lines name the chart by its codes only.
            const QVariant config =
                ValorSQL(QStringLiteral("Select First 1 1 From Config Where ") + Condicao(n, QStringLiteral("_SP")),
                         Valores(chave), db);
            // A partial key reaches everything below the row: for the group {1, 2}, one line of an
            // account under unit 1, group 2 is enough to refuse.
            const QVariant caixa =
                ValorSQL(QStringLiteral("Select First 1 1 From TRItensFinal Where ") + Condicao(n), Valores(chave), db);
            if (config.isValid() || caixa.isValid()) throw EOrvalis(MensagemExclusaoPC(nivel));
            QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From ") + t.Tabela + QStringLiteral(" Where ") + Condicao(n),
                                     Valores(chave), db);
            if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
        });
    } catch (const EBancoDados&) {
        // A delete refused by the database's keys arrives as EBancoDados and gets the same
        // sentence as the two lookups above.
        throw EOrvalis(MensagemExclusaoPC(nivel));
    }
}

}  // namespace orv::bancos
