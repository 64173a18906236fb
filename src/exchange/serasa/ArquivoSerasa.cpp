#include "exchange/serasa/ArquivoSerasa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"

#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QSet>
#include <functional>
#include <cmath>

namespace orv::serasa {

namespace {

namespace header {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 20}, {23, 14}, {37, 8}, {45, 8}, {53, 1}, {54, 47}, {101, 4}, {105, 26}};
}
namespace relacionamento {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 14}, {17, 2}, {19, 8}, {27, 1}, {28, 103}};
}
namespace titulo {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 14}, {17, 2}, {19, 10}, {29, 8}, {37, 13}, {50, 8}, {58, 8}, {66, 34}, {100, 31}};
}
namespace trailer {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 11}, {14, 44}, {58, 11}, {69, 62}};
}
static_assert(CobreRegistro(header::Campos) && CobreRegistro(relacionamento::Campos) && CobreRegistro(titulo::Campos) &&
              CobreRegistro(trailer::Campos));

// Positions of the conciliation file.
inline constexpr TCampoSerasa kConcDataLimite{45, 8};
inline constexpr TCampoSerasa kConcCNPJ{3, 14};
inline constexpr TCampoSerasa kConcTitulo{68, 20};
inline constexpr TCampoSerasa kConcTituloAlt{19, 10};
inline constexpr TCampoSerasa kConcPagamento{58, 8};

// Each value left-justified in its field with spaces, cut at the field's width.
template <size_t N>
QString Monta(const TCampoSerasa (&campos)[N], const QStringList& valores) {
    Q_ASSERT(valores.size() == int(N));
    QString linha;
    linha.reserve(kTamanhoRegistro);
    for (size_t i = 0; i < N; ++i) linha += valores.at(int(i)).leftJustified(campos[i].Largura, QLatin1Char(' '), true);
    return linha;
}

QString Zeros(qint64 n, int largura) { return QString::number(n).rightJustified(largura, QLatin1Char('0'), true); }

QString SoDigitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

QString Pedaco(const QString& linha, const TCampoSerasa& c) { return linha.mid(c.Posicao - 1, c.Largura); }

// The rows both lists consider, with the columns a title needs.
const QString kSelecao = QStringLiteral(
    "Select t.CodCli, t.Documento, t.NPrest, c.NomeCli, c.CNPJCli,\n"
    "  Coalesce(NullIf(Trim(t.Duplicata), ''), t.Documento) as Titulo,\n"
    "  r.DataEmi, t.DataVenc, t.DataPagto, t.ValPrest\n"
    "From CtItRec t\n"
    "Join CtReceb r on r.CodCli = t.CodCli and r.Documento = t.Documento\n"
    "Join Clientes c on c.CodCli = t.CodCli\n"
    "Where t.ValPrest > 0 and Coalesce(t.Inativa, 'N') <> 'S' and Coalesce(Trim(c.CNPJCli), '') <> ''\n"
    "  and (Coalesce(Trim(t.DocGrupo), '') = '' or t.DocGrupo = 'GRUPO')\n");
const QString kOrdem = QStringLiteral("Order by c.NomeCli, t.CodCli, t.DataVenc, t.Documento, t.NPrest");

void ExigePeriodo(const TFiltroSerasa& f) {
    if (!f.Inicio.isValid() || !f.Fim.isValid()) throw EOrvalis(QStringLiteral("Informe período inicial e final!"));
}

QList<TTituloSerasa> Lista(const TSentencaSerasa& s, QSqlDatabase db) {
    QList<TTituloSerasa> r;
    TLeituraSQL q(s.SQL, s.Valores, db);
    while (q.Proxima()) {
        TTituloSerasa t;
        t.CodCli = q.Inteiro(0);
        t.Documento = q.Texto(1);
        t.NPrest = q.Inteiro(2);
        t.Cliente = q.Texto(3);
        t.CNPJ = q.Texto(4).trimmed();
        t.Titulo = q.Texto(5).trimmed();
        t.Emissao = q.Data(6);
        t.Vencimento = q.Data(7);
        t.Pagamento = q.Data(8);
        t.Valor = q.Real(9);
        r << t;
    }
    return r;
}

QString Identifica(const TTituloSerasa& t) {
    return QStringLiteral("título %1 de %2").arg(t.Titulo, t.Cliente.trimmed());
}

[[noreturn]] void AlteradoPorOutro(const QString& quem) {
    throw EOrvalis(QStringLiteral("O %1 foi alterado por outro usuário! Filtre novamente antes de gerar o arquivo.").arg(quem));
}

// Marks go by batches of keys, one statement each: a file of 100,000 titles would otherwise take
// 100,000 round trips. Each batch's count is checked against the batch. The engine weighs every
// key of the batch against every row it fetches, so long batches cost more than they save:
// measured on 100,000 titles, 20 keys took about two thirds of the time of 200 and a quarter of 1,000.
constexpr qsizetype kLote = 20;

