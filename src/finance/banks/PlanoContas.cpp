#include "finance/banks/PlanoContas.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "partners/RegistroParceiro.h"

namespace orv::plano {

namespace {

QVariant NuloInteiro() { return QVariant(QMetaType(QMetaType::Int)); }

const QString kMsgGrupoMovimentado =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nO grupo possui contas cadastradas!");

// The next code of a chart table counts only the codes above 0: the system's negative rows must
// never make a new group or account start at 0.
int ProximoPositivo(const QString& tabela, const QString& campo, QSqlDatabase db) {
    return ProximoCodigo(tabela, campo, QStringLiteral("Where %1 > 0").arg(campo), db);
}

template <class F>
void Grava(F&& f, const QString& msgMovimentacao) {
    try {
        f();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, msgMovimentacao, QString()));
    }
}

}  // namespace

const QStringList& ItensGrupoDre() {
    static const QStringList l = {QString(), QStringLiteral("PAGAMENTOS A FORNECEDORES"), QStringLiteral("CUSTO FIXO"),
                                  QStringLiteral("CUSTO VARIÁVEL")};
    return l;
}

std::optional<TGrupoPC> LeGrupo(int codigo, QSqlDatabase db) {
    if (codigo <= 0) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select CodGrupo, DescGrupo, Tipo From PlanoCtGrupos Where CodGrupo = ?"), {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    const QString t = l.Texto(2).trimmed();
    return TGrupoPC{l.Inteiro(0), l.Texto(1).trimmed(), t.isEmpty() ? QChar() : t.at(0)};
}

std::optional<TContaPC> LeConta(int codigo, QSqlDatabase db) {
    if (codigo <= 0) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select c.CodConta, c.DescConta, c.CodGrupo, g.DescGrupo, c.GrupoDRE, g.Tipo "
                                 "From PlanoCtContas c Join PlanoCtGrupos g On g.CodGrupo = c.CodGrupo "
                                 "Where c.CodConta = ?"),
                  {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    TContaPC c;
    c.Codigo = l.Inteiro(0);
    c.Descricao = l.Texto(1).trimmed();
    c.CodGrupo = l.Inteiro(2);
    c.DescGrupo = l.Texto(3).trimmed();
    c.GrupoDre = l.Nulo(4) ? -1 : l.Inteiro(4);
    const QString t = l.Texto(5).trimmed();
    c.TipoGrupo = t.isEmpty() ? QChar() : t.at(0);
    return c;
}

int GravaGrupo(QChar modo, const TGrupoPC& g, QSqlDatabase db) {
    const QString nome = g.Descricao.trimmed().toUpper().left(40);
    if (modo != QLatin1Char('E')) {
        if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Informe o nome do grupo!"));
        if (g.Tipo != QLatin1Char('D') && g.Tipo != QLatin1Char('C')) throw EOrvalis(QStringLiteral("Informe o tipo do grupo!"));
    }
    if (modo != QLatin1Char('I') && g.Codigo <= 0) throw EOrvalis(kMsgRegistroAlterado);
    int codigo = g.Codigo;
    Grava([&] {
        if (modo == QLatin1Char('I')) {
            codigo = GravaComChaveNova(QStringLiteral("PlanoCtGrupos"), QStringLiteral("CodGrupo"), [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert Into PlanoCtGrupos (CodGrupo, DescGrupo, Tipo) Values (?, ?, ?)"),
                           {chave, nome, QString(g.Tipo)}, db);
            }, ProximoPositivo(QStringLiteral("PlanoCtGrupos"), QStringLiteral("CodGrupo"), db), db);
        } else if (modo == QLatin1Char('A')) {
            ExecutaUmaLinha(QStringLiteral("Update PlanoCtGrupos Set DescGrupo = ?, Tipo = ? Where CodGrupo = ?"),
                            {nome, QString(g.Tipo), g.Codigo}, db);
        } else {
            if (ValorSQL(QStringLiteral("Select First 1 1 From PlanoCtContas Where CodGrupo = ?"), {g.Codigo}, db).isValid())
                throw EOrvalis(kMsgGrupoMovimentado);
            ExecutaUmaLinha(QStringLiteral("Delete From PlanoCtGrupos Where CodGrupo = ?"), {g.Codigo}, db);
        }
    }, kMsgGrupoMovimentado);
    return codigo;
}

