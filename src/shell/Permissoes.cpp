/*
 * Reads, checks, saves and prints what each user may do: rights per module in Acesso, dynamic
 * reports in AcessoRD, the users themselves in Usuarios. The catalogue functions build the trees
 * of what can be granted, CarregaPermissoesUsuario gives what one user holds, and GravaUsuario
 * writes a user with the whole set inside one transaction, through GravaDireitos.
 * PaginasPermissoes lays the rights out as text pages and ImprimePermissoes sends them to the
 * printer. The column order of ColunasDireitos is shared by queries, captions and value indexes,
 * so a change there must be followed in each of them.
 */
#include "shell/Permissoes.h"

#include "foundation/Instalacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "platform/ImpressoraTexto.h"

#include <QSqlError>

namespace orv {
namespace {

// Same order as the first five names of ColunasDireitos: the tree and the report pick caption and
// right by one index.
const QStringList& LegendasBasicas() {
    static const QStringList l = {QStringLiteral("Inclusão"), QStringLiteral("Exclusão"),
                                  QStringLiteral("Alteração"), QStringLiteral("Pesquisa"),
                                  QStringLiteral("Listagem")};
    return l;
}

// A NULL reads as an empty string and so as no right; blanks around the 'S' do not matter, but a
// lower-case 's' is not accepted.
bool Sim(const QVariant& v) { return v.toString().trimmed() == QLatin1String("S"); }

QString Normaliza(const QString& texto) { return texto.trimmed().toUpper(); }

const QString kUsuarioSumiu =
    QStringLiteral("Usuário não encontrado! Ele pode ter sido excluído em outra estação!");

}  // namespace

// Seventeen names: indexes 0 to 4 are the basic rights, 5 to 16 are PE1 to PE12. It is also the
// list that names must belong to before they are joined into SQL text, where a parameter cannot
// stand for a column.
const QStringList& ColunasDireitos() {
    static const QStringList l = [] {
        QStringList c = {QStringLiteral("INCLUSAO"), QStringLiteral("EXCLUSAO"), QStringLiteral("ALTERACAO"),
                         QStringLiteral("PESQUISA"), QStringLiteral("LISTAGEM")};
        for (int n = 1; n <= 12; ++n) c << QStringLiteral("PE%1").arg(n);
        return c;
    }();
    return l;
}

bool ColunaDireitoValida(const QString& coluna) { return ColunasDireitos().contains(coluna.toUpper()); }

// ---- Rights of one user ---------------------------------------------------------------------------

TPermissoesUsuario CarregaPermissoesUsuario(const QString& usuario, QSqlDatabase db) {
    TPermissoesUsuario p;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodModulo, %1 From Acesso Where Usuario = ?")
                                 .arg(ColunasDireitos().join(QStringLiteral(", "))),
                             {Normaliza(usuario)}, db);
    while (q.next()) {
        // The [] creates the module's entry even when no right is 'S'. A bare row in Acesso
        // therefore still shows as a module the user has, in line with TemDireito for an empty
        // column.
        QSet<QString>& direitos = p.Modulos[q.value(0).toInt()];
        // Value 0 is CodModulo, so right i is in value i + 1: INCLUSAO in 1, PE1 in 6.
        for (int i = 0; i < ColunasDireitos().size(); ++i)
            if (Sim(q.value(i + 1))) direitos.insert(ColunasDireitos().at(i));
    }
    q = ExecutaSQL(QStringLiteral("Select IdRel From AcessoRD Where Usuario = ?"), {Normaliza(usuario)}, db);
    while (q.next()) p.Relatorios.insert(q.value(0).toInt());
    return p;
}

// The join with Usuarios leaves out rights whose user no longer has a row there.
QStringList ModulosDoUsuario(const QString& usuario, QSqlDatabase db) {
    QStringList r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select A.CodModulo From Acesso A, Usuarios U "
                                            "Where A.Usuario = U.Usuario And U.Usuario = ? "
                                            "Order By A.CodModulo"),
                             {usuario.trimmed()}, db);
    while (q.next()) r << QString::number(q.value(0).toInt());
    return r;
}