// "(CodCli = ? and Documento = ? and NPrest = ?) or ..." for n titles.
QString ChavesTitulos(qsizetype n) {
    QStringList l;
    for (qsizetype i = 0; i < n; ++i) l << QStringLiteral("(CodCli = ? and Documento = ? and NPrest = ?)");
    return l.join(QStringLiteral(" or "));
}

QString Marcas(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); }

// The statements of one shape, prepared once per batch size (every batch is full but the last).
class TLotes {
public:
    TLotes(QSqlDatabase db, std::function<QString(qsizetype)> sql) : m_db(db), m_sql(std::move(sql)) {}
    QSqlQuery& Para(qsizetype n) {
        auto it = m_preparados.find(n);
        if (it == m_preparados.end()) it = m_preparados.insert(n, Prepara(m_sql(n), m_db));
        return it.value();
    }

private:
    QSqlDatabase m_db;
    std::function<QString(qsizetype)> m_sql;
    QHash<qsizetype, QSqlQuery> m_preparados;
};

// Runs `atualizacao` (an update whose condition is the state the list showed) over the titles by
// batches. A batch whose count falls short names the title another workstation changed: the one
// of its rows this transaction did not write.
void MarcaTitulos(const QString& atualizacao, const QList<const TTituloSerasa*>& titulos, QSqlDatabase db) {
    TLotes lotes(db, [&](qsizetype n) { return atualizacao + QStringLiteral(" and (") + ChavesTitulos(n) + QLatin1Char(')'); });
    for (qsizetype i = 0; i < titulos.size(); i += kLote) {
        const QList<const TTituloSerasa*> lote = titulos.mid(i, kLote);
        QSqlQuery& q = lotes.Para(lote.size());
        for (const TTituloSerasa* x : lote) {
            q.addBindValue(x->CodCli);
            q.addBindValue(x->Documento);
            q.addBindValue(x->NPrest);
        }
        Executa(q);
        if (q.numRowsAffected() == lote.size()) continue;
        for (const TTituloSerasa* x : lote)
            if (!ValorSQL(QStringLiteral("Select 1 From CtItRec Where CodCli = ? and Documento = ? and NPrest = ? "
                                         "and Rdb$Record_Version = Current_Transaction"),
                          {x->CodCli, x->Documento, x->NPrest}, db)
                     .isValid())
                AlteradoPorOutro(Identifica(*x));
        AlteradoPorOutro(QStringLiteral("título %1").arg(lote.first()->Titulo));
    }
}

// The customers of the marked open titles not yet reported, in the order they first appear, marked
// in batches; each with the date of its first sales order, for its relationship record.
QList<std::pair<const TTituloSerasa*, QDate>> MarcaClientes(const QList<const TTituloSerasa*>& abertas, QSqlDatabase db) {
    QList<const TTituloSerasa*> clientes;
    QSet<int> vistos;
    for (const TTituloSerasa* x : abertas)
        if (!vistos.contains(x->CodCli)) vistos.insert(x->CodCli), clientes << x;
    TLotes leituras(db, [](qsizetype n) {
        return QStringLiteral("Select c.CodCli, (Select Min(p.Data) From Pedidos p Where p.CodCli = c.CodCli) From Clientes c "
                              "Where c.TrSerasa is distinct from 'S' and c.CodCli in (%1)")
            .arg(Marcas(n));
    });
    TLotes marcas(db, [](qsizetype n) {
        return QStringLiteral("Update Clientes Set TrSerasa = 'S' Where TrSerasa is distinct from 'S' and CodCli in (%1)").arg(Marcas(n));
    });
    QList<std::pair<const TTituloSerasa*, QDate>> r;
    for (qsizetype i = 0; i < clientes.size(); i += kLote) {
        const QList<const TTituloSerasa*> lote = clientes.mid(i, kLote);
        QSqlQuery& l = leituras.Para(lote.size());
        for (const TTituloSerasa* x : lote) l.addBindValue(x->CodCli);
        Executa(l);
        QHash<int, QDate> novos;
        while (l.next()) novos.insert(l.value(0).toInt(), l.value(1).toDate());
        l.finish();
        if (novos.isEmpty()) continue;
        QSqlQuery& m = marcas.Para(novos.size());
        for (const TTituloSerasa* x : lote)
            if (novos.contains(x->CodCli)) {
                m.addBindValue(x->CodCli);
                r << std::pair{x, novos.value(x->CodCli)};
            }
        Executa(m);
        if (m.numRowsAffected() != novos.size()) AlteradoPorOutro(QStringLiteral("cadastro de %1").arg(lote.first()->Cliente.trimmed()));
    }
    return r;
}

}  // namespace

QString Centavos13(double valor) { return Zeros(std::llround(valor * 100.0), 13); }