QString UsoDaConta(int codigo, QSqlDatabase db) {
    struct TUso {
        const char* sql;
        const char* onde;
    };
    static const TUso usos[] = {
        {"Select First 1 1 From LancUC Where CodConta = ?", "lançamentos de unidade de custo"},
        {"Select First 1 1 From CtReceb Where CodConta = ?", "contas a receber"},
        {"Select First 1 1 From CtPagar Where CodConta = ?", "contas a pagar"},
        {"Select First 1 1 From TerRecItens Where CodContaPC = ?", "lançamentos do caixa"},
        {"Select First 1 1 From Fornecedores Where CodContaPadrao = ?", "conta padrão de fornecedores"},
        {"Select First 1 1 From Config Where CodContaVendas = ? Or CodContaEntradas = ?", "configurações do sistema"},
    };
    for (const TUso& u : usos) {
        const QString sql = QString::fromUtf8(u.sql);
        const QVariantList v = sql.count(QLatin1Char('?')) == 2 ? QVariantList{codigo, codigo} : QVariantList{codigo};
        if (ValorSQL(sql, v, db).isValid())
            return QStringLiteral("Não foi possível realizar a exclusão!\r\nA conta é usada em %1.\r\n"
                                  "Use \"Unificar contas\" para passar o que a usa para outra conta.")
                .arg(QString::fromUtf8(u.onde));
    }
    return {};
}

int GravaConta(QChar modo, const TContaPC& c, QSqlDatabase db) {
    const QString nome = c.Descricao.trimmed().toUpper().left(30);
    if (modo != QLatin1Char('E')) {
        if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Informe o nome da conta!"));
        // A system group is kept by an account that already has it (the sales and purchase accounts
        // of a new database), never chosen for another one.
        const bool grupoProprio = modo == QLatin1Char('A') && c.CodGrupo <= 0 &&
                                  ValorSQL(QStringLiteral("Select 1 From PlanoCtContas Where CodConta = ? And CodGrupo = ?"),
                                           {c.Codigo, c.CodGrupo}, db).isValid();
        if (!grupoProprio && (c.CodGrupo <= 0 || !LeGrupo(c.CodGrupo, db))) throw EOrvalis(QStringLiteral("Informe o grupo!"));
        if (c.GrupoDre < -1 || c.GrupoDre > 3) throw EOrvalis(QStringLiteral("Grupo DRE inválido!"));
    }
    if (modo != QLatin1Char('I') && c.Codigo <= 0) throw EOrvalis(kMsgRegistroAlterado);
    const QVariant dre = c.GrupoDre < 0 ? NuloInteiro() : QVariant(c.GrupoDre);
    int codigo = c.Codigo;
    Grava([&] {
        if (modo == QLatin1Char('I')) {
            codigo = GravaComChaveNova(QStringLiteral("PlanoCtContas"), QStringLiteral("CodConta"), [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert Into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) Values (?, ?, ?, ?)"),
                           {chave, nome, c.CodGrupo, dre}, db);
            }, ProximoPositivo(QStringLiteral("PlanoCtContas"), QStringLiteral("CodConta"), db), db);
        } else if (modo == QLatin1Char('A')) {
            ExecutaUmaLinha(QStringLiteral("Update PlanoCtContas Set DescConta = ?, CodGrupo = ?, GrupoDRE = ? Where CodConta = ?"),
                            {nome, c.CodGrupo, dre, c.Codigo}, db);
        } else {
            // Receivables, payables and the ledger are held by keys; cashier entries, suppliers and the
            // settings row are not, and a deleted account would leave their codes pointing at nothing.
            TTransacao t(db);
            const QString uso = UsoDaConta(c.Codigo, db);
            if (!uso.isEmpty()) throw EOrvalis(uso);
            ExecutaUmaLinha(QStringLiteral("Delete From PlanoCtContas Where CodConta = ?"), {c.Codigo}, db);
            t.Confirma();
        }
    }, QStringLiteral("Não foi possível realizar a exclusão!\r\nA conta possui movimentação!"));
    return codigo;
}

QList<TContaPC> ContasParaUnificar(QSqlDatabase db) {
    QList<TContaPC> r;
    TLeituraSQL l(QStringLiteral("Select CodConta, DescConta, DescGrupo, Tipo From PlanoCtContasUnif Order By DescConta, CodConta"), QVariantList{}, db);
    while (l.Proxima()) {
        TContaPC c;
        c.Codigo = l.Inteiro(0);
        c.Descricao = l.Texto(1).trimmed();
        c.DescGrupo = l.Texto(2).trimmed();
        const QString t = l.Texto(3).trimmed();
        c.TipoGrupo = t.isEmpty() ? QChar() : t.at(0);
        r << c;
    }
    return r;
}

std::optional<TContaPC> ContaParaUnificar(int codigo, QChar tipo, QSqlDatabase db) {
    const auto c = LeConta(codigo, db);
    if (!c || c->CodGrupo <= 0 || c->TipoGrupo != tipo) return std::nullopt;
    return c;
}