// Gives the numbers of the extra rights held: with PE2 and PE5 at 'S' the set is {2, 5}. Without a
// row for the module it is empty, the same as a row with none of them granted.
QSet<int> DireitosExtras(const QString& usuario, int codModulo, QSqlDatabase db) {
    QSet<int> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select PE1, PE2, PE3, PE4, PE5, PE6, PE7, PE8, PE9, PE10, PE11, PE12 "
                                            "From Acesso Where CodModulo = ? And Usuario = ?"),
                             {codModulo, usuario.trimmed()}, db);
    if (q.next())
        for (int n = 1; n <= 12; ++n)
            if (Sim(q.value(n - 1))) r.insert(n);
    return r;
}

// An empty column asks only whether the user has the module at all, that is, whether a row exists.
// An unknown column name throws instead of answering false, so that a misspelt right does not pass
// for a denied one.
bool TemDireito(const QString& usuario, int codModulo, const QString& coluna, QSqlDatabase db) {
    if (coluna.trimmed().isEmpty())
        return ValorSQL(QStringLiteral("Select Count(1) From Acesso Where CodModulo = ? And Usuario = ?"),
                        {codModulo, usuario.trimmed()}, db)
                   .toInt() > 0;
    const QString c = coluna.trimmed().toUpper();
    if (!ColunaDireitoValida(c)) throw EOrvalis(QStringLiteral("Direito desconhecido: %1!").arg(coluna));
    // The column comes from the fixed list above, never from typed text.
    return Sim(ValorSQL(QStringLiteral("Select %1 From Acesso Where CodModulo = ? And Usuario = ?").arg(c),
                        {codModulo, usuario.trimmed()}, db));
}

// ---- Catalogue ------------------------------------------------------------------------------------

QList<TCategoriaArvore> MontaArvorePermissoes(QSqlDatabase db) {
    // Two levels: modules of Tipo 'R' are the categories, and those of Tipo 'N' hang under the
    // category whose code they carry. A category without modules still enters the tree, with an
    // empty list.
    QList<TCategoriaArvore> arvore;
    QSqlQuery cat = ExecutaSQL(QStringLiteral("Select CodModulo, DesModulo From Modulos "
                                              "Where Tipo = 'R' Order By DesModulo"),
                               {}, db);
    QString colunasPE;
    // Both %1 take the same number, giving ", PE2, DPE2" for n = 2. Flag and caption thus
    // alternate after the seven fixed columns.
    for (int n = 1; n <= 12; ++n) colunasPE += QStringLiteral(", PE%1, DPE%1").arg(n);
    // Prepared once and run again for each category with a new value 0.
    QSqlQuery mod = Prepara(QStringLiteral("Select CodModulo, DesModulo, PermInc, PermExc, PermAlt, PermPesq, PermList%1 "
                                           "From Modulos Where Tipo = 'N' And Categoria = ? "
                                           "Order By Categoria, DesModulo")
                                .arg(colunasPE),
                            db);
    while (cat.next()) {
        TCategoriaArvore c;
        c.CodModulo = cat.value(0).toInt();
        c.Nome = cat.value(1).toString().trimmed();
        mod.bindValue(0, c.CodModulo);
        Executa(mod);
        while (mod.next()) {
            TModuloArvore m;
            m.CodModulo = mod.value(0).toInt();
            m.Nome = mod.value(1).toString().trimmed();
            for (int i = 0; i < 5; ++i)
                if (Sim(mod.value(2 + i))) m.Direitos.append({ColunasDireitos().at(i), LegendasBasicas().at(i)});
            // The flag of PEn is value 7 + 2(n - 1) and its caption the one after it: PE3 is read
            // from 11 and DPE3 from 12. Rights the module does not offer are left out of the tree.
            for (int n = 1; n <= 12; ++n)
                if (Sim(mod.value(7 + 2 * (n - 1))))
                    m.Direitos.append({QStringLiteral("PE%1").arg(n), mod.value(8 + 2 * (n - 1)).toString().trimmed()});
            c.Modulos.append(m);
        }
        arvore.append(c);
    }
    return arvore;
}

QList<TCategoriaRelatorios> MontaArvoreRelatorios(QSqlDatabase db) {
    QList<TCategoriaRelatorios> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Categoria, IdRel, DescRelatorio From Relatorios "
                                            "Order By Categoria, DescRelatorio"),
                             {}, db);
    while (q.next()) {
        const QString categoria = q.value(0).toString().trimmed();
        // Groups by comparing with the last category only, which works because the query is sorted
        // by Categoria. Without that order one category would appear several times. The isEmpty
        // test must come first, as last() needs an element.
        if (r.isEmpty() || r.last().Categoria != categoria) r.append({categoria, {}});
        r.last().Relatorios.append({q.value(1).toInt(), q.value(2).toString().trimmed()});
    }
    return r;
}