QString DataSerasa(const QDate& data) { return data.isValid() ? data.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' ')); }

QString RegistroHeader(const QString& cnpjEmpresa, const QDate& inicioPeriodo, const QDate& hoje) {
    return Monta(header::Campos, {QStringLiteral("00"), QStringLiteral("RELATO COMP NEGOCIOS"), SoDigitos(cnpjEmpresa), DataSerasa(inicioPeriodo),
                                  DataSerasa(hoje), QStringLiteral("S"), QString(), QStringLiteral("V.01"), QString()});
}

QString RegistroRelacionamento(const QString& cnpj, const QDate& primeiraCompra, const QDate& hoje) {
    // Without an order the customer counts as an old one, as a date of "never" would.
    const bool antigo = !primeiraCompra.isValid() || primeiraCompra.daysTo(hoje) / 365 != 0;
    return Monta(relacionamento::Campos, {QStringLiteral("01"), SoDigitos(cnpj), QStringLiteral("01"), DataSerasa(primeiraCompra),
                                          antigo ? QStringLiteral("1") : QStringLiteral("2"), QString()});
}

QString RegistroTitulo(const QString& cnpj, const QDate& emissao, double valor, const QDate& vencimento, const QDate& pagamento,
                       const QString& numero) {
    return Monta(titulo::Campos, {QStringLiteral("01"), SoDigitos(cnpj), QStringLiteral("05"), QString(), DataSerasa(emissao),
                                  Centavos13(valor), DataSerasa(vencimento), DataSerasa(pagamento),
                                  QStringLiteral("#D") + numero.leftJustified(32, QLatin1Char(' '), true), QString()});
}

QString RegistroTrailer(int relacionamentos, int titulos) {
    return Monta(trailer::Campos, {QStringLiteral("99"), Zeros(relacionamentos, 11), QString(), Zeros(titulos, 11), QString()});
}

TSentencaSerasa SentencaAbertas(const TFiltroSerasa& f) {
    TSentencaSerasa s{kSelecao + QStringLiteral("  and t.DataPagto is null and r.DataEmi between ? and ?\n"), {f.Inicio, f.Fim}};
    if (f.Agrupamento == TAgrupamento::Agrupados) s.SQL += QStringLiteral("  and t.DocGrupo = 'GRUPO'\n");
    if (f.Agrupamento == TAgrupamento::NaoAgrupados) s.SQL += QStringLiteral("  and Coalesce(Trim(t.DocGrupo), '') = ''\n");
    if (!f.Finalizadoras.isEmpty()) {
        QStringList marcas;
        for (int c : f.Finalizadoras) {
            marcas << QStringLiteral("?");
            s.Valores << c;
        }
        s.SQL += QStringLiteral("  and r.CodFinal in (%1)\n").arg(marcas.join(QStringLiteral(", ")));
    }
    s.SQL += f.Enviados ? QStringLiteral("  and t.StatusSerasa = 0\n") : QStringLiteral("  and t.StatusSerasa is null\n");
    s.SQL += kOrdem;
    return s;
}

TSentencaSerasa SentencaPagas(const TFiltroSerasa& f) {
    TSentencaSerasa s{kSelecao + QStringLiteral("  and t.DataPagto between ? and ?\n"), {f.Inicio, f.Fim}};
    s.SQL += f.Enviados ? QStringLiteral("  and t.StatusSerasa >= 0\n") : QStringLiteral("  and t.StatusSerasa = 0\n");
    s.SQL += kOrdem;
    return s;
}

QList<TTituloSerasa> ListaAbertas(const TFiltroSerasa& f, QSqlDatabase db) {
    ExigePeriodo(f);
    return Lista(SentencaAbertas(f), db);
}

QList<TTituloSerasa> ListaPagas(const TFiltroSerasa& f, QSqlDatabase db) {
    ExigePeriodo(f);
    return Lista(SentencaPagas(f), db);
}

