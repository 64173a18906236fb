/*
 * Carries products from a central Firebird database to a local one through packet files in a
 * folder. The export writes the products registered since a date, the descriptions and makers they
 * refer to, and the prices and stock of products moved since then. The import loads those packets,
 * then works inside one RepeteEmConflito body: makers and descriptions first, since they yield the
 * maps from file codes to local codes, then new products, then prices. Products and prices go
 * through row buffers that send EXECUTE BLOCK statements, so each buffer needs a last Grava.
 * Connecting to the central database and keeping its settings are here too.
 */
#include "pricing/TrocaProdutos.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Cifra.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "platform/DataPacket.h"
#include "platform/LojaRemota.h"

#include <climits>
#include <functional>
#include <map>
#include <vector>
#include <utility>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpSocket>

namespace orv {

namespace {

QString ArquivoServidorRemoto() { return QDir(PastaPrograma()).filePath(QStringLiteral("ServidorRemoto.ini")); }

// An empty callback is skipped, so the steps below can report without testing it.
void Avisa(const TProgressoTroca& p, const QString& t) {
    if (p) p(t);
}

// The packet type of a column as the driver reports it.
TCampoPacote CampoDe(const QSqlField& f) {
    TCampoPacote c;
    // Upper case here lets the import look columns up by fixed upper-case names and match them
    // against its override keys.
    c.Nome = f.name().toUpper();
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt: c.Tipo = QStringLiteral("i4"); break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: c.Tipo = QStringLiteral("i8"); break;
    case QMetaType::Double:
    case QMetaType::Float: c.Tipo = QStringLiteral("r8"); break;
    case QMetaType::QDate: c.Tipo = QStringLiteral("date"); break;
    case QMetaType::QDateTime:
    case QMetaType::QTime: c.Tipo = QStringLiteral("dateTime"); break;
    case QMetaType::QByteArray: c.Tipo.clear(); break;  // binary columns do not travel
    default:
        c.Tipo = QStringLiteral("string");
        c.Largura = f.length() > 0 ? f.length() : 0;
    }
    return c;
}

// Every row of a fixed statement into a packet, columns by the names the database gives.
void AcrescentaLinhas(TDataPacket& p, TLeituraSQL& q) {
    // The first result fixes the packet's columns, even when it has no rows; later results for the
    // same packet append under those columns. PorCodigos relies on this to join several statements
    // into one packet.
    const QSqlRecord& r = q.Campos();
    QList<int> colunas;
    if (p.Campos.isEmpty()) {
        for (int i = 0; i < r.count(); ++i) {
            const TCampoPacote c = CampoDe(r.field(i));
            if (c.Tipo.isEmpty()) continue;
            p.Campos << c;
        }
    }
    // Positions are looked up again by name because skipped binary columns shift them: if column 2
    // of the result is binary, packet column 2 is result column 3. A name the result lacks gives
    // -1 and is written as null below.
    for (const TCampoPacote& c : p.Campos) colunas << r.indexOf(c.Nome);
    while (q.Proxima()) {
        QVariantList v;
        for (int i = 0; i < colunas.size(); ++i) {
            const int k = colunas[i];
            if (k < 0 || q.Nulo(k)) {
                v << QVariant();
                continue;
            }
            const QString& t = p.Campos[i].Tipo;
            if (t == QLatin1String("string")) v << q.Texto(k);
            else if (t == QLatin1String("i4") || t == QLatin1String("i8")) v << q.Inteiro64(k);
            else if (t == QLatin1String("r8")) v << q.Real(k);
            else v << q.Valor(k);
        }
        p.Linhas << v;
    }
}

// Rows of a registry by a list of codes, a bounded number of bound codes per statement.
TDataPacket PorCodigos(QSqlDatabase central, const QString& select, const QString& chave, const QList<int>& codigos) {
    // 450 codes run as three statements of 200, 200 and 50. Each sorts only its own part, so the
    // packet is in order as a whole because CodigosDistintos hands over sorted codes. The select
    // text must not bring its own Where. An empty list runs nothing and gives a packet without
    // columns, which is why the export tests for that first.
    TDataPacket p;
    constexpr int kPorVez = 200;
    for (int i = 0; i < codigos.size(); i += kPorVez) {
        const QList<int> parte = codigos.mid(i, kPorVez);
        QVariantList v;
        for (int c : parte) v << c;
        TLeituraSQL q(select + QStringLiteral(" Where ") + chave + QStringLiteral(" in (") +
                          QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(") Order by ") + chave,
                      v, central);
        AcrescentaLinhas(p, q);
    }
    return p;
}

// Nulls are dropped and repeats kept once: 7, null, 3, 7 gives 3, 7. A packet without the column
// gives an empty list, not an error.
QList<int> CodigosDistintos(const TDataPacket& p, const QString& campo) {
    const int k = p.IndiceCampo(campo);
    QList<int> l;
    QSet<int> vistos;
    if (k < 0) return l;
    for (const QVariantList& linha : p.Linhas) {
        const QVariant v = linha.value(k);
        if (v.isNull()) continue;
        const int c = v.toInt();
        if (!vistos.contains(c)) {
            vistos.insert(c);
            l << c;
        }
    }
    std::sort(l.begin(), l.end());
    return l;
}

// A packet read for the import: it must hold the columns the import cannot do without.
TDataPacket LeArquivoTroca(const QString& arquivo, const QStringList& obrigatorios) {
    // The message can promise that nothing was imported because the import calls this before its
    // transaction begins. Only the first missing column is named.
    TDataPacket p = TDataPacket::Le(arquivo, kTamanhoMaximoTroca);
    for (const QString& c : obrigatorios)
        if (p.IndiceCampo(c) < 0)
            throw EOrvalis(QStringLiteral("O arquivo \"%1\" não é um arquivo de exportação de produtos (falta o campo %2)! "
                                          "Nada foi importado.")
                               .arg(QFileInfo(arquivo).fileName(), c));
    return p;
}

// A null becomes empty text, so a null and a blank reference compare equal. The PRECO procedure
// does the same with TRIM(COALESCE(...)); the two must stay in step.
QString Ref(const QVariant& v) { return v.toString().trimmed(); }

// Insert of a packet row into a local table, by the column names both sides have.
class TInsercao {
public:
    // The usable columns are settled once, so each row only binds and runs. Columns in `fora`, or
    // absent from the local table, are left out of the statement; names in `fora` must be upper
    // case to match.
    TInsercao(QSqlDatabase db, const QString& tabela, const TDataPacket& p, const QSet<QString>& fora) {
        const QSqlRecord local = db.record(tabela);
        QStringList nomes, marcas;
        for (int i = 0; i < p.Campos.size(); ++i) {
            const QString n = p.Campos[i].Nome.toUpper();
            if (fora.contains(n) || local.indexOf(n) < 0) continue;
            m_indices << i;
            m_nomes << n;
            nomes << n;
            marcas << QStringLiteral("?");
        }
        m_q = Prepara(QStringLiteral("Insert into %1 (%2) values (%3)").arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                      db);
    }
    // Values by column name override the file's (remapped keys).
    void Insere(const QVariantList& linha, const QHash<QString, QVariant>& troca) {
        // Placeholder i belongs to entry i of both lists. An override holding a null QVariant
        // writes NULL instead of the file's value, and an override for a column outside the
        // statement has no effect.
        for (int i = 0; i < m_indices.size(); ++i) {
            const auto t = troca.constFind(m_nomes[i]);
            m_q.bindValue(i, t != troca.constEnd() ? *t : linha.value(m_indices[i]));
        }
        Executa(m_q);
    }

private:
    QSqlQuery m_q;
    QList<int> m_indices;
    QStringList m_nomes;
};

// The values every stock movement of the import shares, bound first in each block.
QString ParametrosMovimento() {
    return QStringLiteral("HIST TYPE OF COLUMN PRODUTOSMOV.HISTORICO = ?, DATA TYPE OF COLUMN PRODUTOSMOV.DATA = ?, "
                          "USUARIO TYPE OF COLUMN PRODUTOSMOV.USUARIO = ?, TERMINAL TYPE OF COLUMN PRODUTOSMOV.TERMINAL = ?");
}
// Binding is by position, so these four values must follow the order of ParametrosMovimento, and
// the row values must come after them. Qt starts again at the first position after each execution,
// which lets a prepared block be reused.
void LigaMovimento(QSqlQuery& q) {
    q.addBindValue(kHistEntradaArquivo);
    q.addBindValue(QDate::currentDate());
    q.addBindValue(UsuarioAtual);
    q.addBindValue(QStringLiteral("-"));
}
// Takes the names of block variables, not values. The space after each colon matters: Qt would
// read a colon directly followed by a name as a placeholder of its own. The result goes to ACHOU,
// which Bloco declares.
QString ChamaNivelEstoque(const QString& codigo, const QString& quantidade) {
    return QStringLiteral("EXECUTE PROCEDURE NIVEL_ESTOQUE (: %1, : %2, : HIST, : DATA, : USUARIO, : TERMINAL) RETURNING_VALUES : ACHOU;")
        .arg(codigo, quantidade);
}

// Rows written a block at a time: a round trip per row (and two more per stock movement) was most
// of a remote import. Each block runs the rows' statements in the order the rows came, as one
// statement: a failure leaves nothing of it, and the caller's transaction is undone as before.
// The block's parameters are the columns' own types, so the values convert as in a plain INSERT;
// the rows per block keep its parameters within the engine's 64 KB message.
class TBlocoLinhas {
public:
    TBlocoLinhas(QSqlDatabase db, int linhasPorBloco) : m_db(db), m_porBloco(qMax(1, linhasPorBloco)) {}
    virtual ~TBlocoLinhas() = default;
    int PorBloco() const { return m_porBloco; }

protected:
    // Parameter declarations and statements of row r (variables written ": X").
    virtual QString Parametros(int r) const = 0;
    virtual QString Comandos(int r) const = 0;
    virtual QString Saida() const { return QString(); }
    virtual QString Final() const { return QString(); }
    // The block for n rows, prepared once for the full size and once for the rest.
    QSqlQuery& Bloco(int n) {
        // Statements are kept by row count: 120 rows at 50 a block use the 50-row statement twice
        // and prepare another for the last 20. The map does not move its entries, so the returned
        // reference stays valid when another size is added.
        auto it = m_blocos.find(n);
        if (it != m_blocos.end()) return it->second;
        QStringList parametros{ParametrosMovimento()}, comandos;
        for (int r = 0; r < n; ++r) {
            parametros << Parametros(r);
            comandos << Comandos(r);
        }
        // The order of the pieces is fixed by the syntax: parameters, the RETURNS clause if there
        // is one, then the declarations, then the body. Final comes after the last row's
        // statements.
        const QString sql = QStringLiteral("EXECUTE BLOCK (") + parametros.join(QStringLiteral(",\n")) + QStringLiteral(")\n") + Saida() +
                            QStringLiteral(" AS\nDECLARE VARIABLE ACHOU INTEGER;\n") + DeclaracaoNivelEstoque() + Declaracoes() +
                            QStringLiteral("BEGIN\n") + comandos.join(QLatin1Char('\n')) + Final() + QStringLiteral("\nEND");
        return m_blocos.emplace(n, Prepara(sql, m_db)).first->second;
    }
    virtual QString Declaracoes() const { return QString(); }
    // The statement's text stays within what the driver sends in one piece.
    void LimitaTexto(qsizetype porLinha) { m_porBloco = int(qBound(qsizetype(1), qsizetype(48000) / qMax(qsizetype(1), porLinha), qsizetype(m_porBloco))); }
    QSqlDatabase m_db;

private:
    int m_porBloco;
    // Prepared statements by number of rows; they live as long as the buffer object.
    std::map<int, QSqlQuery> m_blocos;
};

// New products: the insert by the column names both sides have, then the stock through its movement.
class TNovosProdutos : public TBlocoLinhas {
public:
    TNovosProdutos(QSqlDatabase db, const TDataPacket& p, const QSet<QString>& fora) : TBlocoLinhas(db, LinhasPorBloco(db, p, fora)) {
        const QSqlRecord local = db.record(QStringLiteral("PRODUTOS"));
        for (int i = 0; i < p.Campos.size(); ++i) {
            const QString n = p.Campos[i].Nome.toUpper();
            if (fora.contains(n) || local.indexOf(n) < 0) continue;
            m_indices << i;
            m_nomes << n;
        }
        // Runs in the derived constructor because it needs m_nomes filled, and virtual calls made
        // from the base constructor would not reach these overrides. If a row takes 2,000
        // characters of text, 48000 / 2000 allows 24 rows, so a block of 50 shrinks to 24.
        LimitaTexto(Parametros(0).size() + Comandos(0).size());
    }
    // Values by column name override the file's (remapped keys); `estoque` other than 0 is logged.
    void Insere(const QVariantList& linha, const QHash<QString, QVariant>& troca, int codigo, double estoque) {
        // The row only joins the buffer here; the database sees it when the block fills or Grava
        // is called. An error thrown from this call may therefore belong to an earlier row.
        QVariantList v;
        for (int i = 0; i < m_indices.size(); ++i) {
            const auto t = troca.constFind(m_nomes[i]);
            v << (t != troca.constEnd() ? *t : linha.value(m_indices[i]));
        }
        // Code and stock go last because Parametros declares C and E after the column parameters.
        // The code is sent again, apart from its own column, for the stock call.
        v << codigo << estoque;
        m_pendentes << v;
        if (m_pendentes.size() == PorBloco()) Grava();
    }
    // Must be called once after the last Insere, or the rows of an unfilled block are lost. With
    // nothing pending it does nothing.
    void Grava() {
        if (m_pendentes.isEmpty()) return;
        QSqlQuery& q = Bloco(int(m_pendentes.size()));
        LigaMovimento(q);
        for (const QVariantList& v : m_pendentes)
            for (const QVariant& x : v) q.addBindValue(x);
        Executa(q);
        m_pendentes.clear();
    }

protected:
    // Row 0 with columns CODPRO and CODPROFABR declares P0_0, P0_1, C0 and E0. The row number in
    // each name keeps the rows of a block apart.
    QString Parametros(int r) const override {
        QStringList l;
        for (int k = 0; k < m_nomes.size(); ++k) l << QStringLiteral("P%1_%2 TYPE OF COLUMN PRODUTOS.%3 = ?").arg(r).arg(k).arg(m_nomes[k]);
        l << QStringLiteral("C%1 INTEGER = ?, E%1 DOUBLE PRECISION = ?").arg(r);
        return l.join(QStringLiteral(", "));
    }
    // The IF covers just the procedure call that follows it, so a product with stock 0 is inserted
    // without a movement. The order of names and values comes from the same list, which keeps them
    // paired.
    QString Comandos(int r) const override {
        QStringList valores;
        for (int k = 0; k < m_nomes.size(); ++k) valores << QStringLiteral(": P%1_%2").arg(r).arg(k);
        return QStringLiteral("INSERT INTO PRODUTOS (%1) VALUES (%2);\nIF (: E%3 <> 0) THEN ")
                   .arg(m_nomes.join(QLatin1Char(',')), valores.join(QLatin1Char(',')))
                   .arg(r) +
               ChamaNivelEstoque(QStringLiteral("C%1").arg(r), QStringLiteral("E%1").arg(r));
    }

private:
    // The declared bytes of the columns (their NULL flags and alignment counted generously).
    static int LinhasPorBloco(QSqlDatabase db, const TDataPacket& p, const QSet<QString>& fora) {
        // System tables hold names padded with blanks, so they are trimmed to match the packet's
        // names. This is static because it runs while the base class is still being built, before
        // any member of this class exists.
        QHash<QString, int> bytes;
        TLeituraSQL q(QStringLiteral("Select Trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_LENGTH From RDB$RELATION_FIELDS RF "
                                     "Join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE Where RF.RDB$RELATION_NAME = 'PRODUTOS'"),
                      QVariantList(), db);
        while (q.Proxima()) bytes.insert(q.Texto(0), q.Inteiro(1));
        int linha = 32;
        for (const TCampoPacote& c : p.Campos) {
            const QString n = c.Nome.toUpper();
            if (!fora.contains(n) && bytes.contains(n)) linha += bytes.value(n) + 8;
        }
        // Each usable column adds its declared length plus 8 to a start of 32. Forty columns of 60
        // bytes make 32 + 40 * 68 = 2752, and 56000 / 2752 gives 20 rows. Narrow rows stop at 50,
        // and a very wide one still gets a block of its own.
        return qBound(1, 56000 / linha, 50);
    }
    QList<int> m_indices;
    QStringList m_nomes;
    // Each entry holds the column values in m_nomes order, then the code and the stock.
    QList<QVariantList> m_pendentes;
};

// Cost, margin and sale price of the moved products, each only where the stored product is the
// file's (reference and maker), and the stock where it changed. Each row's state comes back as one
// letter: 'A' changed, 'C' a collision (another product under that code), '-' no such product.
class TPrecosArquivo : public TBlocoLinhas {
public:
    explicit TPrecosArquivo(QSqlDatabase db) : TBlocoLinhas(db, 50) { LimitaTexto(Parametros(0).size() + Comandos(0).size()); }
    struct TLinha {
        int Codigo;
        // Eight values in the order Parametros declares them: cost, margin, sale price, code,
        // reference, maker, the flag for no maker, stock.
        QVariantList Valores;
    };
    // `pronto` hears each row's code and letter, in the rows' order, once its block ran.
    void Atualiza(int codigo, const QVariantList& valores, const std::function<void(int, QChar)>& pronto) {
        m_pendentes.push_back({codigo, valores});
        if (int(m_pendentes.size()) == PorBloco()) Grava(pronto);
    }
    // As with the new products, a last call is needed for the unfilled block; here it also
    // delivers the remaining results to `pronto`.
    void Grava(const std::function<void(int, QChar)>& pronto) {
        if (m_pendentes.empty()) return;
        QSqlQuery& q = Bloco(int(m_pendentes.size()));
        LigaMovimento(q);
        for (const TLinha& l : m_pendentes)
            for (const QVariant& x : l.Valores) q.addBindValue(x);
        Executa(q);
        const QString estados = q.next() ? q.value(0).toString() : QString();
        // The result is closed so that the same prepared statement can run again for the next
        // block.
        q.finish();
        // One letter per row is what ties a result to its product. With a different count the
        // letters could be credited to the wrong codes, so the run stops.
        if (estados.size() != qsizetype(m_pendentes.size()))
            throw EOrvalis(QStringLiteral("Erro ao atualizar os preços dos produtos! Nada foi importado."));
        for (size_t i = 0; i < m_pendentes.size(); ++i) pronto(m_pendentes[i].Codigo, estados[qsizetype(i)]);
        m_pendentes.clear();
    }

protected:
    // One letter per row in 50 characters: the 50 rows given to the constructor and this length
    // must change together.
    QString Saida() const override { return QStringLiteral("RETURNS (ESTADOS VARCHAR(50) CHARACTER SET NONE)"); }
    // ACHOU stays null when the UPDATE matches no row, and only then is the code looked up to
    // choose between 'C' and '-'. A matched row gives 'S' when its stock must move: file 12
    // against stored 10 differs by 2, above 1e-9. A null file stock gives 'A' and leaves the stock
    // alone. A stored product without a maker matches only when SEMFABR is 1. RETURNING supplies
    // the old stock without a separate read.
    QString Declaracoes() const override {
        return QStringLiteral(
            "DECLARE VARIABLE E CHAR(1) CHARACTER SET NONE;\n"
            "DECLARE PROCEDURE PRECO (CUS TYPE OF COLUMN PRODUTOS.PRECUS, MARG TYPE OF COLUMN PRODUTOS.MARGLUC,\n"
            "  VENDA TYPE OF COLUMN PRODUTOS.PREVENDA, COD INTEGER, REF TYPE OF COLUMN PRODUTOS.CODPROFABR, FABR INTEGER,\n"
            "  SEMFABR INTEGER, EST DOUBLE PRECISION) RETURNS (E CHAR(1) CHARACTER SET NONE) AS\n"
            "DECLARE VARIABLE ANT DOUBLE PRECISION;\n"
            "DECLARE VARIABLE ACHOU INTEGER;\n"
            "BEGIN\n"
            "  ACHOU = NULL;\n"
            "  UPDATE PRODUTOS SET PRECUS = : CUS, MARGLUC = : MARG, PREVENDA = : VENDA, DATAALT = CURRENT_TIMESTAMP\n"
            "    WHERE CODPRO = : COD AND TRIM(COALESCE(CODPROFABR, '')) = : REF AND (CODFABR = : FABR OR (CODFABR IS NULL AND : SEMFABR = 1))\n"
            "    RETURNING OLD.ESTOQUE, NEW.CODPRO INTO : ANT, : ACHOU;\n"
            "  IF (: ACHOU IS NULL) THEN\n"
            "    E = CASE WHEN EXISTS (SELECT 1 FROM PRODUTOS WHERE CODPRO = : COD) THEN 'C' ELSE '-' END;\n"
            "  ELSE IF (: EST IS NOT NULL AND ABS(: EST - COALESCE(: ANT, 0)) > 1e-9) THEN E = 'S';\n"
            "  ELSE E = 'A';\n"
            "END\n");
    }
    QString Parametros(int r) const override {
        return QStringLiteral("A%1 TYPE OF COLUMN PRODUTOS.PRECUS = ?, B%1 TYPE OF COLUMN PRODUTOS.MARGLUC = ?, "
                              "V%1 TYPE OF COLUMN PRODUTOS.PREVENDA = ?, C%1 INTEGER = ?, R%1 TYPE OF COLUMN PRODUTOS.CODPROFABR = ?, "
                              "F%1 INTEGER = ?, N%1 INTEGER = ?, E%1 DOUBLE PRECISION = ?")
            .arg(r);
    }
    // The price update comes first because its letter decides whether the stock call runs. ESTADOS
    // starts null, and appending to a null gives null, hence the COALESCE.
    QString Comandos(int r) const override {
        QString s = QStringLiteral("EXECUTE PROCEDURE PRECO (: A%1, : B%1, : V%1, : C%1, : R%1, : F%1, : N%1, : E%1) RETURNING_VALUES : E;\n"
                                   "IF (: E = 'S') THEN ")
                        .arg(r) +
                    ChamaNivelEstoque(QStringLiteral("C%1").arg(r), QStringLiteral("E%1").arg(r)) +
                    QStringLiteral("\nESTADOS = COALESCE(: ESTADOS, '') || : E;");
        return s;
    }
    // SUSPEND hands back the single result row. Without it Grava would read empty text and throw.
    QString Final() const override { return QStringLiteral("\nSUSPEND;"); }

private:
    std::vector<TLinha> m_pendentes;
};

// An empty table gives 1; codes 3 and 8 give 9. The maximum is read at each call, so entries
// inserted earlier in the same import count.
int NovoCodigo(QSqlDatabase db, const QString& tabela, const QString& chave) {
    return ValorSQL(QStringLiteral("Select coalesce(max(%1), 0) + 1 From %2").arg(chave, tabela), {}, db).toInt();
}

// Makers or descriptions by name: a name present here keeps its local code; a new one is inserted
// under the file's code, or a new code when another entry here has that code.
int ImportaRegistro(QSqlDatabase db, const TDataPacket& p, const QString& tabela, const QString& chave, const QString& nome,
                    QHash<int, int>& mapa) {
    // The name decides before the code. If the file's code 5 has a name stored here as 12, the map
    // gets 5 to 12 and nothing is inserted. If the name is new but 5 is taken and the highest code
    // is 40, it goes in as 41. Each file row leaves a map entry, and the return value counts just
    // the inserted ones.
    QSqlQuery porNome = Prepara(QStringLiteral("Select %1 From %2 Where %3 = ?").arg(chave, tabela, nome), db);
    QSqlQuery porCodigo = Prepara(QStringLiteral("Select 1 From %1 Where %2 = ?").arg(tabela, chave), db);
    TInsercao ins(db, tabela, p, {QStringLiteral("DATAALT")});
    QSqlQuery grupo = Prepara(QStringLiteral("Select 1 From GrupoProd Where CodGru = ?"), db);
    const int kCod = p.IndiceCampo(chave), kNome = p.IndiceCampo(nome);
    const int kGru = p.IndiceCampo(QStringLiteral("CODGRU")), kSub = p.IndiceCampo(QStringLiteral("CODSUBGRU"));
    int novos = 0;
    for (const QVariantList& l : p.Linhas) {
        const int codigo = l.value(kCod).toInt();
        porNome.bindValue(0, l.value(kNome));
        Executa(porNome);
        if (porNome.next()) {
            mapa[codigo] = porNome.value(0).toInt();
            porNome.finish();
            continue;
        }
        porNome.finish();
        porCodigo.bindValue(0, codigo);
        Executa(porCodigo);
        const bool ocupado = porCodigo.next();
        porCodigo.finish();
        const int local = ocupado ? NovoCodigo(db, tabela, chave) : codigo;
        QHash<QString, QVariant> troca{{chave.toUpper(), local}};
        // A group this installation does not have is left empty rather than refused.
        for (int k : {kGru, kSub}) {
            // The index is -1 when the packet lacks the column, as with the makers, whose export
            // selects four columns and no group.
            if (k < 0 || l.value(k).isNull()) continue;
            grupo.bindValue(0, l.value(k));
            Executa(grupo);
            if (!grupo.next()) troca[p.Campos[k].Nome.toUpper()] = QVariant();
            grupo.finish();
        }
        ins.Insere(l, troca);
        mapa[codigo] = local;
        ++novos;
    }
    return novos;
}

}  // namespace