// ---- Users ----------------------------------------------------------------------------------------

QStringList ListaUsuarios(QSqlDatabase db) {
    QStringList r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Usuario From Usuarios Order By Usuario"), {}, db);
    while (q.next()) r << q.value(0).toString().trimmed();
    return r;
}

// The query must be standing on a row and have its columns in the order Usuario, NomeUsu,
// FazBackup, Inativo, as in both LeUsuario and ProcuraUsuarios.
static TDadosUsuario LinhaUsuario(const QSqlQuery& q) {
    TDadosUsuario d;
    d.Usuario = q.value(0).toString().trimmed();
    d.NomeUsu = q.value(1).toString().trimmed();
    d.FazBackup = Sim(q.value(2));
    d.Inativo = Sim(q.value(3));
    return d;
}

std::optional<TDadosUsuario> LeUsuario(const QString& usuario, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Usuario, NomeUsu, FazBackup, Inativo From Usuarios "
                                            "Where Usuario = ?"),
                             {Normaliza(usuario)}, db);
    if (!q.next()) return std::nullopt;
    return LinhaUsuario(q);
}

QList<TDadosUsuario> ProcuraUsuarios(const QString& inicio, QSqlDatabase db) {
    QList<TDadosUsuario> r;
    const QString t = Normaliza(inicio);
    // An empty search lists all users. Otherwise the start of the login name is matched: "jo"
    // becomes "JO" and finds JOAO and JOSE. Starting With takes % and _ as plain characters,
    // unlike Like.
    QSqlQuery q = t.isEmpty()
                      ? ExecutaSQL(QStringLiteral("Select Usuario, NomeUsu, FazBackup, Inativo From Usuarios "
                                                  "Order By Usuario"),
                                   {}, db)
                      : ExecutaSQL(QStringLiteral("Select Usuario, NomeUsu, FazBackup, Inativo From Usuarios "
                                                  "Where Usuario Starting With ? Order By Usuario"),
                                   {t}, db);
    while (q.next()) r.append(LinhaUsuario(q));
    return r;
}

// Only inserts: the caller must hold the transaction and have removed the user's former rows, as
// GravaUsuario does. Errors leave by exception, so the caller's Confirma is not reached.
static void GravaDireitos(const QString& usuario, const TPermissoesUsuario& p, QSqlDatabase db) {
    // A module or report removed since the window was built is refused before anything is
    // written: saving around it would leave the user with a different set than the one confirmed.
    QSet<int> modulos;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodModulo From Modulos Where Tipo = 'N'"), {}, db);
    while (q.next()) modulos.insert(q.value(0).toInt());
    for (auto it = p.Modulos.cbegin(); it != p.Modulos.cend(); ++it) {
        if (!modulos.contains(it.key()))
            throw EOrvalis(QStringLiteral("O módulo %1 não existe mais!\r\nFeche e abra novamente o cadastro de usuários!")
                               .arg(it.key()));
        for (const QString& c : it.value())
            if (!ColunaDireitoValida(c)) throw EOrvalis(QStringLiteral("Direito desconhecido: %1!").arg(c));
    }
    // The report codes are read only when there is a report to check.
    if (!p.Relatorios.isEmpty()) {
        QSet<int> relatorios;
        q = ExecutaSQL(QStringLiteral("Select IdRel From Relatorios"), {}, db);
        while (q.next()) relatorios.insert(q.value(0).toInt());
        for (int id : p.Relatorios)
            if (!relatorios.contains(id))
                throw EOrvalis(QStringLiteral("O relatório dinâmico %1 não existe mais!\r\nFeche e abra novamente o cadastro de usuários!")
                                   .arg(id));
    }
    try {
        // Only granted columns are named. Module 11 with PE2 and INCLUSAO becomes Insert Into
        // Acesso (Usuario, CodModulo, INCLUSAO, PE2) Values (?, ?, 'S', 'S'). A module with no
        // rights still gets its row, which alone grants the module itself.
        for (auto it = p.Modulos.cbegin(); it != p.Modulos.cend(); ++it) {
            QStringList colunas;
            for (const QString& c : ColunasDireitos())   // the columns' own order, whatever the set's
                if (it.value().contains(c)) colunas << c;
            QString sql = QStringLiteral("Insert Into Acesso (Usuario, CodModulo");
            QString valores = QStringLiteral("Values (?, ?");
            for (const QString& c : colunas) {
                sql += QStringLiteral(", ") + c;
                valores += QStringLiteral(", 'S'");
            }
            ExecutaSQL(sql + QStringLiteral(") ") + valores + QStringLiteral(")"), {usuario, it.key()}, db);
        }
        QList<int> ids(p.Relatorios.cbegin(), p.Relatorios.cend());
        // A QSet has no fixed order; sorting makes the inserts run by report code.
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
            ExecutaSQL(QStringLiteral("Insert Into AcessoRD (Usuario, IdRel) Values (?, ?)"), {usuario, id}, db);
    } catch (const EBancoDados& e) {
        throw EOrvalis(QStringLiteral("Ocorreu um erro ao confirmar alterações!\r\n") + e.Mensagem());
    }
}