TResultadoSerasa GeraArquivo(const QString& arquivo, const TFiltroSerasa& f, const QList<TTituloSerasa>& abertas,
                             const QList<TTituloSerasa>& pagas, const QDate& hoje, QSqlDatabase db) {
    ExigePeriodo(f);
    TResultadoSerasa r;
    QSaveFile saida(arquivo);
    {
        TTransacao t(db);
        QStringList relacionamentos, titulos;
        QList<const TTituloSerasa*> marcadas, pagasMarcadas;
        for (const TTituloSerasa& x : abertas)
            if (x.Marcado) marcadas << &x;
        for (const TTituloSerasa& x : pagas) pagasMarcadas << &x;
        for (const auto& [x, primeira] : MarcaClientes(marcadas, db)) relacionamentos << RegistroRelacionamento(x->CNPJ, primeira, hoje);
        for (const TTituloSerasa* x : marcadas) titulos << RegistroTitulo(x->CNPJ, x->Emissao, x->Valor, x->Vencimento, QDate(), x->Titulo);
        for (const TTituloSerasa* x : pagasMarcadas)
            titulos << RegistroTitulo(x->CNPJ, x->Emissao, x->Valor, x->Vencimento, x->Pagamento, x->Titulo);
        MarcaTitulos(QStringLiteral("Update CtItRec Set StatusSerasa = 0 Where DataPagto is null and ") +
                         (f.Enviados ? QStringLiteral("StatusSerasa = 0") : QStringLiteral("StatusSerasa is null")),
                     marcadas, db);
        MarcaTitulos(QStringLiteral("Update CtItRec Set StatusSerasa = 1 Where DataPagto is not null and ") +
                         (f.Enviados ? QStringLiteral("StatusSerasa >= 0") : QStringLiteral("StatusSerasa = 0")),
                     pagasMarcadas, db);
        if (titulos.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum título marcado ou pago no período para gerar o arquivo!"));
        const QString cnpjEmp = ValorSQL(QStringLiteral("Select CNPJEmp From Config"), {}, db).toString();
        r.Linhas << RegistroHeader(cnpjEmp, f.Inicio, hoje) << relacionamentos << titulos
                 << RegistroTrailer(relacionamentos.size(), titulos.size());
        r.Relacionamentos = relacionamentos.size();
        r.Titulos = titulos.size();
        const QByteArray bytes = (r.Linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.flush())
            throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(arquivo));
        t.Confirma();
    }
    if (!saida.commit())
        throw EOrvalis(QStringLiteral("Os títulos foram marcados como enviados, mas o arquivo %1 não pôde ser gravado!").arg(arquivo));
    return r;
}

QStringList ConciliaLinhas(const QStringList& linhas, QSqlDatabase db) {
    if (linhas.isEmpty() || !linhas.first().contains(QLatin1String("CONCILIA")))
        throw EOrvalis(QStringLiteral("Arquivo não é arquivo de conciliação!"));
    const QString textoLimite = Pedaco(linhas.first(), kConcDataLimite);
    const QDate limite = QDate::fromString(textoLimite, QStringLiteral("yyyyMMdd"));
    if (!limite.isValid())
        throw EOrvalis(QStringLiteral("Data de referência do arquivo de conciliação inválida: \"%1\"!").arg(textoLimite));
    QStringList r = linhas;
    // The customer's CNPJ decides which of the instalments that carry the number is meant.
    QSqlQuery q = Prepara(QStringLiteral("Select Max(t.DataPagto) From CtItRec t Join Clientes c on c.CodCli = t.CodCli\n"
                                         "Where (t.Duplicata = ? or (Coalesce(Trim(t.Duplicata), '') = '' and t.Documento = ?))\n"
                                         "  and t.DataPagto <= ? and c.CNPJCli = ?"),
                          db);
    for (int i = 1; i < r.size() - 1; ++i) {
        QString& l = r[i];
        QString numero = Pedaco(l, kConcTitulo).trimmed();
        if (numero.isEmpty()) numero = Pedaco(l, kConcTituloAlt).trimmed();
        const QString cnpj = Pedaco(l, kConcCNPJ).trimmed();
        QDate pagamento;
        if (!numero.isEmpty() && !cnpj.isEmpty()) {
            for (const QVariant& v : QVariantList{numero, numero, limite, cnpj}) q.addBindValue(v);
            Executa(q);
            if (q.next()) pagamento = q.value(0).toDate();
            q.finish();
        }
        if (l.size() < kConcPagamento.Posicao + kConcPagamento.Largura - 1)
            l = l.leftJustified(kConcPagamento.Posicao + kConcPagamento.Largura - 1, QLatin1Char(' '));
        l.replace(kConcPagamento.Posicao - 1, kConcPagamento.Largura, DataSerasa(pagamento));
    }
    return r;
}

QString ConciliaArquivo(const QString& arquivo, QSqlDatabase db) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo %1!").arg(arquivo));
    const QByteArray dados = f.readAll();
    f.close();
    const bool crlf = dados.contains("\r\n");
    QStringList linhas = QString::fromLatin1(dados).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    const bool finalNovaLinha = !linhas.isEmpty() && linhas.last().isEmpty();
    if (finalNovaLinha) linhas.removeLast();
    const QStringList resposta = ConciliaLinhas(linhas, db);
    const QString fim = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QByteArray bytes = (resposta.join(fim) + (finalNovaLinha ? fim : QString())).toLatin1();
    const QString nome = arquivo + QStringLiteral(".CON");
    QSaveFile s(nome);
    if (!s.open(QIODevice::WriteOnly) || s.write(bytes) != bytes.size() || !s.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(nome));
    return nome;
}

}  // namespace orv::serasa