// Without the settings file the result is a default TServidorCentral. A password that cannot be
// decoded comes back empty, while server and user are kept.
TServidorCentral LeServidorRemoto() {
    TServidorCentral s;
    if (!QFile::exists(ArquivoServidorRemoto())) return s;
    QSettings ini(ArquivoServidorRemoto(), QSettings::IniFormat);
    s.Servidor = ini.value(QStringLiteral("Servidor/Nome")).toString();
    s.Usuario = ini.value(QStringLiteral("Servidor/Usuario")).toString();
    try {
        s.Senha = Decodifica(ini.value(QStringLiteral("Servidor/Senha")).toString());
    } catch (const EOrvalis&) {
        s.Senha.clear();  // made on another workstation: typed again
    }
    return s;
}

void GravaServidorRemoto(const TServidorCentral& s) {
    QSettings ini(ArquivoServidorRemoto(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Servidor/Nome"), s.Servidor.trimmed());
    ini.setValue(QStringLiteral("Servidor/Usuario"), s.Usuario.trimmed());
    ini.setValue(QStringLiteral("Servidor/Senha"), Codifica(s.Senha));
    // Written out now because setPermissions needs the file to exist, and QSettings could
    // otherwise delay the writing until it is destroyed.
    ini.sync();
    QFile::setPermissions(ArquivoServidorRemoto(), QFile::ReadOwner | QFile::WriteOwner);
}

QSqlDatabase ConectaCentral(const TServidorCentral& s, int limiteMs) {
    const QString endereco = s.Servidor.trimmed();
    if (endereco.isEmpty()) throw EOrvalis(QStringLiteral("Informe o nome do servidor"));
    QString host, arquivo;
    // The usual Firebird port, set before the address is split.
    int porta = 3050;
    TLojaRemota::Separa(endereco, host, porta, arquivo);
    // An address without a host is opened as a local database, so there is nothing to probe.
    if (!host.isEmpty()) {
        // The engine's own connect wait is long: a host that does not answer is given up here.
        QTcpSocket sock;
        sock.connectToHost(host, quint16(porta));
        if (!sock.waitForConnected(limiteMs))
            throw EOrvalis(QStringLiteral("O servidor \"%1\" não respondeu! Verifique o nome do servidor e a rede.").arg(host));
        // This socket only tests that the host answers; the database connection opens its own.
        sock.abort();
    }
    TParametrosConexao p;
    // The port is added only when it is not the usual one: host "loja" with 3051 becomes
    // "loja/3051", and with 3050 stays "loja".
    p.Servidor = host.isEmpty() ? QString() : (porta == 3050 ? host : host + QLatin1Char('/') + QString::number(porta));
    p.PathBD = arquivo;
    p.UsuarioBD = s.Usuario.trimmed().isEmpty() ? Instalacao::UsuarioComum() : s.Usuario.trimmed();
    p.SenhaBD = s.Senha;
    return AbreConexao(p, kConexaoCentral);
}

// Queries and QSqlDatabase copies on this connection must be gone before the call: Qt requires
// that when a connection is removed, and leaves them unusable otherwise.
void DesconectaCentral() {
    FechaConexao(kConexaoCentral);
    QSqlDatabase::removeDatabase(kConexaoCentral);
}

// Anything but "S" after trimming, a null included, means not allowed.
bool ImportacaoLocalPermitida(QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select ImpVendaExt From Config"), {}, db).toString().trimmed() == QLatin1String("S");
}

TResultadoExportaProdutos ExportaProdutos(QSqlDatabase central, const QDate& referencia, const QString& pasta,
                                     const TProgressoTroca& progresso) {
    TResultadoExportaProdutos r;
    const QDir dir(pasta);
    Avisa(progresso, QStringLiteral("Consultando produtos novos. Aguarde..."));
    TDataPacket novos;
    {
        // The comparison starts at midnight, so products registered on the reference date itself
        // are included.
        TLeituraSQL q(QStringLiteral("Select * From Produtos Where DataCadastro >= ? Order by CodPro"), {QDateTime(referencia, QTime(0, 0))},
                      central);
        AcrescentaLinhas(novos, q);
    }
    // Written even when there are no rows, so a file left by an earlier run is replaced.
    novos.Grava(dir.filePath(kArqProdutosNovos));
    r.ProdutosNovos = int(novos.Linhas.size());
    const QList<int> descricoes = CodigosDistintos(novos, QStringLiteral("CODDESCPRO"));
    const QList<int> fabricantes = CodigosDistintos(novos, QStringLiteral("CODFABR"));
    // Files of an earlier run that this one does not write would be applied with it: removed.
    if (descricoes.isEmpty()) {
        QFile::remove(dir.filePath(kArqDescricoes));
    } else {
        const TDataPacket d = PorCodigos(central, QStringLiteral("Select * From DescProd"), QStringLiteral("CodDescPro"), descricoes);
        d.Grava(dir.filePath(kArqDescricoes));
        r.Descricoes = int(d.Linhas.size());
    }
    if (fabricantes.isEmpty()) {
        QFile::remove(dir.filePath(kArqFabricantes));
    } else {
        const TDataPacket f = PorCodigos(central, QStringLiteral("Select CodFabr, DesFabr, MargLucIni, MargLucFin From Fabricantes"),
                                         QStringLiteral("CodFabr"), fabricantes);
        f.Grava(dir.filePath(kArqFabricantes));
        r.Fabricantes = int(f.Linhas.size());
    }
    Avisa(progresso, QStringLiteral("Consultando produtos alterados. Aguarde..."));
    TDataPacket alterados;
    {
        // A movement on the reference date counts. A new product that has moved appears in this
        // file as well as in the file of new ones; the import inserts it first and then meets it
        // again here.
        TLeituraSQL q(QStringLiteral("Select P.CodPro, P.CodProFabr, P.CodFabr, P.Estoque, P.PreCus, P.MargLuc, P.PreVenda From Produtos P"
                                     " Where exists (Select 1 From ProdutosMov PM Where PM.CodPro = P.CodPro and PM.Data >= ?)"
                                     " Order by P.CodPro"),
                      {referencia}, central);
        AcrescentaLinhas(alterados, q);
    }
    Avisa(progresso, QStringLiteral("Gravando arquivo. Aguarde..."));
    alterados.Grava(dir.filePath(kArqProdutos));
    r.ProdutosAlterados = int(alterados.Linhas.size());
    return r;
}

TResultadoImportaProdutos ImportaProdutos(const QString& pasta, const TProgressoTroca& progresso, QSqlDatabase db) {
    const QDir dir(pasta);
    // Every file is read and checked before anything is written.
    const bool temFabr = QFile::exists(dir.filePath(kArqFabricantes));
    const bool temDesc = QFile::exists(dir.filePath(kArqDescricoes));
    const bool temNovos = QFile::exists(dir.filePath(kArqProdutosNovos));
    // Only the price file is mandatory; each of the other three may be absent, and its step is
    // then skipped.
    if (!QFile::exists(dir.filePath(kArqProdutos)))
        throw EOrvalis(QStringLiteral("Arquivo \"%1\" não encontrado na pasta do programa! Nada foi importado.").arg(kArqProdutos));
    Avisa(progresso, QStringLiteral("Lendo arquivos. Aguarde..."));
    const TDataPacket fabr = temFabr ? LeArquivoTroca(dir.filePath(kArqFabricantes), {QStringLiteral("CODFABR"), QStringLiteral("DESFABR")})
                                     : TDataPacket();
    const TDataPacket desc = temDesc ? LeArquivoTroca(dir.filePath(kArqDescricoes), {QStringLiteral("CODDESCPRO"), QStringLiteral("DESCDESCPRO")})
                                     : TDataPacket();
    const TDataPacket novos =
        temNovos ? LeArquivoTroca(dir.filePath(kArqProdutosNovos), {QStringLiteral("CODPRO"), QStringLiteral("CODPROFABR"), QStringLiteral("CODFABR")})
                 : TDataPacket();
    const TDataPacket precos = LeArquivoTroca(dir.filePath(kArqProdutos),
                                              {QStringLiteral("CODPRO"), QStringLiteral("CODPROFABR"), QStringLiteral("CODFABR"),
                                               QStringLiteral("ESTOQUE"), QStringLiteral("PRECUS"), QStringLiteral("MARGLUC"),
                                               QStringLiteral("PREVENDA")});
    TResultadoImportaProdutos r;
    RepeteEmConflito(db, [&] {
        // The body can run more than once, so counts and collisions start from zero each time. The
        // maps and both row buffers are created inside it for the same reason.
        r = TResultadoImportaProdutos();
        QHash<int, int> mapaFabr, mapaDesc;
        Avisa(progresso, QStringLiteral("Gravando produtos novos. Aguarde..."));
        if (temFabr)
            r.FabricantesNovos = ImportaRegistro(db, fabr, QStringLiteral("Fabricantes"), QStringLiteral("CodFabr"), QStringLiteral("DesFabr"), mapaFabr);
        if (temDesc)
            r.DescricoesNovas =
                ImportaRegistro(db, desc, QStringLiteral("DescProd"), QStringLiteral("CodDescPro"), QStringLiteral("DescDescPro"), mapaDesc);
        // A maker missing from the map keeps the file's code, and a null stays null. With 5 mapped
        // to 12, a 5 becomes 12 and a 9 stays 9.
        const auto fabrLocal = [&](const QVariant& v) -> QVariant {
            if (v.isNull()) return v;
            return mapaFabr.value(v.toInt(), v.toInt());
        };
        // Is the stored product (reference and maker) the file's product?
        const auto mesmoQue = [&](const QVariant& refGuardada, const QVariant& fabrGuardado, const QVariant& refArquivo,
                                  const QVariant& fabrArquivo) {
            // The file's maker is translated before comparing, because the stored product carries
            // the local code. A stored product without a maker matches only a file row without
            // one.
            return Ref(refGuardada) == Ref(refArquivo) &&
                   (fabrGuardado.isNull() ? fabrArquivo.isNull() : fabrGuardado.toInt() == fabrLocal(fabrArquivo).toInt());
        };
        if (temNovos) {
            // Stock arrives through its movement; locks never travel.
            TNovosProdutos ins(db, novos, {QStringLiteral("ESTOQUE"), QStringLiteral("TRAVAPROD"), QStringLiteral("USUARIOATIVO")});
            const int kCod = novos.IndiceCampo(QStringLiteral("CODPRO")), kRef = novos.IndiceCampo(QStringLiteral("CODPROFABR")),
                      kFabr = novos.IndiceCampo(QStringLiteral("CODFABR")), kDesc = novos.IndiceCampo(QStringLiteral("CODDESCPRO")),
                      kEst = novos.IndiceCampo(QStringLiteral("ESTOQUE"));
            // The stored products within the file's codes, read in one statement (a round trip per
            // new product was most of a remote import): a code found is the file's product, skipped,
            // or another one, a collision; the ones inserted here join them.
            QHash<int, std::pair<QVariant, QVariant>> guardados;
            if (!novos.Linhas.isEmpty()) {
                // The lowest and highest codes bound a single range read. Stored products between
                // them that the file does not mention are loaded too, which costs memory but does
                // no harm to the test.
                int menor = INT_MAX, maior = INT_MIN;
                for (const QVariantList& l : novos.Linhas) {
                    menor = qMin(menor, l.value(kCod).toInt());
                    maior = qMax(maior, l.value(kCod).toInt());
                }
                QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, CodProFabr, CodFabr From Produtos Where CodPro between ? and ?"),
                                         {menor, maior}, db);
                while (q.next()) guardados.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
            }
            int n = 0;
            for (const QVariantList& l : novos.Linhas) {
                const int codigo = l.value(kCod).toInt();
                if (const auto g = guardados.constFind(codigo); g != guardados.constEnd()) {
                    // The stored product is left as it is in both cases; a collision is only
                    // reported.
                    if (!mesmoQue(g->first, g->second, l.value(kRef), l.value(kFabr))) r.Colisoes << QString::number(codigo);
                    continue;
                }
                QHash<QString, QVariant> troca{{QStringLiteral("CODFABR"), fabrLocal(l.value(kFabr))}};
                // The description column is not among the required ones, so it may be absent. A
                // code without a map entry is kept as the file has it.
                if (kDesc >= 0 && !l.value(kDesc).isNull())
                    troca[QStringLiteral("CODDESCPRO")] = mapaDesc.value(l.value(kDesc).toInt(), l.value(kDesc).toInt());
                ins.Insere(l, troca, codigo, kEst >= 0 ? l.value(kEst).toDouble() : 0);
                // The insert may still be waiting in the buffer, so the table could not answer for
                // this code. Recording it here makes a repeated row in the file get skipped, or
                // reported as a collision if its reference or maker differs.
                guardados.insert(codigo, {l.value(kRef), troca.value(QStringLiteral("CODFABR"))});
                ++r.ProdutosNovos;
                if (++n % 1000 == 0) Avisa(progresso, QStringLiteral("Gravando produtos novos. Aguarde... %1").arg(n));
            }
            // The remaining rows must reach the table before the price step, which would otherwise
            // find no such product and answer '-'.
            ins.Grava();
        }
        // The update itself asks whether the stored product is the file's (reference and maker, as
        // mesmoQue compares them), and gives the stock it had; only a row it did not change is
        // looked at again, to tell a collision from a product this side lacks.
        TPrecosArquivo atualiza(db);
        const int kCod = precos.IndiceCampo(QStringLiteral("CODPRO")), kRef = precos.IndiceCampo(QStringLiteral("CODPROFABR")),
                  kFabr = precos.IndiceCampo(QStringLiteral("CODFABR")), kEst = precos.IndiceCampo(QStringLiteral("ESTOQUE")),
                  kCus = precos.IndiceCampo(QStringLiteral("PRECUS")), kMarg = precos.IndiceCampo(QStringLiteral("MARGLUC")),
                  kVenda = precos.IndiceCampo(QStringLiteral("PREVENDA"));
        // 'A' and 'S' both count as updated, and '-' is passed over silently. The test for an
        // existing entry is needed because the new products step may already have reported the
        // same code.
        const auto pronto = [&](int codigo, QChar estado) {
            if (estado == QLatin1Char('C')) {
                if (!r.Colisoes.contains(QString::number(codigo))) r.Colisoes << QString::number(codigo);
            } else if (estado != QLatin1Char('-')) {
                ++r.ProdutosAtualizados;
            }
        };
        int n = 0;
        for (const QVariantList& l : precos.Linhas) {
            const int codigo = l.value(kCod).toInt();
            if (++n % 1000 == 0) Avisa(progresso, QStringLiteral("Atualizando produto %1").arg(codigo));
            const QVariant fabr = l.value(kFabr);
            const QVariant est = l.value(kEst);
            // The order must match the parameters of TPrecosArquivo. A row without a maker sends 0
            // with the flag at 1. A null stock is sent as a null double, not 0, since 0 would
            // empty the stock while null leaves it untouched.
            atualiza.Atualiza(codigo,
                              {l.value(kCus), l.value(kMarg), l.value(kVenda), codigo, Ref(l.value(kRef)), fabrLocal(fabr).toInt(),
                               fabr.isNull() ? 1 : 0, est.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(est.toDouble())},
                              pronto);
        }
        // Kept inside the body so that the last block belongs to the same transaction and its rows
        // enter the counts.
        atualiza.Grava(pronto);
    });
    return r;
}

}  // namespace orv