// modo is 'I' to insert, 'A' to change, 'E' to delete. False comes back only when the deletion is
// not confirmed; other refusals are exceptions. The fields are checked before the transaction
// opens, what depends on other stations inside it.
bool GravaUsuario(QChar modo, const TDadosUsuario& dados, const TPermissoesUsuario& permissoes,
                  const QString& usuarioLogado, QSqlDatabase db) {
    const QString usuario = Normaliza(dados.Usuario);
    const QString nome = Normaliza(dados.NomeUsu);
    const QString fazBackup = dados.FazBackup ? QStringLiteral("S") : QStringLiteral("N");
    const QString inativo = dados.Inativo ? QStringLiteral("S") : QStringLiteral("N");
    if (modo != QLatin1Char('I') && modo != QLatin1Char('A') && modo != QLatin1Char('E'))
        throw EOrvalis(QStringLiteral("Escolha Incluir, Alterar ou Excluir antes de confirmar!"));
    if (usuario.isEmpty()) throw EOrvalis(QStringLiteral("Usuário deve ser informado!"));
    // Deleting needs only the login name.
    if (modo != QLatin1Char('E') && nome.isEmpty()) throw EOrvalis(QStringLiteral("Nome do usuário deve ser informado!"));
    if (usuario.size() > 10) throw EOrvalis(QStringLiteral("Usuário deve ter no máximo 10 caracteres!"));
    if (nome.size() > 40) throw EOrvalis(QStringLiteral("Nome do usuário deve ter no máximo 40 caracteres!"));

    if (modo == QLatin1Char('E')) {
        // Both sides are normalized, so the logged-in user is recognised whatever the case or
        // blanks.
        if (usuario == Normaliza(usuarioLogado)) throw EOrvalis(QStringLiteral("Esse usuário não pode ser excluído!"));
        // Asked before the transaction opens, so none is held while the question waits on screen.
        if (!Confirma(QStringLiteral("Deseja excluir o usuario?"))) return false;
        TTransacao t(db);
        // His rights go with him: a later user of the same name starts with none.
        ExecutaSQL(QStringLiteral("Delete From Acesso Where Usuario = ?"), {usuario}, db);
        ExecutaSQL(QStringLiteral("Delete From AcessoRD Where Usuario = ?"), {usuario}, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Usuarios Where Usuario = ?"), {usuario}, db);
        // Thrown before Confirma, so the deletion of the rights above is not committed on its own.
        if (q.numRowsAffected() == 0) throw EOrvalis(kUsuarioSumiu);
        t.Confirma();
        return true;
    }

    // The support login is the installation's: nobody gets it through this window.
    if (modo == QLatin1Char('I') && usuario == Normaliza(Instalacao::UsuarioSuporte()))
        throw EOrvalis(QStringLiteral("O nome de usuário %1 é reservado ao suporte técnico!").arg(usuario));
    // One transaction covers the user row and all his rights, so other stations do not see a user
    // with only part of them.
    TTransacao t(db);
    if (modo == QLatin1Char('I')) {
        if (ValorSQL(QStringLiteral("Select Count(1) From Usuarios Where Usuario = ?"), {usuario}, db).toInt() > 0)
            throw EOrvalis(QStringLiteral("Nome de usuário já cadastrado!"));
        try {
            // A new user starts active whatever dados.Inativo says. Senha is not filled in, and
            // ValidaUsuarioSenha treats a blank one as a first access.
            ExecutaSQL(QStringLiteral("Insert Into Usuarios (Usuario, NomeUsu, FazBackup, Inativo) "
                                      "Values (?, ?, ?, 'N')"),
                       {usuario, nome, fazBackup}, db);
        } catch (const EBancoDados& e) {
            // Another workstation took the name between the check and the insert.
            if (e.ChaveDuplicada()) throw EOrvalis(QStringLiteral("Nome de usuário já cadastrado!"));
            throw;
        }
    } else {
        // The login name is the key of the search and is not changed: another name in dados would
        // address another user.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Usuarios Set NomeUsu = ?, FazBackup = ?, Inativo = ? "
                                                "Where Usuario = ?"),
                                 {nome, fazBackup, inativo, usuario}, db);
        if (q.numRowsAffected() == 0) throw EOrvalis(kUsuarioSumiu);
        // The rights are replaced as a whole. Without these deletes, rights taken away in the
        // window would remain and the ones kept would be inserted a second time.
        ExecutaSQL(QStringLiteral("Delete From Acesso Where Usuario = ?"), {usuario}, db);
        ExecutaSQL(QStringLiteral("Delete From AcessoRD Where Usuario = ?"), {usuario}, db);
    }
    GravaDireitos(usuario, permissoes, db);
    t.Confirma();
    return true;
}