void UnificaContas(const QList<int>& origensDadas, int destino, const std::optional<TAuditoriaUnificacao>& auditoria,
                   const std::function<void(int, int)>& passo, QSqlDatabase db) {
    QList<int> origens;
    for (int o : origensDadas)
        if (!origens.contains(o)) origens << o;
    if (origens.isEmpty() || destino <= 0) throw EOrvalis(kMsgInformeConta);
    if (origens.contains(destino)) throw EOrvalis(kMsgUnificaMesmaConta);

    constexpr int kPassos = 8;
    auto avanca = [&](int n) {
        if (passo) passo(n, kPassos);
    };
    // Every column that names an account is held by a key, so nothing can be left pointing at a
    // merged account: a write another workstation makes under one before the delete (and that this
    // transaction's updates did not see) makes the key refuse the delete, and the merge runs again on
    // what is stored by then, taking that write along; one made after the delete is refused by the
    // key. The accounts' rows are not locked beforehand: a supplier saved meanwhile would then wait
    // on this merge while the merge waits on it, until the lock limit ran out (5 s a clash, measured).
    struct TUsadaNoMeio {};
    for (int tentativa = 1;; ++tentativa) {
        try {
            RepeteEmConflito(db, [&] {
                // The target is read inside the transaction: deleted or moved to a group of the other
                // kind at another workstation, it stops the merge before anything moves.
                const auto alvo = LeConta(destino, db);
                if (!alvo || alvo->CodGrupo <= 0) throw EOrvalis(QStringLiteral("Conta de destino inválida!"));
                for (int o : origens) {
                    const auto c = LeConta(o, db);
                    if (!c || c->CodGrupo <= 0) throw EOrvalis(QStringLiteral("Conta de origem inválida!"));
                    if (c->TipoGrupo != alvo->TipoGrupo) throw EOrvalis(kMsgUnificaTiposDiferentes);
                }
                // Each origin is bound as a value of its own; the list is short (what a person marks).
                QStringList marcas;
                QVariantList valores{destino};
                for (int o : origens) {
                    marcas << QStringLiteral("?");
                    valores << o;
                }
                const QString em = QStringLiteral(" In (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
                avanca(1);
                ExecutaSQL(QStringLiteral("Update Fornecedores Set CodContaPadrao = ? Where CodContaPadrao") + em, valores, db);
                avanca(2);
                ExecutaSQL(QStringLiteral("Update LancUC Set CodConta = ? Where CodConta") + em, valores, db);
                avanca(3);
                ExecutaSQL(QStringLiteral("Update CtReceb Set CodConta = ? Where CodConta") + em, valores, db);
                avanca(4);
                ExecutaSQL(QStringLiteral("Update CtPagar Set CodConta = ? Where CodConta") + em, valores, db);
                avanca(5);
                ExecutaSQL(QStringLiteral("Update TerRecItens Set CodContaPC = ? Where CodContaPC") + em, valores, db);
                avanca(6);
                ExecutaSQL(QStringLiteral("Update Config Set CodContaVendas = ? Where CodContaVendas") + em, valores, db);
                ExecutaSQL(QStringLiteral("Update Config Set CodContaEntradas = ? Where CodContaEntradas") + em, valores, db);
                avanca(7);
                int apagadas = 0;
                try {
                    apagadas = ExecutaContando(QStringLiteral("Delete From PlanoCtContas Where CodConta") + em, valores.mid(1), db);
                } catch (const EBancoDados& e) {
                    if (e.ChaveEstrangeira()) throw TUsadaNoMeio{};
                    throw;
                }
                if (apagadas != origens.size()) throw EOrvalis(kMsgRegistroAlterado);
                avanca(8);
                if (auditoria && !auditoria->Usuario.isEmpty())
                    GravaAuditoria(auditoria->Usuario, QStringLiteral("UTILITARIOS"),
                                   QStringLiteral("UNIFICACAO DE PLANO DE CONTAS\rCONTA ORIGEM: ") + auditoria->Origem +
                                       QStringLiteral("\rCONTA DESTINO: ") + auditoria->Destino,
                                   db);
            });
            return;
        } catch (const TUsadaNoMeio&) {
            DesfazTransacao(db);
            if (tentativa >= 3) throw EOrvalis(kMsgUnificaUsadaNoMeio);
        } catch (const EBancoDados& e) {
            throw EOrvalis(MensagemFalhaGravacao(e, QString(), QString()));
        }
    }
}

}  // namespace orv::plano