void EliminaSenhaUsuario(const QString& usuario, QSqlDatabase db) {
    // An empty password is taken by whoever logs in first: never for the login that opens the SQL window.
    if (Normaliza(usuario) == Normaliza(Instalacao::UsuarioSuporte()))
        throw EOrvalis(QStringLiteral("A senha do usuário de suporte técnico não pode ser eliminada!"));
    TTransacao t(db);
    // BuscaUsuario reads this Null as an empty string, which sends the next login through the
    // first-access path.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Usuarios Set Senha = Null Where Usuario = ?"),
                             {Normaliza(usuario)}, db);
    if (q.numRowsAffected() == 0) throw EOrvalis(kUsuarioSumiu);
    t.Confirma();
}

// ---- Rights report --------------------------------------------------------------------------------

namespace {

// Text pages held in memory, each a list of m_linhas lines that start empty and grow only as far
// as something is written. The constructor opens the first page, so Imprime has a last page to
// write on; earlier pages cannot be reached again.
class TPaginasTexto {
public:
    TPaginasTexto(int linhas, int colunas) : m_linhas(linhas), m_colunas(colunas) { NovaPagina(); }
    void NovaPagina() { m_paginas.append(QStringList(m_linhas, QString())); }
    // 1-based line and column; text beyond the page width is cut.
    void Imprime(int linha, int coluna, const QString& texto) {
        // A position outside the page is dropped without an error, so the caller must break pages
        // itself.
        if (linha < 1 || linha > m_linhas || coluna < 1 || coluna > m_colunas) return;
        QString& l = m_paginas.last()[linha - 1];
        // On a page 80 columns wide, column 78 leaves room for 80 - 78 + 1 = 3 characters.
        const QString t = texto.left(m_colunas - coluna + 1);
        // The line is padded to the end of the new text before the overwrite. "ABC" with "XY" at
        // column 6 grows to 5 + 2 = 7 characters and becomes "ABC  XY"; text already under that
        // place is replaced.
        if (l.size() < coluna - 1 + t.size()) l = l.leftJustified(coluna - 1 + t.size(), QLatin1Char(' '));
        l.replace(coluna - 1, t.size(), t);
    }
    // Trims a copy, so the stored pages stay as they are. A line of blanks alone becomes empty,
    // and ImprimePermissoes skips it.
    QList<QStringList> Paginas() const {
        QList<QStringList> r = m_paginas;
        for (QStringList& p : r)
            for (QString& l : p)
                while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        return r;
    }

private:
    int m_linhas, m_colunas;
    QList<QStringList> m_paginas;
};

}  // namespace

// Goes once through the rights sorted by user, category and module, and writes a heading whenever
// user or category changes. linha is the next line to write.
QList<QStringList> PaginasPermissoes(QSqlDatabase db) {
    QMap<int, QString> categorias;
    QSqlQuery c = ExecutaSQL(QStringLiteral("Select CodModulo, DesModulo From Modulos Where Tipo = 'R' Order By CodModulo"),
                             {}, db);
    while (c.next()) categorias.insert(c.value(0).toInt(), c.value(1).toString().trimmed().left(45));

    QString colunas = QStringLiteral("A.Usuario, M.Categoria, M.DesModulo, A.Inclusao, A.Exclusao, A.Alteracao, "
                                     "A.Pesquisa, A.Listagem");
    // After the eight fixed columns come pairs of the user's flag and the module's caption: PE4 is
    // value 8 + 2 * 3 = 14 and its caption is 15.
    for (int n = 1; n <= 10; ++n) colunas += QStringLiteral(", A.PE%1, M.DPE%1").arg(n);
    // Within a category the modules come by name, so that the report reads the same every time.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select %1 From Acesso A, Modulos M "
                                            "Where A.CodModulo = M.CodModulo And M.Tipo = 'N' "
                                            "Order By A.Usuario, M.Categoria, M.DesModulo")
                                 .arg(colunas),
                             {}, db);

    TPaginasTexto rel(kLinhasPaginaPermissoes, kColunasPermissoes);
    rel.Imprime(2, 1, QStringLiteral("                            RELAÇÃO DE PERMISSÕES-ORVALIS"));
    rel.Imprime(4, 1, QString(kColunasPermissoes, QLatin1Char('-')));
    int linha = 7;
    QString usuarioAnterior;
    int categoriaAnterior = 0;
    bool primeiro = true;
    bool quebrar = false;
    while (q.next()) {
        const QString usuario = q.value(0).toString().trimmed();
        const int categoria = q.value(1).toInt();
        // primeiro makes the first row open a heading even if its user name is blank and equals
        // the empty usuarioAnterior.
        const bool novoUsuario = primeiro || usuario != usuarioAnterior;
        // The break noted after one module is made only when another follows, so the report does
        // not end on a blank page.
        if (quebrar) {
            rel.NovaPagina();
            linha = 2;
            quebrar = false;
        }
        // A module with many rights that starts near the break line would run past the sheet:
        // its lines go on at the top of the next page instead of being lost.
        auto imprime = [&](int coluna, const QString& texto) {
            if (linha > kLinhasPaginaPermissoes) {
                rel.NovaPagina();
                linha = 2;
            }
            rel.Imprime(linha++, coluna, texto);
        };
        if (novoUsuario) {
            ++linha;
            imprime(1, QStringLiteral("Usuário : ") + usuario);
        }
        // A new user repeats the category heading even when the previous user ended in the same
        // category.
        if (novoUsuario || categoria != categoriaAnterior) imprime(5, QStringLiteral("- ") + categorias.value(categoria));
        imprime(10, QStringLiteral("* ") + q.value(2).toString().trimmed());
        for (int i = 0; i < 5; ++i)
            if (Sim(q.value(3 + i))) imprime(15, QStringLiteral(". ") + LegendasBasicas().at(i));
        // Only PE1 to PE10 have a place in the report.
        for (int n = 1; n <= 10; ++n)
            if (Sim(q.value(8 + 2 * (n - 1)))) imprime(15, QStringLiteral(". ") + q.value(9 + 2 * (n - 1)).toString().trimmed());
        usuarioAnterior = usuario;
        categoriaAnterior = categoria;
        primeiro = false;
        if (linha - 1 > 59) quebrar = true;
    }
    return rel.Paginas();
}

void ImprimePermissoes(TImpressoraTexto& rdp, QSqlDatabase db) {
    // The pages are complete before the printer is opened, so a failing query leaves no report
    // half printed.
    const QList<QStringList> paginas = PaginasPermissoes(db);
    rdp.Config.TamanhoQteLinhas = kLinhasPaginaPermissoes;
    rdp.Config.TamanhoQteColunas = kColunasPermissoes;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELAÇÃO DE PERMISSÕES");
    rdp.Config.Preview = true;
    rdp.Abre();
    try {
        for (int p = 0; p < paginas.size(); ++p) {
            // Called only between pages: three pages need two calls.
            if (p > 0) rdp.NovaPagina();
            for (int l = 0; l < paginas[p].size(); ++l)
                if (!paginas[p][l].isEmpty()) rdp.Imprime(l + 1, 1, paginas[p][l]);
        }
        rdp.Fecha();
    } catch (...) {
        // Drops the open report on whatever error, a failing Fecha included, and passes the error
        // on to the caller.
        rdp.Aborta();
        throw;
    }
}

}  // namespace orv
